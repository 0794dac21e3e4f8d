#include "services/FileManager.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/NavigatorKey.h"
#include "platform/Paths.h"
#include "services/files/FileCopying.h"
#include "services/files/FileOperations.h"
#include "services/files/FolderListing.h"
#include "services/files/WriteOrder.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace quillbay {

FileManager &FileManager::instance()
{
    static FileManager manager;
    return manager;
}

QCoro::Task<void> FileManager::initialize()
{
    co_await m_workspaces.initialize();
}

QCoro::Task<QString> FileManager::openOrCreateAppFolder()
{
    co_return co_await m_workspaces.openOrCreate();
}

void FileManager::fillWorkspaces()
{
    m_workspaces.fill();
}

QCoro::Task<void> FileManager::openAppFolder()
{
    co_await m_workspaces.initialize();
    m_workspaces.fill();
    Q_EMIT workspacesRefreshed();
}

QString FileManager::getWorkSpaceRootPath() const
{
    return m_workspaces.rootPath();
}

QString FileManager::getConfigFolder(const QString &folder) const
{
    return FolderListing::configFolder(folder);
}

QStringList FileManager::getFilesWithin(const QString &folder) const
{
    return FolderListing::filesWithin(folder);
}

QStringList FileManager::getAllWithin(const QString &folder) const
{
    return FolderListing::allWithin(folder);
}

QCoro::Task<qint64> FileManager::getFolderSize(QString folder) const
{
    co_return co_await FolderListing::measure(folder);
}

void FileManager::addNewWorkspaceFolder(const QString &name)
{
    if (const auto created = FileOperations::createWorkspaceFolder(getWorkSpaceRootPath(), name)) {
        Q_EMIT fileCreated(*created);
    }
}

void FileManager::addNewFolderWithin(const QString &folder, const QString &name)
{
    if (const auto created = FileOperations::createFolderWithin(folder, name)) {
        Q_EMIT fileCreated(*created);
    }
}

void FileManager::addNewfileWithin(const QString &folder, const QString &name)
{
    if (const auto created = FileOperations::createFileWithin(folder, name)) {
        Q_EMIT fileCreated(*created);
    }
}

QCoro::Task<void> FileManager::saveFile(QString file, QString text)
{
    const auto write = [file, text] { FileOperations::writeTextFile(file, text); };
    // The ticket is taken here, on the caller's thread, so it follows the order of the calls.
    const quint64 ticket = WriteOrder::shared().take(file, write);
    const auto work = [file, ticket, write] { WriteOrder::shared().runInOrder(file, ticket, write); };
    co_await runInBackground(work);
    Q_EMIT fileSaved(file);
}

void FileManager::saveFileNow(const QString &file, const QString &text)
{
    // Waits for a save of the same file that is being written, and makes the earlier ones that
    // have not started yet give way to this one.
    const auto write = [file, text] { FileOperations::writeTextFile(file, text); };
    WriteOrder::shared().runInOrder(file, WriteOrder::shared().take(file, write), write);
    Q_EMIT fileSaved(file);
}

QString FileManager::renameFileEntity(const QString &entity, const QString &name)
{
    const QString renamed = FileOperations::rename(entity, name);
    if (renamed != entity) {
        Q_EMIT fileRenamed(entity, renamed);
    }
    return renamed;
}

QString FileManager::moveFileEntity(const QString &entity, const QString &newPath)
{
    const QString moved = FileOperations::move(entity, newPath);
    if (moved != entity) {
        Q_EMIT fileRenamed(entity, moved);
    }
    return moved;
}

void FileManager::deleteFileSynced(const QString &entity, const QString &workspace, const QString &path)
{
    // The sync mirroring finds the workspace by the folder that holds the entity, which is the
    // workspace the caller names in every case the window makes.
    Q_UNUSED(workspace)
    Q_UNUSED(path)
    // A link to a folder is removed as the link it is.
    const QFileInfo info(entity);
    const bool wasFolder = info.isDir() && !info.isSymLink();
    FileOperations::remove(entity);
    Q_EMIT fileDeleted(entity, wasFolder);
}

QCoro::Task<void> FileManager::duplicateFile(QString entity)
{
    QString target;
    try {
        target = co_await FileCopying::duplicate(entity);
    } catch (const std::exception &error) {
        showSnackBar(QStringLiteral("Failed to duplicate file: %1").arg(errorText(error)), true);
        co_return;
    }
    Q_EMIT fileCreated(target);
    showSnackBar(QStringLiteral("File duplicated: %1").arg(Paths::lastSegment(target)), false);
}

QCoro::Task<QString> FileManager::pasteEntry(QString folder, QString path, QString name, bool isDirectory)
{
    const QString target = co_await FileCopying::pasteEntry(folder, path, name, isDirectory);
    Q_EMIT fileCreated(target);
    co_return target;
}

bool FileManager::hasSpecialCharacters(const QString &name)
{
    static const QRegularExpression special(QStringLiteral("[^A-Za-z0-9_\\-\\. ]"));
    return special.match(name).hasMatch();
}

bool FileManager::pathTaken(const QString &path)
{
    return quillbay::pathTaken(path);
}

void FileManager::showSnackBar(const QString &message, bool isError)
{
    if (!navigatorKey().showMessage(message, isError)) {
        Console::log(QStringLiteral("SnackBar: %1").arg(message));
    }
}

} // namespace quillbay
