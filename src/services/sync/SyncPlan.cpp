#include "services/sync/SyncPlan.h"

#include "services/sync/SyncPaths.h"

#include <QHash>
#include <QSet>

namespace quillbay {

namespace {

// The mass-delete guard lets a synchronisation delete up to this many files whatever their share.
constexpr int FreelyDeletedFiles = 10;

bool isConfigPath(const QString &path)
{
    return path == QLatin1String(".config") || path.startsWith(QLatin1String(".config/"));
}

bool countsAsWorkspaceFile(const ListingEntry &entry)
{
    return !entry.isDirectory() && !isConfigPath(entry.path);
}

/** Calls `visit` with each folder above the path, nearest first. */
template<typename Visit> void forEachAncestor(const QString &path, Visit visit)
{
    for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = path.lastIndexOf(QLatin1Char('/'), slash - 1)) {
        if (!visit(path.left(slash))) {
            return;
        }
    }
}

/**
 * The local entries the server deleted since the record: a file the record holds with the same
 * time, or a folder the record knows whose every local entry below is deleted too. A folder
 * that still holds something new or changed here stays, with what it holds.
 */
QSet<QString> deletedOnServer(
    const WorkspaceListing &local, const QHash<QString, const ListingEntry *> &server, const SyncRecord &record)
{
    QSet<QString> deleted;
    QSet<QString> kept;
    // Backwards through the sorted listing: everything below a folder comes before the folder.
    for (qsizetype i = local.size() - 1; i >= 0; --i) {
        const ListingEntry &entry = local.at(i);
        bool goes = false;
        if (!server.contains(entry.path)) {
            if (entry.isDirectory()) {
                goes = record.knowsWithin(entry.path) && !kept.contains(entry.path);
            } else {
                const auto agreed = record.find(entry.path);
                goes = agreed && !agreed->isDirectory() && agreed->modified == entry.modified;
            }
        }
        if (goes) {
            deleted.insert(entry.path);
            continue;
        }
        forEachAncestor(entry.path, [&kept](const QString &folder) {
            if (kept.contains(folder)) {
                return false;
            }
            kept.insert(folder);
            return true;
        });
    }
    return deleted;
}

SyncPlan::Resolution resolve(const ListingEntry &local, const ListingEntry &server, const SyncRecord &record)
{
    const auto agreed = record.find(local.path);
    if (agreed && !agreed->isDirectory()) {
        if (agreed->modified == local.modified) {
            return SyncPlan::Resolution::Download;
        }
        if (agreed->modified == server.modified) {
            return SyncPlan::Resolution::Upload;
        }
    }
    return SyncPlan::Resolution::Compare;
}

} // namespace

bool SyncPlan::deletesTooMuch() const
{
    if (filesToDelete > 0 && serverFiles == 0) {
        return true;
    }
    return filesToDelete > FreelyDeletedFiles && filesToDelete * 2 > localFiles;
}

SyncPlan planSync(const WorkspaceListing &local, const WorkspaceListing &server, const SyncRecord &record)
{
    SyncPlan plan;

    QHash<QString, const ListingEntry *> serverByPath;
    serverByPath.reserve(server.size());
    QList<const ListingEntry *> serverOrder;
    for (const ListingEntry &entry : server) {
        if (const QString reason = SyncPaths::refusalOf(entry.path); !reason.isEmpty()) {
            plan.refused.append({ entry.path, reason });
            continue;
        }
        // A listing names each path once; should one repeat, its first entry counts.
        if (serverByPath.contains(entry.path)) {
            continue;
        }
        serverByPath.insert(entry.path, &entry);
        serverOrder.append(&entry);
        if (countsAsWorkspaceFile(entry)) {
            ++plan.serverFiles;
        }
    }

    QSet<QString> localPaths;
    localPaths.reserve(local.size());
    for (const ListingEntry &entry : local) {
        localPaths.insert(entry.path);
        if (countsAsWorkspaceFile(entry)) {
            ++plan.localFiles;
        }
    }

    const QSet<QString> deleted = deletedOnServer(local, serverByPath, record);
    for (const ListingEntry &entry : local) {
        const auto found = serverByPath.constFind(entry.path);
        if (found == serverByPath.cend()) {
            if (!deleted.contains(entry.path)) {
                plan.uploads.append(entry);
                continue;
            }
            if (countsAsWorkspaceFile(entry)) {
                ++plan.filesToDelete;
            }
            bool insideDeletedFolder = false;
            forEachAncestor(entry.path, [&](const QString &folder) {
                insideDeletedFolder = deleted.contains(folder);
                return !insideDeletedFolder;
            });
            if (!insideDeletedFolder) {
                plan.deletions.append(entry);
            }
            continue;
        }
        const ListingEntry &serverEntry = **found;
        if (entry.isDirectory() != serverEntry.isDirectory()) {
            plan.typeClashes.append({ entry, serverEntry, SyncPlan::Resolution::Compare });
        } else if (entry.isDirectory() || entry.modified == serverEntry.modified) {
            plan.agreed.append(serverEntry);
        } else {
            plan.changes.append({ entry, serverEntry, resolve(entry, serverEntry, record) });
        }
    }

    for (const ListingEntry *entry : serverOrder) {
        if (!localPaths.contains(entry->path)) {
            plan.downloads.append(*entry);
        }
    }
    return plan;
}

} // namespace quillbay
