#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quillbay {

/** Where a workspace name is found: on this computer, on the server, or on both. */
enum class WorkspaceLocation
{
    Both,
    LocalOnly,
    ServerOnly,
};

/** One row of the account's workspace table, without anything to draw. */
struct WorkspaceStatusRow
{
    QString name;
    WorkspaceLocation location = WorkspaceLocation::LocalOnly;

    /** "Synced", "Local Only" or "Server Only". */
    QString statusText() const;
    /** "Local&Server", "Local" or "Server". */
    QString locationText() const;
    bool isLocal() const { return location != WorkspaceLocation::ServerOnly; }
    bool isOnServer() const { return location != WorkspaceLocation::LocalOnly; }
    /** The workspaces folder's own settings folder, listed like a workspace but never synced. */
    bool isConfigFolder() const;
};

/**
 * The sync state of every workspace as the account page and the command-line client show it,
 * computed from the two lists of names alone (no display, no disk, no network).
 */
namespace WorkspaceSyncStatus {

/** The settings folder of the workspaces folder, which the file manager lists like a workspace. */
inline constexpr auto ConfigFolderName = ".config";

/** The local names: the file manager's workspace names and the last segment of every imported
 *  folder, without repeats, sorted by character codes. */
QStringList localWorkspaceNames(const QStringList &fileManagerNames, const QStringList &importedPaths);

/** The union of both lists, sorted by character codes, each name with where it is found. */
QList<WorkspaceStatusRow> rows(const QStringList &localNames, const QStringList &serverNames);

/** The local names that are also on the server, in local order: the workspaces counted as synced. */
QStringList syncedNames(const QStringList &localNames, const QStringList &serverNames);

} // namespace WorkspaceSyncStatus

} // namespace quillbay
