#pragma once

#include <QPlainTextEdit>

namespace quillbay {

/**
 * A borderless plain-text field as tall as its wrapped text, with no scroll bars of its own (up
 * to an optional maximum, beyond which it scrolls). `heightForText` gives the same height
 * without a widget, so a list can place rows whose fields do not exist yet exactly where their
 * fields will be.
 */
class GrowingTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextEdit(QWidget *parent = nullptr);

    /**
     * The height the field needs for `text` in `font` at `width` logical pixels: the lines of
     * every paragraph, wrapped at word boundaries (or anywhere in a word longer than the width),
     * as the field itself wraps them, and one pixel below the last line.
     */
    static int heightForText(const QString &text, const QFont &font, int width);

    /** What `estimatedHeightForText` needs of a font, taken once for many texts. */
    struct TextMetrics
    {
        qreal lineHeight = 0;
        qreal averageAdvance = 1;
    };
    static TextMetrics metricsFor(const QFont &font);

    /**
     * About the height `heightForText` gives, from the characters of each paragraph and the
     * font's average advance, without laying the text out: a scan of the text, cheap enough to
     * be done for every note of a stream, where laying them all out would take seconds.
     */
    static int estimatedHeightForText(QStringView text, const TextMetrics &metrics, int width);

    /** The height of the field's own text at its current width. */
    int contentHeight() const;

    /** No limit by default; a positive value caps the height and lets the text scroll. */
    void setMaximumContentHeight(int height);

Q_SIGNALS:
    /** The height the text needs changed (typing, a new width). */
    void contentHeightChanged(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followContent();

    int m_maximumContentHeight = 0;
    int m_lastHeight = -1;
};

} // namespace quillbay
