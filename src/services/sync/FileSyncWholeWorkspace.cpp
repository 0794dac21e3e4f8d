// Whole workspaces: downloaded entry by entry, uploaded as one ZIP with the large files apart.

#include "services/sync/FileSyncService.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/sync/SyncHttpClient.h"
#include "services/sync/SyncPaths.h"
#include "services/sync/TransferSize.h"
#include "utils/TimeFormat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QUrl>

#include <memory>

namespace quillbay {

namespace {

/** Removes the ZIP's temporary folder when the upload attempt ends, however it ends. */
class ZipRemoval
{
public:
    explicit ZipRemoval(WorkspaceZip zip)
        : m_zip(std::move(zip))
    {
    }
    ~ZipRemoval() { WorkspaceZips::remove(m_zip); }
    ZipRemoval(const ZipRemoval &) = delete;
    ZipRemoval &operator=(const ZipRemoval &) = delete;

private:
    WorkspaceZip m_zip;
};

/** The form of the ZIP upload: one file part, read from disk as it is sent. */
QHttpMultiPart *zipForm(const QString &zipFile, const QString &workspaceName)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto *file = new QFile(zipFile, form.get());
    openRegularFileForReading(*file, zipFile);
    QString fileName = workspaceName + QStringLiteral(".zip");
    // The name travels in quotes; a quote or a line break in it would end the header early.
    fileName.replace(QLatin1Char('"'), QStringLiteral("%22"))
        .replace(QLatin1Char('\r'), QStringLiteral("%0D"))
        .replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"");
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setBodyDevice(file);
    form->append(part);
    return form.release();
}

// Blocking: compares two files block by block.
bool sameBytes(const QString &first, const QString &second)
{
    QFile a;
    QFile b;
    openRegularFileForReading(a, first);
    openRegularFileForReading(b, second);
    if (a.size() != b.size()) {
        return false;
    }
    constexpr qint64 block = 1 << 20;
    while (!a.atEnd()) {
        if (a.read(block) != b.read(block)) {
            return false;
        }
    }
    return true;
}

} // namespace

QCoro::Task<void> FileSyncService::_downloadWorkspaceFile(QString workspaceName, QString localPath, ListingEntry entry)
{
    const QString shown = _normalizePathFromServer(entry.path);
    // The server's copy takes the file's name, but local bytes that may differ from it (another
    // time than the server lists) are first kept beside it: a download never destroys changes
    // that were not synchronised yet. The copy goes again when the bytes prove equal.
    QString keptAs;
    if (isRegularFile(localPath) && TimeFormat::listingTime(QFileInfo(localPath).lastModified()) != entry.modified) {
        keptAs = Paths::join(
            Paths::parentOf(localPath), SyncPaths::conflictCopyName(Paths::lastSegment(localPath), QDateTime::currentDateTime()));
        if (pathTaken(keptAs) || !QFile::rename(localPath, keptAs)) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot keep the local copy as %1, so it stays as it is").arg(keptAs));
        }
    }
    std::exception_ptr failure;
    try {
        const qint64 size = entry.size.value_or(0);
        if (TransferSize::goesOverWebSocket(size)) {
            Console::log(QStringLiteral("File %1 is %2 MB, using WebSocket for download")
                             .arg(shown, TransferSize::mebibytes(size)));
            co_await _downloadFileWithWebSocket(workspaceName, shown, localPath, entry.modified);
        } else {
            Console::log(QStringLiteral("Downloading file via HTTP: %1").arg(shown));
            co_await downloadFile(entry.path, workspaceName, entry.modified);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!keptAs.isEmpty() && !pathTaken(localPath)) {
            QFile::rename(keptAs, localPath);
        }
        std::rethrow_exception(failure);
    }
    if (!keptAs.isEmpty()) {
        const auto compare = [keptAs, localPath] { return sameBytes(keptAs, localPath); };
        if (co_await runInBackground(compare)) {
            QFile::remove(keptAs);
        } else {
            Console::log(QStringLiteral("Kept the local changes of %1 as %2; the server's copy takes its name")
                             .arg(shown, Paths::lastSegment(keptAs)));
            _noteConflictCopy(workspaceName, keptAs);
        }
    }
}

QCoro::Task<void> FileSyncService::downloadWorkspace(QString workspaceName)
{
    bool recordHeld = false;
    try {
        _getHttpConfig();
        // The name may come from the server's list of workspaces: it must name one folder
        // directly inside the workspaces folder, not the application's own settings folder, and
        // one that is then found as that workspace.
        Paths::requirePlainName(workspaceName);
        if (workspaceName == QLatin1String(".config")) {
            throw Exception(
                ErrorKind::InvalidInput, QStringLiteral("%1 cannot be a workspace folder").arg(workspaceName));
        }
        const QString target = Paths::join(FileManager::instance().getWorkSpaceRootPath(), workspaceName);
        createFolderWithParents(target);
        if (getWorkspaceDirectory(workspaceName) != target) {
            throw Exception(
                ErrorKind::InvalidInput, QStringLiteral("%1 cannot be a workspace folder").arg(workspaceName));
        }

        const std::optional<QString> serverText = co_await getServerWorkspaceHash(workspaceName);
        if (!serverText) {
            throw Exception(ErrorKind::ServerAnswer,
                QStringLiteral("The server has no listing for the workspace %1").arg(workspaceName));
        }
        recordHeld = _holdRecord(workspaceName, target);
        const WorkspaceListing entries = WorkspaceListings::decompressJson(*serverText);
        Console::log(
            QStringLiteral("Found %1 files to download in workspace: %2").arg(entries.size()).arg(workspaceName));

        for (const ListingEntry &entry : entries) {
            const QString shown = _normalizePathFromServer(entry.path);
            try {
                const QString localPath = _confinedLocalPath(target, entry.path);
                if (entry.isDirectory()) {
                    if (!QFileInfo(localPath).isDir()) {
                        createFolderWithParents(localPath);
                        Console::log(QStringLiteral("Created directory: %1").arg(shown));
                    }
                    _recordConfirmed(
                        workspaceName, ConfirmedChange { ConfirmedChange::Kind::FolderCreated, entry.path, {}, {} });
                    continue;
                }
                co_await _downloadWorkspaceFile(workspaceName, localPath, entry);
            } catch (const std::exception &error) {
                _handleError(QStringLiteral("downloading %1").arg(shown), error);
                _noteItemFailure(workspaceName, entry.path, errorText(error));
            }
        }

        if (recordHeld) {
            recordHeld = false;
            _saveRecordInSync(workspaceName);
        }
        co_await FileManager::instance().openAppFolder();
        co_await _generateAndSaveWorkspaceHash(workspaceName);
        Console::log(QStringLiteral("Workspace %1 downloaded successfully").arg(workspaceName));
    } catch (const std::exception &error) {
        // What was confirmed before the failure stays confirmed.
        if (recordHeld) {
            _saveRecordInSync(workspaceName);
        }
        _handleError(QStringLiteral("downloading workspace"), error);
        throw;
    }
}

QCoro::Task<WorkspaceZip> FileSyncService::_createWorkspaceZipWithSizeLimit(
    QString workspaceFolder, QString workspaceName)
{
    const auto work = [workspaceFolder, workspaceName] {
        const WorkspaceListing listing = WorkspaceListings::collect(workspaceFolder, true);
        return WorkspaceZips::build(workspaceFolder, workspaceName, listing);
    };
    const WorkspaceZips::Built built = co_await runInBackground(work);
    for (const QString &line : built.logLines) {
        Console::log(line);
    }
    Console::log(QStringLiteral("Created zip file: %1 (%2 MB)")
                     .arg(built.zip.zipFile, TransferSize::mebibytes(QFileInfo(built.zip.zipFile).size())));
    Console::log(QStringLiteral("Large files to upload separately: %1").arg(built.zip.largeFiles.size()));
    co_return built.zip;
}

QCoro::Task<void> FileSyncService::uploadWorkspaceAsZip(QString workspaceName)
{
    bool recordHeld = false;
    try {
        _getHttpConfig();
        const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        const WorkspaceZip zip = co_await _createWorkspaceZipWithSizeLimit(*folder, workspaceName);
        {
            const ZipRemoval removal(zip);
            HttpBody body;
            body.multipart = zipForm(zip.zipFile, workspaceName);
            const QString path
                = QStringLiteral("/workspaces/") + QString::fromLatin1(QUrl::toPercentEncoding(workspaceName));
            const HttpReply reply = co_await _sendRepositoryRequest("POST", path, body);
            SyncHttp::requireSuccess(reply);
        }
        Console::log(QStringLiteral("Workspace %1 zip uploaded successfully").arg(workspaceName));
        recordHeld = _holdRecord(workspaceName, *folder);
        // The server now holds each zipped file as it was read, under the time it was listed with.
        for (const ListingEntry &entry : zip.zipped) {
            _recordConfirmed(
                workspaceName, ConfirmedChange { ConfirmedChange::Kind::Uploaded, entry.path, {}, entry.modified });
        }
        if (!zip.largeFiles.isEmpty()) {
            Console::log(QStringLiteral("Uploading %1 large files via WebSocket...").arg(zip.largeFiles.size()));
            co_await _uploadLargeFilesViaWebSocket(zip.largeFiles, workspaceName);
        }
        if (recordHeld) {
            recordHeld = false;
            _saveRecordInSync(workspaceName);
        }
        Console::log(QStringLiteral("Workspace %1 uploaded completely").arg(workspaceName));
        co_await updateWorkspaceHash(workspaceName);
    } catch (const std::exception &error) {
        // What was confirmed before the failure stays confirmed.
        if (recordHeld) {
            _saveRecordInSync(workspaceName);
        }
        Console::log(QStringLiteral("Error uploading workspace as zip: %1").arg(errorText(error)));
        throw;
    }
}

} // namespace quillbay
