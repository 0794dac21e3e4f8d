#include "services/files/WorkspacesFolder.h"

#include "platform/Console.h"
#include "platform/DocumentsFolder.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/GettingStartedArchive.h"

#include <QDirIterator>
#include <QFileInfo>

namespace quillbay {

namespace {

constexpr QLatin1String workspacesFolderName("Quillbay Workspaces");

QCoro::Task<void> unpackGettingStarted(QString folder)
{
    QByteArray archive;
    try {
        archive = GettingStartedArchive::bundledArchive();
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error extracting Getting Started workspace: %1").arg(errorText(error)));
        co_return;
    }
    co_await GettingStartedArchive::unpackGettingStartedWorkspace(archive, folder);
}

} // namespace

QCoro::Task<void> WorkspacesFolder::initialize()
{
    if (m_initialized) {
        co_return;
    }
    // Storage permission is a mobile notion: on the desktop the request always succeeds, so
    // there is nothing to ask before touching the documents folder.
    co_await openOrCreate();
    m_initialized = true;
}

QCoro::Task<QString> WorkspacesFolder::openOrCreate()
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
    if (creating) {
        co_await unpackGettingStarted(workspaces);
    }
    fill();
    co_return workspaces;
}

void WorkspacesFolder::fill()
{
    const QString workspaces = rootPath();
    if (!QFileInfo(workspaces).isDir()) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot list %1: the folder does not exist").arg(workspaces));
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
    m_folders = folders;
    m_names = names;
}

QString WorkspacesFolder::rootPath() const
{
    if (m_documentsFolder.isEmpty()) {
        throw Exception(ErrorKind::Internal, QStringLiteral("The file manager is not initialized"));
    }
    return Paths::join(m_documentsFolder, workspacesFolderName);
}

} // namespace quillbay
