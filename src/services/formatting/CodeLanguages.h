#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillbay {

/** The highlighting grammars the code editor knows; the editor turns each into a lexer. */
enum class CodeGrammar
{
    JavaScript,
    TypeScript,
    Java,
    XML,
    HTMLTemplates, ///< HTML with template tags
    CSS,
    Dart,
    Python,
    Cpp,
    PHP,
    Ruby,
    Go,
    Rust,
    Swift,
    Kotlin,
    JSON,
    YAML,
    Markdown,
    SQL,
    Shell,
    Dockerfile,
};

/** A language as the user sees it (`name`) with the grammar that highlights it. */
struct CodeLanguage
{
    QString name;
    CodeGrammar language = CodeGrammar::JavaScript;

    bool operator==(const CodeLanguage &) const = default;
};

/** One row of the extension table: a lower-case extension without its dot. */
struct LanguageMapEntry
{
    QString extension;
    CodeLanguage language;
};

/** The language name that stands for no grammar at all. */
inline const QString plainTextLanguage = QStringLiteral("Plain Text");

/** The fixed table from extension to language, in its order (34 rows). */
const QList<LanguageMapEntry> &languageMap();

/** The names the language chooser offers, "Plain Text" first (22 names). */
const QStringList &languageList();

/**
 * The language of a file by its extension (lower-cased, without its dot), or none for a file
 * without an extension or with one the table does not know: such a file is plain text.
 */
std::optional<CodeLanguage> languageForFile(const QString &path);

/**
 * The grammar of the first table row with this language name; none for "Plain Text" and for a
 * name the table does not hold.
 */
std::optional<CodeGrammar> grammarForLanguageName(const QString &name);

} // namespace quillbay
