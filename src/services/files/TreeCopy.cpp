#include "services/files/TreeCopy.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace quillbay::TreeCopy {

namespace {

struct TreeEntry
{
    QString relativePath; // below the copied folder, joined with the platform's separator
    bool isFolder = false;
};

// The whole tree is listed before anything is written, so that copying a folder into itself
// (pasting it into one of its own subfolders) copies what was there and then stops, instead of
// descending into the copy it is making.
void listTree(const QString &folder, const QString &relative, std::vector<TreeEntry> &entries)
{
    // The iterator gives nothing for a folder it cannot list or enter, which would make a copy
    // that leaves out that folder's contents look like a success.
    requireListableFolder(QFileInfo(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            continue;
        }
        const QString name = it.fileName();
        const QString path = relative.isEmpty() ? name : Paths::join(relative, name);
        if (info.isDir()) {
            entries.push_back({ path, true });
            listTree(Paths::join(folder, name), path, entries);
        } else if (info.isFile()) {
            entries.push_back({ path, false });
        }
    }
}

} // namespace

void copyFile(const QString &source, const QString &target)
{
    // Reading a pipe or a device waits for a writer that may never come, which would hold a pool
    // thread (and the process's exit) forever.
    if (!isRegularFile(source)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot copy %1: not a regular file").arg(source));
    }
    requireWritableFilePath(target);
    QFile file(source);
    if (!file.copy(target)) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, file.errorString()));
    }
}

void copyFolder(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot copy %1: the folder does not exist").arg(source));
    }
    std::vector<TreeEntry> entries;
    listTree(source, QString(), entries);
    createFolderWithParents(target);
    for (const TreeEntry &entry : entries) {
        const QString to = Paths::join(target, entry.relativePath);
        if (entry.isFolder) {
            createFolderWithParents(to);
        } else {
            copyFile(Paths::join(source, entry.relativePath), to);
        }
    }
}

} // namespace quillbay::TreeCopy
