// Duplicating and pasting: the file manager's operations that copy files, kept apart from set-up
// and the single-step changes.

#include "services/FileManager.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/desktop/ClipboardService.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace quillbay {

namespace {

void copyFileBlocking(const QString &source, const QString &target)
{
    QFile file(source);
    if (!file.copy(target)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot copy %1 to %2: %3").arg(source, target, file.errorString()));
    }
}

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

void copyFolderBlocking(const QString &source, const QString &target)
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
            copyFileBlocking(Paths::join(source, entry.relativePath), to);
        }
    }
}

// "{base}_copy{n}{extension}" for n = 1, 2, ...; the first free one.
QString numberedCopy(const QString &folder, const QString &name)
{
    const QString base = Paths::baseName(name);
    const QString extension = Paths::extension(name);
    for (int n = 1;; ++n) {
        const QString candidate = Paths::join(folder, QStringLiteral("%1_copy%2%3").arg(base).arg(n).arg(extension));
        if (!FileManager::pathTaken(candidate)) {
            return candidate;
        }
    }
}

} // namespace

QCoro::Task<void> FileManager::_copyDirectoryRecursively(const QString &source, const QString &target)
{
    const QString from = source;
    const QString to = target;
    const auto copy = [from, to] { copyFolderBlocking(from, to); };
    co_await runInBackground(copy);
}

QCoro::Task<void> FileManager::duplicateFile(const QString &entity)
{
    const QString source = entity;
    try {
        const QFileInfo info(source);
        if (!info.exists()) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("%1: no such file or folder").arg(source));
        }
        // Reading a pipe waits for a writer that may never come, which would hold a pool
        // thread (and the process's exit) forever.
        if (!info.isDir() && !info.isFile()) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is neither a file nor a folder").arg(source));
        }
        const QString parent = Paths::parentOf(source);
        const QString name = Paths::lastSegment(source);
        const QString base = Paths::baseName(name);
        const QString extension = Paths::extension(name);
        QString target = Paths::join(parent, base + QStringLiteral("_copy") + extension);
        if (FileManager::pathTaken(target)) {
            target = numberedCopy(parent, name);
        }
        if (info.isDir()) {
            co_await _copyDirectoryRecursively(source, target);
        } else {
            const auto copy = [source, target] { copyFileBlocking(source, target); };
            co_await runInBackground(copy);
        }
        showSnackBar(QStringLiteral("File duplicated: %1").arg(Paths::lastSegment(target)), false);
    } catch (const std::exception &error) {
        showSnackBar(QStringLiteral("Failed to duplicate file: %1").arg(errorText(error)), true);
    }
}

QCoro::Task<QString> FileManager::pasteEntry(const QString &folder, const QString &path, const QString &name,
    bool isDirectory)
{
    const QString targetFolder = folder;
    const QString source = path;
    const QString entryName = name;
    // The name comes from the clipboard, which any program can write: it must not lead out of
    // the target folder.
    Paths::requirePlainName(entryName);
    QString target = Paths::join(targetFolder, entryName);
    if (FileManager::pathTaken(target)) {
        target = numberedCopy(targetFolder, entryName);
    }
    if (isDirectory) {
        co_await _copyDirectoryRecursively(source, target);
    } else {
        const auto copy = [source, target] { copyFileBlocking(source, target); };
        co_await runInBackground(copy);
    }
    co_return target;
}

} // namespace quillbay
