// What the account page does with a workspace: loading the lists, synchronising, removing it
// here or from the server, opening its folder and the workspace menu.

#include "views/settings/account/AccountSettings.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/desktop/FileBrowser.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceSyncStatus.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/settings/account/AccountWorkspaceTable.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/contextMenu/ContextMenu.h"

#include <QDir>
#include <QPointer>

#include <algorithm>

namespace quillbay {

namespace {

bool isCancelled()
{
    return errorKind(std::current_exception()) == ErrorKind::Cancelled;
}

/** Whether a panel that shows `shown` shows the workspace folder or something inside it. */
bool showsWithin(const QString &shown, const QString &folder)
{
    return !shown.isEmpty() && Paths::isSameOrInside(shown, folder);
}

/**
 * Lets every panel go of the workspace folder before it is deleted, so that no editor or tree
 * is left on files that are gone (and no editor writes its unsaved text back into them later).
 */
void releasePanelsShowing(const QString &folder)
{
    BoardPanel *board = ServiceLocator::isRegistered<BoardPanel>() ? ServiceLocator::get<BoardPanel>() : nullptr;
    ContentPanel *content
        = ServiceLocator::isRegistered<ContentPanel>() ? ServiceLocator::get<ContentPanel>() : nullptr;
    WorkspacePanel *panel
        = ServiceLocator::isRegistered<WorkspacePanel>() ? ServiceLocator::get<WorkspacePanel>() : nullptr;
    if (board && showsWithin(board->shownFolder(), folder)) {
        board->emptyBoardFolders();
    }
    if (content && showsWithin(content->openFile(), folder)) {
        content->clearContent();
    }
    if (panel && showsWithin(panel->loadedFolder(), folder)) {
        if (content) {
            content->clearContent();
        }
        if (board) {
            board->emptyBoardFolders();
        }
        panel->emptyWorkSpaceFolders();
    }
}

} // namespace

std::optional<QString> AccountSettings::folderOf(const QString &name)
{
    try {
        FileManager &files = FileManager::instance();
        if (!files.isInitialized()) {
            return std::nullopt;
        }
        if (files.localWorkspaceNames().contains(name)) {
            return Paths::join(files.getWorkSpaceRootPath(), name);
        }
        for (const QString &path : AppConfigService::instance().getImportedWorkspacePaths()) {
            if (Paths::lastSegment(path) == name) {
                return path;
            }
        }
    } catch (const std::exception &) {
        // Without a readable configuration the table shows the initials instead of a picture.
    }
    return std::nullopt;
}

void AccountSettings::setBusy(bool busy)
{
    m_busy = busy;
    redraw();
}

void AccountSettings::addSorted(QStringList &list, const QString &name)
{
    if (!list.contains(name)) {
        list.insert(std::lower_bound(list.begin(), list.end(), name), name);
    }
}

QCoro::Task<void> AccountSettings::_loadAvailableWorkspaces()
{
    setBusy(true);
    try {
        co_await whileAlive(this, FileManager::instance().initialize());
        AppConfigService &config = AppConfigService::instance();
        m_local = WorkspaceSyncStatus::localWorkspaceNames(
            FileManager::instance().localWorkspaceNames(), config.getImportedWorkspacePaths());
        if (!config.getConfig().repoId.isEmpty() && AuthService::instance().isLoggedIn()) {
            // A list that did not arrive throws here, so that it never passes for an empty
            // server and wipes the stored synced workspaces.
            const QStringList server = co_await whileAlive(this, FileSyncService::instance().listServerWorkspaces());
            const QStringList synced = WorkspaceSyncStatus::syncedNames(m_local, server);
            m_server = server;
            m_synced = synced;
            config.setSyncedWorkspaces(synced);
        }
    } catch (const std::exception &error) {
        if (isCancelled()) {
            throw;
        }
        Console::log(QStringLiteral("Error loading workspaces: %1").arg(errorText(error)));
        m_local.clear();
        m_server.clear();
    }
    setBusy(false);
    Q_EMIT workspacesLoaded();
}

namespace {

QCoro::Task<void> downloadAndMarkSynced(QString name)
{
    co_await FileSyncService::instance().downloadWorkspace(name);
    AppConfigService::instance().addSyncedWorkspace(name);
}

// On both sides now, so the window's changes to it go to the server from here on.
QCoro::Task<void> uploadAndMarkSynced(QString name)
{
    co_await FileSyncService::instance().uploadWorkspaceAsZip(name);
    AppConfigService::instance().addSyncedWorkspace(name);
}

QCoro::Task<void> synchronize(QString name)
{
    co_await FileSyncService::instance().compareWorkspaceHashes(name);
}

} // namespace

QCoro::Task<std::optional<QString>> AccountSettings::_busyWhile(QCoro::Task<void> work)
{
    setBusy(true);
    const QPointer<AccountSettings> alive(this);
    QString failure;
    try {
        co_await std::move(work);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive) {
        co_return std::nullopt;
    }
    co_return failure;
}

QCoro::Task<void> AccountSettings::_downloadWorkspace(QString name)
{
    const std::optional<QString> failure = co_await _busyWhile(downloadAndMarkSynced(name));
    if (!failure) {
        co_return;
    }
    if (failure->isEmpty()) {
        addSorted(m_local, name);
        if (!m_synced.contains(name)) {
            m_synced << name;
        }
        showResult(QStringLiteral("Workspace downloaded successfully: %1").arg(name), false);
    } else {
        showResult(QStringLiteral("Failed to download workspace: %1").arg(*failure), true);
    }
    setBusy(false);
    Q_EMIT workspaceOperationFinished(name);
}

QCoro::Task<void> AccountSettings::_uploadWorkspace(QString name)
{
    const std::optional<QString> failure = co_await _busyWhile(uploadAndMarkSynced(name));
    if (!failure) {
        co_return;
    }
    if (failure->isEmpty()) {
        addSorted(m_server, name);
        if (!m_synced.contains(name)) {
            m_synced << name;
        }
        showResult(QStringLiteral("Workspace uploaded successfully: %1").arg(name), false);
    } else {
        showResult(QStringLiteral("Failed to upload workspace: %1").arg(*failure), true);
    }
    setBusy(false);
    Q_EMIT workspaceOperationFinished(name);
}

QCoro::Task<void> AccountSettings::_forceSyncWorkspace(QString name)
{
    const std::optional<QString> failure = co_await _busyWhile(FileSyncService::instance().uploadWorkspaceAsZip(name));
    if (!failure) {
        co_return;
    }
    if (failure->isEmpty()) {
        co_await whileAlive(this, _loadAvailableWorkspaces());
        showResult(QStringLiteral("Force sync completed: %1").arg(name), false);
    } else {
        showResult(QStringLiteral("Force sync failed: %1").arg(*failure), true);
    }
    setBusy(false);
    Q_EMIT workspaceOperationFinished(name);
}

QCoro::Task<void> AccountSettings::_syncWorkspace(QString name)
{
    const std::optional<QString> failure = co_await _busyWhile(synchronize(name));
    if (!failure) {
        co_return;
    }
    if (failure->isEmpty()) {
        co_await whileAlive(this, _loadAvailableWorkspaces());
        showResult(QStringLiteral("Workspace synced successfully: %1").arg(name), false);
    } else {
        showResult(QStringLiteral("Failed to sync workspace: %1").arg(*failure), true);
    }
    setBusy(false);
    Q_EMIT workspaceOperationFinished(name);
}

QCoro::Task<void> AccountSettings::_removeServerWorkspace(QString name)
{
    const QPointer<AccountSettings> alive(this);
    QString failure;
    try {
        co_await FileSyncService::instance().deleteServerWorkspace(name);
        AppConfigService::instance().removeSyncedWorkspace(name);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive) {
        co_return;
    }
    if (failure.isEmpty()) {
        m_server.removeAll(name);
        m_synced.removeAll(name);
        showResult(QStringLiteral("Server workspace removed: %1").arg(name), false);
    } else {
        showResult(QStringLiteral("Failed to remove server workspace: %1").arg(failure), true);
    }
    setBusy(false);
    Q_EMIT workspaceOperationFinished(name);
}

QCoro::Task<void> AccountSettings::_removeLocalWorkspace(QString name)
{
    const QPointer<AccountSettings> alive(this);
    try {
        const std::optional<QString> folder = FileSyncService::instance().getWorkspaceDirectory(name);
        if (!folder) {
            showResult(QStringLiteral("Workspace directory not found: %1").arg(name), true);
            Q_EMIT workspaceOperationFinished(name);
            co_return;
        }
        releasePanelsShowing(*folder);
        // The folder goes directly, not through the file manager: its deletions would be
        // mirrored to the server, whose copy this leaves alone.
        if (!QDir(*folder).removeRecursively()) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Could not delete everything in %1").arg(*folder));
        }
        co_await FileManager::instance().openAppFolder();
        if (!alive) {
            co_return;
        }
        m_local.removeAll(name);
        m_synced.removeAll(name);
        redraw();
        showResult(QStringLiteral("Local workspace removed: %1").arg(name), false);
    } catch (const std::exception &error) {
        if (!alive) {
            co_return;
        }
        showResult(QStringLiteral("Error removing local workspace: %1").arg(errorText(error)), true);
    }
    Q_EMIT workspaceOperationFinished(name);
}

void AccountSettings::_openWorkspace(const QString &name)
{
    try {
        const std::optional<QString> folder = FileSyncService::instance().getWorkspaceDirectory(name);
        if (!folder) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(name));
        }
        openDirectoryInExplorer(*folder);
    } catch (const std::exception &error) {
        showResult(QStringLiteral("Error opening workspace: %1").arg(errorText(error)), true);
    }
}

QList<ContextMenuItem> AccountSettings::workspaceMenuEntries(const QString &name)
{
    const bool local = m_local.contains(name);
    const bool server = m_server.contains(name);
    // An entry may be chosen after the page is gone (the menu belongs to the window).
    const QPointer<AccountSettings> page(this);
    QList<ContextMenuItem> entries;
    if (local) {
        entries << ContextMenuItem(QStringLiteral("Open in File Manager"), [page, name] {
            if (page) {
                page->_openWorkspace(name);
            }
        });
    }
    if (local && server) {
        entries << ContextMenuItem(QStringLiteral("Force Sync"), [page, name] {
            if (page) {
                launch(page, page->_forceSyncWorkspace(name));
            }
        });
    }
    if (local) {
        entries << ContextMenuItem(QStringLiteral("Remove from Local"), [page, name] {
            if (page) {
                launch(page, page->_removeLocalWorkspace(name));
            }
        });
    }
    if (server) {
        entries << ContextMenuItem(QStringLiteral("Remove from Server"), [page, name] {
            if (page) {
                launch(page, page->_removeServerWorkspace(name));
            }
        });
    }
    return entries;
}

void AccountSettings::_showWorkspaceMenu(const QString &name, QWidget *button)
{
    ContextMenu::show(button, button->mapTo(button->window(), QPoint(0, 0)), workspaceMenuEntries(name));
}

} // namespace quillbay
