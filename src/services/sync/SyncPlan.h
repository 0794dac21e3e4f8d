#pragma once

#include "services/sync/SyncRecord.h"
#include "services/sync/WorkspaceListing.h"

#include <QList>
#include <QString>

namespace quillbay {

/**
 * What one synchronisation of a workspace does, decided from the local listing, the server's
 * listing and the record of what both last agreed on, without touching disk or network.
 *
 * The record tells which side changed since the last agreement, so nothing is lost to the
 * other side's older state:
 * - only here, and the record holds it unchanged: the server deleted it, it goes to the trash;
 *   only here otherwise: new or changed here, it is uploaded;
 * - only on the server: downloaded (new there, or deleted here while nothing told the server);
 * - on both sides with different times: the side that changed since the record wins; when both
 *   changed, or the record does not know the file, the contents are compared first;
 * - folders are compared by existence alone.
 */
struct SyncPlan
{
    enum class Resolution
    {
        Upload, ///< only the local side changed since the record
        Download, ///< only the server side changed since the record
        Compare, ///< both changed, or no record: fetch the server's bytes and compare
    };

    struct Change
    {
        ListingEntry local;
        ListingEntry server;
        Resolution resolution = Resolution::Compare;
    };

    struct Refusal
    {
        QString path;
        QString reason;
    };

    /** Local entries the server deleted, only the topmost of each deleted tree, in local order. */
    QList<ListingEntry> deletions;
    /** Server entries missing here, in the server's order. */
    QList<ListingEntry> downloads;
    /** Entries both sides hold with different times, in local order. */
    QList<Change> changes;
    /** Local entries the server lacks and that are new or changed here, in local order. */
    QList<ListingEntry> uploads;
    /** Entries both sides hold alike (the server's form): recorded once the sync is done. */
    QList<ListingEntry> agreed;
    /** A file on one side where the other has a folder: left alone on both. */
    QList<Change> typeClashes;
    /** Server entries whose path cannot be used below the workspace. */
    QList<Refusal> refused;

    /** Files (outside ".config") the deletions take with them, and the workspace's local files. */
    int filesToDelete = 0;
    int localFiles = 0;
    /** Files (outside ".config") the server lists. */
    int serverFiles = 0;

    /**
     * Whether the deletions look like a server that lost or emptied the workspace rather than
     * deletions made on purpose: more than half of the local files and more than ten, or any
     * file at all while the server lists none. The synchronisation then stops before it deletes
     * anything.
     */
    bool deletesTooMuch() const;
};

/** Plans the synchronisation. Server entries are taken as given: pass only those that are
 *  not ignored; entries whose paths could leave the workspace are refused here. */
SyncPlan planSync(const WorkspaceListing &local, const WorkspaceListing &server, const SyncRecord &record);

} // namespace quillbay
