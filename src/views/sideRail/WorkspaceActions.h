#pragma once

#include <QCoroTask>
#include <QString>

namespace quillbay {

class SideRailButtonList;

/**
 * What a workspace button and its menu do. The buttons are made afresh on every redraw, so the
 * work runs on behalf of the button list, which lives as long as the window, with a copy of the
 * button's workspace. Failures of the file system are not caught: they reach the error hook of
 * the task launcher. A name the file manager refuses is shown as a red transient message.
 */
namespace WorkspaceActions {

/** The workspace a button stands for. */
struct Target
{
    QString folder;
    QString name;
    int index = 0;
};

/** Starts, without waiting, the comparison with the server when the workspace is synced; loads
 *  the folder in the workspace panel, empties the board and content panels and makes `index` the
 *  active position. Panels that are not registered are skipped. */
void openWorkspace(SideRailButtonList *list, const QString &folder, int index);

/** Imported: the "Delete Workspace" dialog; local: "Are you sure buddy?". */
QCoro::Task<void> deleteWorkspace(SideRailButtonList *list, Target target);
QCoro::Task<void> renameWorkSpace(SideRailButtonList *list, Target target);
QCoro::Task<void> addWorkspaceImage(SideRailButtonList *list, Target target);
/** Deletes every picture file in the workspace's `.config` folder; nothing when there is none. */
void removeWorkspaceImage(SideRailButtonList *list, Target target);
/** Starts converting the workspace's YAML note files and opens it without waiting; the workspace
 *  panel lists the folder again once the conversion is done, if it still shows it. */
void yamlToJson(SideRailButtonList *list, Target target);

/** Creates the local workspace `name` (an existing one is kept), lists the workspaces again and
 *  loads it in the workspace panel. The active index stays. */
QCoro::Task<void> addNewWorkspace(SideRailButtonList *list, QString name);
/** Asks for a folder and adds it to the imported paths (once), then redraws. */
QCoro::Task<void> importFolder(SideRailButtonList *list);

/** Removes a workspace folder with everything in it, first emptying the panels that show it. */
void deleteWorkspaceFolder(const QString &folder);

} // namespace WorkspaceActions

} // namespace quillbay
