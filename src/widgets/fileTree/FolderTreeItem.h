#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace quillbay {

class FolderRow;
class NestedFileTree;

/**
 * The row of one folder and, while it is expanded, its nested list below it. It counts as
 * expanded while its own flag is set or a search query is given. A click toggles it (clicks
 * within 300 ms of the last one are ignored); Control-click toggles the board with this folder
 * instead. Resting the pointer on it, or dragging desktop files over it, for 800 ms opens it.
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
    bool isExpandedFlag() const { return m_isExpanded; }
    /** Its own flag, or a non-empty query. */
    bool isEffectivelyExpanded() const { return m_isExpanded || !m_query.isEmpty(); }
    void setExpanded(bool expanded);
    /** Sets the query and redraws: an expanded folder lists its folder again. */
    void setQuery(const QString &query);

    /** The clickable row itself (without the nested list). */
    QWidget *row() const;
    /** The nested list; null while collapsed. */
    NestedFileTree *nested() const { return m_nested; }

private:
    friend class FolderRow;

    void _redraw();
    void _onClick(Qt::KeyboardModifiers modifiers);
    void _onHoverChanged(bool hovered);
    void _onDesktopDragMoved();
    void _onDesktopDragLeft();
    void _rightClick(QPoint windowPoint);
    void _openIfStillWanted(bool wanted);

    QString m_folder;
    QString m_query;
    bool m_isExpanded = false;
    bool m_hovering = false;
    bool m_desktopDrag = false;
    QElapsedTimer m_lastClick;
    FolderRow *m_row = nullptr;
    QLabel *m_arrow = nullptr;
    NestedFileTree *m_nested = nullptr;
    QTimer *m_hoverTimer = nullptr;
    QTimer *m_dropTimer = nullptr;
};

} // namespace quillbay
