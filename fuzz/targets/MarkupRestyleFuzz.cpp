// The restyler of the inline-markup editor re-parses only the lines an edit can change. Property:
// after every edit of a random, marker-heavy text its styling equals a parse of the whole text
// from scratch, character by character, and so do the stretches it keeps to decide what a later
// edit can change (matches over line feeds, markers still waiting for a partner).
//
// Input: the starting text up to the first zero byte, then edits of four bytes each (position,
// low byte first; characters removed; characters inserted) followed by the inserted characters.
// Printable ASCII and line feeds stand for themselves, so hand-written inputs read as text; any
// other byte is one of the markup characters, so random bytes give texts full of markers.

#include "FuzzSupport.h"

#include "views/editors/markup/MarkupParser.h"
#include "views/editors/markup/MarkupRestyler.h"

#include <QList>
#include <QString>

using namespace quillbay;

namespace {

constexpr std::size_t kMaxTextLength = 4096;
constexpr int kMaxEdits = 256;
constexpr int kMaxEditLength = 8;

QChar characterOf(std::uint8_t byte)
{
    static const char markers[] = { '=', '_', '*', '~', '`', '#', '-', '\n', ' ', 'a' };
    if (byte == '\n' || (byte >= 0x20 && byte < 0x7f)) {
        return QChar(char16_t(byte));
    }
    return QChar(char16_t(markers[byte % sizeof(markers)]));
}

/** Reads the input as a text and a list of edits. */
class EditScript
{
public:
    EditScript(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    QString startingText()
    {
        QString text;
        while (m_at < m_size && m_data[m_at] != 0 && std::size_t(text.size()) < kMaxTextLength) {
            text += characterOf(m_data[m_at++]);
        }
        while (m_at < m_size && m_data[m_at] != 0) {
            ++m_at;
        }
        ++m_at;
        return text;
    }

    bool nextEdit(qsizetype textSize, qsizetype &position, qsizetype &removed, QString &inserted)
    {
        if (m_at + 4 > m_size) {
            return false;
        }
        const int place = m_data[m_at] | (m_data[m_at + 1] << 8);
        position = place % (textSize + 1);
        removed = std::min<qsizetype>(m_data[m_at + 2] % kMaxEditLength, textSize - position);
        const int length = m_data[m_at + 3] % kMaxEditLength;
        m_at += 4;
        inserted.clear();
        for (int i = 0; i < length && m_at < m_size; ++i) {
            inserted += characterOf(m_data[m_at++]);
        }
        return true;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

/** The spans with neighbours of the same format joined, so two ways of cutting the same styling
 *  compare equal; empty spans are dropped. */
QList<MarkupSpan> joined(const QList<MarkupSpan> &spans)
{
    QList<MarkupSpan> runs;
    for (const MarkupSpan &span : spans) {
        if (span.length == 0) {
            continue;
        }
        if (!runs.isEmpty() && runs.last().end() == span.start && runs.last().format == span.format
            && !runs.last().isRule && !span.isRule) {
            runs.last().length += span.length;
        } else {
            runs.append(span);
        }
    }
    return runs;
}

bool sameStyling(const QList<MarkupSpan> &a, const QList<MarkupSpan> &b)
{
    const QList<MarkupSpan> left = joined(a);
    const QList<MarkupSpan> right = joined(b);
    if (left.size() != right.size()) {
        return false;
    }
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].start != right[i].start || left[i].length != right[i].length || left[i].format != right[i].format
            || left[i].isRule != right[i].isRule) {
            return false;
        }
    }
    return true;
}

bool coversExactly(qsizetype size, const QList<MarkupSpan> &spans)
{
    qsizetype next = 0;
    for (const MarkupSpan &span : spans) {
        if (span.start != next || span.length < 0) {
            return false;
        }
        next = span.end();
    }
    return next == size;
}

QString visible(QString text)
{
    return text.replace(u'\n', QStringLiteral("\\n"));
}

QString describe(const QString &before, qsizetype position, qsizetype removed, const QString &inserted)
{
    return QStringLiteral("text \"%1\", replace %2 characters at %3 with \"%4\"")
        .arg(visible(before), QString::number(removed), QString::number(position), visible(inserted));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    EditScript script(data, size);
    MarkupRestyler restyler;
    // The editor parses a note it opens stretch by stretch, cut at line feeds.
    const QString start = script.startingText();
    restyler.resetLazily(start);
    for (qsizetype step = 1; step <= 3; ++step) {
        restyler.parseUpTo(start.size() * step / 3);
        const qsizetype parsed = restyler.parsedEnd();
        fuzz::require(parsed == 0 || parsed == start.size() || start.at(parsed) == u'\n',
            "a parse in stretches stops at a line feed", start);
        fuzz::require(
            coversExactly(restyler.parsedEnd(), restyler.spans()), "the stretches cover the text once", start);
    }
    const MarkupParse opened = parseMarkup(start, QTextCharFormat(), false);
    fuzz::require(sameStyling(restyler.spans(), opened.spans) && restyler.multiLineMatches() == opened.multiLineMatches
            && restyler.pendingOpeners() == opened.pendingOpeners,
        "a parse in stretches equals a full parse", start);
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
    for (int edit = 0; edit < kMaxEdits && script.nextEdit(restyler.text().size(), position, removed, inserted);
         ++edit) {
        const QString before = restyler.text();
        const MarkupRestyler::Restyled restyled = restyler.applyEdit(position, removed, inserted);
        const QString &text = restyler.text();
        const QString detail = describe(before, position, removed, inserted);
        fuzz::require(text.size() == before.size() - removed + inserted.size(), "the edit is applied", detail);
        fuzz::require(
            restyled.start <= position && position + inserted.size() <= restyled.end && restyled.end <= text.size(),
            "what was restyled holds the edit", detail);
        const MarkupParse full = parseMarkup(text, QTextCharFormat(), false);
        fuzz::require(coversExactly(text.size(), restyler.spans()), "the spans cover the text once", detail);
        fuzz::require(sameStyling(restyler.spans(), full.spans), "the styling equals a full parse", detail);
        fuzz::require(restyler.multiLineMatches() == full.multiLineMatches,
            "the matches over line feeds equal a full parse's", detail);
        fuzz::require(
            restyler.pendingOpeners() == full.pendingOpeners, "the waiting markers equal a full parse's", detail);
    }
    return 0;
}
