#include "views/editors/markup/MarkupPatterns.h"

#include <QColor>

namespace quillbay {

namespace {

// The characters ECMAScript treats as line terminators.
const QString kTerminatorClass = QStringLiteral("[\\n\\r\\x{2028}\\x{2029}]");

QRegularExpression compile(const QString &source, bool multiLine)
{
    QRegularExpression expression(pcreFromEcmaScript(source, multiLine));
    expression.optimize();
    Q_ASSERT_X(expression.isValid(), "kMarkupPatterns", qPrintable(expression.errorString()));
    return expression;
}

// Highlight and code keep their light backgrounds in every theme; their text is drawn dark on
// them, or a dark theme's light text would all but vanish.
const QColor kTextOnLightFill = QColor::fromRgba(0xFF212121);

QTextCharFormat withWeight(QTextCharFormat format, int weight)
{
    format.setFontWeight(weight);
    return format;
}

QTextCharFormat withSize(QTextCharFormat format, int pixels, int weight)
{
    format.setProperty(QTextFormat::FontPixelSize, pixels);
    format.setFontWeight(weight);
    return format;
}

MarkupPattern inlinePattern(
    const char *name, const char *source, bool multiLine, std::function<QTextCharFormat(const QTextCharFormat &)> style)
{
    MarkupPattern pattern;
    pattern.name = QString::fromLatin1(name);
    pattern.source = QString::fromLatin1(source);
    pattern.multiLine = multiLine;
    pattern.expression = compile(pattern.source, multiLine);
    pattern.style = std::move(style);
    return pattern;
}

MarkupPattern linePattern(
    const char *name, const char *source, MarkupKind kind, bool inEditMode, int pixels, int weight)
{
    MarkupPattern pattern = inlinePattern(name, source, true,
        [pixels, weight](const QTextCharFormat &format) { return withSize(format, pixels, weight); });
    pattern.kind = kind;
    pattern.inEditMode = inEditMode;
    return pattern;
}

QList<MarkupPattern> buildPatterns()
{
    QList<MarkupPattern> patterns;

    MarkupPattern rule = inlinePattern(
        "horizontal_rule", "(^|\\n)(-{3,})(?=\\n|$)", true, [](const QTextCharFormat &format) { return format; });
    rule.kind = MarkupKind::Replacement;
    rule.replacement = true;
    rule.inEditMode = false;
    rule.embed = [](const QTextCharFormat &format) {
        QTextCharFormat object = format;
        object.setObjectType(kMarkupRuleObjectType);
        return object;
    };
    patterns << rule;

    patterns << inlinePattern(
        "bold", "(\\*\\*)(.+?)(\\*\\*)", false, [](const QTextCharFormat &format) { return withWeight(format, 700); });
    patterns << inlinePattern("strikethrough", "(~~)(.+?)(~~)", false, [](QTextCharFormat format) {
        format.setFontStrikeOut(true);
        return format;
    });
    patterns << inlinePattern("underline", "(__)(.+?)(__)", true, [](QTextCharFormat format) {
        format.setFontUnderline(true);
        return format;
    });
    patterns << inlinePattern("highlight", "(==)([^=]+?)(==)", true, [](QTextCharFormat format) {
        format.setBackground(QColor::fromRgba(0xFFFFFF00));
        format.setForeground(kTextOnLightFill);
        return format;
    });
    patterns << inlinePattern("italic", "(_)([^_]+?)(_)", false, [](QTextCharFormat format) {
        format.setFontItalic(true);
        return format;
    });
    patterns << inlinePattern("code", "(`)(.+?)(`)", false, [](QTextCharFormat format) {
        format.setBackground(QColor::fromRgba(0xFFEEEEEE));
        format.setForeground(kTextOnLightFill);
        format.setFontFamilies({ QStringLiteral("monospace") });
        return format;
    });
    patterns << linePattern("ulist", "(^|\\n)([-*+]) (.+?)(?=\\n|$)", MarkupKind::ListLine, false, 16, 400);
    patterns << linePattern("olist", "(^|\\n)(\\d+\\. )(.+?)(?=\\n|$)", MarkupKind::ListLine, false, 16, 400);
    patterns << linePattern("heading1", "(^|\\n)(\\# )(.+?)(?=\\n|$)", MarkupKind::HeadingLine, true, 28, 700);
    patterns << linePattern("heading2", "(^|\\n)(\\#\\# )(.+?)(?=\\n|$)", MarkupKind::HeadingLine, true, 24, 700);
    patterns << linePattern("heading3", "(^|\\n)(\\#\\#\\# )(.+?)(?=\\n|$)", MarkupKind::HeadingLine, true, 20, 700);
    return patterns;
}

} // namespace

const QList<MarkupPattern> &kMarkupPatterns()
{
    static const QList<MarkupPattern> patterns = buildPatterns();
    return patterns;
}

QString pcreFromEcmaScript(const QString &source, bool multiLine)
{
    const QString anyButTerminator = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
    const QString lineStart = QStringLiteral("(?:^|(?<=%1))").arg(kTerminatorClass);
    const QString lineEnd = QStringLiteral("(?=%1|\\z)").arg(kTerminatorClass);
    QString pcre;
    pcre.reserve(source.size() * 2);
    bool inClass = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'\\' && i + 1 < source.size()) {
            pcre += c;
            pcre += source.at(++i);
            continue;
        }
        if (inClass) {
            inClass = c != u']';
            pcre += c;
            continue;
        }
        if (c == u'[') {
            inClass = true;
            pcre += c;
            // A "]" right after "[" or "[^" is a member in PCRE but closes an empty class in
            // ECMAScript; none of our expressions use it, so it is copied as PCRE reads it.
        } else if (c == u'.') {
            pcre += anyButTerminator;
        } else if (c == u'^') {
            pcre += multiLine ? lineStart : QStringLiteral("^");
        } else if (c == u'$') {
            pcre += multiLine ? lineEnd : QStringLiteral("\\z");
        } else {
            pcre += c;
        }
    }
    return pcre;
}

} // namespace quillbay
