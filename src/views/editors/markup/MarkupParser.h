#pragma once

#include <QList>
#include <QStringView>
#include <QTextCharFormat>

namespace quillbay {

/**
 * One piece of styled text: characters [start, start + length) of the parsed text in one format.
 * A rule span stands for the dashes of a horizontal rule, which are shown as one embedded object
 * (its format carries the object type) instead of as characters.
 */
struct MarkupSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    QTextCharFormat format;
    bool isRule = false;

    qsizetype end() const { return start + length; }
};

/** A stretch [start, end) of the text. */
struct MarkupInterval
{
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const MarkupInterval &) const = default;
};

/** The result of parsing a text. */
struct MarkupParse
{
    /** In text order; while editing they cover every character exactly once. */
    QList<MarkupSpan> spans;
    /**
     * Where a match runs over a line feed (only highlight and italic can), merged into disjoint
     * stretches in text order. A line feed outside all of them separates two parts of the text
     * that are styled independently of each other.
     */
    QList<MarkupInterval> multiLineMatches;
    /**
     * From each highlight or italic marker that opened no match to what stopped it (merged): the
     * end of the piece of text it waits in, where text added to the piece may still close it, or
     * the equals sign that broke it off, whose removal may let it match. Only stretches over a
     * line feed, and those that reach the end of their piece, are listed.
     */
    QList<MarkupInterval> pendingOpeners;
};

/**
 * Styles `text[begin, end)` as a text of its own with the markup patterns, starting at pattern
 * `firstPattern`: matches of a pattern split the text, the pieces between them go to the later
 * patterns only, and the content of an inline match is parsed again from the first pattern, so
 * styles nest. Spans are given in positions of `text`. `preview` selects the patterns that apply
 * only in preview (rules and lists) and hides the markers.
 */
MarkupParse parseMarkup(
    QStringView text, qsizetype begin, qsizetype end, const QTextCharFormat &style, bool preview, int firstPattern = 0);

/** The whole text. */
inline MarkupParse parseMarkup(QStringView text, const QTextCharFormat &style, bool preview)
{
    return parseMarkup(text, 0, text.size(), style, preview);
}

/** Merges `intervals` (any order) into disjoint stretches in text order; touching ones stay apart. */
QList<MarkupInterval> mergedIntervals(QList<MarkupInterval> intervals);

} // namespace quillbay
