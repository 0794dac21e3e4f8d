#pragma once

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <utility>

class QMenu;
class QWidget;

namespace quillbay {

/** One entry of a right-click menu: its label and what choosing it does (nothing when empty). */
struct ContextMenuItem
{
    ContextMenuItem() = default;
    ContextMenuItem(QString text, std::function<void()> run = {}, QIcon image = {})
        : label(std::move(text))
        , action(std::move(run))
        , icon(std::move(image))
    {
    }

    QString label;
    std::function<void()> action;
    QIcon icon;
    /** Drawn as a separator line that cannot be chosen; set by `ContextMenuDivider`. */
    bool isDivider = false;
};

/** The separator line between groups of entries: an empty label and no action. */
struct ContextMenuDivider : ContextMenuItem
{
    ContextMenuDivider() { isDivider = true; }
};

/** The application's right-click menus, built from plain lists of entries. */
namespace ContextMenu {

/**
 * The themed popup for the entries, in their order, not shown yet. Choosing an entry closes the
 * popup and then runs a copy of the entry's action, so the action may outlive the menu. The menu
 * deletes itself once it closes.
 */
QMenu *build(QWidget *parent, const QList<ContextMenuItem> &entries);

/**
 * Shows the entries as a popup whose top-left corner is at `position` in the coordinates of the
 * window of `context`; returns at once with the popup. A click outside closes it, running nothing.
 */
QMenu *show(QWidget *context, QPoint position, const QList<ContextMenuItem> &entries);

} // namespace ContextMenu

} // namespace quillbay
