#include "views/workspacePanel/WorkspaceBody.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "widgets/fileTree/FileTreeSliver.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

namespace quillbay {

namespace {

// Desktop files dropped on the workspace body: only files are copied into the root.
QCoro::Task<void> copyFilesIntoRoot(QStringList paths, QString folder)
{
    try {
        for (const QString &path : paths) {
            if (!QFileInfo(path).isFile()) {
                continue; // folders and vanished paths
            }
            const QString target = Paths::join(folder, Paths::lastSegment(path));
            if (QFileInfo(target).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
                continue; // already here: replacing it would delete the only copy
            }
            // Replaced in one step: removing the old file first would lose it when the copy fails.
            const auto work = [path, target] { copyFileAtomically(path, target); };
            co_await runInBackground(work);
        }
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Error copying files: %1").arg(errorText(error)), true);
        co_return;
    }
    TreeItemUtils::reloadWorkspace();
}

} // namespace

/** The area below the tree: drops, the background menu, and the empty-workspace text. */
class WorkspaceDropArea : public QWidget
{
public:
    explicit WorkspaceDropArea(WorkspaceBody *body)
        : QWidget(body)
        , m_body(body)
    {
        setObjectName(QStringLiteral("WorkspaceDropArea"));
        setAcceptDrops(true);
        setMinimumHeight(100);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 16, 8, 8);
        m_empty = new QLabel(QStringLiteral("(Empty folder)"), this);
        m_empty->setObjectName(QStringLiteral("EmptyFolderText"));
        m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_empty->setStyleSheet(QStringLiteral("color: grey; font-style: italic;"));
        layout->addWidget(m_empty);
        layout->addStretch(1);
        m_longPress = new QTimer(this);
        m_longPress->setSingleShot(true);
        m_longPress->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        connect(
            m_longPress, &QTimer::timeout, this, [this] { m_body->onRightClick(mapTo(window(), rect().center())); });
    }

    void setState(const QString &folder, bool isEmpty)
    {
        m_folder = folder;
        m_empty->setVisible(isEmpty);
    }
    bool isEmptyShown() const { return !m_empty->isHidden(); }
    bool isDesktopDragOver() const { return m_desktopDrag; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_desktopDrag && !m_rowDrag) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
        painter.fillPath(shape, customColors().containerColor1);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            m_body->onRightClick(mapTo(window(), event->position().toPoint()));
        } else if (event->button() == Qt::LeftButton) {
            m_longPress->start();
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_longPress->stop();
        event->accept();
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (accepts(event->mimeData())) {
            event->acceptProposedAction();
            m_rowDrag = TreeItemUtils::entityOf(event->mimeData()).has_value();
            update();
        } else {
            event->ignore();
        }
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!accepts(event->mimeData())) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (!TreeItemUtils::entityOf(event->mimeData())) {
            m_desktopDrag = true;
            update();
        }
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { clearDrag(); }
    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *mime = event->mimeData();
        if (!accepts(mime)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        const bool wasEmpty = isEmptyShown();
        clearDrag();
        if (const auto entity = TreeItemUtils::entityOf(mime)) {
            launch(this, TreeItemUtils::handleDragAccept(*entity, m_folder, [] { TreeItemUtils::reloadWorkspace(); }));
            return;
        }
        Console::log(wasEmpty ? QStringLiteral("Empty workspace drop target triggered!")
                              : QStringLiteral("Workspace drop target triggered!"));
        launch(this, copyFilesIntoRoot(TreeItemUtils::desktopPathsOf(mime), m_folder));
    }

private:
    bool accepts(const QMimeData *mime) const
    {
        if (m_folder.isEmpty()) {
            return false;
        }
        if (const auto entity = TreeItemUtils::entityOf(mime)) {
            return *entity != m_folder;
        }
        return !TreeItemUtils::desktopPathsOf(mime).isEmpty();
    }
    void clearDrag()
    {
        m_desktopDrag = false;
        m_rowDrag = false;
        update();
    }

    WorkspaceBody *m_body = nullptr;
    QString m_folder;
    QLabel *m_empty = nullptr;
    QTimer *m_longPress = nullptr;
    bool m_desktopDrag = false;
    bool m_rowDrag = false;
};

WorkspaceBody::WorkspaceBody(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkspaceBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_noWorkspace = new QLabel(QStringLiteral("(No workspace loaded)"), this);
    m_noWorkspace->setObjectName(QStringLiteral("NoWorkspaceText"));
    m_noWorkspace->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noWorkspace->setContentsMargins(0, 16, 0, 0);
    m_noWorkspace->setStyleSheet(QStringLiteral("color: grey; font-style: italic;"));
    layout->addWidget(m_noWorkspace);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("WorkspaceScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("WorkspaceScrollContent"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 0, 6, 0);
    column->setSpacing(0);
    m_tree = new FileTreeSliver(QString(), QString(), content);
    m_dropArea = new WorkspaceDropArea(this);
    m_dropArea->setParent(content);
    column->addWidget(m_tree);
    column->addWidget(m_dropArea, 1);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The panel paints its own rounded background; the list lies on it.
    m_scroll->setStyleSheet(QStringLiteral("#WorkspaceScroll, #WorkspaceScrollContent { background: transparent; }"));
    layout->addWidget(m_scroll, 1);
    setState(QString(), QString());
}

QWidget *WorkspaceBody::dropArea() const
{
    return m_dropArea;
}

void WorkspaceBody::setState(const QString &folder, const QString &query)
{
    m_folder = folder;
    const bool loaded = !folder.isEmpty();
    m_noWorkspace->setVisible(!loaded);
    m_scroll->setVisible(loaded);
    if (!loaded) {
        m_tree->setFolder(QString());
        m_dropArea->setState(QString(), false);
        return;
    }
    m_tree->setRoot(folder, query);
    // Hidden entries count: a workspace that holds only its ".config" is not empty.
    bool isEmpty = false;
    try {
        isEmpty = FileManager::instance().getAllWithin(folder).isEmpty();
    } catch (const std::exception &) {
        isEmpty = true; // an imported folder that is gone shows as empty
    }
    m_dropArea->setState(folder, isEmpty);
}

QString WorkspaceBody::placeholderText() const
{
    if (!m_noWorkspace->isHidden()) {
        return m_noWorkspace->text();
    }
    return m_dropArea->isEmptyShown() ? QStringLiteral("(Empty folder)") : QString();
}

bool WorkspaceBody::isDesktopDragOver() const
{
    return m_dropArea->isDesktopDragOver();
}

void WorkspaceBody::onRightClick(QPoint windowPoint)
{
    if (m_folder.isEmpty()) {
        return;
    }
    const auto reload = [] { TreeItemUtils::reloadWorkspace(); };
    QList<ContextMenuItem> entries = CommonContextMenuItems::getNewItemMenuItems(this, reload, m_folder);
    entries.append(ContextMenuDivider());
    entries.append(CommonContextMenuItems::getPasteItem(this, reload, m_folder));
    ContextMenu::show(this, windowPoint, entries);
}

} // namespace quillbay
