#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace quillbay {

/**
 * Draws the horizontal rule of the preview: a line 2 pixels thick in 0xFF888888 with 8 pixels of
 * space above and below it, as wide as the text area. Registered for `kMarkupRuleObjectType` in
 * the layout of each document that shows rules.
 */
class MarkupRuleObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kThickness = 2;
    static constexpr int kSpace = 8;

    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
        const QTextFormat &format) override;
};

} // namespace quillbay
