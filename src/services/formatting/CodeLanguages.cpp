#include "services/formatting/CodeLanguages.h"

#include "platform/Paths.h"

namespace quillbay {

const QList<LanguageMapEntry> &languageMap()
{
    using G = CodeGrammar;
    static const QList<LanguageMapEntry> map {
        { "js", { "JavaScript", G::JavaScript } },
        { "ts", { "TypeScript", G::TypeScript } },
        { "jsx", { "JavaScript", G::JavaScript } },
        { "tsx", { "TypeScript", G::TypeScript } },
        { "java", { "Java", G::Java } },
        { "xml", { "XML", G::XML } },
        { "html", { "HTML", G::HTMLTemplates } },
        { "htm", { "HTML", G::HTMLTemplates } },
        { "css", { "CSS", G::CSS } },
        { "scss", { "CSS", G::CSS } },
        { "sass", { "CSS", G::CSS } },
        { "dart", { "Dart", G::Dart } },
        { "py", { "Python", G::Python } },
        { "pyw", { "Python", G::Python } },
        { "cpp", { "C++", G::Cpp } },
        { "cc", { "C++", G::Cpp } },
        { "cxx", { "C++", G::Cpp } },
        { "hpp", { "C++", G::Cpp } },
        { "php", { "PHP", G::PHP } },
        { "rb", { "Ruby", G::Ruby } },
        { "go", { "Go", G::Go } },
        { "rs", { "Rust", G::Rust } },
        { "swift", { "Swift", G::Swift } },
        { "kt", { "Kotlin", G::Kotlin } },
        { "json", { "JSON", G::JSON } },
        { "yaml", { "YAML", G::YAML } },
        { "yml", { "YAML", G::YAML } },
        { "md", { "Markdown", G::Markdown } },
        { "markdown", { "Markdown", G::Markdown } },
        { "sql", { "SQL", G::SQL } },
        { "sh", { "Shell", G::Shell } },
        { "bash", { "Shell", G::Shell } },
        { "zsh", { "Shell", G::Shell } },
        { "dockerfile", { "Dockerfile", G::Dockerfile } },
    };
    return map;
}

const QStringList &languageList()
{
    static const QStringList names { plainTextLanguage, "JavaScript", "TypeScript", "Java", "XML", "HTML", "CSS",
        "Dart", "Python", "C++", "PHP", "Ruby", "Go", "Rust", "Swift", "Kotlin", "JSON", "YAML", "Markdown", "SQL",
        "Shell", "Dockerfile" };
    return names;
}

std::optional<CodeLanguage> languageForFile(const QString &path)
{
    QString extension = Paths::extension(path).toLower();
    if (extension.startsWith(QLatin1Char('.'))) {
        extension.remove(0, 1);
    }
    if (extension.isEmpty()) {
        return std::nullopt;
    }
    for (const LanguageMapEntry &entry : languageMap()) {
        if (entry.extension == extension) {
            return entry.language;
        }
    }
    return std::nullopt;
}

std::optional<CodeGrammar> grammarForLanguageName(const QString &name)
{
    for (const LanguageMapEntry &entry : languageMap()) {
        if (entry.language.name == name) {
            return entry.language.language;
        }
    }
    return std::nullopt;
}

} // namespace quillbay
