#pragma once

#include <QMimeData>
#include <QPoint>
#include <QWidget>

class QIcon;
class QPainter;
class QTimer;

namespace quillbay {

/**
 * The background of one tree row and its pointer handling: hover and highlight fills, clicks,
 * right clicks, the start of a drag, and the two kinds of drops (rows from the tree, files from
 * the desktop). Rows override the hooks they need.
 */
class HoverableContainer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 26;
    /** Space left and right of a row's content, and between its parts. */
    static constexpr int padding = 8;
    /** The accent bar at the start of the open row. */
    static constexpr int selectionBarWidth = 3;

    explicit HoverableContainer(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovered() const { return m_hovered; }
    /** Set while desktop files are dragged over the row. */
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    /** The fill now drawn; transparent when none. */
    QColor currentFill() const;

protected:
    virtual void onClick(Qt::KeyboardModifiers) { }
    /** A right click, or a long press (at the row's centre); `windowPoint` is in the window's
     *  coordinates, where menus open. */
    virtual void onRightClick(QPoint) { }
    virtual void onHoverChanged(bool) { }
    /** The row is dragged from `grabOffset`; runs the drag. */
    virtual void onDragStart(QPoint) { }
    /** Whether a row carrying `entity` may be dropped here. */
    virtual bool acceptsEntity(const QString &) const { return false; }
    virtual void onEntityDropped(const QString &) { }
    /** Desktop files moved over the row (every movement report). */
    virtual void onDesktopDragMoved() { }
    virtual void onDesktopDragLeft() { }
    virtual void onDesktopDropped(const QStringList &) { }

    /** Fills the row's background; rows that draw their content call it first. */
    void paintFill(QPainter &painter) const;
    /** Draws `icon` as a `size` square at `x`, centred vertically. */
    void paintIcon(QPainter &painter, const QIcon &icon, int x, int size) const;
    /** Draws `name` in the row's text colour from `left` to `right`, elided when too long. */
    void paintName(QPainter &painter, const QString &name, int left, int right) const;
    /**
     * The width of `name` in the row's font. Lists ask every row for its size at each placing,
     * so the measure is kept until the name or the font changes.
     */
    int nameWidth(const QString &name) const;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsData(const QMimeData *data) const;
    void endDragHover();
    void openMenu(QPoint windowPoint);
    /** Ends the hover when the pointer is not over the row (after a menu closed). */
    void dropHoverUnlessPointerInside();

    mutable QString m_measuredName;
    mutable int m_measuredWidth = -1;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_highlighted = false;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_dragHover = false; ///< the hover comes from a dragged row, not the pointer
    bool m_checkEnters = false; ///< a menu of this row closed: enters may be stale
    QPoint m_pressPoint;
    QTimer *m_longPress = nullptr; ///< made on the first press: most rows are never pressed
};

} // namespace quillbay
