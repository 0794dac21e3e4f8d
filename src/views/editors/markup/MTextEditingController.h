#pragma once

#include "views/editors/markup/MarkupParser.h"
#include "views/editors/markup/MarkupRestyler.h"

#include <QObject>
#include <QString>
#include <QTextCharFormat>

namespace quillbay {

/** A selection by its two ends in UTF-16 offsets; base is where it started, extent where it ends. */
struct TextSelection
{
    qsizetype baseOffset = 0;
    qsizetype extentOffset = 0;

    qsizetype start() const { return std::min(baseOffset, extentOffset); }
    qsizetype end() const { return std::max(baseOffset, extentOffset); }
    bool isCollapsed() const { return baseOffset == extentOffset; }
    QString toString() const;
    bool operator==(const TextSelection &) const = default;
};

/** A stretch of the text; invalid (no range) unless 0 <= start <= end. */
struct TextRange
{
    qsizetype start = -1;
    qsizetype end = -1;

    bool isValid() const { return start >= 0 && end >= start; }
    bool operator==(const TextRange &) const = default;
};

/**
 * The inline-markup editor's text value (text, selection, composing range) with the markup
 * styling built from it. Edits keep the editing-mode styling current incrementally; the preview
 * styling is built in full when asked for, since the preview cannot be edited.
 */
class MTextEditingController : public QObject
{
    Q_OBJECT

public:
    explicit MTextEditingController(QObject *parent = nullptr);

    const QString &text() const { return m_restyler.text(); }
    /** Replaces the whole text, keeping the selection where it still fits (else at the end). */
    void setText(const QString &text);
    /** One edit made in the editable text; restyles only what it can change. */
    void replaceText(qsizetype position, qsizetype removed, const QString &inserted);

    TextSelection selection() const { return m_selection; }
    /**
     * Sets the selection; throws `Exception` (InvalidInput) "invalid text selection: {selection}"
     * when an end lies beyond the text. Keeps the composing range only when the new selection
     * lies inside it.
     */
    void setSelection(const TextSelection &selection);

    TextRange composing() const { return m_composing; }
    void setComposing(const TextRange &composing);

    bool preview() const { return m_preview; }
    void setPreview(bool preview);

    QTextCharFormat baseStyle() const { return m_baseStyle; }
    void setBaseStyle(const QTextCharFormat &style);

    /**
     * The styled text to draw in `style`: the parse of the whole text, or, while an input method
     * composes and `withComposing` is set, the parse before the composing range, the composing
     * text underlined, and the parse after it, so markup is never recognised across its edges.
     */
    QList<MarkupSpan> buildTextSpan(const QTextCharFormat &style, bool withComposing) const;

    /** The editing-mode styling of the whole text in the base style, kept current by edits. */
    const QList<MarkupSpan> &editingSpans() const { return editingSpansUpTo(text().size()); }
    /** The same, parsed at least up to `position`: a new text is parsed only as far as asked. */
    const QList<MarkupSpan> &editingSpansUpTo(qsizetype position) const
    {
        m_restyler.parseUpTo(position);
        return m_restyler.spans();
    }
    /** What the last edit restyled. */
    MarkupRestyler::Restyled lastRestyled() const { return m_lastRestyled; }

Q_SIGNALS:
    /** The text, the selection or the composing range changed; once per change. */
    void valueChanged();
    /** The text was replaced whole (not edited), so its styling must be drawn anew. */
    void textReset();
    void previewChanged(bool preview);

private:
    QTextCharFormat m_baseStyle;
    // Mutable: the styling of a new text is parsed when first asked for.
    mutable MarkupRestyler m_restyler;
    MarkupRestyler::Restyled m_lastRestyled;
    TextSelection m_selection;
    TextRange m_composing;
    bool m_preview = false;
};

} // namespace quillbay
