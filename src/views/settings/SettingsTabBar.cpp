#include "views/settings/SettingsTabBar.h"

#include "theme/AppTheme.h"
#include "views/settings/DialogShape.h"
#include "views/settings/SettingsText.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillbay {

SettingsTabBar::SettingsTabBar(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(titles)
{
    setObjectName(QStringLiteral("SettingsTabBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsTabBar::setSelectedIndex(int index)
{
    m_selected = index;
    update();
}

QRect SettingsTabBar::tabRect(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    // Rounded edges spread the remainder over the row, so the boxes meet without a gap.
    const int left = width() * index / count();
    const int right = width() * (index + 1) / count();
    return QRect(left, 0, right - left, height() - 1);
}

void SettingsTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = SettingsText::font(this->font(), SettingsText::Style::BodySmall);
    painter.setFont(font);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(settingsDialogShape(this));
    if (m_selected >= 0 && m_selected < count()) {
        const QRect box = tabRect(m_selected);
        painter.fillRect(box, customColors().containerColor1);
        painter.fillRect(QRect(box.left(), box.bottom() - underline + 1, box.width(), underline),
            palette().color(QPalette::Highlight));
    }
    painter.restore();
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        painter.setPen(SettingsText::color(this, SettingsText::Style::BodySmall));
        painter.drawText(box.adjusted(2, 0, -2, -underline), Qt::AlignCenter | Qt::TextWordWrap, m_titles.at(i));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void SettingsTabBar::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            Q_EMIT sectionPressed(i);
            break;
        }
    }
    event->accept();
}

} // namespace quillbay
