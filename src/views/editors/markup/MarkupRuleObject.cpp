#include "views/editors/markup/MarkupRuleObject.h"

#include <QColor>
#include <QPainter>
#include <QTextDocument>

namespace quillbay {

QSizeF MarkupRuleObject::intrinsicSize(QTextDocument *document, int, const QTextFormat &)
{
    // A little narrower than the line, so the object never wraps onto a line of its own.
    const qreal width = document->textWidth() - 2 * document->documentMargin() - 1;
    return QSizeF(std::max<qreal>(width, 1), kThickness + 2 * kSpace);
}

void MarkupRuleObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &)
{
    const QRectF line(rect.left(), rect.center().y() - kThickness / 2.0, rect.width(), kThickness);
    painter->fillRect(line, QColor::fromRgba(0xFF888888));
}

} // namespace quillbay
