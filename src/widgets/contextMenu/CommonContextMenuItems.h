#pragma once

#include "widgets/contextMenu/ContextMenu.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quillbay {

/**
 * The menu entries the workspace panel and the file tree share. Each action asks for a name or a
 * confirmation where needed, calls the file manager, and then runs the completion it was given
 * (a refresh of the tree). Actions may run after the menu and its row are gone: they work on
 * behalf of `context`'s window.
 */
namespace CommonContextMenuItems {

using Completion = std::function<void()>;

/** "New note", "New noteStream", "New folder", creating in `folder`. */
QList<ContextMenuItem> getNewItemMenuItems(QWidget *context, Completion completion, QString folder);
/** "Paste", pasting the clipboard's files and folders into `folder`. */
ContextMenuItem getPasteItem(QWidget *context, Completion completion, QString folder);
/** The file menu for the file at `path`, whose name (with extension) is `name`. */
QList<ContextMenuItem> getFileOperationMenuItems(
    QWidget *context, QString name, QString path, Completion changed, Completion deleted, Completion renamed);
/**
 * The menu of an entry that is neither a folder nor a file (a pipe, a socket, a device, a link
 * to nothing): renaming and deleting it, nothing that would read it.
 */
QList<ContextMenuItem> getOtherEntryMenuItems(
    QWidget *context, QString name, QString path, Completion deleted, Completion renamed);
/** The folder menu for the folder at `path`, whose name is `name`. */
QList<ContextMenuItem> getFolderOperationMenuItems(
    QWidget *context, QString name, QString path, Completion changed, Completion deleted, Completion renamed);

} // namespace CommonContextMenuItems

} // namespace quillbay
