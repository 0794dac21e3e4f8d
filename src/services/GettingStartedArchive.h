#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quillbay {

/**
 * The getting-started workspace: a ZIP archive bundled as ":/assets/Getting Started.zip" whose
 * entries' paths are relative to the workspaces folder, so its top-level folder becomes a
 * workspace.
 */
namespace GettingStartedArchive {

/** The bundled archive's bytes; throws `Exception` when the resource is missing. */
QByteArray bundledArchive();

/**
 * Writes every file entry of the archive below `folder`, in archive order, replacing existing
 * files; directory entries are skipped. Throws `Exception` at the first failure; entries written
 * before it stay. An entry whose stored path is absolute or has a ".." segment is never written
 * and counts as a failure of the archive. Blocking.
 */
void extractArchive(const QByteArray &archive, const QString &folder);

/**
 * `extractArchive` off the UI thread. A failure becomes the console line
 * "Error extracting Getting Started workspace: {error}" and never reaches the caller.
 * Returns whether everything was written.
 */
QCoro::Task<bool> unpackGettingStartedWorkspace(QByteArray archive, QString folder);

} // namespace GettingStartedArchive

} // namespace quillbay
