#include "services/files/FileCopying.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/files/TreeCopy.h"

namespace quillbay::FileCopying {

namespace {

QCoro::Task<void> copyFileInBackground(QString source, QString target)
{
    const auto copy = [source, target] { TreeCopy::copyFile(source, target); };
    co_await runInBackground(copy);
}

} // namespace

QString numberedCopy(const QString &folder, const QString &name)
{
    const QString base = Paths::baseName(name);
    const QString extension = Paths::extension(name);
    for (int n = 1;; ++n) {
        const QString candidate = Paths::join(folder, QStringLiteral("%1_copy%2%3").arg(base).arg(n).arg(extension));
        if (!pathTaken(candidate)) {
            return candidate;
        }
    }
}

QString duplicateTarget(const QString &entity)
{
    const QString parent = Paths::parentOf(entity);
    const QString name = Paths::lastSegment(entity);
    const QString target
        = Paths::join(parent, Paths::baseName(name) + QStringLiteral("_copy") + Paths::extension(name));
    return pathTaken(target) ? numberedCopy(parent, name) : target;
}

QCoro::Task<void> copyDirectoryRecursively(QString source, QString target)
{
    const auto copy = [source, target] { TreeCopy::copyFolder(source, target); };
    co_await runInBackground(copy);
}

QCoro::Task<QString> duplicate(QString entity)
{
    Paths::requireAbsolute(entity);
    const EntryKind kind = entryKind(entity);
    if (kind == EntryKind::Missing) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1: no such file or folder").arg(entity));
    }
    // Reading a pipe waits for a writer that may never come, which would hold a pool thread (and
    // the process's exit) forever.
    if (kind == EntryKind::Other) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is neither a file nor a folder").arg(entity));
    }
    const QString target = duplicateTarget(entity);
    if (kind == EntryKind::Folder) {
        co_await copyDirectoryRecursively(entity, target);
    } else {
        co_await copyFileInBackground(entity, target);
    }
    co_return target;
}

QCoro::Task<QString> pasteEntry(QString folder, QString path, QString name, bool isDirectory)
{
    Paths::requireAbsolute(folder);
    Paths::requireAbsolute(path);
    Paths::requirePlainName(name);
    QString target = Paths::join(folder, name);
    if (pathTaken(target)) {
        target = numberedCopy(folder, name);
    }
    if (isDirectory) {
        co_await copyDirectoryRecursively(path, target);
    } else {
        co_await copyFileInBackground(path, target);
    }
    co_return target;
}

} // namespace quillbay::FileCopying
