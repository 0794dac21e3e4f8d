#pragma once

#include "views/editors/markup/MarkupRestyler.h"

#include <QString>

class QTextDocument;

namespace quillbay {

/**
 * Builds the preview document of a text a stretch at a time: the preview styles (markers hidden,
 * rules as embedded objects) as formats of its characters, every line at the fixed line height.
 * The text is parsed stretch by stretch as far as it is built, each stretch ended at a line feed
 * that nothing before it reaches past, so the built document is the one a parse of the whole
 * text gives. Like the editing document, it is shown nowhere while it is built.
 */
class MarkupPreviewBuilder
{
public:
    /** Empties `document` (with no undo history: the preview is never edited) and starts
     *  building the preview of `text` into it. */
    MarkupPreviewBuilder(QTextDocument *document, const QString &text, int lineHeight, int topSpace);

    /** Adds the preview of the text up to the line feed at or after `position`, or to the end. */
    void buildUpTo(qsizetype position);
    void finish() { buildUpTo(m_parse.text().size()); }
    bool isDone() const { return m_parse.parsedEnd() >= m_parse.text().size(); }
    /** How far the text (not the preview, which hides markers) has been built. */
    qsizetype built() const { return m_parse.parsedEnd(); }
    QTextDocument *document() const { return m_document; }

private:
    QTextDocument *m_document = nullptr;
    MarkupRestyler m_parse;
    qsizetype m_nextSpan = 0;
};

} // namespace quillbay
