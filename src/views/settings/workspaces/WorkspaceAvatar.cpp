#include "views/settings/workspaces/WorkspaceAvatar.h"

#include "theme/AppTheme.h"
#include "views/sideRail/WorkspaceLook.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace quillbay {

WorkspaceAvatar::WorkspaceAvatar(const QString &folder, const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_pictureFile(WorkspaceLook::picture(folder))
    , m_initials(initials(name))
{
    setObjectName(QStringLiteral("WorkspaceAvatar"));
    setFixedSize(diameter, diameter);
    if (!m_pictureFile.isEmpty()) {
        const QImage image(m_pictureFile);
        if (!image.isNull()) {
            // Scaled once, at twice the size, so the circle stays sharp on dense screens.
            const int side = diameter * 2;
            const QImage covering = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            m_pixmap = QPixmap::fromImage(
                covering.copy((covering.width() - side) / 2, (covering.height() - side) / 2, side, side));
            m_pixmap.setDevicePixelRatio(2.0);
        }
    }
}

QString WorkspaceAvatar::initials(const QString &name)
{
    return WorkspaceLook::initialsAsWritten(name);
}

void WorkspaceAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath round;
    round.addEllipse(circle);
    if (!m_pixmap.isNull()) {
        painter.setClipPath(round);
        painter.drawPixmap(rect(), m_pixmap);
        return;
    }
    painter.fillPath(round, customColors().buttonBackgroundColor);
    QFont font = this->font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_initials);
}

} // namespace quillbay
