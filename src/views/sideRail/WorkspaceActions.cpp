#include "views/sideRail/WorkspaceActions.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/JsonService.h"
#include "services/files/FileOperations.h"
#include "services/sync/FileSyncService.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/sideRail/FilePickers.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceDialogs.h"
#include "views/sideRail/WorkspaceLook.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/InputDialog.h"

#include <QPointer>

namespace quillbay::WorkspaceActions {

namespace {

template<typename Panel> Panel *panel()
{
    return ServiceLocator::isRegistered<Panel>() ? ServiceLocator::get<Panel>() : nullptr;
}

bool overlaps(const QString &a, const QString &b)
{
    return Paths::isSameOrInside(a, b) || Paths::isSameOrInside(b, a);
}

bool isImported(const QString &folder)
{
    return AppConfigService::instance().getImportedWorkspacePaths().contains(folder);
}

/**
 * Runs a change of a workspace folder. A name the file manager refuses (a separator, "." or
 * "..") is the user's typing, not a fault: it is shown in red and the change is dropped. A
 * refusal of the file system (a taken name, a name too long, a folder that cannot be deleted)
 * leaves the rail as it was, so it is shown in red too, and kept in the console. Returns whether
 * the change ran; a cancellation is passed on.
 */
template<typename Change> bool withFailureShown(const QString &what, Change change)
{
    try {
        change();
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        const QString message = QStringLiteral("Failed to %1: %2").arg(what, errorText(error));
        if (error.kind() != ErrorKind::InvalidInput) {
            Console::log(message);
        }
        FileManager::showSnackBar(message, true);
        return false;
    }
    return true;
}

/** After a rename: the panels that showed the old folder follow it to its new place. */
void followRename(const QString &oldFolder, const QString &newFolder)
{
    if (BoardPanel *board = panel<BoardPanel>(); board && Paths::isSameOrInside(board->shownFolder(), oldFolder)) {
        board->emptyBoardFolders();
    }
    if (ContentPanel *content = panel<ContentPanel>();
        content && Paths::isSameOrInside(content->openFile(), oldFolder)) {
        content->clearContent();
    }
    if (WorkspacePanel *workspace = panel<WorkspacePanel>(); workspace && workspace->loadedFolder() == oldFolder) {
        workspace->loadWorkSpaceFolders(newFolder);
    }
}

/** A synced workspace is compared with the server, and synchronised, while it opens; the
 *  workspace shows at once and does not wait for it. */
void startComparisonIfSynced(SideRailButtonList *list, const QString &name)
{
    bool synced = false;
    try {
        synced = AppConfigService::instance().getSyncedWorkspaces().contains(name);
    } catch (...) {
        Console::log(QStringLiteral("Error reading synced workspaces: %1").arg(errorText(std::current_exception())));
    }
    if (!synced) {
        return;
    }
    const auto compare = [](QString workspace) -> QCoro::Task<void> {
        co_await FileSyncService::instance().compareWorkspaceHashes(workspace);
    };
    launch(list, compare(name));
}

} // namespace

void openWorkspace(SideRailButtonList *list, const QString &folder, int index)
{
    startComparisonIfSynced(list, Paths::lastSegment(folder));
    if (WorkspacePanel *workspace = panel<WorkspacePanel>()) {
        workspace->loadWorkSpaceFolders(folder);
    }
    if (BoardPanel *board = panel<BoardPanel>()) {
        board->emptyBoardFolders();
    }
    if (ContentPanel *content = panel<ContentPanel>()) {
        content->clearContent();
    }
    list->setActiveIndex(index);
}

void deleteWorkspaceFolder(const QString &folder)
{
    // Both ways round: a panel may show the workspace, a folder inside it, or a folder holding it.
    if (BoardPanel *board = panel<BoardPanel>(); board && overlaps(board->shownFolder(), folder)) {
        board->emptyBoardFolders();
    }
    if (WorkspacePanel *workspace = panel<WorkspacePanel>();
        workspace && workspace->hasWorkspace() && overlaps(workspace->loadedFolder(), folder)) {
        if (ContentPanel *content = panel<ContentPanel>()) {
            content->clearContent();
        }
        if (BoardPanel *board = panel<BoardPanel>()) {
            board->emptyBoardFolders();
        }
        workspace->emptyWorkSpaceFolders();
    }
    // Straight to the disk: a synchronised workspace stays on the server.
    FileOperations::remove(folder);
}

QCoro::Task<void> deleteWorkspace(SideRailButtonList *list, Target target)
{
    if (isImported(target.folder)) {
        const std::optional<bool> alsoDeleteFolder = co_await whileAlive(list, DeleteWorkspaceDialog::ask(list));
        if (!alsoDeleteFolder) {
            co_return;
        }
        if (*alsoDeleteFolder) {
            if (!withFailureShown(
                    QStringLiteral("delete workspace"), [&target] { deleteWorkspaceFolder(target.folder); })) {
                co_return;
            }
            co_await whileAlive(list, FileManager::instance().openAppFolder());
        }
        AppConfigService::instance().removeWorkspacePath(target.folder);
        list->redraw();
        co_return;
    }
    const std::optional<bool> sure = co_await whileAlive(
        list, BoolDialog::ask(list, QStringLiteral("Are you sure buddy?"), QStringLiteral("Yes")));
    if (!sure.value_or(false)) {
        co_return;
    }
    if (!withFailureShown(QStringLiteral("delete workspace"), [&target] { deleteWorkspaceFolder(target.folder); })) {
        co_return;
    }
    co_await whileAlive(list, FileManager::instance().openAppFolder());
}

QCoro::Task<void> renameWorkSpace(SideRailButtonList *list, Target target)
{
    const std::optional<QString> name
        = co_await whileAlive(list, InputDialog::ask(list, QStringLiteral("New folder name"), target.name));
    if (!name) {
        co_return;
    }
    const bool imported = isImported(target.folder);
    QString renamed;
    const auto rename = [&] { renamed = FileManager::instance().renameFileEntity(target.folder, *name); };
    if (!withFailureShown(QStringLiteral("rename workspace"), rename) || renamed == target.folder) {
        co_return;
    }
    if (imported) {
        // The renamed folder keeps its place in the list (and so its mark) instead of vanishing.
        AppConfig config = AppConfigService::instance().getConfig();
        for (QString &path : config.workspacePaths) {
            if (path == target.folder) {
                path = renamed;
            }
        }
        AppConfigService::instance().saveConfig(config);
        followRename(target.folder, renamed);
        list->redraw();
        co_return;
    }
    followRename(target.folder, renamed);
    co_await whileAlive(list, FileManager::instance().openAppFolder());
}

QCoro::Task<void> addWorkspaceImage(SideRailButtonList *list, Target target)
{
    const std::shared_ptr<FilePickers> pickers = list->filePickers();
    const QString picked = co_await whileAlive(list, pickers->pickImageFile(list));
    if (picked.isEmpty()) {
        co_return;
    }
    if (FileManager::instance().getConfigFolder(target.folder).isEmpty()) {
        FileManager::instance().addNewFolderWithin(target.folder, QStringLiteral(".config"));
    }
    const QString stored = Paths::join(Paths::join(target.folder, QStringLiteral(".config")),
        QStringLiteral("workspace_image") + Paths::extension(picked));
    const auto copy = [picked, stored] { writeFileAtomically(stored, readWholeFile(picked)); };
    co_await whileAlive(list, runInBackground(copy));
    co_await whileAlive(list, FileManager::instance().openAppFolder());
}

void removeWorkspaceImage(SideRailButtonList *list, Target target)
{
    const QString config = FileManager::instance().getConfigFolder(target.folder);
    if (config.isEmpty()) {
        return;
    }
    QStringList pictures;
    for (const QString &file : FileManager::instance().getFilesWithin(config)) {
        if (WorkspaceLook::isPictureFile(file)) {
            pictures << file;
        }
    }
    if (pictures.isEmpty()) {
        return;
    }
    for (const QString &file : std::as_const(pictures)) {
        FileOperations::remove(file);
    }
    launch(list, FileManager::instance().openAppFolder());
}

void yamlToJson(SideRailButtonList *list, Target target)
{
    const QString folder = target.folder;
    const auto migrate = [folder] { return JsonService::instance().migrateYamlToJson(folder); };
    const auto migrateThenRelist = [](QCoro::Task<QStringList> migration, QString migrated) -> QCoro::Task<void> {
        co_await std::move(migration);
        // The tree read the folder before the new note files were written.
        if (WorkspacePanel *workspace = panel<WorkspacePanel>(); workspace && workspace->loadedFolder() == migrated) {
            workspace->reloadWorkSpace();
        }
    };
    launch(list, migrateThenRelist(runInBackground(migrate), folder));
    openWorkspace(list, target.folder, target.index);
}

QCoro::Task<void> addNewWorkspace(SideRailButtonList *list, QString name)
{
    FileManager &files = FileManager::instance();
    const auto create = [&files, &name] { files.addNewWorkspaceFolder(name); };
    if (!withFailureShown(QStringLiteral("create workspace"), create)) {
        co_return;
    }
    co_await whileAlive(list, files.openAppFolder());
    if (WorkspacePanel *workspace = panel<WorkspacePanel>()) {
        workspace->loadWorkSpaceFolders(Paths::join(files.getWorkSpaceRootPath(), name));
    }
}

QCoro::Task<void> importFolder(SideRailButtonList *list)
{
    const std::shared_ptr<FilePickers> pickers = list->filePickers();
    const QString folder = co_await whileAlive(
        list, pickers->pickFolder(list, QStringLiteral("Select a folder to import as workspace")));
    if (folder.isEmpty()) {
        co_return;
    }
    AppConfigService::instance().addWorkspacePath(folder);
    list->redraw();
}

} // namespace quillbay::WorkspaceActions
