#pragma once

#include "services/formatting/CodeLanguages.h"

#include <QColor>
#include <QString>

class QFont;
class QObject;
class QsciLexer;

namespace quillbay {

/** The highlight classes of the Monokai Sublime scheme. */
enum class MonokaiClass
{
    Default,
    Keyword,
    String, ///< strings, types and built-ins
    Number, ///< numbers and literals
    Title, ///< titles and sections, names of classes and functions
    Attribute, ///< attributes and symbols
    Comment,
};

namespace Monokai {
inline constexpr QRgb background = 0xFF23241F;
inline constexpr QRgb text = 0xFFF8F8F2;
QColor colorOf(MonokaiClass highlight);
} // namespace Monokai

/**
 * The class a lexer's style belongs to, judged from the style's description ("Keyword",
 * "Double-quoted string", "Class name", "Inactive comment"): every lexer describes its styles
 * in these words, so one rule colours all of them alike.
 */
MonokaiClass monokaiClassFor(const QString &styleDescription);

/**
 * A new lexer for the grammar, owned by `parent`: QScintilla's own where it has one, a C-family
 * lexer with the language's keyword sets for the C-like languages it lacks, the shell lexer
 * with the build instructions for Dockerfiles.
 */
QsciLexer *createLexer(CodeGrammar grammar, QObject *parent);

/** Gives every style of the lexer the font, the scheme's background and its class's colour. */
void applyMonokai(QsciLexer *lexer, const QFont &font);

} // namespace quillbay
