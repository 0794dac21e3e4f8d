#include "views/editors/markup/MarkupRestyler.h"

#include <algorithm>

namespace quillbay {

namespace {

/** The merged interval that strictly contains `position`, or null. */
const MarkupInterval *intervalAround(const QList<MarkupInterval> &intervals, qsizetype position)
{
    auto after = std::upper_bound(intervals.begin(), intervals.end(), position,
        [](qsizetype value, const MarkupInterval &interval) { return value < interval.start; });
    if (after == intervals.begin()) {
        return nullptr;
    }
    const MarkupInterval &candidate = *(after - 1);
    return candidate.start < position && position < candidate.end ? &candidate : nullptr;
}

} // namespace

MarkupRestyler::MarkupRestyler(QTextCharFormat baseStyle)
    : m_baseStyle(std::move(baseStyle))
{
}

void MarkupRestyler::reset(const QString &text)
{
    m_text = text;
    MarkupParse parse = parseMarkup(m_text, m_baseStyle, false);
    m_spans = std::move(parse.spans);
    m_multiLine = std::move(parse.multiLineMatches);
}

void MarkupRestyler::setBaseStyle(const QTextCharFormat &style)
{
    m_baseStyle = style;
    reset(m_text);
}

qsizetype MarkupRestyler::safeStart(qsizetype position) const
{
    qsizetype start = position > 0 ? m_text.lastIndexOf(u'\n', position - 1) : -1;
    while (start > 0) {
        const MarkupInterval *around = intervalAround(m_multiLine, start);
        if (!around) {
            break;
        }
        start = m_text.lastIndexOf(u'\n', around->start);
    }
    return std::max<qsizetype>(start, 0);
}

qsizetype MarkupRestyler::safeEnd(qsizetype position) const
{
    qsizetype end = m_text.indexOf(u'\n', position);
    while (end >= 0) {
        const MarkupInterval *around = intervalAround(m_multiLine, end);
        if (!around) {
            break;
        }
        end = m_text.indexOf(u'\n', around->end);
    }
    return end < 0 ? m_text.size() : end;
}

QString MarkupRestyler::skeleton(qsizetype begin, qsizetype end) const
{
    // Runs of other characters count once (only whether a match has content matters), and so do
    // neighbouring line-bound matches (each only ends the piece that highlight and italic see).
    const QList<MarkupInterval> bound = lineBoundMatches(m_text, begin, end);
    QString shape;
    auto next = bound.cbegin();
    for (qsizetype i = begin; i < end; ++i) {
        QChar token;
        if (next != bound.cend() && i == next->start) {
            token = u'B';
            i = next->end - 1;
            ++next;
        } else {
            const QChar c = m_text.at(i);
            token = c == u'=' || c == u'_' ? c : QChar(u'x');
        }
        if (token == u'=' || token == u'_' || shape.isEmpty() || shape.back() != token) {
            shape += token;
        }
    }
    return shape;
}

MarkupRestyler::Restyled MarkupRestyler::applyEdit(qsizetype position, qsizetype removed, QStringView inserted)
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    removed = std::clamp<qsizetype>(removed, 0, m_text.size() - position);
    const qsizetype begin = safeStart(position);
    const qsizetype oldEnd = safeEnd(position + removed);
    const QString before = skeleton(begin, oldEnd);

    const qsizetype delta = inserted.size() - removed;
    m_text.replace(position, removed, inserted.data(), inserted.size());
    const qsizetype newEnd = oldEnd + delta;
    if (skeleton(begin, newEnd) != before) {
        reset(m_text);
        return Restyled { 0, m_text.size(), true };
    }
    const MarkupParse region = parseMarkup(m_text, begin, newEnd, m_baseStyle, false);
    spliceSpans(begin, oldEnd, delta, region);
    spliceIntervals(begin, oldEnd, delta, region);
    return Restyled { begin, newEnd, begin == 0 && newEnd == m_text.size() };
}

void MarkupRestyler::spliceSpans(qsizetype begin, qsizetype oldEnd, qsizetype delta, const MarkupParse &region)
{
    const auto endsAfter = [](const MarkupSpan &span, qsizetype value) { return span.end() <= value; };
    const qsizetype first = std::lower_bound(m_spans.cbegin(), m_spans.cend(), begin, endsAfter) - m_spans.cbegin();
    const qsizetype last
        = std::lower_bound(m_spans.cbegin() + first, m_spans.cend(), oldEnd, endsAfter) - m_spans.cbegin();

    // A span may run over a cut point (a plain stretch over several lines); it is cut in two
    // there, each half keeping its format.
    QList<MarkupSpan> middle;
    middle.reserve(region.spans.size() + 1);
    if (first < m_spans.size() && m_spans[first].start < begin) {
        MarkupSpan head = m_spans[first];
        head.length = begin - head.start;
        middle.append(head);
    }
    middle.append(region.spans);
    if (last < m_spans.size() && m_spans[last].start < oldEnd) {
        MarkupSpan &cut = m_spans[last];
        cut.length = cut.end() - oldEnd;
        cut.start = oldEnd;
    }
    for (qsizetype i = last; i < m_spans.size(); ++i) {
        m_spans[i].start += delta;
    }
    // One move of the tail, not one per new span: notes hold tens of thousands of spans.
    const qsizetype grow = middle.size() - (last - first);
    if (grow > 0) {
        m_spans.insert(first, grow, MarkupSpan {});
    } else if (grow < 0) {
        m_spans.remove(first, -grow);
    }
    std::copy(middle.cbegin(), middle.cend(), m_spans.begin() + first);
}

void MarkupRestyler::spliceIntervals(qsizetype begin, qsizetype oldEnd, qsizetype delta, const MarkupParse &region)
{
    QList<MarkupInterval> updated;
    updated.reserve(m_multiLine.size() + region.multiLineMatches.size());
    for (const MarkupInterval &interval : std::as_const(m_multiLine)) {
        if (interval.end <= begin) {
            updated.append(interval);
        }
    }
    updated.append(region.multiLineMatches);
    for (const MarkupInterval &interval : std::as_const(m_multiLine)) {
        if (interval.start >= oldEnd) {
            updated.append(MarkupInterval { interval.start + delta, interval.end + delta });
        }
    }
    m_multiLine = std::move(updated);
}

} // namespace quillbay
