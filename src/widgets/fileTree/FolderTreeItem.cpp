#include "widgets/fileTree/FolderTreeItem.h"

#include "platform/Console.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "widgets/fileTree/HoverableContainer.h"
#include "widgets/fileTree/NestedFileTree.h"
#include "widgets/fileTree/TreeGlyphs.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quillbay {

/** The clickable part of a folder row; hands every gesture to its folder item. */
class FolderRow : public HoverableContainer
{
public:
    FolderRow(FolderTreeItem *item)
        : HoverableContainer(item)
        , m_item(item)
    {
        setObjectName(QStringLiteral("FolderRow"));
    }

protected:
    void onClick(Qt::KeyboardModifiers modifiers) override { m_item->_onClick(modifiers); }
    void onRightClick(QPoint windowPoint) override { m_item->_rightClick(windowPoint); }
    void onHoverChanged(bool hovered) override { m_item->_onHoverChanged(hovered); }
    void onDragStart(QPoint grabOffset) override
    {
        TreeItemUtils::startRowDrag(this, m_item->folder(),
            TreeGlyphs::icon(TreeGlyphs::Glyph::folder, customColors().iconColor), Paths::lastSegment(m_item->folder()),
            grabOffset);
    }
    // A folder cannot be dropped onto itself.
    bool acceptsEntity(const QString &entity) const override { return entity != m_item->folder(); }
    void onEntityDropped(const QString &entity) override
    {
        launch(
            this, TreeItemUtils::handleDragAccept(entity, m_item->folder(), [] { TreeItemUtils::reloadWorkspace(); }));
    }
    void onDesktopDragMoved() override { m_item->_onDesktopDragMoved(); }
    void onDesktopDragLeft() override { m_item->_onDesktopDragLeft(); }
    void onDesktopDropped(const QStringList &paths) override
    {
        m_item->_onDesktopDragLeft();
        Console::log(QStringLiteral("Folder drop target triggered!"));
        launch(this, TreeItemUtils::handleFileDrop(paths, m_item->folder(), [] { TreeItemUtils::reloadWorkspace(); }));
    }

public:
    QSize sizeHint() const override
    {
        return { padding * 4 + glyphSize + arrowSize + nameWidth(m_item->shownName()), rowHeight };
    }
    QSize minimumSizeHint() const override { return { padding * 3 + glyphSize + arrowSize, rowHeight }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor color = customColors().iconColor;
        const bool expanded = m_item->isEffectivelyExpanded();
        const int arrowX = width() - padding - arrowSize;
        QPainter painter(this);
        paintFill(painter);
        paintIcon(painter, TreeGlyphs::icon(TreeGlyphs::Glyph::folder, color), padding, glyphSize);
        paintName(painter, m_item->shownName(), padding * 2 + glyphSize, arrowX - padding);
        paintIcon(painter,
            TreeGlyphs::icon(expanded ? TreeGlyphs::Glyph::arrowDown : TreeGlyphs::Glyph::arrowRight, color, arrowSize),
            arrowX, arrowSize);
    }

private:
    static constexpr int glyphSize = 16;
    static constexpr int arrowSize = 14;

    FolderTreeItem *m_item = nullptr;
};

FolderTreeItem::FolderTreeItem(QString folder, QWidget *parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
{
    setObjectName(QStringLiteral("FolderTreeItem"));

    m_row = new FolderRow(this);
    _redraw();
}

QSize FolderTreeItem::sizeHint() const
{
    return _stacked(m_row->sizeHint(), m_nested != nullptr ? m_nested->sizeHint() : QSize());
}

QSize FolderTreeItem::minimumSizeHint() const
{
    return _stacked(m_row->minimumSizeHint(), m_nested != nullptr ? m_nested->minimumSizeHint() : QSize());
}

QSize FolderTreeItem::_stacked(QSize row, QSize nested) const
{
    if (m_nested == nullptr || m_nested->isHidden() || !nested.isValid()) {
        return { std::max(row.width(), 0), HoverableContainer::rowHeight };
    }
    return { std::max(row.width(), nested.width()), HoverableContainer::rowHeight + nested.height() };
}

void FolderTreeItem::_placeChildren()
{
    m_row->setGeometry(0, 0, width(), HoverableContainer::rowHeight);
    if (m_nested != nullptr) {
        m_nested->setGeometry(
            0, HoverableContainer::rowHeight, width(), std::max(0, height() - HoverableContainer::rowHeight));
    }
}

void FolderTreeItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeChildren();
}

bool FolderTreeItem::event(QEvent *event)
{
    // Without a layout of its own, the nested list's change of size arrives here: pass it on to
    // the list this row stands in.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        _placeChildren();
    }
    return QWidget::event(event);
}

QString FolderTreeItem::shownName() const
{
    return Paths::lastSegment(m_folder);
}

QTimer *FolderTreeItem::_openTimer(QTimer *&timer, bool FolderTreeItem::*wanted)
{
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(openDelayMilliseconds);
        connect(timer, &QTimer::timeout, this, [this, wanted] { _openIfStillWanted(this->*wanted); });
    }
    return timer;
}

QWidget *FolderTreeItem::row() const
{
    return m_row;
}

void FolderTreeItem::setExpanded(bool expanded)
{
    m_isExpanded = expanded;
    _redraw();
}

void FolderTreeItem::setQuery(const QString &query, std::shared_ptr<const TreeSearch::Result> search)
{
    m_query = query;
    m_search = query.isEmpty() ? nullptr : std::move(search);
    _redraw();
}

void FolderTreeItem::_redraw()
{
    const bool expanded = isEffectivelyExpanded();
    m_row->update(); // the arrow
    if (!expanded) {
        if (m_nested != nullptr) {
            m_nested->hide();
            m_nested->deleteLater();
            m_nested = nullptr;
            updateGeometry();
        }
        return;
    }
    if (m_nested == nullptr) {
        m_nested = new NestedFileTree(m_folder, this);
        m_nested->setContentsMargins(nestedIndent, 0, 0, 0);
        m_nested->show(); // a layout would have shown it
        _placeChildren();
        updateGeometry();
    }
    m_nested->list(m_query, m_search);
}

void FolderTreeItem::_onClick(Qt::KeyboardModifiers modifiers)
{
    if (m_lastClick.isValid() && m_lastClick.elapsed() < clickDebounceMilliseconds) {
        return;
    }
    m_lastClick.start();
    const bool boardKnown = ServiceLocator::isRegistered<BoardPanel>();
    if (modifiers & Qt::ControlModifier) {
        if (ServiceLocator::isRegistered<WorkspacePanel>()) {
            ServiceLocator::get<WorkspacePanel>()->toogleBoardPanel();
        }
        if (boardKnown) {
            BoardPanel *board = ServiceLocator::get<BoardPanel>();
            if (board->isOpen()) {
                board->loadBoardFolders(m_folder);
            } else {
                board->emptyBoardFolders();
            }
        }
        return;
    }
    setExpanded(!m_isExpanded);
    if (boardKnown && ServiceLocator::get<BoardPanel>()->isOpen()) {
        ServiceLocator::get<BoardPanel>()->loadBoardFolders(m_folder);
    }
}

void FolderTreeItem::_onHoverChanged(bool hovered)
{
    m_hovering = hovered;
    if (hovered) {
        _openTimer(m_hoverTimer, &FolderTreeItem::m_hovering)->start();
    } else if (m_hoverTimer != nullptr) {
        m_hoverTimer->stop();
    }
}

void FolderTreeItem::_onDesktopDragMoved()
{
    m_desktopDrag = true;
    m_row->setHighlighted(true);
    _openTimer(m_dropTimer, &FolderTreeItem::m_desktopDrag)->start();
}

void FolderTreeItem::_onDesktopDragLeft()
{
    m_desktopDrag = false;
    m_row->setHighlighted(false);
    if (m_dropTimer != nullptr) {
        m_dropTimer->stop();
    }
}

void FolderTreeItem::_openIfStillWanted(bool wanted)
{
    if (wanted && !isEffectivelyExpanded()) {
        setExpanded(true);
    }
}

void FolderTreeItem::_rightClick(QPoint windowPoint)
{
    QPointer<FolderTreeItem> self(this);
    const auto openSelf = [self] {
        if (self) {
            self->setExpanded(true);
        }
    };
    const auto reload = [] { TreeItemUtils::reloadWorkspace(); };
    QList<ContextMenuItem> entries = CommonContextMenuItems::getNewItemMenuItems(this, openSelf, m_folder);
    entries.append(ContextMenuDivider());
    entries += CommonContextMenuItems::getFolderOperationMenuItems(
        this, Paths::lastSegment(m_folder), m_folder, reload, reload, reload);
    ContextMenu::show(this, windowPoint, entries);
}

} // namespace quillbay
