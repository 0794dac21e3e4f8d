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
 * match runs over, and that no failed highlight or italic marker before it reaches past (up to
 * the character that stopped it), splits the styling into two independent halves: nothing after
 * it can pair with anything before it. An edit re-parses the lines it touched, widened to such line feeds. When the new
 * text of that stretch leaves a marker waiting at its end (a "_" was typed), later text might
 * close it, and the stretch grows (at least doubling) until nothing waits at its end, or up to
 * the end of the text: there the change really may restyle everything after it.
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

    /** With `preview`, the text is parsed with the preview styles (for building the preview
     *  stretch by stretch; it is never edited then). */
    explicit MarkupRestyler(QTextCharFormat baseStyle = QTextCharFormat(), bool preview = false);

    /** Takes a new text and parses all of it. */
    void reset(const QString &text);
    /** Takes a new text and parses none of it yet: `parseUpTo` and any edit parse what they need,
     *  so a long note need not be parsed whole before its first lines are shown. */
    void resetLazily(const QString &text);
    /** Parses on from where the parse stopped until at least `position` (or the end). */
    void parseUpTo(qsizetype position);
    /** How far the text has been parsed; the spans cover exactly [0, parsedEnd()). */
    qsizetype parsedEnd() const { return m_parsed; }
    void setBaseStyle(const QTextCharFormat &style);

    /** Replaces `removed` characters at `position` with `inserted` and restyles what that changes. */
    Restyled applyEdit(qsizetype position, qsizetype removed, QStringView inserted);

    const QString &text() const { return m_text; }
    /** The spans of the text parsed so far, as a full parse would style each character. */
    const QList<MarkupSpan> &spans() const { return m_spans; }
    const QList<MarkupInterval> &multiLineMatches() const { return m_multiLine; }
    const QList<MarkupInterval> &pendingOpeners() const { return m_pending; }

private:
    /** The '\n' before the line holding `position`, or 0; moved back past multi-line matches
     *  and waiting markers. */
    qsizetype safeStart(qsizetype position) const;
    /** The '\n' ending the line holding `position`, or the end; moved on past multi-line matches
     *  and waiting markers. */
    qsizetype safeEnd(qsizetype position) const;
    /** The same, in the edited text, for a position after the edit, which moved the rest by `delta`. */
    qsizetype safeEndAfterEdit(qsizetype position, qsizetype delta) const;
    void spliceSpans(qsizetype begin, qsizetype oldEnd, qsizetype delta, const MarkupParse &region);
    static QList<MarkupInterval> splicedIntervals(const QList<MarkupInterval> &intervals, qsizetype begin,
        qsizetype oldEnd, qsizetype delta, const QList<MarkupInterval> &region);

    QTextCharFormat m_baseStyle;
    QString m_text;
    QList<MarkupSpan> m_spans;
    QList<MarkupInterval> m_multiLine;
    QList<MarkupInterval> m_pending;
    qsizetype m_parsed = 0;
    bool m_preview = false;
};

} // namespace quillbay
