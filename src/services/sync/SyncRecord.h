#pragma once

#include <QString>

namespace quillbay {

/**
 * A fact the server confirmed about one path of a synced workspace: the request that made it
 * succeeded. Only such facts go into the workspace's record of the last agreed server state,
 * which the synchronisation reads to tell "deleted on the server" from "new here".
 */
struct ConfirmedChange
{
    enum class Kind
    {
        Uploaded, ///< a file now holds on the server what it holds here (`modified` is its time)
        FolderCreated,
        Renamed, ///< `path` became `newPath` (and everything below it)
        Deleted, ///< `path` and everything below it are gone from the server
        Downloaded, ///< the local file was written from the server's copy (`modified` is the server's)
    };

    Kind kind = Kind::Uploaded;
    /** Relative to the workspace folder, with "/". */
    QString path;
    QString newPath;
    QString modified;
};

} // namespace quillbay
