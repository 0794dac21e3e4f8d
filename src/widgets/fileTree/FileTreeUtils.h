#pragma once

#include "services/files/TreeSearch.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillbay {

/**
 * Ordering and searching of folder listings for the tree. Everything here works on full paths
 * and reads the disk only to tell folders from files and to search below folders, so it may run
 * off the UI thread; the configuration is read by the caller and passed in.
 */
namespace FileTreeUtils {

/** One entry of a sorted listing, with the kind the listing read from the disk. */
struct ListedEntry
{
    QString path;
    bool isFolder = false;
    /** Neither a folder nor a regular file (a pipe, socket, device, or a link to nothing). */
    bool isOther = false;
};

/** The paths of `entries`, in order. */
QStringList pathsOf(const QList<ListedEntry> &entries);

/**
 * Folders first (anything that is not a folder counts as a file), each group ordered by the
 * last path segment code unit by code unit, case-sensitive. Unless `showConfigFiles`, folders
 * named exactly ".config" are removed. A non-empty query keeps only what
 * `filterEntitiesRecursively` keeps, in the sorted order.
 */
QStringList sortAndFilterEntities(QStringList entities, const QString &query, bool showConfigFiles);

/**
 * The same, keeping each entry's kind, so the rows need not ask the disk again on the UI
 * thread.
 */
QList<ListedEntry> sortAndFilterListing(QStringList entities, const QString &query, bool showConfigFiles);

/**
 * A folder's kept entries from a search of the whole tree, sorted and with ".config" folders
 * hidden as above; reads nothing. Nothing when the search did not read that folder.
 */
std::optional<QList<ListedEntry>> searchedListing(
    const TreeSearch::Result &search, const QString &folder, bool showConfigFiles);

/** The same, with `showConfigFiles` read from the configuration (UI thread only). */
QStringList sortAndFilterEntities(QStringList entities, const QString &query);

/**
 * Keeps files whose name contains the query (case-insensitively) and folders whose name contains
 * it or that hold, at any depth, an entry that does. A folder that cannot be listed is dropped.
 */
QStringList filterEntitiesRecursively(const QStringList &entities, const QString &query);

} // namespace FileTreeUtils

} // namespace quillbay
