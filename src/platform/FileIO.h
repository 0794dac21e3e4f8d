#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

class QFileInfo;

namespace quillbay {

/** Reads a whole file; throws `Exception` with the file system's reason when it cannot. */
QByteArray readWholeFile(const QString &path);

/**
 * Replaces a file's content through a temporary file that is renamed over the old one, so a
 * crash or a full disk never leaves a half-written file. The parent folder must exist.
 *
 * The temporary file needs a writable folder. When the file exists and may be written but its
 * folder may not (a read-only folder, a file shared into someone else's folder), the content
 * is written into the file itself instead; that case alone gives up the all-or-nothing
 * replacement, since the only alternative is not saving at all.
 *
 * Given `permissions`, the file gets them before any content is written (the rename keeps
 * them), and the write is refused when they cannot be set.
 * Throws `Exception` with the file system's reason on failure.
 */
void writeFileAtomically(
    const QString &path, const QByteArray &content, std::optional<QFileDevice::Permissions> permissions = std::nullopt);

/**
 * Replaces (or creates) `target` with a copy of `source`'s bytes, through a temporary file renamed
 * over the old one: a copy that fails half-way leaves the old file as it was. Throws `Exception`
 * with the file system's reason.
 */
void copyFileAtomically(const QString &source, const QString &target);

/**
 * Throws `Exception` ("Cannot list {path}: permission denied") unless the folder can be listed
 * and entered. Directory iterators silently yield nothing for such a folder, which would make
 * a copy or a sum look complete when it is not.
 */
void requireListableFolder(const QFileInfo &folder);

/** Creates a folder with every missing parent; throws `Exception` when that fails. */
void createFolderWithParents(const QString &path);

/** Whether anything, a dangling link included, occupies the path. */
bool pathTaken(const QString &path);

} // namespace quillbay
