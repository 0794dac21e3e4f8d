#pragma once

#include "views/editors/markup/MarkupParser.h"

#include <QList>

class QTextDocument;

namespace quillbay {

class MTextEditingController;

/**
 * Sets the editing styles of [start, end) of `document` as formats of its lines (never as changes
 * to its text, so the undo history holds only the user's edits) and marks those lines for a new
 * layout. `spans` cover the text at least up to `end`.
 */
void applyMarkupFormats(QTextDocument *document, const QList<MarkupSpan> &spans, qsizetype start, qsizetype end);

/**
 * Builds the editing document of the controller's text a stretch at a time: the text with every
 * line at the fixed line height and the editing styles set on each line as it is added. The
 * document must be shown nowhere while it is built, since a shown document is laid out again at
 * every insertion; built this way, a long note costs a few milliseconds per stretch and the view
 * lays it out lazily once it is shown.
 */
class MarkupDocumentBuilder
{
public:
    /** Empties `document` (taking its undo history away) and starts building into it. */
    MarkupDocumentBuilder(
        QTextDocument *document, const MTextEditingController *controller, int lineHeight, int topSpace);

    /** Adds the text up to the line feed at or after `position`, or up to the end. */
    void buildUpTo(qsizetype position);
    /** Adds what is left and gives the undo history back to the document. */
    void finish();
    bool isDone() const;
    qsizetype built() const { return m_built; }
    QTextDocument *document() const { return m_document; }

private:
    QTextDocument *m_document = nullptr;
    const MTextEditingController *m_controller = nullptr;
    qsizetype m_built = 0;
};

} // namespace quillbay
