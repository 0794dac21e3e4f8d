#pragma once

#include <QDateTime>
#include <QString>

namespace quillbay::SyncPaths {

/**
 * Why a path named by the server cannot be used below the workspace folder, or empty when it
 * can. Paths come from the server's listing, which anyone with the account can shape; each must
 * stay inside the workspace: not absolute (nor a drive), no "." or ".." parts, no empty parts, no
 * backslash (a separator on Windows) and no NUL.
 */
QString refusalOf(const QString &serverPath);

/**
 * Whether changing `localPath` stays inside `workspaceFolder` on disk: the nearest folder of the
 * path that exists, links resolved, lies in the workspace folder (links resolved). A link inside
 * the workspace that leads elsewhere would otherwise carry a write out of it. With `entryItself`
 * an existing entry at the path must resolve inside too (what is written through, not replaced);
 * without it the entry may be a link that leads out, since only the link is moved.
 */
bool staysInside(const QString &workspaceFolder, const QString &localPath, bool entryItself = false);

/**
 * The name a file's local bytes are kept under when both sides changed it:
 * "{base} (conflict {yyyy-MM-dd HHmmss}){extension}", split at the last dot of the name
 * ("x.tar.gz" gives "x.tar (conflict ...).gz"; a name without a dot, or whose only dot starts
 * it, takes no extension). `time` is local time.
 */
QString conflictCopyName(const QString &fileName, const QDateTime &time);

/** A relative path with "/" in the platform's form, for console lines and local paths. */
QString localForm(const QString &relativePath);

} // namespace quillbay::SyncPaths
