#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QTimer;

namespace quillbay {

class SideRailButtonList;

/**
 * One workspace in the rail: a round raised button, 48 pixels across, showing the workspace's
 * picture cut to a circle or its initials, with a bar at the rail's edge while it is the active
 * one. A press opens the workspace; a right press or a long press opens the workspace menu
 * ("Delete", "Rename", "Add Image", "Remove Image", "Yaml to JSON").
 *
 * The widget spans the rail from its left edge, so the bar can sit left of the circle; only the
 * circle answers the mouse. Buttons are made afresh on every redraw of the list, so the menu's
 * work runs on behalf of the list, which outlives them.
 */
class WorkspaceButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int diameter = 48;
    /** Room left of the circle: the rail's padding. */
    static constexpr int leftPadding = 8;
    static constexpr int longPressMilliseconds = 500;

    WorkspaceButton(SideRailButtonList *list, QString folder, int index, bool active, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    /** The last segment of the folder's path; empty for a path that ends in a separator. */
    QString name() const { return m_name; }
    int index() const { return m_index; }
    bool isActive() const { return m_active; }
    QString initials() const { return m_initials; }
    /** The picture file shown; empty when the initials show. */
    QString picture() const { return m_picture; }
    /** Whether a picture file exists but could not be read (the initials then show in bold). */
    bool pictureFailed() const { return !m_picture.isEmpty() && m_pixmap.isNull(); }
    /** The circle, in the button's coordinates. */
    QRect circle() const;
    /** The active bar, in the button's coordinates (it starts left of the widget). */
    QRect activeMark() const;

    /** Opens the workspace: the workspace panel loads it, the board and content panels empty,
     *  and this button becomes the active one. */
    void loadWorkSpaceContent();
    /** The workspace menu with its top-left corner at `position` in window coordinates. */
    void showWorkspaceMenu(QPoint position);

protected:
    bool hitButton(const QPoint &position) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadPicture();
    void paintFace(QPainter &painter);

    QPointer<SideRailButtonList> m_list;
    QString m_folder;
    QString m_name;
    int m_index = 0;
    bool m_active = false;
    QString m_initials;
    QString m_picture;
    QPixmap m_pixmap;
    QTimer *m_longPress = nullptr;
    bool m_longPressed = false;
};

} // namespace quillbay
