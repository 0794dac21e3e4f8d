#pragma once

#include <QString>

namespace quillbay {

/**
 * Path texts as the application builds them: plain concatenation with the platform's separator,
 * compared as exact texts. Server paths are not built here; they always use "/".
 */
namespace Paths {

/** "/" here, "\" on Windows. */
QString separator();

/** `{folder}{separator}{name}`, by plain text concatenation. */
QString join(const QString &folder, const QString &name);

/** The last piece of a path after splitting at every separator (a workspace's name). */
QString lastSegment(const QString &path);

/** The path without its last segment and the separator before it. */
QString parentOf(const QString &path);

/**
 * Whether `path` is `folder` itself or lies anywhere below it, compared as texts; a separator at
 * the end of either does not count. An empty path or folder is inside nothing.
 */
bool isSameOrInside(const QString &path, const QString &folder);

/**
 * The extension of a file name or path: from the last dot of the last segment to its end, dot
 * included; empty when there is no dot or the only dot starts the name (".workspace").
 */
QString extension(const QString &path);

/** The last segment without its extension ("notes.tar.md" gives "notes.tar"). */
QString baseName(const QString &path);

/**
 * Whether a name can be joined to a folder without leaving it: not empty, not "." or "..",
 * and free of path separators ("/" and "\" on every platform).
 */
bool isPlainName(const QString &name);

/** Throws `Exception` ("Invalid name: {name}") unless `isPlainName(name)`. */
void requirePlainName(const QString &name);

/**
 * Whether the path names its place on its own: it starts at the file system's root (on
 * Windows with a drive or a share). Decided on the text alone; a Qt resource path (":/...") is
 * not absolute, although QFileInfo treats it so.
 */
bool isAbsolute(const QString &path);

/**
 * Throws `Exception` (InvalidInput, "Not an absolute path: {path}") unless `isAbsolute(path)`.
 * A path without a folder would otherwise be resolved against the working folder, or, once its
 * parent is taken as text, against the root.
 */
void requireAbsolute(const QString &path);

} // namespace Paths

} // namespace quillbay
