#include "views/editors/markup/MarkupPreviewBuilder.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace quillbay {

MarkupPreviewBuilder::MarkupPreviewBuilder(QTextDocument *document, const QString &text, int lineHeight, int topSpace)
    : m_document(document)
    , m_parse(QTextCharFormat(), true)
{
    m_parse.resetLazily(text);
    m_document->setUndoRedoEnabled(false);
    m_document->clear();
    // Lines added later take the format of the line they split from, so setting it on the
    // first line sets it on all of them.
    QTextBlockFormat line;
    line.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor(m_document).setBlockFormat(line);
    QTextFrameFormat frame = m_document->rootFrame()->frameFormat();
    frame.setTopMargin(topSpace);
    m_document->rootFrame()->setFrameFormat(frame);
}

void MarkupPreviewBuilder::buildUpTo(qsizetype position)
{
    if (isDone()) {
        return;
    }
    m_parse.parseUpTo(std::max(position, m_parse.parsedEnd() + 1));
    const QString &text = m_parse.text();
    const QList<MarkupSpan> &spans = m_parse.spans();
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    // One change for the document per stretch, not one per span.
    cursor.beginEditBlock();
    for (; m_nextSpan < spans.size(); ++m_nextSpan) {
        const MarkupSpan &span = spans[m_nextSpan];
        if (span.isRule) {
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), span.format);
        } else {
            cursor.insertText(text.mid(span.start, span.length), span.format);
        }
    }
    cursor.endEditBlock();
}

} // namespace quillbay
