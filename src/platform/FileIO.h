#pragma once

#include <QByteArray>
#include <QString>

namespace quillbay {

/** Reads a whole file; throws `Exception` with the file system's reason when it cannot. */
QByteArray readWholeFile(const QString &path);

/**
 * Replaces a file's content through a temporary file that is renamed over the old one, so a
 * crash or a full disk never leaves a half-written file. The parent folder must exist.
 * Throws `Exception` with the file system's reason on failure.
 */
void writeFileAtomically(const QString &path, const QByteArray &content);

/** Creates a folder with every missing parent; throws `Exception` when that fails. */
void createFolderWithParents(const QString &path);

} // namespace quillbay
