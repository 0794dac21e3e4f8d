#include "services/sync/SyncMirroring.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceListing.h"

namespace quillbay {

namespace {

/** The path below `folder` without the separator that follows it, or none when not below it. */
std::optional<QString> relativeBelow(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(Paths::separator()) ? folder : folder + Paths::separator();
    if (!path.startsWith(prefix) || path.size() == prefix.size()) {
        return std::nullopt;
    }
    return path.mid(prefix.size());
}

/** The sync client's own files inside a workspace, and transfers on their way in: these never
 *  go to the server as changes. */
bool isSyncBookkeeping(const QString &relative)
{
    const QString config = QStringLiteral(".config") + Paths::separator();
    if (relative == config + QLatin1String(WorkspaceListings::HashFileName)
        || relative == config + QLatin1String(WorkspaceListings::SyncRecordFileName)) {
        return true;
    }
    return relative.endsWith(QLatin1String(".tmp"));
}

} // namespace

SyncMirroring &SyncMirroring::instance()
{
    static SyncMirroring mirroring;
    return mirroring;
}

SyncMirroring::SyncMirroring()
{
    FileManager &files = FileManager::instance();
    connect(&files, &FileManager::fileCreated, this, &SyncMirroring::onCreated);
    connect(&files, &FileManager::fileSaved, this, &SyncMirroring::onSaved);
    connect(&files, &FileManager::fileRenamed, this, &SyncMirroring::onRenamed);
    connect(&files, &FileManager::fileDeleted, this, &SyncMirroring::onDeleted);
}

std::optional<SyncMirroring::Workspace> SyncMirroring::workspaceOf(const QString &path)
{
    FileManager &files = FileManager::instance();
    if (!files.isInitialized()) {
        return std::nullopt;
    }
    // The deepest workspace folder that holds the path: an imported folder may lie inside a
    // local workspace, and its changes then belong to it alone.
    std::optional<Workspace> found;
    std::optional<QString> foundRelative;
    const auto consider = [&](const QString &folder, const QString &name, const QString &relative) {
        if (name.isEmpty() || (found && found->folder.size() >= folder.size())) {
            return;
        }
        found = Workspace { name, folder };
        foundRelative = relative;
    };

    const QString root = files.getWorkSpaceRootPath();
    if (const auto below = relativeBelow(path, root)) {
        const QString name = below->section(Paths::separator(), 0, 0);
        const QString folder = Paths::join(root, name);
        if (const auto relative = relativeBelow(path, folder)) {
            consider(folder, name, *relative);
        } else {
            return std::nullopt; // a workspace folder itself
        }
    }
    for (const QString &imported : AppConfigService::instance().getImportedWorkspacePaths()) {
        if (path == imported) {
            return std::nullopt;
        }
        if (const auto relative = relativeBelow(path, imported)) {
            consider(imported, Paths::lastSegment(imported), *relative);
        }
    }
    if (!found || isSyncBookkeeping(*foundRelative)) {
        return std::nullopt;
    }
    return found;
}

std::optional<SyncMirroring::Workspace> SyncMirroring::mirroredWorkspaceOf(const QString &path)
{
    if (!AuthService::instance().isLoggedIn()) {
        return std::nullopt;
    }
    try {
        const auto workspace = workspaceOf(path);
        if (!workspace || !AppConfigService::instance().getConfig().syncedWorkspaces.contains(workspace->name)) {
            return std::nullopt;
        }
        // The sync client finds a workspace's folder by its name. Where two workspaces share a
        // name it finds only one of them, and a change in the other would land in the wrong
        // place on the server: such a change is not sent.
        if (FileSyncService::instance().getWorkspaceDirectory(workspace->name) != workspace->folder) {
            Console::log(
                QStringLiteral("Not mirroring %1: another workspace is synced as %2").arg(path, workspace->name));
            return std::nullopt;
        }
        return workspace;
    } catch (...) {
        Console::log(QStringLiteral("Error mirroring change of %1: %2").arg(path, errorText(std::current_exception())));
        return std::nullopt;
    }
}

void SyncMirroring::onCreated(const QString &path)
{
    if (const auto workspace = mirroredWorkspaceOf(path)) {
        sendCreation(path, *workspace);
    }
}

void SyncMirroring::onSaved(const QString &path)
{
    if (const auto workspace = mirroredWorkspaceOf(path)) {
        start(FileSyncService::instance().uploadFile(path, workspace->name), workspace->name);
    }
}

void SyncMirroring::onRenamed(const QString &oldPath, const QString &newPath)
{
    const auto from = mirroredWorkspaceOf(oldPath);
    const auto to = mirroredWorkspaceOf(newPath);
    if (from && to && from->folder == to->folder) {
        start(FileSyncService::instance().renameFile(oldPath, newPath, to->name), to->name);
        return;
    }
    // Out of one workspace, or into one, or between two: the server sees a deletion on one side
    // and a new entry on the other. The same holds for a name that turns into a transfer's
    // ".tmp" name or out of one, which the server never had.
    if (from) {
        sendDeletion(oldPath, entryKind(newPath) == EntryKind::Folder, *from);
    }
    if (to) {
        sendCreation(newPath, *to);
    }
}

void SyncMirroring::onDeleted(const QString &path, bool wasFolder)
{
    if (const auto workspace = mirroredWorkspaceOf(path)) {
        sendDeletion(path, wasFolder, *workspace);
    }
}

void SyncMirroring::sendCreation(const QString &path, const Workspace &workspace)
{
    FileSyncService &sync = FileSyncService::instance();
    switch (entryKind(path)) {
    case EntryKind::Folder:
        start(sync.createDirectory(path, workspace.name), workspace.name);
        break;
    case EntryKind::File:
        // Duplicated and pasted files can be large: those above 9.5 MiB take the transfer
        // channel. A new file is empty and a save is always sent over HTTP.
        start(sync.uploadBySize(path, workspace.name), workspace.name);
        break;
    case EntryKind::Missing:
    case EntryKind::Other:
        // Gone again already, or a pipe, socket or device: nothing the server could hold.
        break;
    }
}

void SyncMirroring::sendDeletion(const QString &path, bool wasFolder, const Workspace &workspace)
{
    FileSyncService &sync = FileSyncService::instance();
    start(
        wasFolder ? sync.deleteDirectory(path, workspace.name) : sync.deleteFile(path, workspace.name), workspace.name);
}

void SyncMirroring::start(QCoro::Task<void> request, const QString &workspaceName)
{
    launch(this, _send(std::move(request), workspaceName));
}

QCoro::Task<void> SyncMirroring::_send(QCoro::Task<void> request, QString workspaceName)
{
    co_await std::move(request);
    Q_EMIT changeSent(workspaceName);
}

} // namespace quillbay
