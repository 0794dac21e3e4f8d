#include "services/formatting/Reindenters.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace quillbay {

namespace {

constexpr int kHighestClampedLevel = 10;

struct Variant
{
    QString unit;
    QStringList closing;
    std::function<bool(const QString &trimmed)> opens;
};

bool startsWithAny(const QString &line, const QStringList &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [&line](const QString &token) { return line.startsWith(token); });
}

QString reindent(const QString &code, const Variant &variant)
{
    const QStringList lines = code.split(QLatin1Char('\n'));
    QStringList emitted;
    emitted.reserve(lines.size());
    int level = 0;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            emitted.append(QString());
            continue;
        }
        // Only a closing token clamps: a level raised past the top stays there until one comes.
        if (startsWithAny(trimmed, variant.closing)) {
            level = std::clamp(level - 1, 0, kHighestClampedLevel);
        }
        emitted.append(variant.unit.repeated(level) + trimmed);
        if (variant.opens(trimmed)) {
            ++level;
        }
    }
    return emitted.join(QLatin1Char('\n'));
}

} // namespace

QString basicJavaFormatting(const QString &code)
{
    static const Variant braces { QStringLiteral("  "), { "}" },
        [](const QString &line) { return line.endsWith(QLatin1Char('{')); } };
    return reindent(code, braces);
}

QString basicJavaScriptFormatting(const QString &code)
{
    static const Variant bracesAndBrackets { QStringLiteral("  "), { "}", "]" },
        [](const QString &line) { return line.endsWith(QLatin1Char('{')) || line.endsWith(QLatin1Char('[')); } };
    return reindent(code, bracesAndBrackets);
}

QString basicPythonFormatting(const QString &code)
{
    static const Variant blocks { QStringLiteral("    "), { "elif ", "else:", "except" },
        [](const QString &line) { return line.endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char('#')); } };
    return reindent(code, blocks);
}

} // namespace quillbay
