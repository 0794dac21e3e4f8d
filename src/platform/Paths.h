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

} // namespace Paths

} // namespace quillbay
