#include "services/WorkspaceStats.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <QDirIterator>
#include <QFileInfo>

namespace quillbay::WorkspaceStats {

QDateTime noChangeTime()
{
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0));
}

WorkspaceMeasures measureBlocking(const QString &folder)
{
    Paths::requireAbsolute(folder);
    const QFileInfo root(folder);
    if (!root.isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is not an existing folder").arg(folder));
    }
    requireListableFolder(root);
    WorkspaceMeasures measures { 0, noChangeTime() };
    // One walk for both answers: a workspace may hold many thousands of files. The iterator
    // skips folders it cannot enter without saying so; checking each one makes that a failure.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    bool anyFile = false;
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isDir()) {
            requireListableFolder(entry);
        } else if (entry.isFile()) {
            measures.size += entry.size();
            const QDateTime modified = entry.lastModified();
            if (!anyFile || modified > measures.lastModified) {
                measures.lastModified = modified;
                anyFile = true;
            }
        }
    }
    return measures;
}

QCoro::Task<std::optional<WorkspaceMeasures>> measure(QString folder)
{
    try {
        const auto work = [folder] { return measureBlocking(folder); };
        const WorkspaceMeasures measures = co_await runInBackground(work);
        co_return measures;
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error measuring workspace %1: %2").arg(folder, errorText(error)));
    }
    co_return std::nullopt;
}

QStringList tableFolders(const QStringList &localFolders, const QStringList &importedPaths)
{
    QStringList folders = localFolders;
    for (const QString &path : importedPaths) {
        if (!folders.contains(path)) {
            folders << path;
        }
    }
    return folders;
}

} // namespace quillbay::WorkspaceStats
