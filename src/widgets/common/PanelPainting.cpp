#include "widgets/common/PanelPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace quillbay {

void paintRoundedPanel(QWidget *widget, const QColor &color, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), radius, radius);
    painter.fillPath(path, color);
}

} // namespace quillbay
