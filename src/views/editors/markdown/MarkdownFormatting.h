#pragma once

#include <QList>
#include <QString>

namespace quillbay {

/** One button of the Markdown editor's formatting toolbar and the marks it inserts. */
struct MarkdownFormat
{
    QString label;
    QString tooltip;
    QString prefix;
    QString suffix;
};

/** The twelve toolbar buttons, in the order they are shown. */
const QList<MarkdownFormat> &markdownFormats();

/**
 * What one toolbar insertion does to a text: the range [start, end) is replaced by `replacement`
 * and the cursor ends, collapsed, at `cursor`. Every offset counts UTF-16 code units.
 */
struct MarkdownInsertion
{
    int start = 0;
    int end = 0;
    QString replacement;
    int cursor = 0;
};

/**
 * Wraps the selection between `anchor` and `position` (either order) in `prefix` and `suffix`.
 * An empty selection gets both marks with the cursor between them; a selection gets them around
 * it with the cursor after the suffix.
 */
MarkdownInsertion planMarkdownInsertion(
    const QString &text, int anchor, int position, const QString &prefix, const QString &suffix);

/**
 * A file's text as the editor holds it. The field keeps lines apart with line feeds only, so a
 * file written with CR LF throughout is held with line feeds and gets its CR LF back on saving.
 */
struct MarkdownFileText
{
    QString text;
    /** Whether bytes that are not UTF-8 were replaced by U+FFFD while reading. */
    bool hadInvalidBytes = false;
    bool usesCrLf = false;
};

/** Decodes a file's bytes as UTF-8, keeping a leading byte-order mark as part of the text. */
MarkdownFileText decodeMarkdownFile(const QByteArray &bytes);

/** The text to write back for `text`, with the line endings the file was read with. */
QString textForSaving(const QString &text, bool usesCrLf);

} // namespace quillbay
