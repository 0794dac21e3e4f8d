#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTextCharFormat>

#include <functional>

namespace quillbay {

/** How a match of a markup pattern is turned into styled text. */
enum class MarkupKind
{
    /** The match is replaced by an embedded object (the horizontal rule). */
    Replacement,
    /** Opening marker, content (parsed again with every pattern), closing marker. */
    Inline,
    /** A list line: the bullet or number is dropped, the content styled as one piece. */
    ListLine,
    /** A heading line: marker and content styled as one piece, the marker hidden in preview. */
    HeadingLine
};

/**
 * One entry of the markup table. `source` is the expression as it is written for an ECMAScript
 * engine; `expression` is that expression rewritten for PCRE so that it behaves the same way (a
 * dot stops at every ECMAScript line terminator, and the line anchors of a multi-line pattern see
 * the same terminators), matched against the piece of text being parsed.
 */
struct MarkupPattern
{
    QString name;
    QString source;
    bool multiLine = false;
    QRegularExpression expression;
    /** The style on top of the current style. */
    std::function<QTextCharFormat(const QTextCharFormat &)> style;
    bool replacement = false;
    /** The format of the embedded object; set only for the replacement pattern. */
    std::function<QTextCharFormat(const QTextCharFormat &)> embed;
    /** Whether the pattern applies while editing; every pattern applies in preview. */
    bool inEditMode = true;
    MarkupKind kind = MarkupKind::Inline;
};

/** The object type of the horizontal rule in a text document (see `MarkupRuleObject`). */
inline constexpr int kMarkupRuleObjectType = QTextFormat::UserObject + 7;

/** The twelve markup patterns, in the order in which the parser tries them. */
const QList<MarkupPattern> &kMarkupPatterns();

/**
 * Rewrites an ECMAScript expression for PCRE: `.` becomes "any character but a line terminator"
 * (line feed, carriage return, U+2028, U+2029), and `^` / `$` become, with `multiLine`, "start
 * of text or after a line terminator" / "end of text or before one", without it "start of text"
 * / "very end of text". Escapes and character classes are copied unchanged.
 */
QString pcreFromEcmaScript(const QString &source, bool multiLine);

} // namespace quillbay
