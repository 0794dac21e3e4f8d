#include "views/editors/markup/MarkupParser.h"

#include "views/editors/markup/MarkupPatterns.h"

#include <algorithm>

namespace quillbay {

namespace {

// Highlight and italic are the only patterns whose matches can run over a line feed.
constexpr int kHighlightPattern = 4;
constexpr int kItalicPattern = 5;

// The text is checked for valid UTF-16 once per parse (see `matchableText`), not by every one of
// the many searches, which would each read the whole text again.
constexpr auto kMatchOptions = QRegularExpression::DontCheckSubjectStringMatchOption;

/**
 * The text the expressions may search without checking it in [begin, end), the only part a parse
 * reads: the text itself, or, when that part holds a lone surrogate (pasted or typed text may), a
 * copy with U+FFFD in its place; the lengths stay equal, so positions hold for both.
 */
QStringView matchableText(QStringView text, qsizetype begin, qsizetype end, QString &repaired)
{
    if (text.mid(begin, end - begin).isValidUtf16()) {
        return text;
    }
    repaired = text.toString();
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = repaired.at(i);
        if (c.isHighSurrogate() && i + 1 < end && repaired.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            repaired[i] = QChar::ReplacementCharacter;
        }
    }
    return repaired;
}

class Parser
{
public:
    Parser(QStringView text, bool preview)
        : m_text(text)
        , m_preview(preview)
        , m_patterns(kMarkupPatterns())
    {
    }

    void parse(qsizetype begin, qsizetype end, const QTextCharFormat &style, int n);

    MarkupParse m_result;

private:
    bool applies(const MarkupPattern &pattern) const { return pattern.inEditMode || m_preview; }
    void addPlain(qsizetype begin, qsizetype end, const QTextCharFormat &style);
    void addLineFeed(const QRegularExpressionMatch &match, qsizetype offset, const QTextCharFormat &style);
    void addMatch(const MarkupPattern &pattern, const QRegularExpressionMatch &match, qsizetype offset,
        const QTextCharFormat &style);
    void notePendingOpeners(int n, qsizetype from, qsizetype to, qsizetype pieceEnd);

    QStringView m_text;
    bool m_preview = false;
    const QList<MarkupPattern> &m_patterns;
};

void Parser::addPlain(qsizetype begin, qsizetype end, const QTextCharFormat &style)
{
    if (end > begin) {
        m_result.spans.append(MarkupSpan { begin, end - begin, style, false });
    }
}

void Parser::addLineFeed(const QRegularExpressionMatch &match, qsizetype offset, const QTextCharFormat &style)
{
    if (match.capturedLength(1) > 0) {
        addPlain(offset + match.capturedStart(1), offset + match.capturedEnd(1), style);
    }
}

void Parser::addMatch(
    const MarkupPattern &pattern, const QRegularExpressionMatch &match, qsizetype offset, const QTextCharFormat &style)
{
    switch (pattern.kind) {
    case MarkupKind::Replacement:
        addLineFeed(match, offset, style);
        m_result.spans.append(
            MarkupSpan { offset + match.capturedStart(2), match.capturedLength(2), pattern.embed(style), true });
        return;
    case MarkupKind::HeadingLine: {
        addLineFeed(match, offset, style);
        const qsizetype from = m_preview ? match.capturedStart(3) : match.capturedStart(2);
        addPlain(offset + from, offset + match.capturedEnd(3), pattern.style(style));
        return;
    }
    case MarkupKind::ListLine:
        addLineFeed(match, offset, style);
        addPlain(offset + match.capturedStart(3), offset + match.capturedEnd(3), pattern.style(style));
        return;
    case MarkupKind::Inline:
        break;
    }
    const qsizetype start = offset + match.capturedStart(0);
    const qsizetype end = offset + match.capturedEnd(0);
    if (m_text.mid(start, end - start).contains(u'\n')) {
        m_result.multiLineMatches.append(MarkupInterval { start, end });
    }
    if (!m_preview) {
        addPlain(start, offset + match.capturedEnd(1), style);
    }
    parse(offset + match.capturedStart(2), offset + match.capturedEnd(2), pattern.style(style), 0);
    if (!m_preview && match.capturedLength(3) > 0) {
        addPlain(offset + match.capturedStart(3), end, style);
    }
}

void Parser::notePendingOpeners(int n, qsizetype from, qsizetype to, qsizetype pieceEnd)
{
    // Every marker in [from, to) of a piece failed to open a match of highlight or italic. A
    // failed marker depends on the text up to the character that stopped it: an equals sign for
    // highlight (a single one, or one right after the opener), a second underscore right after
    // the opener for italic, or else the end of the piece, where more text could still close it.
    // An edit anywhere up to the stopper (or just after it) can turn the marker into a match, so
    // the stretch from the marker through the stopper is noted when it runs over a line feed, and
    // always when it reaches the piece's end.
    if (to <= from || (n != kItalicPattern && n != kHighlightPattern)) {
        return;
    }
    const QChar marker = n == kItalicPattern ? u'_' : u'=';
    const qsizetype openerLength = n == kItalicPattern ? 1 : 2;
    const QStringView piece = m_text.first(pieceEnd);
    for (qsizetype opener = piece.indexOf(marker, from); opener >= 0 && opener < to;
         opener = piece.indexOf(marker, opener + 1)) {
        if (opener + openerLength > pieceEnd || piece.mid(opener, openerLength).count(marker) != openerLength) {
            continue;
        }
        const qsizetype stopper = piece.indexOf(marker, opener + openerLength);
        const qsizetype reach = stopper < 0 ? pieceEnd : stopper + 1;
        if (stopper < 0 || piece.mid(opener, reach - opener).contains(u'\n')) {
            m_result.pendingOpeners.append(MarkupInterval { opener, reach });
        }
    }
}

void Parser::parse(qsizetype begin, qsizetype end, const QTextCharFormat &style, int n)
{
    // The piece is matched as a text of its own: anchors and look-aheads end at its edges.
    const QStringView piece = m_text.mid(begin, end - begin);
    QRegularExpressionMatch match;
    for (; n < m_patterns.size(); ++n) {
        if (applies(m_patterns[n])) {
            match = m_patterns[n].expression.match(piece, 0, QRegularExpression::NormalMatch, kMatchOptions);
            if (match.hasMatch()) {
                break;
            }
            notePendingOpeners(n, begin, end, end);
        }
    }
    if (n >= m_patterns.size()) {
        addPlain(begin, end, style);
        return;
    }
    const MarkupPattern &pattern = m_patterns[n];
    qsizetype done = 0;
    while (match.hasMatch()) {
        notePendingOpeners(n, begin + done, begin + match.capturedStart(0), end);
        if (match.capturedStart(0) > done) {
            parse(begin + done, begin + match.capturedStart(0), style, n + 1);
        }
        addMatch(pattern, match, begin, style);
        done = match.capturedEnd(0);
        match = pattern.expression.match(piece, done, QRegularExpression::NormalMatch, kMatchOptions);
    }
    notePendingOpeners(n, begin + done, end, end);
    if (done < piece.size()) {
        parse(begin + done, end, style, n + 1);
    }
}

} // namespace

MarkupParse parseMarkup(
    QStringView text, qsizetype begin, qsizetype end, const QTextCharFormat &style, bool preview, int firstPattern)
{
    QString repaired;
    Parser parser(matchableText(text, begin, end, repaired), preview);
    parser.parse(begin, end, style, firstPattern);
    parser.m_result.multiLineMatches = mergedIntervals(std::move(parser.m_result.multiLineMatches));
    parser.m_result.pendingOpeners = mergedIntervals(std::move(parser.m_result.pendingOpeners));
    return std::move(parser.m_result);
}

QList<MarkupInterval> mergedIntervals(QList<MarkupInterval> intervals)
{
    std::sort(intervals.begin(), intervals.end(),
        [](const MarkupInterval &a, const MarkupInterval &b) { return a.start < b.start; });
    QList<MarkupInterval> merged;
    for (const MarkupInterval &interval : intervals) {
        if (!merged.isEmpty() && interval.start < merged.last().end) {
            merged.last().end = std::max(merged.last().end, interval.end);
        } else {
            merged.append(interval);
        }
    }
    return merged;
}

} // namespace quillbay
