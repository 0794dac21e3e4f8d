#pragma once

#include <QCoroTask>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace quillbay {

/** What the tree's rows share: the dragged entity's form, the drag chip and the two drops. */
namespace TreeItemUtils {

/** The MIME type that carries a row dragged inside the tree: the entity's full path in UTF-8. */
inline constexpr char entityMimeType[] = "application/x-quillbay-entity";

QMimeData *entityMimeData(const QString &entity);
/** The dragged row's entity, or none when the data does not come from the tree. */
std::optional<QString> entityOf(const QMimeData *data);
/** The local paths of files dragged from the desktop, in their order; empty when none. */
QStringList desktopPathsOf(const QMimeData *data);

/** The picture under the pointer while a row is dragged: a rounded chip with icon and name. */
QPixmap dragChip(const QIcon &icon, const QString &name, qreal devicePixelRatio);

/** Starts the drag of a row carrying `entity`; returns once the drag is over. */
void startRowDrag(QWidget *row, const QString &entity, const QIcon &icon, const QString &name, QPoint grabOffset);

/**
 * Moves the entity into the folder under its own name, then runs `completion`. A folder moved
 * into itself or one of its own subfolders is refused. A failure shows "Error moving item:
 * {error}" and skips the completion.
 */
QCoro::Task<void> handleDragAccept(QString entity, QString folder, std::function<void()> completion);

/**
 * Copies desktop files and folders into the folder, one after the other, skipping paths that
 * no longer exist; folders merge with a folder of the same name. A folder dropped into itself or
 * one of its own subfolders is refused. The first failure stops, shows "Error copying items:
 * {error}" and skips the completion.
 */
QCoro::Task<void> handleFileDrop(QStringList paths, QString folder, std::function<void()> completion);

/** Copies the folder's tree into `target` (merging), off the UI thread. Throws on failure. */
QCoro::Task<void> copyDirectoryRecursively(QString source, QString target);

/** Throws when `folder` is `source` itself or lies below it, with the verb in the message. */
void refuseIntoItself(const QString &source, const QString &folder, const QString &verb);

/** The workspace panel's reload, as every row's completion. */
void reloadWorkspace();

} // namespace TreeItemUtils

} // namespace quillbay
