#include "widgets/PanelDivider.h"

#include "theme/AppTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillbay {

PanelDivider::PanelDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelDivider"));
    setFixedWidth(stripWidth);
    setCursor(Qt::SplitHCursor);
}

void PanelDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QColor line = customColors().iconColor;
    line.setAlphaF(line.alphaF() * 0.5);
    painter.fillRect(QRect((width() - 1) / 2, (height() - 24) / 2, 1, 24), line);
}

void PanelDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = true;
    m_lastX = event->globalPosition().x();
    Q_EMIT dragStarted();
}

void PanelDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        return;
    }
    const double x = event->globalPosition().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    if (dx != 0) {
        Q_EMIT dragUpdated(dx);
    }
}

void PanelDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = false;
    Q_EMIT dragEnded();
}

} // namespace quillbay
