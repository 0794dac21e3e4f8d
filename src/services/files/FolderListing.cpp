#include "services/files/FolderListing.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <QDirIterator>
#include <QFileInfo>

namespace quillbay::FolderListing {

namespace {

QStringList directEntries(const QString &folder, QDir::Filters filters)
{
    QStringList entries;
    QDirIterator it(folder, filters | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        entries << Paths::join(folder, it.fileName());
    }
    return entries;
}

} // namespace

QString configFolder(const QString &folder)
{
    const QString config = Paths::join(folder, QStringLiteral(".config"));
    return QFileInfo(folder).isDir() && QFileInfo(config).isDir() ? config : QString();
}

QStringList filesWithin(const QString &folder)
{
    return directEntries(folder, QDir::Files);
}

QStringList allWithin(const QString &folder)
{
    // System adds what is neither file nor folder: dangling links, sockets, pipes.
    return directEntries(folder, QDir::AllEntries | QDir::System);
}

qint64 sizeOf(const QString &folder)
{
    Paths::requireAbsolute(folder);
    const QFileInfo root(folder);
    if (!root.isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is not an existing folder").arg(folder));
    }
    requireListableFolder(root);
    qint64 total = 0;
    // The iterator skips folders it cannot list or enter without saying so; checking each folder
    // makes such a gap a failure instead of a silently smaller sum.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isDir()) {
            requireListableFolder(entry);
        } else if (entry.isFile()) {
            total += entry.size();
        }
    }
    return total;
}

QCoro::Task<qint64> measure(QString folder)
{
    try {
        const auto work = [folder] { return sizeOf(folder); };
        co_return co_await runInBackground(work);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error calculating folder size for %1: %2").arg(folder, errorText(error)));
    }
    co_return 0;
}

} // namespace quillbay::FolderListing
