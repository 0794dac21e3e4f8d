#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillbay {

/** One file or folder of a workspace listing, as the server and the hash know it. */
struct ListingEntry
{
    /** Relative to the workspace folder, "/" between parts, no leading separator. */
    QString path;
    /** "file" for a regular file, "directory" for everything else. */
    QString type;
    /** Local time to the millisecond, no zone: "2024-05-01T09:30:12.345". */
    QString modified;
    /** Only in the sized listing, and in server entries that carry it. */
    std::optional<qint64> size;

    bool isDirectory() const { return type != QLatin1String("file"); }
    bool operator==(const ListingEntry &) const = default;
};

/** Entries ordered by path (UTF-16 code units, shorter prefix first). */
using WorkspaceListing = QList<ListingEntry>;

namespace WorkspaceListings {

/** The name of the hash file inside a workspace's ".config" folder. */
inline constexpr const char *HashFileName = ".workspace";
/** The name of the record of the last agreed server state, beside the hash file. */
inline constexpr const char *SyncRecordFileName = ".sync-record";

/** Whether the entry at this full path is left out of listings (temporary files, VCS and
 *  editor folders, the hash file, the sync record, transfers' temporary ".tmp" files). */
bool shouldIgnorePath(const QString &fullPath);

/** Walks the workspace folder (blocking: run it off the UI thread) and returns the sorted
 *  listing; with `withSize` every entry carries its size. */
WorkspaceListing collect(const QString &workspaceFolder, bool withSize);

/** The local hash form: sorted, keys in ascending order, compact JSON, UTF-8, base64. */
QString encodeMetadata(const WorkspaceListing &listing);
/** Throws `Exception` "Failed to decode metadata: {error}" when the text is not that form. */
WorkspaceListing decodeMetadata(const QString &hash);
/** The server form: base64 of gzip of the JSON array. Throws `Exception` when it is not. */
WorkspaceListing decompressJson(const QString &serverText);

} // namespace WorkspaceListings

} // namespace quillbay
