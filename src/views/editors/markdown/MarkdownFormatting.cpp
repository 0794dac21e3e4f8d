#include "views/editors/markdown/MarkdownFormatting.h"

#include <QStringDecoder>

#include <algorithm>

namespace quillbay {

const QList<MarkdownFormat> &markdownFormats()
{
    static const QList<MarkdownFormat> formats {
        { QStringLiteral("B"), QStringLiteral("Bold"), QStringLiteral("**"), QStringLiteral("**") },
        { QStringLiteral("I"), QStringLiteral("Italic"), QStringLiteral("*"), QStringLiteral("*") },
        { QStringLiteral("H1"), QStringLiteral("Heading 1"), QStringLiteral("# "), QString() },
        { QStringLiteral("H2"), QStringLiteral("Heading 2"), QStringLiteral("## "), QString() },
        { QStringLiteral("H3"), QStringLiteral("Heading 3"), QStringLiteral("### "), QString() },
        { QStringLiteral("Link"), QStringLiteral("Insert Link"), QStringLiteral("["), QStringLiteral("](url)") },
        { QStringLiteral("Image"), QStringLiteral("Insert Image"), QStringLiteral("![alt text]("),
            QStringLiteral(")") },
        { QStringLiteral("List"), QStringLiteral("Bulleted List"), QStringLiteral("- "), QString() },
        { QStringLiteral("1."), QStringLiteral("Numbered List"), QStringLiteral("1. "), QString() },
        { QStringLiteral("Code"), QStringLiteral("Code Block"), QStringLiteral("```\n"), QStringLiteral("\n```") },
        { QStringLiteral("Quote"), QStringLiteral("Blockquote"), QStringLiteral("> "), QString() },
        { QStringLiteral("---"), QStringLiteral("Horizontal Rule"), QStringLiteral("---\n"), QString() },
    };
    return formats;
}

MarkdownInsertion planMarkdownInsertion(
    const QString &text, int anchor, int position, const QString &prefix, const QString &suffix)
{
    const int length = int(text.size());
    const int start = std::clamp(std::min(anchor, position), 0, length);
    const int end = std::clamp(std::max(anchor, position), 0, length);
    if (start == end) {
        return { start, start, prefix + suffix, start + int(prefix.size()) };
    }
    const QString selected = text.mid(start, end - start);
    const QString replacement = prefix + selected + suffix;
    return { start, end, replacement, start + int(replacement.size()) };
}

MarkdownFileText decodeMarkdownFile(const QByteArray &bytes)
{
    // The byte-order mark stays in the text, so saving writes the file's first bytes back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    MarkdownFileText result;
    result.text = decoder.decode(bytes);
    result.hadInvalidBytes = decoder.hasError();

    const qsizetype lineFeeds = result.text.count(u'\n');
    const qsizetype crLfs = result.text.count(QStringLiteral("\r\n"));
    // Only a file that is CR LF throughout is given CR LF back; in a mixed file the field would
    // not know which line had which ending.
    if (lineFeeds > 0 && crLfs == lineFeeds) {
        result.usesCrLf = true;
        result.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return result;
}

QString textForSaving(const QString &text, bool usesCrLf)
{
    if (!usesCrLf) {
        return text;
    }
    QString withCrLf = text;
    withCrLf.replace(u'\n', QStringLiteral("\r\n"));
    return withCrLf;
}

} // namespace quillbay
