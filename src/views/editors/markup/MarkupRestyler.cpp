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

MarkupRestyler::MarkupRestyler(QTextCharFormat baseStyle, bool preview)
    : m_baseStyle(std::move(baseStyle))
    , m_preview(preview)
{
}

void MarkupRestyler::reset(const QString &text)
{
    m_text = text;
    MarkupParse parse = parseMarkup(m_text, m_baseStyle, m_preview);
    m_spans = std::move(parse.spans);
    m_multiLine = std::move(parse.multiLineMatches);
    m_pending = std::move(parse.pendingOpeners);
    m_parsed = m_text.size();
}

void MarkupRestyler::resetLazily(const QString &text)
{
    m_text = text;
    m_spans.clear();
    m_multiLine.clear();
    m_pending.clear();
    m_parsed = 0;
}

void MarkupRestyler::parseUpTo(qsizetype position)
{
    // Stretch by stretch, each ended at a line feed that nothing before it reaches past: a
    // stretch that leaves a marker waiting at its end takes in more lines, as an edit's does.
    const auto lineFeedFrom = [this](qsizetype from) {
        const qsizetype found = from < m_text.size() ? m_text.indexOf(u'\n', from) : -1;
        return found < 0 ? m_text.size() : found;
    };
    while (m_parsed < std::min(position, m_text.size())) {
        const qsizetype begin = m_parsed;
        qsizetype end = lineFeedFrom(position);
        MarkupParse region;
        for (;;) {
            region = parseMarkup(m_text, begin, end, m_baseStyle, m_preview);
            const bool waiting = !region.pendingOpeners.isEmpty() && region.pendingOpeners.last().end == end;
            if (!waiting || end == m_text.size()) {
                break;
            }
            end = lineFeedFrom(end + std::max<qsizetype>(end - begin, 1));
        }
        m_spans.append(region.spans);
        m_multiLine.append(region.multiLineMatches);
        m_pending.append(region.pendingOpeners);
        m_parsed = end;
    }
}

void MarkupRestyler::setBaseStyle(const QTextCharFormat &style)
{
    m_baseStyle = style;
    resetLazily(m_text);
}

qsizetype MarkupRestyler::safeStart(qsizetype position) const
{
    qsizetype start = position > 0 ? m_text.lastIndexOf(u'\n', position - 1) : -1;
    while (start > 0) {
        const MarkupInterval *around = intervalAround(m_multiLine, start);
        if (!around) {
            around = intervalAround(m_pending, start);
        }
        if (!around) {
            break;
        }
        start = m_text.lastIndexOf(u'\n', around->start);
    }
    return std::max<qsizetype>(start, 0);
}

qsizetype MarkupRestyler::safeEnd(qsizetype position) const
{
    // Past waiting markers too: their stretches are merged, so one that runs over the end may
    // hold markers after it as well, which only a parse of the whole stretch lists again.
    qsizetype end = m_text.indexOf(u'\n', position);
    while (end >= 0) {
        const MarkupInterval *around = intervalAround(m_multiLine, end);
        if (!around) {
            around = intervalAround(m_pending, end);
        }
        if (!around) {
            break;
        }
        end = m_text.indexOf(u'\n', around->end);
    }
    return end < 0 ? m_text.size() : end;
}

qsizetype MarkupRestyler::safeEndAfterEdit(qsizetype position, qsizetype delta) const
{
    // Past the edit the text is the old one moved by `delta`, and so are its multi-line matches.
    qsizetype end = m_text.indexOf(u'\n', position);
    while (end >= 0) {
        const MarkupInterval *around = intervalAround(m_multiLine, end - delta);
        if (!around) {
            around = intervalAround(m_pending, end - delta);
        }
        if (!around) {
            break;
        }
        end = m_text.indexOf(u'\n', around->end + delta);
    }
    return end < 0 ? m_text.size() : end;
}

MarkupRestyler::Restyled MarkupRestyler::applyEdit(qsizetype position, qsizetype removed, QStringView inserted)
{
    parseUpTo(m_text.size());
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    removed = std::clamp<qsizetype>(removed, 0, m_text.size() - position);
    const qsizetype begin = safeStart(position);
    qsizetype oldEnd = safeEnd(position + removed);

    const qsizetype delta = inserted.size() - removed;
    m_text.replace(position, removed, inserted.data(), inserted.size());
    qsizetype newEnd = oldEnd + delta;
    MarkupParse region;
    for (;;) {
        region = parseMarkup(m_text, begin, newEnd, m_baseStyle, m_preview);
        // A marker left waiting at the stretch's end might be closed by the text after it: take
        // in more lines, at least doubling the stretch so a long wait costs few parses.
        const bool waiting = !region.pendingOpeners.isEmpty() && region.pendingOpeners.last().end == newEnd;
        if (!waiting || newEnd == m_text.size()) {
            break;
        }
        newEnd = safeEndAfterEdit(newEnd + std::max<qsizetype>(newEnd - begin, 1), delta);
        oldEnd = newEnd - delta;
    }
    spliceSpans(begin, oldEnd, delta, region);
    m_multiLine = splicedIntervals(m_multiLine, begin, oldEnd, delta, region.multiLineMatches);
    m_pending = splicedIntervals(m_pending, begin, oldEnd, delta, region.pendingOpeners);
    m_parsed = m_text.size();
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

QList<MarkupInterval> MarkupRestyler::splicedIntervals(const QList<MarkupInterval> &intervals, qsizetype begin,
    qsizetype oldEnd, qsizetype delta, const QList<MarkupInterval> &region)
{
    QList<MarkupInterval> updated;
    updated.reserve(intervals.size() + region.size());
    for (const MarkupInterval &interval : intervals) {
        if (interval.end <= begin) {
            updated.append(interval);
        }
    }
    updated.append(region);
    for (const MarkupInterval &interval : intervals) {
        if (interval.start >= oldEnd) {
            updated.append(MarkupInterval { interval.start + delta, interval.end + delta });
        }
    }
    return updated;
}

} // namespace quillbay
