#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillbay {

/** What the workspaces settings page shows of one workspace folder. */
struct WorkspaceMeasures
{
    /** Sum of the lengths of all regular files below the folder. */
    qint64 size = 0;
    /** The newest last-modification time among those files; 1 January 1970 00:00 local time
     *  when there is none. */
    QDateTime lastModified;
};

/** Measuring workspace folders for the settings page: sizes and last-change times. */
namespace WorkspaceStats {

/** 1 January 1970 00:00 in local time: the last change of a folder without any file. */
QDateTime noChangeTime();

/**
 * Walks the absolute folder once, following links, and sums the sizes and finds the newest
 * modification time of its regular files. Throws when the folder is missing or any folder
 * below it cannot be listed or entered, so a gap never passes for a complete answer. Blocking.
 */
WorkspaceMeasures measureBlocking(const QString &folder);

/**
 * `measureBlocking` off the UI thread. None, and the console line "Error measuring workspace
 * {folder}: {error}", when it fails (an imported folder that was deleted or cannot be read).
 */
QCoro::Task<std::optional<WorkspaceMeasures>> measure(QString folder);

/** Every local folder in its order, then each imported path whose exact text is not yet listed. */
QStringList tableFolders(const QStringList &localFolders, const QStringList &importedPaths);

} // namespace WorkspaceStats

} // namespace quillbay
