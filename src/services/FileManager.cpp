#include "services/FileManager.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/DocumentsFolder.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/NavigatorKey.h"
#include "platform/Paths.h"
#include "services/GettingStartedArchive.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace quillbay {

namespace {

constexpr QLatin1String workspacesFolderName("Quillbay Workspaces");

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

std::filesystem::path toFsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

qint64 folderSizeBlocking(const QString &folder)
{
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

void renameOnDisk(const QString &from, const QString &to)
{
    if (!FileManager::pathTaken(from)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot rename %1: no such file or folder").arg(from));
    }
    // The system call would silently replace an existing file at the target.
    if (FileManager::pathTaken(to)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot rename %1 to %2: the target already exists").arg(from, to));
    }
    std::error_code error;
    std::filesystem::rename(toFsPath(from), toFsPath(to), error);
    if (error) {
        throw Exception(ErrorKind::FileSystem, 
            QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, QString::fromStdString(error.message())));
    }
}

} // namespace

FileManager &FileManager::instance()
{
    static FileManager manager;
    return manager;
}

QCoro::Task<void> FileManager::initialize()
{
    if (m_initialized) {
        co_return;
    }
    // Storage permission is a mobile notion: on the desktop the request always succeeds, so
    // there is nothing to ask before touching the documents folder.
    co_await openOrCreateAppFolder();
    m_initialized = true;
}

QCoro::Task<QString> FileManager::openOrCreateAppFolder()
{
    const QString documents = quillbay::documentsFolder();
    if (documents.isEmpty()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("The documents folder could not be found"));
    }
    const QString workspaces = Paths::join(documents, workspacesFolderName);
    // The getting-started workspace is unpacked only in the run that creates the folder, so a
    // user who deleted it does not get it back.
    const bool creating = !QFileInfo(workspaces).isDir();
    if (creating) {
        createFolderWithParents(workspaces);
    }
    m_documentsFolder = documents;
    m_workspacesFolder = workspaces;
    if (creating) {
        co_await createGettingStartedWorkspace(workspaces);
    }
    fillWorkspaces();
    co_return workspaces;
}

QCoro::Task<void> FileManager::createGettingStartedWorkspace(const QString &folder)
{
    const QString target = folder;
    QByteArray archive;
    try {
        archive = GettingStartedArchive::bundledArchive();
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error extracting Getting Started workspace: %1").arg(errorText(error)));
        co_return;
    }
    co_await GettingStartedArchive::unpackGettingStartedWorkspace(archive, target);
}

void FileManager::fillWorkspaces()
{
    const QString workspaces = getWorkSpaceRootPath();
    if (!QFileInfo(workspaces).isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list %1: the folder does not exist").arg(workspaces));
    }
    QStringList folders;
    QStringList names;
    // Without QDir::System: with it, a Dirs filter also lets through dangling links, pipes and
    // sockets, which are not folders and must not become workspaces.
    QDirIterator entries(workspaces, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        folders << Paths::join(workspaces, name);
        names << name;
    }
    m_localWorkspaceFolders = folders;
    m_localWorkspaceNames = names;
}

QCoro::Task<void> FileManager::openAppFolder()
{
    if (!m_initialized) {
        co_await initialize();
    }
    fillWorkspaces();
    Q_EMIT workspacesRefreshed();
}

QString FileManager::getWorkSpaceRootPath() const
{
    if (m_documentsFolder.isEmpty()) {
        throw Exception(ErrorKind::Internal, QStringLiteral("The file manager is not initialized"));
    }
    return Paths::join(m_documentsFolder, workspacesFolderName);
}

bool FileManager::pathTaken(const QString &path)
{
    // A dangling link is "nothing" to QFileInfo::exists, yet it occupies the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString FileManager::getConfigFolder(const QString &folder) const
{
    const QString config = Paths::join(folder, QStringLiteral(".config"));
    return QFileInfo(folder).isDir() && QFileInfo(config).isDir() ? config : QString();
}

QStringList FileManager::getFilesWithin(const QString &folder) const
{
    return directEntries(folder, QDir::Files);
}

QStringList FileManager::getAllWithin(const QString &folder) const
{
    // System adds what is neither file nor folder: dangling links, sockets, pipes.
    return directEntries(folder, QDir::AllEntries | QDir::System);
}

QCoro::Task<qint64> FileManager::getFolderSize(const QString &folder) const
{
    const QString path = folder;
    try {
        const auto measure = [path] { return folderSizeBlocking(path); };
        co_return co_await runInBackground(measure);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error calculating folder size for %1: %2").arg(path, errorText(error)));
    }
    co_return 0;
}

void FileManager::addNewWorkspaceFolder(const QString &name)
{
    Paths::requirePlainName(name);
    const QString workspaces = getWorkSpaceRootPath();
    createFolderWithParents(workspaces);
    const QString folder = Paths::join(workspaces, name);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1").arg(folder));
    }
}

void FileManager::addNewFolderWithin(const QString &folder, const QString &name)
{
    Paths::requirePlainName(name);
    const QString path = Paths::join(folder, name);
    if (QFileInfo(path).isDir()) {
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1: the parent folder does not exist").arg(path));
    }
    if (!QDir().mkdir(path)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1").arg(path));
    }
}

void FileManager::addNewfileWithin(const QString &folder, const QString &name)
{
    Paths::requirePlainName(name);
    const QString path = Paths::join(folder, name);
    if (QFileInfo(path).isFile()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create file %1: %2").arg(path, file.errorString()));
    }
}

QCoro::Task<void> FileManager::saveFile(const QString &file, const QString &text)
{
    writeFileAtomically(file, text.toUtf8());
    co_return;
}

QString FileManager::renameFileEntity(const QString &entity, const QString &name)
{
    Paths::requirePlainName(name);
    const QString renamed = Paths::join(Paths::parentOf(entity), name);
    if (renamed == entity) {
        return entity;
    }
    renameOnDisk(entity, renamed);
    return renamed;
}

QString FileManager::moveFileEntity(const QString &entity, const QString &newPath)
{
    if (newPath == entity) {
        return entity;
    }
    renameOnDisk(entity, newPath);
    return newPath;
}

void FileManager::deleteFileSynced(const QString &entity, const QString &workspace, const QString &path)
{
    // `workspace` and `path` name the change for the sync server, which is not mirrored yet.
    Q_UNUSED(workspace)
    Q_UNUSED(path)
    const QFileInfo info(entity);
    if (!info.exists() && !info.isSymLink()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1: no such file or folder").arg(entity));
    }
    // A link is removed itself; following it would empty the folder it points to.
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir(entity).removeRecursively()) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete folder %1").arg(entity));
        }
        return;
    }
    QFile file(entity);
    if (!file.remove()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1: %2").arg(entity, file.errorString()));
    }
}

bool FileManager::hasSpecialCharacters(const QString &name)
{
    static const QRegularExpression special(QStringLiteral("[^A-Za-z0-9_\\-\\. ]"));
    return special.match(name).hasMatch();
}

void FileManager::showSnackBar(const QString &message, bool isError)
{
    if (!navigatorKey().showMessage(message, isError)) {
        Console::log(QStringLiteral("SnackBar: %1").arg(message));
    }
}

} // namespace quillbay
