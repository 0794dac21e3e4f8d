#include "services/sync/FileSyncService.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/files/WriteOrder.h"
#include "services/sync/SyncPaths.h"
#include "services/sync/TransferSize.h"
#include "utils/TimeFormat.h"

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>

namespace quillbay {

namespace {

/** The entry's time as the local listing writes it; empty when nothing is there. */
QString listingTimeOf(const QString &localPath)
{
    const QFileInfo info(localPath);
    return info.exists() ? TimeFormat::listingTime(info.lastModified()) : QString();
}

/** Gives the file the time of a listing text, so the next listing shows that same text. */
void setModificationTime(const QString &localPath, const QString &modified)
{
    const std::optional<QDateTime> time = TimeFormat::parseIso(modified);
    if (!time) {
        throw Exception(ErrorKind::ServerAnswer, QStringLiteral("Not a time: %1").arg(modified));
    }
    QFile file;
    openRegularFileForReading(file, localPath);
    if (!file.setFileTime(*time, QFileDevice::FileModificationTime)) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot set the time of %1: %2").arg(localPath, file.errorString()));
    }
}

/** The local path of a server entry; throws when the path could leave the workspace. */
QString confinedLocalPath(const QString &workspaceFolder, const QString &relativePath)
{
    if (const QString reason = SyncPaths::refusalOf(relativePath); !reason.isEmpty()) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("Refused server path \"%1\": %2").arg(relativePath, reason));
    }
    const QString localPath = Paths::join(workspaceFolder, SyncPaths::localForm(relativePath));
    if (!SyncPaths::staysInside(workspaceFolder, localPath, true)) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Refused server path \"%1\": a link leads it out of the workspace").arg(relativePath));
    }
    return localPath;
}

/**
 * Moves an entry to the system trash; throws, leaving the entry where it was, when the system
 * has no trash that takes it. Qt 6.4 reports success when it cannot make the trash folder and
 * puts the entry into "files" of the working folder instead: such a move is undone.
 */
void moveToSystemTrash(const QString &localPath)
{
    // Qt makes the trash folder inside the user's data folder but not that folder itself, which
    // a fresh account may lack: without it every deletion would stay in place.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile trashed(localPath);
    if (!trashed.moveToTrash()) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("the system trash did not take it (%1), so it stays in place").arg(trashed.errorString()));
    }
    const QString inTrash = trashed.fileName();
    if (Paths::isAbsolute(inTrash)) {
        return;
    }
    const QString misplaced = QDir::current().absoluteFilePath(inTrash);
    const QString note = QDir::current().absoluteFilePath(
        QStringLiteral("info/") + QFileInfo(misplaced).fileName() + QStringLiteral(".trashinfo"));
    if (!QFile::rename(misplaced, localPath)) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("there is no system trash; it was moved to %1 instead").arg(misplaced));
    }
    QFile::remove(note);
    // The folders Qt made for its misplaced trash; only empty ones go.
    QDir::current().rmdir(QStringLiteral("files"));
    QDir::current().rmdir(QStringLiteral("info"));
    throw Exception(ErrorKind::FileSystem, QStringLiteral("there is no system trash to take it, so it stays in place"));
}

} // namespace

std::optional<QString> FileSyncService::_workspaceFolderOf(const QString &workspaceName)
{
    // A running synchronisation found the folder when it began; finding it again re-reads the
    // workspaces folder, once for every entry sent.
    if (const auto running = m_recordsInSync.constFind(workspaceName); running != m_recordsInSync.cend()) {
        return running->workspaceFolder;
    }
    return getWorkspaceDirectory(workspaceName);
}

QCoro::Task<void> FileSyncService::_uploadItemWithSizeCheck(
    QString workspaceName, QString relativePath, ListingEntry entry)
{
    const QString shown = SyncPaths::localForm(relativePath);
    try {
        const std::optional<QString> folder = _workspaceFolderOf(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        const QString localPath = Paths::join(*folder, shown);
        if (entry.isDirectory()) {
            co_await createDirectory(localPath, workspaceName);
            Console::log(QStringLiteral("Created directory on server: %1").arg(shown));
            co_return;
        }
        const qint64 size = entry.size.value_or(0);
        if (TransferSize::goesOverWebSocket(size)) {
            // Entries of the local listing carry no size, so this is for callers that know it.
            Console::log(QStringLiteral("File %1 is %2 MB, using WebSocket for upload")
                             .arg(shown, TransferSize::mebibytes(size)));
            co_await uploadFileWithWebSocket(localPath, workspaceName);
            co_return;
        }
        // The upload without the hash file's rewrite that a mirrored change makes: the sync
        // rewrites it once at its end, where a rewrite per file would walk the workspace once
        // for every file sent.
        const QString serverPath = _calculateServerPath(localPath, workspaceName);
        co_await _uploadRequest(localPath, workspaceName, serverPath);
        Console::log(QStringLiteral("Uploaded file via HTTP: %1").arg(shown));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error uploading item %1: %2").arg(relativePath, errorText(error)));
        _noteItemFailure(workspaceName, relativePath, errorText(error));
    }
}

QCoro::Task<void> FileSyncService::_downloadItemWithSizeCheck(
    QString workspaceName, QString relativePath, ListingEntry entry)
{
    const QString shown = SyncPaths::localForm(relativePath);
    try {
        const std::optional<QString> folder = _workspaceFolderOf(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        const QString localPath = confinedLocalPath(*folder, relativePath);
        if (entry.isDirectory()) {
            if (!QFileInfo(localPath).isDir()) {
                createFolderWithParents(localPath);
                Console::log(QStringLiteral("Created directory: %1").arg(shown));
            }
            // The folder now exists on both sides.
            _recordConfirmed(
                workspaceName, ConfirmedChange { ConfirmedChange::Kind::FolderCreated, relativePath, {}, {} });
            co_return;
        }
        const qint64 size = entry.size.value_or(0);
        if (TransferSize::goesOverWebSocket(size)) {
            Console::log(QStringLiteral("File %1 is %2 MB, using WebSocket for download")
                             .arg(shown, TransferSize::mebibytes(size)));
            // It confines the path, falls back to HTTP and records the download itself.
            co_await _downloadFileWithWebSocket(workspaceName, shown, localPath, entry.modified);
            co_return;
        }
        co_await downloadFile(relativePath, workspaceName, entry.modified);
        Console::log(QStringLiteral("Downloaded file via HTTP: %1").arg(shown));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error downloading item %1: %2").arg(relativePath, errorText(error)));
        _noteItemFailure(workspaceName, relativePath, errorText(error));
    }
}

QCoro::Task<void> FileSyncService::_downloadVouched(
    QString workspaceName, QString workspaceFolder, ListingEntry entry, std::optional<ListingEntry> expected)
{
    const QString shown = SyncPaths::localForm(entry.path);
    const QString localPath = Paths::join(workspaceFolder, shown);
    if (SyncPaths::refusalOf(entry.path).isEmpty()) {
        // A save still on its way would land over the download, or be what the check must see.
        WriteOrder::shared().landWritesWithin(localPath);
        const bool unchanged
            = expected ? listingTimeOf(localPath) == expected->modified : entry.isDirectory() || !pathTaken(localPath);
        if (!unchanged) {
            Console::log(QStringLiteral("%1 changed here during the sync; it is kept for the next one").arg(shown));
            co_return;
        }
    }
    co_await _downloadItemWithSizeCheck(workspaceName, entry.path, entry);
}

QCoro::Task<void> FileSyncService::_trashDeletedOnServer(
    QString workspaceName, QString workspaceFolder, ListingEntry entry)
{
    const QString shown = SyncPaths::localForm(entry.path);
    try {
        const QString localPath = Paths::join(workspaceFolder, shown);
        if (!SyncPaths::staysInside(workspaceFolder, localPath)) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("it lies outside the workspace"));
        }
        WriteOrder::shared().landWritesWithin(localPath);
        if (!entry.isDirectory() && listingTimeOf(localPath) != entry.modified) {
            Console::log(QStringLiteral("%1 changed here during the sync; it stays and goes to the server next time")
                             .arg(shown));
            co_return;
        }
        // Never deleted for good: a server that lost a file must not take the only copy with it.
        // Where the system has no trash the entry stays in place, and the next sync tries again.
        moveToSystemTrash(localPath);
        Console::log(QStringLiteral("Deleted directory from server: %1").arg(shown));
        if (const auto running = m_recordsInSync.find(workspaceName); running != m_recordsInSync.end()) {
            running->record.removeWithin(entry.path);
            running->confirmed.insert(entry.path);
        }
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error deleting %1 from server: %2").arg(shown, errorText(error)));
        _noteItemFailure(workspaceName, entry.path, errorText(error));
    }
}

QCoro::Task<void> FileSyncService::_resolveBothChanged(
    QString workspaceName, QString workspaceFolder, SyncPlan::Change change, QDateTime syncTime)
{
    const QString path = change.local.path;
    const QString shown = SyncPaths::localForm(path);
    try {
        Console::log(QStringLiteral("Both sides changed %1, comparing contents...").arg(shown));
        const QString localPath = confinedLocalPath(workspaceFolder, path);
        const HttpReply reply = co_await downloadFileEndpoint(workspaceName, path);

        WriteOrder::shared().landWritesWithin(localPath);
        if (listingTimeOf(localPath) != change.local.modified) {
            Console::log(QStringLiteral("%1 changed here during the sync; it is kept for the next one").arg(shown));
            co_return;
        }
        const auto read = [localPath] { return readWholeFile(localPath); };
        const QByteArray localBytes = co_await runInBackground(read);
        if (localBytes == reply.body) {
            setModificationTime(localPath, change.server.modified);
            _recordConfirmed(
                workspaceName, ConfirmedChange { ConfirmedChange::Kind::Downloaded, path, {}, change.server.modified });
            Console::log(
                QStringLiteral("Same content on both sides for %1, only its time was brought into line").arg(shown));
            co_return;
        }

        const QString copyName = SyncPaths::conflictCopyName(Paths::lastSegment(localPath), syncTime);
        const QString copyPath = Paths::join(Paths::parentOf(localPath), copyName);
        if (pathTaken(copyPath)) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("%1 exists already; both copies stay as they are").arg(copyName));
        }
        if (!QFile::rename(localPath, copyPath)) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot keep the local copy as %1").arg(copyName));
        }
        try {
            writeFileAtomically(localPath, reply.body);
            setModificationTime(localPath, change.server.modified);
        } catch (...) {
            // The local bytes go back to their name rather than sit in a copy beside nothing.
            QFile::remove(localPath);
            QFile::rename(copyPath, localPath);
            throw;
        }
        _recordConfirmed(
            workspaceName, ConfirmedChange { ConfirmedChange::Kind::Downloaded, path, {}, change.server.modified });
        Console::log(QStringLiteral("Kept the local changes of %1 as %2; the server's copy takes its name")
                         .arg(shown, copyName));
        _noteConflictCopy(workspaceName, copyPath);

        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString copyRelative = slash < 0 ? copyName : path.left(slash + 1) + copyName;
        const ListingEntry copyEntry { copyRelative, QStringLiteral("file"), listingTimeOf(copyPath),
            localBytes.size() };
        co_await _uploadItemWithSizeCheck(workspaceName, copyRelative, copyEntry);
    } catch (const std::exception &error) {
        Console::log(
            QStringLiteral("Error resolving the changes of %1 on both sides: %2").arg(shown, errorText(error)));
        _noteItemFailure(workspaceName, path, errorText(error));
    }
}

} // namespace quillbay
