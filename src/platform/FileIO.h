#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

class QFile;
class QFileInfo;

namespace quillbay {

/**
 * What occupies a path, looking through links: a folder, a regular file, something else (a
 * pipe, a socket, a device, or a link that leads nowhere), or nothing at all.
 */
enum class EntryKind
{
    Missing,
    Folder,
    File,
    Other
};

EntryKind entryKind(const QString &path);

/**
 * Whether reading the path gives a file's bytes: a regular file, or a link that leads to one.
 * Opening a pipe, a socket or a device for reading can wait forever for a writer, so nothing
 * else is ever opened for reading.
 */
bool isRegularFile(const QString &path);

/**
 * Opens `file` (not yet open) read-only on `path`, refusing anything that is not a regular file
 * without waiting on it. Throws `Exception` ("Cannot read {path}: {reason}").
 */
void openRegularFileForReading(QFile &file, const QString &path);

/**
 * Reads a whole regular file; throws `Exception` with the file system's reason when it cannot,
 * and refuses pipes, sockets, devices and links that lead nowhere without opening them.
 */
QByteArray readWholeFile(const QString &path);

/**
 * Throws `Exception` ("Cannot write {path}: {reason}") unless writing the path would replace a
 * regular file or create a new one in its folder: never a file created through a link that
 * leads nowhere, and never a pipe, socket, device or folder replaced. A link to a regular file
 * is written through, as editors of linked files expect; the link stays.
 */
void requireWritableFilePath(const QString &path);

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
 * them), and the write is refused when they cannot be set. What `requireWritableFilePath`
 * refuses is refused before anything is written.
 * Throws `Exception` with the file system's reason on failure.
 */
void writeFileAtomically(
    const QString &path, const QByteArray &content, std::optional<QFileDevice::Permissions> permissions = std::nullopt);

/**
 * Replaces (or creates) `target` with a copy of `source`'s bytes, through a temporary file renamed
 * over the old one: a copy that fails half-way leaves the old file as it was. The source must be
 * a regular file and the target pass `requireWritableFilePath`. Throws `Exception` with the
 * file system's reason.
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
