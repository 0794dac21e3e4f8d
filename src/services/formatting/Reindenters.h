#pragma once

#include <QString>

namespace quillbay {

/**
 * The built-in re-indenters, used where no outside formatter is available. Each works line by
 * line: every line is trimmed (a carriage return goes with it, so CRLF text comes back with LF),
 * a line that starts with a closing token is put one level back (the level then held between 0
 * and 10), and a line that ends with an opening token raises the level for the lines after it,
 * without an upper bound. They cannot fail.
 */

/** Braces: "}" closes, "{" opens; two spaces a level. */
QString basicJavaFormatting(const QString &code);

/** Braces and brackets: "}" or "]" close, "{" or "[" open (one level a line); two spaces a level. */
QString basicJavaScriptFormatting(const QString &code);

/**
 * Python blocks: a line ending in ":" opens (unless it is a "#" comment), "elif ", "else:" and
 * "except" close; four spaces a level. Nothing else lowers the level, so the lines after a block
 * keep its indentation.
 */
QString basicPythonFormatting(const QString &code);

} // namespace quillbay
