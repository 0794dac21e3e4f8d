#pragma once

#include "services/files/TreeSearch.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;

namespace quillbay {

class FolderRow;
class NestedFileTree;

/**
 * The row of one folder and, while it is expanded, its nested list below it. It counts as
 * expanded while its own flag is set or a search query is given. A click toggles it (clicks
 * within 300 ms of the last one are ignored); Control-click toggles the board with this folder
 * instead. Resting the pointer on it, or dragging desktop files over it, for 800 ms opens it.
 * The row draws its glyph, name and arrow itself, and the item stacks the row and the list
 * without a layout: a search opens thousands of folders at once, and each new layout posts an
 * event that Qt compares with every event still waiting.
 */
class FolderTreeItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int clickDebounceMilliseconds = 300;
    static constexpr int openDelayMilliseconds = 800;
    static constexpr int nestedIndent = 24;

    explicit FolderTreeItem(QString folder, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    /** The name the row shows: the folder's last path segment. */
    QString shownName() const;
    bool isExpandedFlag() const { return m_isExpanded; }
    /** Its own flag, or a non-empty query. */
    bool isEffectivelyExpanded() const { return m_isExpanded || !m_query.isEmpty(); }
    void setExpanded(bool expanded);
    /**
     * Sets the query and redraws: an expanded folder lists its folder again, from `search` (the
     * tree's walk for that query) when it read this folder, else from the disk.
     */
    void setQuery(const QString &query, std::shared_ptr<const TreeSearch::Result> search = {});

    /** The clickable row itself (without the nested list). */
    QWidget *row() const;
    /** The nested list; null while collapsed. */
    NestedFileTree *nested() const { return m_nested; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class FolderRow;

    void _redraw();
    /** The row over the nested list, as a column layout would stack them. */
    QSize _stacked(QSize row, QSize nested) const;
    void _placeChildren();
    void _onClick(Qt::KeyboardModifiers modifiers);
    void _onHoverChanged(bool hovered);
    void _onDesktopDragMoved();
    void _onDesktopDragLeft();
    void _rightClick(QPoint windowPoint);
    void _openIfStillWanted(bool wanted);
    QTimer *_openTimer(QTimer *&timer, bool FolderTreeItem::*wanted);

    QString m_folder;
    QString m_query;
    std::shared_ptr<const TreeSearch::Result> m_search;
    bool m_isExpanded = false;
    bool m_hovering = false;
    bool m_desktopDrag = false;
    QElapsedTimer m_lastClick;
    FolderRow *m_row = nullptr;
    NestedFileTree *m_nested = nullptr;
    // Both made when first needed: most folders are never rested on.
    QTimer *m_hoverTimer = nullptr;
    QTimer *m_dropTimer = nullptr;
};

} // namespace quillbay
