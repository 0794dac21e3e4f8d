#include "views/editors/code/CodeLexers.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <QFont>

#include <QStringList>

namespace quillbay {

namespace {

/** A C-like language QScintilla has no lexer of its own for: the C++ lexer with its words. */
class CFamilyLexer : public QsciLexerCPP
{
public:
    CFamilyLexer(const char *name, const char *keywords, const char *types, QObject *parent)
        : QsciLexerCPP(parent)
        , m_name(name)
        , m_keywords(keywords)
        , m_types(types)
    {
    }

    const char *language() const override { return m_name; }

    const char *keywords(int set) const override
    {
        switch (set) {
        case 1:
            return m_keywords;
        case 4: // global classes and typedefs: the built-in types
            return m_types;
        default:
            return nullptr;
        }
    }

private:
    const char *m_name;
    const char *m_keywords;
    const char *m_types;
};

/** Dockerfiles: shell syntax (comments, strings, variables) with the build instructions as keywords. */
class DockerfileLexer : public QsciLexerBash
{
public:
    using QsciLexerBash::QsciLexerBash;

    const char *language() const override { return "Dockerfile"; }

    const char *keywords(int set) const override
    {
        if (set != 1) {
            return nullptr;
        }
        return "FROM AS RUN CMD LABEL MAINTAINER EXPOSE ENV ADD COPY ENTRYPOINT VOLUME USER WORKDIR ARG ONBUILD "
               "STOPSIGNAL HEALTHCHECK SHELL from as run cmd label maintainer expose env add copy entrypoint "
               "volume user workdir arg onbuild stopsignal healthcheck shell";
    }
};

/** The words of a C-like language: its keywords and its built-in types and functions. */
struct CFamilyWords
{
    CodeGrammar grammar;
    const char *name;
    const char *keywords;
    const char *types;
};

const CFamilyWords kCFamilyWords[] = {
    { CodeGrammar::TypeScript, "TypeScript",
        "abstract any as async await boolean break case catch class const constructor continue debugger declare "
        "default delete do else enum export extends false finally for from function get if implements import in "
        "infer instanceof interface is keyof let module namespace never new null number object of package "
        "private protected public readonly require return set static string super switch symbol this throw "
        "true try type typeof undefined unique unknown var void while with yield",
        "Array Boolean Date Error Function JSON Map Math Number Object Omit Partial Pick Promise Readonly Record "
        "RegExp Set String Symbol WeakMap WeakSet console document window" },
    { CodeGrammar::Dart, "Dart",
        "abstract as assert async await base break case catch class const continue covariant default deferred "
        "do dynamic else enum export extends extension external factory false final finally for get hide if "
        "implements import in interface is late library mixin new null of on operator part required rethrow "
        "return sealed set show static super switch sync this throw true try typedef var void when while with "
        "yield",
        "bool double int num String List Map Set Object Future Stream Iterable Function Never Null Record Type" },
    { CodeGrammar::Go, "Go",
        "break case chan const continue default defer else fallthrough for func go goto if import interface "
        "map package range return select struct switch type var true false nil iota",
        "bool byte complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune string uint uint8 "
        "uint16 uint32 uint64 uintptr any comparable append cap close copy delete len make new panic print "
        "println recover" },
    { CodeGrammar::Rust, "Rust",
        "as async await break const continue crate dyn else enum extern false fn for if impl in let loop match "
        "mod move mut pub ref return self Self static struct super trait true type union unsafe use where while",
        "bool char f32 f64 i8 i16 i32 i64 i128 isize str u8 u16 u32 u64 u128 usize String Vec Option Result Box "
        "Some None Ok Err" },
    { CodeGrammar::Swift, "Swift",
        "associatedtype async await break case catch class continue default defer deinit do else enum "
        "extension fallthrough false fileprivate for func guard if import in init inout internal is let nil "
        "open operator private protocol public repeat rethrows return self Self static struct subscript super "
        "switch throw throws true try typealias var where while",
        "Any AnyObject Array Bool Character Dictionary Double Float Int Optional Set String UInt Void print" },
    { CodeGrammar::Kotlin, "Kotlin",
        "abstract actual annotation as break by catch class companion const constructor continue crossinline "
        "data do else enum expect external false final finally for fun get if import in infix init inline "
        "inner interface internal is lateinit noinline null object open operator out override package private "
        "protected public reified return sealed set super suspend tailrec this throw true try typealias val var "
        "vararg when where while",
        "Any Array Boolean Byte Char Double Float Int List Long Map MutableList MutableMap Nothing Set Short "
        "String Unit println" },
};

QsciLexer *createCFamilyLexer(CodeGrammar grammar, QObject *parent)
{
    for (const CFamilyWords &words : kCFamilyWords) {
        if (words.grammar == grammar) {
            return new CFamilyLexer(words.name, words.keywords, words.types, parent);
        }
    }
    return nullptr;
}

struct ClassRule
{
    QStringList words;
    MonokaiClass highlight = MonokaiClass::Default;
};

} // namespace

QColor Monokai::colorOf(MonokaiClass highlight)
{
    switch (highlight) {
    case MonokaiClass::Keyword:
        return QColor::fromRgba(0xFFF92672);
    case MonokaiClass::String:
        return QColor::fromRgba(0xFFE6DB74);
    case MonokaiClass::Number:
        return QColor::fromRgba(0xFFAE81FF);
    case MonokaiClass::Title:
        return QColor::fromRgba(0xFFA6E22E);
    case MonokaiClass::Attribute:
        return QColor::fromRgba(0xFF66D9EF);
    case MonokaiClass::Comment:
        return QColor::fromRgba(0xFF75715E);
    case MonokaiClass::Default:
        break;
    }
    return QColor::fromRgba(Monokai::text);
}

MonokaiClass monokaiClassFor(const QString &styleDescription)
{
    const QString d = styleDescription.toLower();
    // First match wins: "Inactive keyword" is greyed code, "Here document" a string, and
    // "Global classes and typedefs" are types, not class names.
    static const ClassRule rules[] = {
        { { "inactive" }, MonokaiClass::Comment },
        { { "here document" }, MonokaiClass::String },
        { { "comment", "pre-processor", "preprocessor", "javadoc", "decorator" }, MonokaiClass::Comment },
        { { "pseudo", "id selector" }, MonokaiClass::String },
        { { "selector", "class name", "function", "method", "header", "heading", "title", "section", "code" },
            MonokaiClass::Title },
        { { "global class", "typedef", "built-in", "builtin", "type" }, MonokaiClass::String },
        { { "keyword", "tag", "@-rule", "important" }, MonokaiClass::Keyword },
        { { "regular expression", "regex", "number", "literal", "constant", "link", "list item", "block quote",
              "entity" },
            MonokaiClass::Number },
        { { "string", "character", "backtick", "backquote", "verbatim", "uuid", "quoted", "variable", "scalar",
              "parameter", "text block" },
            MonokaiClass::String },
        { { "attribute", "property", "symbol" }, MonokaiClass::Attribute },
    };
    for (const ClassRule &rule : rules) {
        for (const QString &word : rule.words) {
            if (d.contains(word)) {
                return rule.highlight;
            }
        }
    }
    return MonokaiClass::Default;
}

QsciLexer *createLexer(CodeGrammar grammar, QObject *parent)
{
    switch (grammar) {
    case CodeGrammar::JavaScript:
        return new QsciLexerJavaScript(parent);
    case CodeGrammar::Java:
        return new QsciLexerJava(parent);
    case CodeGrammar::XML:
        return new QsciLexerXML(parent);
    case CodeGrammar::HTMLTemplates: {
        auto *html = new QsciLexerHTML(parent);
        html->setDjangoTemplates(true);
        return html;
    }
    case CodeGrammar::CSS:
        return new QsciLexerCSS(parent);
    case CodeGrammar::Python:
        return new QsciLexerPython(parent);
    case CodeGrammar::Cpp:
        return new QsciLexerCPP(parent);
    case CodeGrammar::PHP:
        // The HTML lexer reads the PHP between <?php and ?> with its own PHP styles.
        return new QsciLexerHTML(parent);
    case CodeGrammar::Ruby:
        return new QsciLexerRuby(parent);
    case CodeGrammar::JSON:
        return new QsciLexerJSON(parent);
    case CodeGrammar::YAML:
        return new QsciLexerYAML(parent);
    case CodeGrammar::Markdown:
        return new QsciLexerMarkdown(parent);
    case CodeGrammar::SQL:
        return new QsciLexerSQL(parent);
    case CodeGrammar::Shell:
        return new QsciLexerBash(parent);
    case CodeGrammar::Dockerfile:
        return new DockerfileLexer(parent);
    case CodeGrammar::TypeScript:
    case CodeGrammar::Dart:
    case CodeGrammar::Go:
    case CodeGrammar::Rust:
    case CodeGrammar::Swift:
    case CodeGrammar::Kotlin:
        break;
    }
    return createCFamilyLexer(grammar, parent);
}

void applyMonokai(QsciLexer *lexer, const QFont &font)
{
    const QColor background = QColor::fromRgba(Monokai::background);
    lexer->setDefaultFont(font);
    lexer->setDefaultPaper(background);
    lexer->setDefaultColor(QColor::fromRgba(Monokai::text));
    lexer->setFont(font, -1);
    lexer->setPaper(background, -1);
    // Style numbers are at most 255 (Scintilla's limit); an unused one has no description.
    for (int style = 0; style < 256; ++style) {
        const QString description = lexer->description(style);
        if (description.isEmpty()) {
            continue;
        }
        lexer->setColor(Monokai::colorOf(monokaiClassFor(description)), style);
    }
    // The "keywords" of these two lexers are their literal words (true, false, null, yes, no).
    const QString language = QString::fromLatin1(lexer->language());
    if (language == QLatin1String("JSON")) {
        lexer->setColor(Monokai::colorOf(MonokaiClass::Number), QsciLexerJSON::Keyword);
    } else if (language == QLatin1String("YAML")) {
        lexer->setColor(Monokai::colorOf(MonokaiClass::Number), QsciLexerYAML::Keyword);
    }
}

} // namespace quillbay
