#include "widgets/colorPicker/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillbay {

void paintCheckerboard(QPainter &painter, const QRectF &area, int square)
{
    painter.fillRect(area, QColor(0xFF, 0xFF, 0xFF));
    const QColor dark(0xCC, 0xCC, 0xCC);
    for (int row = 0; row * square < area.height(); ++row) {
        for (int column = row % 2; column * square < area.width(); column += 2) {
            const QRectF cell(area.left() + column * square, area.top() + row * square, square, square);
            painter.fillRect(cell.intersected(area), dark);
        }
    }
}

ColorSwatch::ColorSwatch(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ColorSwatch::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void ColorSwatch::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void ColorSwatch::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void ColorSwatch::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, m_radius, m_radius);
    painter.save();
    painter.setClipPath(shape);
    if (m_color.alpha() < 255) {
        paintCheckerboard(painter, area);
    }
    painter.fillRect(area, m_color);
    painter.restore();
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace quillbay
