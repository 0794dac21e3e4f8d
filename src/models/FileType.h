#pragma once

#include <QList>
#include <QString>

namespace quillbay {

/**
 * The kind of a file, taken from the extension of its name. It decides the editor, the icon, the
 * "Open As:" choices and the extension of a new file. The order of the members is the order in
 * which menus and lists show them.
 */
enum class FileType
{
    markdown,
    text,
    image,
    test,
    video,
    notes,
    unsupported,
    code
};

/** The operations on `FileType`. */
namespace FileTypeExtension {

/**
 * The kind for an extension with its leading dot (".md") or the empty text. Letter case does not
 * matter; an extension that is not in the table, and the empty text, give `unsupported`.
 */
FileType fromExtension(const QString &extension);

/** The kind of a file name or path, from `Paths::extension` of it. */
FileType fromFileName(const QString &path);

/** The name shown to the user ("Markdown", ...), also the name of the kind's icon. */
QString displayName(FileType type);

/** The extension a new file of this kind gets (".md", ...); empty for `unsupported`. */
QString defaultExtension(FileType type);

/** The kinds the user can choose: every member except `unsupported`, in order. */
QList<FileType> selectableTypes();

} // namespace FileTypeExtension

} // namespace quillbay
