#include "views/editors/markup/MarkupDocumentBuilder.h"

#include "views/editors/markup/MTextEditingController.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

namespace quillbay {

void applyMarkupFormats(QTextDocument *document, const QList<MarkupSpan> &spans, qsizetype start, qsizetype end)
{
    const auto endsAfter = [](const MarkupSpan &span, qsizetype value) { return span.end() <= value; };
    QTextBlock block = document->findBlock(int(start));
    const int from = block.position();
    int to = from;
    auto span = spans.cbegin();
    while (block.isValid() && block.position() <= end) {
        const qsizetype blockStart = block.position();
        const qsizetype blockEnd = blockStart + block.length() - 1;
        QList<QTextLayout::FormatRange> ranges;
        span = std::lower_bound(span, spans.cend(), blockStart, endsAfter);
        for (auto it = span; it != spans.cend() && it->start < blockEnd; ++it) {
            if (it->format.properties().isEmpty()) {
                continue;
            }
            const qsizetype first = std::max(it->start, blockStart);
            const qsizetype last = std::min(it->end(), blockEnd);
            ranges.append(QTextLayout::FormatRange { int(first - blockStart), int(last - first), it->format });
        }
        // A line without styles that had none keeps its layout: most lines of a note are plain.
        if (!ranges.isEmpty() || !block.layout()->formats().isEmpty()) {
            block.layout()->setFormats(ranges);
        }
        to = block.position() + block.length();
        block = block.next();
    }
    document->markContentsDirty(from, to - from);
}

MarkupDocumentBuilder::MarkupDocumentBuilder(
    QTextDocument *document, const MTextEditingController *controller, int lineHeight, int topSpace)
    : m_document(document)
    , m_controller(controller)
{
    m_document->setUndoRedoEnabled(false);
    m_document->clear();
    // Without a layout the document gathers every change into one, which the view would lay
    // out again synchronously at the first edit after the note is shown: the whole note. With
    // one (and no page size yet) each change is handed over and dropped as it is made.
    m_document->documentLayout();
    // Lines added later take the format of the line they split from, so setting it on the
    // first line sets it on all of them, without a pass over the whole document.
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor(m_document).setBlockFormat(format);
    QTextFrameFormat frame = m_document->rootFrame()->frameFormat();
    frame.setTopMargin(topSpace);
    m_document->rootFrame()->setFrameFormat(frame);
}

bool MarkupDocumentBuilder::isDone() const
{
    return m_built >= m_controller->text().size();
}

void MarkupDocumentBuilder::buildUpTo(qsizetype position)
{
    const QString &text = m_controller->text();
    if (isDone()) {
        return;
    }
    qsizetype end = position < text.size() ? text.indexOf(u'\n', std::max(position, m_built)) : -1;
    end = end < 0 ? text.size() : end + 1;
    const QList<MarkupSpan> &spans = m_controller->editingSpansUpTo(end);
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text.mid(m_built, end - m_built));
    applyMarkupFormats(m_document, spans, m_built, end);
    m_built = end;
}

void MarkupDocumentBuilder::finish()
{
    buildUpTo(m_controller->text().size());
    m_document->setUndoRedoEnabled(true);
}

} // namespace quillbay
