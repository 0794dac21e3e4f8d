#include "services/sync/FileSyncService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/sync/SyncPaths.h"
#include "services/sync/SyncPlan.h"

#include <QFileInfo>

namespace quillbay {

namespace {

/** Server entries the local listing would leave out (temporary files, the hash file, the
 *  record...): they are not part of a synchronisation on either side. */
WorkspaceListing withoutIgnored(const WorkspaceListing &server, const QString &workspaceFolder)
{
    WorkspaceListing kept;
    kept.reserve(server.size());
    for (const ListingEntry &entry : server) {
        // A path that would leave the workspace is kept here so the plan refuses it aloud.
        if (SyncPaths::refusalOf(entry.path).isEmpty()
            && WorkspaceListings::shouldIgnoreInWorkspace(
                workspaceFolder, Paths::join(workspaceFolder, SyncPaths::localForm(entry.path)))) {
            continue;
        }
        kept.append(entry);
    }
    return kept;
}

void logPlanWarnings(const QString &workspaceName, const SyncPlan &plan)
{
    for (const SyncPlan::Refusal &refusal : plan.refused) {
        Console::log(QStringLiteral("Refused server path \"%1\" of workspace %2: %3")
                         .arg(refusal.path, workspaceName, refusal.reason));
    }
    for (const SyncPlan::Change &clash : plan.typeClashes) {
        Console::log(QStringLiteral("Left %1 alone: it is a %2 here and a %3 on the server")
                         .arg(SyncPaths::localForm(clash.local.path), clash.local.type, clash.server.type));
    }
}

} // namespace

QCoro::Task<bool> FileSyncService::compareWorkspaceHashes(QString workspaceName)
{
    const SyncOutcome outcome = co_await synchronizeWorkspace(workspaceName);
    co_return outcome.inSync;
}

QCoro::Task<SyncOutcome> FileSyncService::synchronizeWorkspace(QString workspaceName)
{
    // The run that finds no outcome collecting for the workspace owns it; one that overlaps it
    // (the badge's and the page's at once) notes nothing into it and reports only that it was
    // left out.
    const bool ownsOutcome = !m_outcomesInSync.contains(workspaceName);
    if (ownsOutcome) {
        m_outcomesInSync.insert(workspaceName, SyncOutcome {});
    }
    // One way out below, so every start is followed by its end (no scope guard: GCC 12 mishandles
    // the lifetimes of such objects in coroutine frames).
    Q_EMIT syncStarted(workspaceName);
    bool equal = false;
    try {
        // The sync keeps its record and the hash file in ".config", which is listed like any
        // folder: made before the listing, it reaches the server in this run, not the next.
        if (const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
            folder && QFileInfo(*folder).isDir()) {
            createFolderWithParents(Paths::join(*folder, QStringLiteral(".config")));
        }
        const QString localHash = co_await generateWorkspaceHash(workspaceName);
        const std::optional<QString> serverText = co_await getServerWorkspaceHash(workspaceName);
        Console::log(QStringLiteral("Local workspace metadata: %1")
                         .arg(QString::fromUtf8(QByteArray::fromBase64(localHash.toLatin1()))));
        if (!serverText) {
            // Also what keeps a workspace the server lost (404) from being emptied here.
            const QString message = QStringLiteral("Server hash not available for workspace %1").arg(workspaceName);
            Console::log(message);
            if (ownsOutcome) {
                _noteStop(workspaceName, SyncOutcome::Stop::ServerHasNoListing, message);
            }
        } else if (*serverText == localHash) {
            co_await updateWorkspaceHash(workspaceName);
            Console::log(QStringLiteral("Workspace %1 is already in sync, updated timestamp").arg(workspaceName));
            equal = true;
        } else {
            const QString serverListing = *serverText;
            co_await _syncWorkspaceDifferences(workspaceName, localHash, serverListing);
        }
    } catch (const std::exception &error) {
        const QString message
            = QStringLiteral("Error comparing workspace hashes for %1: %2").arg(workspaceName, errorText(error));
        Console::log(message);
        if (ownsOutcome) {
            _noteStop(workspaceName, SyncOutcome::Stop::Failed, message);
        }
    }
    SyncOutcome outcome;
    if (ownsOutcome) {
        outcome = m_outcomesInSync.take(workspaceName);
    } else if (!equal) {
        outcome.stop = SyncOutcome::Stop::AlreadyRunning;
        outcome.stopMessage = QStringLiteral("A sync of workspace %1 is already running").arg(workspaceName);
    }
    outcome.inSync = equal;
    Q_EMIT syncFinished(workspaceName);
    co_return outcome;
}

QCoro::Task<void> FileSyncService::_syncWorkspaceDifferences(
    QString workspaceName, QString localHash, QString serverText)
{
    Console::log(QStringLiteral("Starting detailed sync for workspace: %1").arg(workspaceName));
    if (m_recordsInSync.contains(workspaceName)) {
        // Two runs over one workspace would interleave their writes and conflict copies.
        Console::log(
            QStringLiteral("A sync of workspace %1 is already running; this one is left out").arg(workspaceName));
        co_return;
    }
    bool recordTaken = false;
    try {
        const WorkspaceListing local = WorkspaceListings::decodeMetadata(localHash);
        const WorkspaceListing serverListing = WorkspaceListings::decompressJson(serverText);
        const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        const QString workspaceFolder = *folder;
        const SyncRecord record = SyncRecord::load(workspaceFolder, workspaceName);
        const SyncPlan plan = planSync(local, withoutIgnored(serverListing, workspaceFolder), record);
        logPlanWarnings(workspaceName, plan);
        // Entries left alone are not in line with the server: a caller that counts failures
        // must hear of them.
        for (const SyncPlan::Refusal &refusal : plan.refused) {
            _noteItemFailure(workspaceName, refusal.path, QStringLiteral("refused: %1").arg(refusal.reason));
        }
        for (const SyncPlan::Change &clash : plan.typeClashes) {
            _noteItemFailure(workspaceName, clash.local.path,
                QStringLiteral("a %1 here and a %2 on the server").arg(clash.local.type, clash.server.type));
        }

        if (plan.deletesTooMuch()) {
            const QString message = QStringLiteral("Sync stopped: it would delete %1 of %2 files")
                                        .arg(plan.filesToDelete)
                                        .arg(plan.localFiles);
            Console::log(QStringLiteral("Sync of workspace %1 stopped before deleting anything: it would delete %2 of "
                                        "%3 files, which looks like a server that lost the workspace")
                             .arg(workspaceName)
                             .arg(plan.filesToDelete)
                             .arg(plan.localFiles));
            FileManager::showSnackBar(message, true);
            _noteStop(workspaceName, SyncOutcome::Stop::DeletesTooMuch, message);
            co_return;
        }

        // Confirmed facts go into this copy while the run lasts; it is written once at its end.
        m_recordsInSync.insert(workspaceName, RecordInSync { workspaceFolder, record, {} });
        recordTaken = true;
        const int trashed = co_await _runSyncPlan(workspaceName, workspaceFolder, plan);
        _finishRecordInSync(workspaceName, plan, local);
        recordTaken = false;
        _saveRecordInSync(workspaceName);
        co_await updateWorkspaceHash(workspaceName);

        Console::log(QStringLiteral("Sync completed for workspace: %1").arg(workspaceName));
        Console::log(QStringLiteral("Downloaded: %1 items").arg(plan.downloads.size()));
        Console::log(QStringLiteral("Resolved conflicts: %1 items").arg(plan.changes.size()));
        Console::log(QStringLiteral("Uploaded: %1 items").arg(plan.uploads.size()));
        Console::log(QStringLiteral("Moved to the trash: %1 items").arg(trashed));
    } catch (const std::exception &error) {
        const QString message
            = QStringLiteral("Error syncing workspace differences for %1: %2").arg(workspaceName, errorText(error));
        Console::log(message);
        _noteStop(workspaceName, SyncOutcome::Stop::Failed, message);
    }
    // What was confirmed before a failure stays confirmed.
    if (recordTaken) {
        _saveRecordInSync(workspaceName);
    }
}

bool FileSyncService::_holdRecord(const QString &workspaceName, const QString &workspaceFolder)
{
    if (m_recordsInSync.contains(workspaceName)) {
        return false;
    }
    m_recordsInSync.insert(
        workspaceName, RecordInSync { workspaceFolder, SyncRecord::load(workspaceFolder, workspaceName), {} });
    return true;
}

void FileSyncService::_saveRecordInSync(const QString &workspaceName)
{
    const RecordInSync running = m_recordsInSync.take(workspaceName);
    try {
        running.record.save(running.workspaceFolder);
    } catch (const std::exception &error) {
        Console::log(
            QStringLiteral("Error saving the sync record of workspace %1: %2").arg(workspaceName, errorText(error)));
        _noteItemFailure(workspaceName, QStringLiteral(".config/.sync-record"), errorText(error));
    }
}

QCoro::Task<int> FileSyncService::_runSyncPlan(QString workspaceName, QString workspaceFolder, SyncPlan plan)
{
    // Deletions first, then what the server has and we lack, then what both have: the order in
    // which a folder the server replaced is cleared before its new content arrives.
    int trashed = 0;
    for (const ListingEntry &entry : plan.deletions) {
        co_await _trashDeletedOnServer(workspaceName, workspaceFolder, entry);
        // What stayed (no trash, changed meanwhile) is not counted as gone.
        if (!QFileInfo::exists(Paths::join(workspaceFolder, SyncPaths::localForm(entry.path)))) {
            ++trashed;
        }
    }
    const std::optional<ListingEntry> absent;
    for (const ListingEntry &entry : plan.downloads) {
        co_await _downloadVouched(workspaceName, workspaceFolder, entry, absent);
    }
    const QDateTime syncTime = QDateTime::currentDateTime();
    for (const SyncPlan::Change &change : plan.changes) {
        const QString shown = SyncPaths::localForm(change.local.path);
        switch (change.resolution) {
        case SyncPlan::Resolution::Upload:
            Console::log(QStringLiteral("Local version is newer for %1, uploading...").arg(shown));
            co_await _uploadItemWithSizeCheck(workspaceName, change.local.path, change.local);
            break;
        case SyncPlan::Resolution::Download:
            Console::log(QStringLiteral("Server version is newer for %1, downloading...").arg(shown));
            {
                const std::optional<ListingEntry> expected = change.local;
                co_await _downloadVouched(workspaceName, workspaceFolder, change.server, expected);
                break;
            }
        case SyncPlan::Resolution::Compare:
            co_await _resolveBothChanged(workspaceName, workspaceFolder, change, syncTime);
            break;
        }
    }
    // New here, or changed here while the server deleted it: nothing here is lost to the server.
    for (const ListingEntry &entry : plan.uploads) {
        co_await _uploadItemWithSizeCheck(workspaceName, entry.path, entry);
    }
    co_return trashed;
}

void FileSyncService::_finishRecordInSync(
    const QString &workspaceName, const SyncPlan &plan, const WorkspaceListing &local)
{
    const auto running = m_recordsInSync.find(workspaceName);
    if (running == m_recordsInSync.end()) {
        return;
    }
    for (const ListingEntry &entry : plan.agreed) {
        if (!running->confirmed.contains(entry.path)) {
            running->record.set(entry.path, entry.type, entry.modified);
        }
    }
    // What neither side holds any longer has nothing left to vouch for.
    QSet<QString> listed;
    for (const ListingEntry &entry : local) {
        listed.insert(entry.path);
    }
    for (const ListingEntry &entry : plan.downloads) {
        listed.insert(entry.path);
    }
    for (const SyncPlan::Change &change : plan.typeClashes) {
        listed.insert(change.server.path);
    }
    QStringList forgotten;
    for (auto it = running->record.entries().cbegin(); it != running->record.entries().cend(); ++it) {
        if (!listed.contains(it.key()) && !running->confirmed.contains(it.key())) {
            forgotten.append(it.key());
        }
    }
    for (const QString &path : forgotten) {
        running->record.removeWithin(path);
    }
}

void FileSyncService::_recordConfirmed(const QString &workspaceName, const ConfirmedChange &change)
{
    try {
        if (const auto running = m_recordsInSync.find(workspaceName); running != m_recordsInSync.end()) {
            running->record.apply(change);
            running->confirmed.insert(change.path);
            if (!change.newPath.isEmpty()) {
                running->confirmed.insert(change.newPath);
            }
            return;
        }
        const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        SyncRecord record = SyncRecord::load(*folder, workspaceName);
        record.apply(change);
        record.save(*folder);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error recording a confirmed change of workspace %1: %2")
                         .arg(workspaceName, errorText(error)));
    }
}

} // namespace quillbay
