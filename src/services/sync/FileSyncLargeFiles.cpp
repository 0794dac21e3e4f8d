// Single files over the WebSocket transfer channel, with their fallback to HTTP.

#include "services/sync/FileSyncService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/sync/TransferSize.h"
#include "services/sync/WebSocketFileService.h"
#include "utils/TimeFormat.h"

#include <QFile>
#include <QFileInfo>

namespace quillbay {

QCoro::Task<void> FileSyncService::uploadFileWithWebSocket(QString localPath, QString workspaceName)
{
    const QString serverPath = _calculateServerPath(localPath, workspaceName);
    QString failure;
    try {
        // Taken before the bytes, as for HTTP: a change made while they travel shows as newer.
        const QString modified = TimeFormat::listingTime(QFileInfo(localPath).lastModified());
        const WebSocketTransferResult result
            = co_await WebSocketFileService::instance().uploadFile(localPath, serverPath);
        if (!result.success) {
            throw Exception(ErrorKind::ServerAnswer, QStringLiteral("WebSocket upload failed: %1").arg(result.message));
        }
        Console::log(QStringLiteral("Uploaded file via WebSocket: %1").arg(serverPath));
        _recordConfirmed(workspaceName,
            ConfirmedChange {
                ConfirmedChange::Kind::Uploaded, serverPath.mid(workspaceName.size() + 1), {}, modified });
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    FileManager::showSnackBar(
        QStringLiteral("WebSocket upload failed for %1, falling back to HTTP: %2").arg(localPath, failure), true);
    co_await uploadFile(localPath, workspaceName);
}

QCoro::Task<void> FileSyncService::uploadBySize(QString localPath, QString workspaceName)
{
    // The length on disk now: a file that is missing goes to the plain upload, which says so.
    if (TransferSize::goesOverWebSocket(QFileInfo(localPath).size())) {
        co_await uploadFileWithWebSocket(localPath, workspaceName);
    } else {
        co_await uploadFile(localPath, workspaceName);
    }
}

QCoro::Task<void> FileSyncService::_downloadFileWithWebSocket(
    QString workspaceName, QString relativePath, QString localPath, QString modified)
{
    const QString serverRelative = _normalizePathForServer(relativePath);
    QString temporary;
    QString failure;
    try {
        const std::optional<QString> folder = _workspaceFolderOf(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        const QString target = _confinedLocalPath(*folder, serverRelative);
        if (!localPath.isEmpty() && localPath != target) {
            throw Exception(ErrorKind::InvalidInput,
                QStringLiteral("Refused a path that leaves the workspace: %1 is not %2")
                    .arg(localPath, serverRelative));
        }
        // The channel fills the temporary file; the real name is taken only once all of it is there.
        temporary = target + QStringLiteral(".download.tmp");
        const QString serverPath = workspaceName + QLatin1Char('/') + serverRelative;
        const WebSocketTransferResult result
            = co_await WebSocketFileService::instance().downloadFile(serverPath, temporary);
        if (!result.success) {
            throw Exception(ErrorKind::ServerAnswer,
                QStringLiteral("WebSocket download failed: %1")
                    .arg(result.message.isEmpty() ? QStringLiteral("Unknown error") : result.message));
        }
        const bool timeSet = _placeDownloaded(temporary, target, modified);
        temporary.clear();
        Console::log(QStringLiteral("Downloaded file via WebSocket: %1").arg(relativePath));
        _recordConfirmed(workspaceName,
            ConfirmedChange { ConfirmedChange::Kind::Downloaded, serverRelative, {}, timeSet ? modified : QString() });
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!temporary.isEmpty()) {
        QFile::remove(temporary);
    }
    Console::log(
        QStringLiteral("WebSocket download failed for %1, falling back to HTTP: %2").arg(relativePath, failure));
    co_await downloadFile(serverRelative, workspaceName, modified);
}

QCoro::Task<void> FileSyncService::_uploadLargeFilesViaWebSocket(
    QList<LargeFileRecord> largeFiles, QString workspaceName)
{
    for (const LargeFileRecord &file : std::as_const(largeFiles)) {
        try {
            _requireConfinedPath(file.path);
            const QString serverPath = workspaceName + QLatin1Char('/') + file.path;
            Console::log(QStringLiteral("Uploading large file via WebSocket: %1 (%2 MB)")
                             .arg(file.path, TransferSize::mebibytes(file.size)));
            const QString modified = TimeFormat::listingTime(QFileInfo(file.localPath).lastModified());
            try {
                const WebSocketTransferResult result
                    = co_await WebSocketFileService::instance().uploadFile(file.localPath, serverPath);
                if (result.success) {
                    Console::log(QStringLiteral("Successfully uploaded large file via WebSocket: %1").arg(file.path));
                    _recordConfirmed(
                        workspaceName, ConfirmedChange { ConfirmedChange::Kind::Uploaded, file.path, {}, modified });
                } else {
                    Console::log(
                        QStringLiteral("WebSocket upload failed for large file %1: %2").arg(file.path, result.message));
                    _noteItemFailure(workspaceName, file.path, result.message);
                }
            } catch (const std::exception &error) {
                Console::log(QStringLiteral("WebSocket error for %1: %2").arg(file.path, errorText(error)));
                _noteItemFailure(workspaceName, file.path, errorText(error));
            }
        } catch (const std::exception &error) {
            Console::log(QStringLiteral("Error uploading large file %1: %2").arg(file.path, errorText(error)));
            _noteItemFailure(workspaceName, file.path, errorText(error));
        }
    }
}

} // namespace quillbay
