#pragma once

#include "services/sync/WorkspaceListing.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillbay {

/** A file of a workspace upload too large for the ZIP, sent apart over the transfer channel. */
struct LargeFileRecord
{
    /** Relative to the workspace folder, with "/". */
    QString path;
    qint64 size = 0;
    QString localPath;
};

/**
 * A workspace ZIP on disk, alone in a folder of the system's temporary folder whose name starts
 * with "workspace_zip_". Whoever holds it removes the folder (`WorkspaceZips::remove`) once the
 * upload was tried, whatever its outcome.
 */
struct WorkspaceZip
{
    QString zipFile;
    QString folder;
    /** The files left out, in listing order. */
    QList<LargeFileRecord> largeFiles;
    /** The files in the ZIP, each with the listing time it was read with. */
    WorkspaceListing zipped;
};

namespace WorkspaceZips {

/** All files in one workspace ZIP together hold at most this many bytes (9 MiB). */
inline constexpr qint64 MaxZipBytes = 9437184;

/** What `build` made, with the console lines it would have written (it runs off the UI thread). */
struct Built
{
    WorkspaceZip zip;
    QStringList logLines;
};

/**
 * Writes the ZIP of the listed files (blocking: run it off the UI thread). Files go in in
 * listing order while they fit under `MaxZipBytes`; a file above the transfer channel's size
 * threshold, or one that no longer fits, is left out as a large file even when a later,
 * smaller one still fits. Folders are not stored. Entry names are the listing's relative paths.
 * Throws `Exception` and leaves nothing behind when the ZIP cannot be written.
 */
Built build(const QString &workspaceFolder, const QString &workspaceName, const WorkspaceListing &sizedListing);

/** Removes the ZIP's temporary folder with everything in it; nothing happens for an empty zip. */
void remove(const WorkspaceZip &zip);

} // namespace WorkspaceZips

} // namespace quillbay
