#pragma once

#include <QByteArray>
#include <QDateTime>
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

/**
 * The largest listing read, as JSON once unpacked: some 500,000 entries with paths of a usual
 * length. It bounds what a server answer or a hash can make the client hold, and the encoder
 * refuses a larger listing, so that no hash is written that could not be decoded again.
 */
inline constexpr qsizetype MaxListingBytes = 64 * 1024 * 1024;
/** The largest hash file read: a hash of the largest listing in base64, with its other members. */
inline constexpr qsizetype MaxHashFileBytes = MaxListingBytes / 3 * 4 + 64 * 1024;

/** Whether the entry at this full path is left out of listings (temporary files, VCS and
 *  editor folders, the hash file, the sync record, transfers' temporary ".tmp" files). */
bool shouldIgnorePath(const QString &fullPath);
/**
 * The same test on the part of `fullPath` below `workspaceFolder` only, so that a workspace kept
 * somewhere whose own path holds ".git" or ".idea" (~/.idea-notes/...) is not left out whole.
 * What lists or mirrors a workspace's entries uses this one.
 */
bool shouldIgnoreInWorkspace(const QString &workspaceFolder, const QString &fullPath);

/**
 * Walks the workspace folder (blocking: run it off the UI thread) and returns the sorted
 * listing; with `withSize` every entry carries its size. Links are listed but never entered:
 * one that leads to a regular file is a "file" with that file's time and size, any other a
 * "directory" with the link's own time. Throws `Exception` when the folder does not exist or a
 * folder below it cannot be listed, rather than give a listing with entries missing.
 */
WorkspaceListing collect(const QString &workspaceFolder, bool withSize);

/** Orders a listing by path: UTF-16 code units, a shorter prefix first ("docs", "docs/a.md", "docs2"). */
void sortByPath(WorkspaceListing &listing);

/** The local hash form: sorted, keys in ascending order, compact JSON, UTF-8, base64. */
QString encodeMetadata(const WorkspaceListing &listing);
/** Throws `Exception` "Failed to decode metadata: {error}" when the text is not that form. */
WorkspaceListing decodeMetadata(const QString &hash);
/** The server form: base64 of gzip of the JSON array. Throws `Exception` when it is not. */
WorkspaceListing decompressJson(const QString &serverText);

/**
 * The hash file's text: compact JSON with "hash", "workspaceName", "generatedAt" (the hash-file
 * time form of `generatedAt`, with `microseconds` below the millisecond) and "version" "1.0".
 */
QByteArray encodeHashFile(
    const QString &hash, const QString &workspaceName, const QDateTime &generatedAt, int microseconds);

} // namespace WorkspaceListings

} // namespace quillbay
