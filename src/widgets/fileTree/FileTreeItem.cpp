#include "widgets/fileTree/FileTreeItem.h"

#include "models/FileType.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "theme/CustomIcons.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/contentPanel/ContentPanel.h"
#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QFileInfo>
#include <QPainter>
#include <QPointer>

namespace quillbay {

namespace {

QIcon iconFor(const QString &file)
{
    const FileType type = FileTypeExtension::fromExtension(Paths::extension(file));
    return CustomIcons::getIcon(FileTypeExtension::displayName(type), customColors());
}

} // namespace

FileTreeItem::FileTreeItem(QString file, QWidget *parent)
    : HoverableContainer(parent)
    , m_file(std::move(file))
{
    setObjectName(QStringLiteral("FileTreeItem"));
    m_name = shownName();
    m_icon = iconFor(m_file);

    if (ServiceLocator::isRegistered<ContentPanel>()) {
        connect(ServiceLocator::get<ContentPanel>(), &ContentPanel::contentChanged, this,
            &FileTreeItem::_followContentPanel);
    }
    _followContentPanel();
}

QString FileTreeItem::shownName() const
{
    const QString name = Paths::lastSegment(m_file);
    const QString extension = Paths::extension(name);
    return name.left(name.size() - extension.size());
}

QSize FileTreeItem::sizeHint() const
{
    return { padding * 3 + CustomIcons::kIconSize + nameWidth(m_name), rowHeight };
}

QSize FileTreeItem::minimumSizeHint() const
{
    return { padding * 2 + CustomIcons::kIconSize, rowHeight };
}

void FileTreeItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFill(painter);
    // Asked for at each paint: after a theme change the icon comes in the new theme's colour.
    paintIcon(painter, iconFor(m_file), padding, CustomIcons::kIconSize);
    paintName(painter, m_name, padding * 2 + CustomIcons::kIconSize, width() - padding);
}

void FileTreeItem::_followContentPanel()
{
    setSelected(
        ServiceLocator::isRegistered<ContentPanel>() && ServiceLocator::get<ContentPanel>()->openFile() == m_file);
}

void FileTreeItem::loadFileInContentFolder()
{
    ContentPanel *content
        = ServiceLocator::isRegistered<ContentPanel>() ? ServiceLocator::get<ContentPanel>() : nullptr;
    // The row of the file already open changes nothing: shutting the board would close the file
    // and open a fresh editor on it, and opening it again would drop a kind chosen with "Open As:".
    if (content && content->openFile() == m_file) {
        return;
    }
    if (ServiceLocator::isRegistered<BoardPanel>()) {
        BoardPanel *board = ServiceLocator::get<BoardPanel>();
        if (!board->isOpen()) {
            board->emptyBoardFolders();
            // The open file stayed: its editor could not write what it holds and keeps it.
            if (content && !content->openFile().isEmpty()) {
                return;
            }
        }
    }
    if (content) {
        content->loadContent(m_file);
    }
}

void FileTreeItem::onClick(Qt::KeyboardModifiers)
{
    loadFileInContentFolder();
}

void FileTreeItem::onRightClick(QPoint windowPoint)
{
    const auto reload = [] { TreeItemUtils::reloadWorkspace(); };
    QList<ContextMenuItem> entries = CommonContextMenuItems::getFileOperationMenuItems(
        this, Paths::lastSegment(m_file), m_file, reload, reload, reload);
    entries.append(ContextMenuDivider());
    QPointer<FileTreeItem> self(this);
    QPointer<QWidget> host(window());
    const QString file = m_file;
    entries.append(ContextMenuItem(QStringLiteral("Open As:"), [host, file, windowPoint] {
        if (!host) {
            return;
        }
        QList<ContextMenuItem> kinds;
        for (const FileType type : FileTypeExtension::selectableTypes()) {
            kinds.append(ContextMenuItem(FileTypeExtension::displayName(type), [file, type] {
                if (ServiceLocator::isRegistered<ContentPanel>()) {
                    ServiceLocator::get<ContentPanel>()->loadContentAs(file, type);
                }
            }));
        }
        ContextMenu::show(host, windowPoint, kinds);
    }));
    ContextMenu::show(this, windowPoint, entries);
}

void FileTreeItem::onDragStart(QPoint grabOffset)
{
    TreeItemUtils::startRowDrag(this, m_file, m_icon, m_name, grabOffset);
}

bool FileTreeItem::acceptsEntity(const QString &entity) const
{
    return entity != m_file;
}

void FileTreeItem::onEntityDropped(const QString &entity)
{
    // A folder dropped on a file is taken and then left alone: only files move next to files.
    if (QFileInfo(entity).isDir()) {
        return;
    }
    launch(this,
        TreeItemUtils::handleDragAccept(entity, Paths::parentOf(m_file), [] { TreeItemUtils::reloadWorkspace(); }));
}

void FileTreeItem::onDesktopDropped(const QStringList &paths)
{
    Console::log(QStringLiteral("File drop target triggered!"));
    launch(
        this, TreeItemUtils::handleFileDrop(paths, Paths::parentOf(m_file), [] { TreeItemUtils::reloadWorkspace(); }));
}

} // namespace quillbay
