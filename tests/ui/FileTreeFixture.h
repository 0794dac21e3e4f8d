#pragma once

// A small window like the application's row of panels (workspace panel, board, content panel),
// and helpers to find rows and menus and to deliver drops, for the tree's and the panel's tests.

#include "common/TestSupport.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/workspacePanel/WorkspaceBody.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/fileTree/FileTreeItem.h"
#include "widgets/fileTree/FileTreeSliver.h"
#include "widgets/fileTree/FolderTreeItem.h"
#include "widgets/fileTree/NestedFileTree.h"
#include "widgets/fileTree/TreeFillQueue.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace quillbay::test {

class TreeWindow
{
public:
    TreeWindow()
        : window(std::make_unique<QWidget>())
    {
        window->resize(900, 600);
        auto *row = new QHBoxLayout(window.get());
        panel = new WorkspacePanel(window.get());
        board = new BoardPanel(window.get());
        content = new ContentPanel(window.get());
        row->addWidget(panel);
        row->addWidget(board);
        row->addWidget(content, 1);
        BoardPanel::setFolderViewFactory(
            [](const QString &folder, QWidget *parent) -> QWidget * { return new FileTreeSliver(folder, {}, parent); });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    ~TreeWindow() { BoardPanel::setFolderViewFactory({}); }

    std::unique_ptr<QWidget> window;
    WorkspacePanel *panel = nullptr;
    BoardPanel *board = nullptr;
    ContentPanel *content = nullptr;
};

/** A fresh workspace folder with the entries (ending in "/" for folders) below `documents`. */
inline QString makeWorkspace(const QString &documents, const QString &name, const QStringList &entries)
{
    const QString root = documents + QLatin1Char('/') + name;
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    makeTree(root, entries);
    return root;
}

/** Rows still shown (rows that were replaced wait hidden for their deletion). */
template<typename Row> QList<Row *> shownRows(QWidget *within)
{
    QList<Row *> rows;
    for (Row *row : within->findChildren<Row *>()) {
        if (row->isVisibleTo(within)) {
            rows.append(row);
        }
    }
    return rows;
}

inline FolderTreeItem *folderRow(QWidget *within, const QString &path)
{
    for (FolderTreeItem *row : shownRows<FolderTreeItem>(within)) {
        if (row->folder() == path) {
            return row;
        }
    }
    return nullptr;
}

inline FileTreeItem *fileRow(QWidget *within, const QString &path)
{
    for (FileTreeItem *row : shownRows<FileTreeItem>(within)) {
        if (row->file() == path) {
            return row;
        }
    }
    return nullptr;
}

/** The names of the root list's entries, in order. */
inline QStringList rootNames(FileTreeSliver *tree)
{
    QStringList names;
    for (const QString &path : tree->files()) {
        names.append(path.section(QLatin1Char('/'), -1));
    }
    return names;
}

/** The open popup menu's rows ("---" for a divider). */
inline QStringList menuRows(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *action : menu->actions()) {
        rows << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return rows;
}

inline QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

/** Chooses the entry of the open menu; fails the test when there is none. */
inline bool choose(const QString &label)
{
    QMenu *menu = openMenu();
    if (menu == nullptr) {
        return false;
    }
    for (QAction *action : menu->actions()) {
        if (action->text() == label) {
            action->trigger();
            menu->close();
            return true;
        }
    }
    return false;
}

inline void rightClick(QWidget *widget, QPoint at = QPoint(20, 10))
{
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, at);
}

inline std::unique_ptr<QMimeData> rowData(const QString &entity)
{
    return std::unique_ptr<QMimeData>(TreeItemUtils::entityMimeData(entity));
}

inline std::unique_ptr<QMimeData> desktopData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

/** Delivers enter, move and (when `drop`) drop; returns whether the target took the drag. */
inline bool deliverDrag(QWidget *target, const QMimeData *data, bool drop = true)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        return false;
    }
    if (drop) {
        QDropEvent dropEvent(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        return dropEvent.isAccepted();
    }
    return true;
}

} // namespace quillbay::test
