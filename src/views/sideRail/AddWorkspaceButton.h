#pragma once

#include "views/sideRail/GlyphButton.h"

#include <QCoroTask>
#include <QPointer>

namespace quillbay {

class SideRailButtonList;

/**
 * The plus button under the workspace buttons. It asks "Add Workspace": a new local workspace
 * by name, or an existing folder imported through the folder picker.
 */
class AddWorkspaceButton : public GlyphButton
{
    Q_OBJECT

public:
    static constexpr int iconSize = 32;

    explicit AddWorkspaceButton(SideRailButtonList *list, QWidget *parent = nullptr);

    /** Creates the local workspace (trimmed name typed by the user), lists the workspaces again
     *  and opens it in the workspace panel. */
    void addNewWorkspace(const QString &name);

private:
    static QCoro::Task<void> chooseAndRun(SideRailButtonList *list);

    QPointer<SideRailButtonList> m_list;
};

} // namespace quillbay
