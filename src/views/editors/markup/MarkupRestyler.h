#pragma once

#include "views/editors/markup/MarkupParser.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>

namespace quillbay {

/**
 * Keeps the editing-mode styling of a text up to date while it is edited, re-parsing only the part
 * an edit can change.
 *
 * Every pattern but highlight and italic ends at a line feed, so a line feed that no multi-line
 * match runs over splits the styling into two independent halves. An edit re-parses the lines it
 * touched, widened to such line feeds, as long as it leaves the stretch's skeleton alone: its
 * "=" and "_" characters, the bold, strikethrough and underline matches between which they pair,
 * and whether other characters lie between them. That skeleton is all the rest of the text can
 * see of the stretch; when an edit changes it (typing "_", closing a bold span), highlight and
 * italic may pair differently anywhere after it, and the whole text is parsed again.
 */
class MarkupRestyler
{
public:
    /** What an edit restyled: [start, end) of the new text. */
    struct Restyled
    {
        qsizetype start = 0;
        qsizetype end = 0;
        bool wholeText = false;
    };

    explicit MarkupRestyler(QTextCharFormat baseStyle = QTextCharFormat());

    /** Takes a new text and parses all of it. */
    void reset(const QString &text);
    void setBaseStyle(const QTextCharFormat &style);

    /** Replaces `removed` characters at `position` with `inserted` and restyles what that changes. */
    Restyled applyEdit(qsizetype position, qsizetype removed, QStringView inserted);

    const QString &text() const { return m_text; }
    /** The spans of the whole text, as a full parse would style each character. */
    const QList<MarkupSpan> &spans() const { return m_spans; }
    const QList<MarkupInterval> &multiLineMatches() const { return m_multiLine; }

private:
    /** The '\n' before the line holding `position`, or 0; moved back past multi-line matches. */
    qsizetype safeStart(qsizetype position) const;
    /** The '\n' ending the line holding `position`, or the end; moved on past multi-line matches. */
    qsizetype safeEnd(qsizetype position) const;
    QString skeleton(qsizetype begin, qsizetype end) const;
    void spliceSpans(qsizetype begin, qsizetype oldEnd, qsizetype delta, const MarkupParse &region);
    void spliceIntervals(qsizetype begin, qsizetype oldEnd, qsizetype delta, const MarkupParse &region);

    QTextCharFormat m_baseStyle;
    QString m_text;
    QList<MarkupSpan> m_spans;
    QList<MarkupInterval> m_multiLine;
};

} // namespace quillbay
