#pragma once

#include <QString>

#include <optional>

namespace quillbay {

/**
 * The single-step changes to files and folders. Every function blocks, takes absolute paths
 * (anything else is refused with "Not an absolute path: {path}") and plain names (no separator,
 * "." or ".."), and throws `Exception` with the file system's reason when the change fails.
 */
namespace FileOperations {

/** Creates the workspaces folder when it is missing, then `{workspaces}/{name}`. Returns the
 *  new path, or nothing when a folder of that name was already there; anything else of that
 *  name is a failure. */
std::optional<QString> createWorkspaceFolder(const QString &workspaces, const QString &name);

/** Creates `{folder}/{name}`; the folder must exist. Returns the new path, or nothing when a
 *  folder of that name was already there. */
std::optional<QString> createFolderWithin(const QString &folder, const QString &name);

/** Creates the empty file `{folder}/{name}`. Returns the new path, or nothing when a file of
 *  that name was already there (it is left unchanged). */
std::optional<QString> createFileWithin(const QString &folder, const QString &name);

/** Replaces the file's content with the text in UTF-8, creating the file when it is missing. */
void writeTextFile(const QString &file, const QString &text);

/** Renames to `{parent}/{name}` and returns that path. An existing target is never replaced.
 *  Saves of the entity (or of files inside it) that are asked for and not yet written land first
 *  (`WriteOrder::landWritesWithin`), so none writes the old path afterwards; so does `move`. */
QString rename(const QString &entity, const QString &name);

/** Moves to `newPath` and returns it. An existing target is never replaced. */
QString move(const QString &entity, const QString &newPath);

/** Deletes a file, a link (never what it points to) or a folder with everything in it. Saves of
 *  it (or of files inside it) that are not yet written give way (`WriteOrder::dropWritesWithin`). */
void remove(const QString &entity);

} // namespace FileOperations

} // namespace quillbay
