#include "widgets/contextMenu/CommonContextMenuItems.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"
#include "services/desktop/ClipboardService.h"
#include "services/desktop/FileClipboard.h"
#include "utils/JsonReader.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/FileSystemDialog.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace quillbay::CommonContextMenuItems {

namespace {

enum class NewKind
{
    note,
    noteStream,
    folder
};

void run(const Completion &completion)
{
    if (completion) {
        completion();
    }
}

// Entries run after their menu closed, maybe after their row was rebuilt: they work for the
// window, which outlives both.
QWidget *hostOf(QWidget *context)
{
    return context != nullptr ? context->window() : nullptr;
}

// The tree looks unchanged after a failed change: without a message in the window the click
// would seem to have done nothing.
void reportFailure(const QString &message)
{
    Console::log(message);
    FileManager::showSnackBar(message, true);
}

QCoro::Task<void> createNew(QPointer<QWidget> host, NewKind kind, QString folder, Completion completion)
{
    FileSystemDialog::Options options;
    options.title = kind == NewKind::note ? QStringLiteral("Note name")
        : kind == NewKind::noteStream     ? QStringLiteral("NoteStream name")
                                          : QStringLiteral("Folder Name");
    options.hint = kind == NewKind::folder ? QStringLiteral("myNewFolder") : QStringLiteral("myFile");
    const std::optional<QString> answer = co_await FileSystemDialog::ask(host, options);
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty()) {
        co_return;
    }
    try {
        if (kind == NewKind::folder) {
            FileManager::instance().addNewFolderWithin(folder, name);
        } else {
            const QString extension = kind == NewKind::note ? QStringLiteral(".md") : QStringLiteral(".ns");
            FileManager::instance().addNewfileWithin(folder, name + extension);
        }
    } catch (const std::exception &error) {
        reportFailure(QStringLiteral("Error creating item: %1").arg(errorText(error)));
    }
    run(completion);
}

// Paths on the clipboard come from other programs too: "Notes/", "a/../Notes" or a link may name
// the same folder as the tree's path does.
QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// The clipboard may hold the target folder itself or one of its parents; copying those into
// the target would copy the folder into itself.
void refusePastingIntoItself(const QString &folder)
{
    const QString target = resolved(folder);
    const ClipboardService &clipboard = ClipboardService::instance();
    if (!clipboard.hasFileData()) {
        return;
    }
    for (const JsonValue &entry : ClipboardService::entriesOf(clipboard.getFileData())) {
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
            continue;
        }
        const QString path = QString::fromStdString(entry["path"].get<std::string>());
        TreeItemUtils::refuseIntoItself(resolved(path), target, QStringLiteral("paste"));
    }
}

QCoro::Task<void> paste(QString folder, Completion completion)
{
    try {
        refusePastingIntoItself(folder);
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Error pasting files: %1").arg(errorText(error)), true);
        co_return;
    }
    co_await FileClipboard::pasteFilesFromClipboard(folder);
    run(completion);
}

QCoro::Task<void> copy(QString entity)
{
    co_await FileClipboard::copyFileToClipboard(entity);
}

QCoro::Task<void> duplicate(QString entity, Completion completion)
{
    co_await FileManager::instance().duplicateFile(entity);
    run(completion);
}

QCoro::Task<void> rename(QPointer<QWidget> host, QString name, QString path, bool withType, Completion completion)
{
    FileSystemDialog::Options options;
    options.title = QStringLiteral("New name");
    options.initialName = name;
    options.withType = withType;
    const std::optional<QString> answer = co_await FileSystemDialog::ask(host, options);
    const QString newName = answer.value_or(QString()).trimmed();
    if (newName.isEmpty()) {
        co_return;
    }
    try {
        FileManager::instance().renameFileEntity(path, newName);
    } catch (const std::exception &error) {
        reportFailure(QStringLiteral("Error renaming item: %1").arg(errorText(error)));
    }
    run(completion);
}

QCoro::Task<void> remove(QPointer<QWidget> host, QString name, QString path, Completion completion)
{
    const std::optional<bool> answer
        = co_await BoolDialog::ask(host, QStringLiteral("delete \"%1\"?").arg(name), QStringLiteral("Yes"));
    if (!answer.value_or(false)) {
        co_return;
    }
    try {
        const QString workspace = ServiceLocator::isRegistered<WorkspacePanel>()
            ? ServiceLocator::get<WorkspacePanel>()->loadedFolder()
            : QString();
        FileManager::instance().deleteFileSynced(path, workspace, path);
    } catch (const std::exception &error) {
        reportFailure(QStringLiteral("Error deleting item: %1").arg(errorText(error)));
        co_return;
    }
    run(completion);
}

ContextMenuItem newItem(QWidget *context, NewKind kind, const QString &label, Completion completion, QString folder)
{
    QPointer<QWidget> host(hostOf(context));
    return ContextMenuItem(label, [host, kind, completion, folder] {
        if (host) {
            launch(host, createNew(host, kind, folder, completion));
        }
    });
}

QList<ContextMenuItem> sharedOperations(QWidget *context, const QString &path, Completion changed, bool isFolder)
{
    QPointer<QWidget> host(hostOf(context));
    const QString folder = isFolder ? path : Paths::parentOf(path);
    return {
        ContextMenuItem(isFolder ? QStringLiteral("Copy to clipboard") : QStringLiteral("Copy"),
            [host, path] { launch(host, copy(path)); }),
        ContextMenuItem(QStringLiteral("Paste"), [host, folder, changed] { launch(host, paste(folder, changed)); }),
        ContextMenuItem(QStringLiteral("Duplicate"), [host, path, changed] { launch(host, duplicate(path, changed)); }),
        ContextMenuItem(QStringLiteral("Move")),
        ContextMenuItem(QStringLiteral("Show system location")),
        ContextMenuDivider(),
        ContextMenuItem(QStringLiteral("Bookmark")),
    };
}

ContextMenuItem renameItem(QWidget *context, const QString &name, const QString &path, bool withType, Completion done)
{
    QPointer<QWidget> host(hostOf(context));
    return ContextMenuItem(QStringLiteral("Rename"), [host, name, path, withType, done] {
        if (host) {
            launch(host, rename(host, name, path, withType, done));
        }
    });
}

ContextMenuItem deleteItem(QWidget *context, const QString &name, const QString &path, Completion done)
{
    QPointer<QWidget> host(hostOf(context));
    return ContextMenuItem(QStringLiteral("Delete: %1").arg(name), [host, name, path, done] {
        if (host) {
            launch(host, remove(host, name, path, done));
        }
    });
}

} // namespace

QList<ContextMenuItem> getNewItemMenuItems(QWidget *context, Completion completion, QString folder)
{
    return {
        newItem(context, NewKind::note, QStringLiteral("New note"), completion, folder),
        newItem(context, NewKind::noteStream, QStringLiteral("New noteStream"), completion, folder),
        newItem(context, NewKind::folder, QStringLiteral("New folder"), completion, folder),
    };
}

ContextMenuItem getPasteItem(QWidget *context, Completion completion, QString folder)
{
    QPointer<QWidget> host(hostOf(context));
    return ContextMenuItem(
        QStringLiteral("Paste"), [host, folder, completion] { launch(host, paste(folder, completion)); });
}

QList<ContextMenuItem> getFileOperationMenuItems(
    QWidget *context, QString name, QString path, Completion changed, Completion deleted, Completion renamed)
{
    const QString folder = Paths::parentOf(path);
    const QList<ContextMenuItem> created = getNewItemMenuItems(context, changed, folder);
    QList<ContextMenuItem> entries { created[0], created[2], created[1], ContextMenuDivider() };
    entries += sharedOperations(context, path, changed, false);
    entries += {
        renameItem(context, name, path, true, renamed),
        ContextMenuItem(QStringLiteral("Merge")),
        ContextMenuDivider(),
        ContextMenuItem(QStringLiteral("Protect with password")),
        ContextMenuDivider(),
        ContextMenuItem(QStringLiteral("Archive")),
        deleteItem(context, name, path, deleted),
    };
    return entries;
}

QList<ContextMenuItem> getOtherEntryMenuItems(
    QWidget *context, QString name, QString path, Completion deleted, Completion renamed)
{
    return { renameItem(context, name, path, false, renamed), deleteItem(context, name, path, deleted) };
}

QList<ContextMenuItem> getFolderOperationMenuItems(
    QWidget *context, QString name, QString path, Completion changed, Completion deleted, Completion renamed)
{
    QList<ContextMenuItem> entries = sharedOperations(context, path, changed, true);
    entries += {
        renameItem(context, name, path, false, renamed),
        ContextMenuDivider(),
        ContextMenuItem(QStringLiteral("Protect with password")),
        ContextMenuDivider(),
        ContextMenuItem(QStringLiteral("Archive")),
        deleteItem(context, name, path, deleted),
    };
    return entries;
}

} // namespace quillbay::CommonContextMenuItems
