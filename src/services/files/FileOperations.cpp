#include "services/files/FileOperations.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/files/WriteOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace quillbay::FileOperations {

namespace {

std::filesystem::path toFsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void renameOnDisk(const QString &from, const QString &to)
{
    if (!pathTaken(from)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot rename %1: no such file or folder").arg(from));
    }
    // The system call would silently replace an existing file at the target.
    if (pathTaken(to)) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot rename %1 to %2: the target already exists").arg(from, to));
    }
    // A save of the old path still waiting for a pool thread would land after the rename and
    // bring the old name back; its text is written first and moves with the file.
    WriteOrder::shared().landWritesWithin(from);
    std::error_code error;
    std::filesystem::rename(toFsPath(from), toFsPath(to), error);
    if (error) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, QString::fromStdString(error.message())));
    }
}

} // namespace

std::optional<QString> createWorkspaceFolder(const QString &workspaces, const QString &name)
{
    Paths::requireAbsolute(workspaces);
    Paths::requirePlainName(name);
    createFolderWithParents(workspaces);
    return createFolderWithin(workspaces, name);
}

std::optional<QString> createFolderWithin(const QString &folder, const QString &name)
{
    Paths::requireAbsolute(folder);
    Paths::requirePlainName(name);
    const QString path = Paths::join(folder, name);
    if (QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    if (!QFileInfo(folder).isDir()) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot create folder %1: the parent folder does not exist").arg(path));
    }
    if (pathTaken(path)) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot create folder %1: something that is not a folder has that name").arg(path));
    }
    if (!QDir().mkdir(path)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1").arg(path));
    }
    return path;
}

std::optional<QString> createFileWithin(const QString &folder, const QString &name)
{
    Paths::requireAbsolute(folder);
    Paths::requirePlainName(name);
    const QString path = Paths::join(folder, name);
    if (QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot create file %1: %2").arg(path, file.errorString()));
    }
    return path;
}

void writeTextFile(const QString &file, const QString &text)
{
    Paths::requireAbsolute(file);
    writeFileAtomically(file, text.toUtf8());
}

QString rename(const QString &entity, const QString &name)
{
    Paths::requireAbsolute(entity);
    Paths::requirePlainName(name);
    const QString renamed = Paths::join(Paths::parentOf(entity), name);
    if (renamed == entity) {
        return entity;
    }
    renameOnDisk(entity, renamed);
    return renamed;
}

QString move(const QString &entity, const QString &newPath)
{
    Paths::requireAbsolute(entity);
    Paths::requireAbsolute(newPath);
    if (newPath == entity) {
        return entity;
    }
    renameOnDisk(entity, newPath);
    return newPath;
}

void remove(const QString &entity)
{
    Paths::requireAbsolute(entity);
    const QFileInfo info(entity);
    if (!pathTaken(entity)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1: no such file or folder").arg(entity));
    }
    // A save still waiting for a pool thread would bring the deleted file back.
    WriteOrder::shared().dropWritesWithin(entity);
    // A link is removed itself; following it would empty the folder it points to.
    if (info.isDir() && !info.isSymLink()) {
        // Byte for byte: a name inside that is not valid UTF-8 has no text that leads back to it,
        // and a walk by texts stopped there, halfway through the folder.
        std::error_code error;
        std::filesystem::remove_all(toFsPath(entity), error);
        if (error) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot delete folder %1: %2").arg(entity, QString::fromStdString(error.message())));
        }
        return;
    }
    QFile file(entity);
    if (!file.remove()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1: %2").arg(entity, file.errorString()));
    }
}

} // namespace quillbay::FileOperations
