#pragma once

#include <QByteArray>
#include <QString>

namespace quillbay {

/** Small size texts and file steps that the transfer code and its overlay share. */
namespace FileUtils {

/**
 * "{n} B" below 1,024 bytes, then KB, MB and GB (powers of 1,024) with one decimal:
 * "500 B", "1.5 KB", "10.0 MB", "2.0 GB". A value just below a unit stays in the smaller one
 * ("1024.0 KB" for 1,048,575 bytes).
 */
QString formatFileSize(qint64 bytes);

/** "{type}_{path}", e.g. "upload_Notes/video.mp4": the overlay's id of a transfer. */
QString getTransferId(const QString &type, const QString &path);

/** Creates the file's parent folder with every missing parent; throws `Exception` on failure. */
void ensureParentDirectories(const QString &filePath);

/**
 * Decodes standard base64 and writes the bytes to the file, replacing it atomically, after
 * creating its parent folders. Text that is not valid base64 throws `Exception` and writes
 * nothing: half-decoded bytes would pass for the file.
 */
void saveBase64ToFile(const QByteArray &base64, const QString &filePath);

} // namespace FileUtils

} // namespace quillbay
