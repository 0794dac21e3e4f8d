#include "widgets/fileTree/OtherEntryItem.h"

#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "theme/CustomIcons.h"
#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "widgets/contextMenu/ContextMenu.h"
#include "widgets/fileTree/TreeGlyphs.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QFileInfo>
#include <QPainter>

namespace quillbay {

namespace {

QString describe(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        return QStringLiteral("A link to something that does not exist: %1").arg(info.symLinkTarget());
    }
    return QStringLiteral("Not a file or folder (a pipe, socket or device): it cannot be opened");
}

} // namespace

OtherEntryItem::OtherEntryItem(QString path, QWidget *parent)
    : HoverableContainer(parent)
    , m_path(std::move(path))
    , m_name(Paths::lastSegment(m_path))
{
    setObjectName(QStringLiteral("OtherEntryItem"));
    setToolTip(describe(m_path));
    // Slanted, so it does not pass for a file that merely has no editor.
    QFont slanted = font();
    slanted.setItalic(true);
    setFont(slanted);
}

QSize OtherEntryItem::sizeHint() const
{
    return { padding * 3 + CustomIcons::kIconSize + nameWidth(m_name), rowHeight };
}

QSize OtherEntryItem::minimumSizeHint() const
{
    return { padding * 2 + CustomIcons::kIconSize, rowHeight };
}

void OtherEntryItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFill(painter);
    paintIcon(
        painter, TreeGlyphs::icon(TreeGlyphs::Glyph::file, customColors().iconColor), padding, CustomIcons::kIconSize);
    paintName(painter, m_name, padding * 2 + CustomIcons::kIconSize, width() - padding);
}

void OtherEntryItem::onRightClick(QPoint windowPoint)
{
    const auto reload = [] { TreeItemUtils::reloadWorkspace(); };
    ContextMenu::show(
        this, windowPoint, CommonContextMenuItems::getOtherEntryMenuItems(this, m_name, m_path, reload, reload));
}

bool OtherEntryItem::acceptsEntity(const QString &entity) const
{
    return entity != m_path;
}

void OtherEntryItem::onEntityDropped(const QString &entity)
{
    // As on a file's row: files move next to this entry, folders are taken and left alone.
    if (QFileInfo(entity).isDir()) {
        return;
    }
    launch(this,
        TreeItemUtils::handleDragAccept(entity, Paths::parentOf(m_path), [] { TreeItemUtils::reloadWorkspace(); }));
}

void OtherEntryItem::onDesktopDropped(const QStringList &paths)
{
    launch(
        this, TreeItemUtils::handleFileDrop(paths, Paths::parentOf(m_path), [] { TreeItemUtils::reloadWorkspace(); }));
}

} // namespace quillbay
