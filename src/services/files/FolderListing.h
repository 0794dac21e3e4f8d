#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace quillbay {

/** Reading folders: their direct entries, their configuration folder, their size on disk. */
namespace FolderListing {

/** `{folder}/.config` when both exist, else the empty text. */
QString configFolder(const QString &folder);
/** Direct entries that are regular files (links to files included), in listing order. */
QStringList filesWithin(const QString &folder);
/** Every direct entry (files, folders, links, pipes), in listing order (full paths). */
QStringList allWithin(const QString &folder);

/**
 * Sum of the lengths of all regular files below an absolute folder, following links. Throws
 * when the folder is missing or any folder below it cannot be listed or entered. Blocking.
 */
qint64 sizeOf(const QString &folder);

/** `sizeOf` off the UI thread; 0 and the console line "Error calculating folder size for
 *  {folder}: {error}" when it fails. */
QCoro::Task<qint64> measure(QString folder);

} // namespace FolderListing

} // namespace quillbay
