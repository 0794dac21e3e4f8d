#include "services/sync/FileSyncService.h"

#include "platform/Console.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/sync/AuthService.h"
#include "services/sync/SyncHttpClient.h"
#include "utils/JsonReader.h"
#include "utils/TimeFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

#include <filesystem>
#include <functional>
#include <system_error>

namespace quillbay {

namespace {

QString q(const QString &value)
{
    return SyncHttp::queryValue(value);
}

QString deviceQuery()
{
    return QStringLiteral("&device=") + q(QLatin1String(SyncHttp::DeviceName));
}

/**
 * Refuses a relative path with "/" that could name something outside the workspace folder, or
 * something other than the path it seems to be: empty, absolute, a ".." or "." part, an empty part,
 * a backslash (a separator on some systems), NUL, and on Windows a drive or stream colon.
 */
void requireInsideWorkspace(const QString &relativePath)
{
    bool refused = relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/'))
        || relativePath.contains(QLatin1Char('\\')) || relativePath.contains(QChar(u'\0'));
#ifdef Q_OS_WIN
    refused = refused || relativePath.contains(QLatin1Char(':'));
#endif
    for (const QString &part : relativePath.split(QLatin1Char('/'))) {
        refused = refused || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    }
    if (refused) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Refused a path that leaves the workspace: %1")
                .arg(QString(relativePath).replace(QChar(u'\0'), QStringLiteral("\\0"))));
    }
}

/**
 * Refuses a target whose folder, followed through links, lies outside the workspace folder: a
 * link inside the workspace must not carry a download elsewhere. Checked on the nearest folder
 * that exists, before any missing one is created.
 */
void requireFolderInsideWorkspace(const QString &workspaceFolder, const QString &target)
{
    QString existing = Paths::parentOf(target);
    while (!existing.isEmpty() && !QFileInfo::exists(existing) && Paths::isSameOrInside(existing, workspaceFolder)) {
        existing = Paths::parentOf(existing);
    }
    const QString root = QFileInfo(workspaceFolder).canonicalFilePath();
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty() || !Paths::isSameOrInside(real, root)) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("Refused a path that leaves the workspace: %1").arg(target));
    }
}

std::filesystem::path fileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

/** Puts the finished temporary file in the target's place, replacing what was there, in one step. */
void renameIntoPlace(const QString &temporary, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(fileSystemPath(temporary), fileSystemPath(target), error);
    if (error) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot write %1: %2").arg(target, QString::fromLocal8Bit(error.message())));
    }
}

/** Writes the bytes into the temporary file with the given modification time (when valid). */
void writeTemporary(const QString &temporary, const QByteArray &bytes, const std::optional<QDateTime> &modified)
{
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(temporary, file.errorString()));
    }
    if (modified && !file.setFileTime(*modified, QFileDevice::FileModificationTime)) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot set the modification time of %1: %2").arg(temporary, file.errorString()));
    }
    file.close();
}

} // namespace

QCoro::Task<void> FileSyncService::_confirmedRequest(QByteArray method, QString pathAndQuery, QString description,
    HttpBody body, QString workspaceName, ConfirmedChange change)
{
    co_await _buildHttpRequest(method, pathAndQuery, description, body);
    _recordConfirmed(workspaceName, change);
}

QCoro::Task<void> FileSyncService::_mirroredRequest(QByteArray method, QString pathAndQuery, QString description,
    QString outerDescription, HttpBody body, QString workspaceName, ConfirmedChange change)
{
    // Not a coroutine itself: the task it makes holds copies of what it needs.
    const std::function<QCoro::Task<void>()> request
        = [this, method, pathAndQuery, description, body, workspaceName, change] {
              return _confirmedRequest(method, pathAndQuery, description, body, workspaceName, change);
          };
    co_await _executeWithHashUpdate(request, workspaceName, outerDescription);
}

QCoro::Task<void> FileSyncService::_uploadRequest(QString localPath, QString workspaceName, QString serverPath)
{
    if (!QFileInfo::exists(localPath)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("File does not exist: %1").arg(localPath));
    }
    // The time is taken before the bytes, so a change made while they are sent shows as newer.
    const QString modified = TimeFormat::listingTime(QFileInfo(localPath).lastModified());
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto *file = new QFile(localPath, form.get());
    openRegularFileForReading(*file, localPath);

    QHttpPart pathPart;
    pathPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"path\""));
    pathPart.setBody(serverPath.toUtf8());
    QHttpPart modifiedPart;
    modifiedPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"modified\""));
    modifiedPart.setBody(modified.toUtf8());
    QHttpPart filePart;
    // The name travels as UTF-8 in quotes; a quote or a line break in it would end the header early.
    QString fileName = Paths::lastSegment(localPath);
    fileName.replace(QLatin1Char('"'), QStringLiteral("%22"))
        .replace(QLatin1Char('\r'), QStringLiteral("%0D"))
        .replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    filePart.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"");
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    filePart.setBodyDevice(file);
    form->append(pathPart);
    form->append(modifiedPart);
    form->append(filePart);

    HttpBody body;
    body.multipart = form.release();
    ConfirmedChange change;
    change.kind = ConfirmedChange::Kind::Uploaded;
    change.path = serverPath.mid(workspaceName.size() + 1);
    change.modified = modified;
    const QString query = QStringLiteral("/files?device=") + q(QLatin1String(SyncHttp::DeviceName));
    const QString description = QStringLiteral("upload file %1").arg(localPath);
    co_await _confirmedRequest("POST", query, description, body, workspaceName, change);
}

QCoro::Task<void> FileSyncService::uploadFile(QString localPath, QString workspaceName)
{
    const QString serverPath = _calculateServerPath(localPath, workspaceName);
    const std::function<QCoro::Task<void>()> upload
        = [this, localPath, workspaceName, serverPath] { return _uploadRequest(localPath, workspaceName, serverPath); };
    co_await _executeWithHashUpdate(upload, workspaceName, QStringLiteral("upload file"));
}

QCoro::Task<void> FileSyncService::createDirectory(QString localPath, QString workspaceName)
{
    const QString serverPath = _calculateServerPath(localPath, workspaceName);
    const QString query = QStringLiteral("/folder?folderPath=") + q(serverPath) + deviceQuery();
    HttpBody body;
    body.bytes = "[]";
    body.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    ConfirmedChange change;
    change.kind = ConfirmedChange::Kind::FolderCreated;
    change.path = serverPath.mid(workspaceName.size() + 1);
    const QString description = QStringLiteral("create directory %1").arg(localPath);
    co_await _mirroredRequest(
        "POST", query, description, QStringLiteral("create directory"), body, workspaceName, change);
}

QCoro::Task<void> FileSyncService::renameFile(QString oldLocalPath, QString newLocalPath, QString workspaceName)
{
    const QString oldServerPath = _calculateServerPath(oldLocalPath, workspaceName);
    const QString newServerPath = _calculateServerPath(newLocalPath, workspaceName);
    const QString query = QStringLiteral("/files?oldPath=") + q(oldServerPath) + QStringLiteral("&newPath=")
        + q(newServerPath) + deviceQuery();
    ConfirmedChange change;
    change.kind = ConfirmedChange::Kind::Renamed;
    change.path = oldServerPath.mid(workspaceName.size() + 1);
    change.newPath = newServerPath.mid(workspaceName.size() + 1);
    const QString description = QStringLiteral("rename file from %1 to %2").arg(oldLocalPath, newLocalPath);
    const HttpBody none;
    co_await _mirroredRequest("PUT", query, description, QStringLiteral("rename file"), none, workspaceName, change);
}

QCoro::Task<void> FileSyncService::deleteFile(QString localPath, QString workspaceName)
{
    const QString serverPath = _calculateServerPath(localPath, workspaceName);
    const QString query = QStringLiteral("/files?path=") + q(serverPath) + deviceQuery();
    ConfirmedChange change;
    change.kind = ConfirmedChange::Kind::Deleted;
    change.path = serverPath.mid(workspaceName.size() + 1);
    const QString description = QStringLiteral("delete file %1").arg(localPath);
    const HttpBody none;
    co_await _mirroredRequest("DELETE", query, description, QStringLiteral("delete file"), none, workspaceName, change);
}

QCoro::Task<void> FileSyncService::deleteDirectory(QString localPath, QString workspaceName)
{
    const QString serverPath = _calculateServerPath(localPath, workspaceName);
    const QString query = QStringLiteral("/directories?path=") + q(serverPath) + deviceQuery();
    ConfirmedChange change;
    change.kind = ConfirmedChange::Kind::Deleted;
    change.path = serverPath.mid(workspaceName.size() + 1);
    const QString description = QStringLiteral("delete directory %1").arg(localPath);
    const HttpBody none;
    co_await _mirroredRequest(
        "DELETE", query, description, QStringLiteral("delete directory"), none, workspaceName, change);
}

QCoro::Task<void> FileSyncService::deleteServerWorkspace(QString workspaceName)
{
    const QString query = QStringLiteral("/directories?path=") + q(workspaceName) + deviceQuery();
    const QString description = QStringLiteral("delete directory %1").arg(workspaceName);
    const HttpBody none;
    co_await _buildHttpRequest("DELETE", query, description, none);
}

QCoro::Task<QStringList> FileSyncService::fetchServerWorkspaces()
{
    QStringList names;
    try {
        if (!AuthService::instance().isLoggedIn() || AppConfigService::instance().getConfig().repoId.isEmpty()) {
            co_return names;
        }
        names = co_await listServerWorkspaces();
    } catch (const std::exception &error) {
        _handleError(QStringLiteral("fetching server workspaces"), error);
        co_return QStringList();
    }
    co_return names;
}

QCoro::Task<QStringList> FileSyncService::listServerWorkspaces()
{
    const HttpBody none;
    const HttpReply reply = co_await _buildHttpRequest(
        "GET", QStringLiteral("/workspaces"), QStringLiteral("fetch server workspaces"), none);
    const JsonValue list = parseJson(reply.text().toUtf8());
    if (!list.is_array()) {
        throw Exception(ErrorKind::ServerAnswer,
            QStringLiteral("Invalid workspace list: expected a JSON array, not %1").arg(jsonTypeName(list)));
    }
    QStringList names;
    for (const JsonValue &entry : list) {
        names << JsonReader(entry, QStringLiteral("workspace")).text("name");
    }
    co_return names;
}

QCoro::Task<HttpReply> FileSyncService::downloadFileEndpoint(QString workspaceName, QString relativeServerPath)
{
    const QString query
        = QStringLiteral("/files?path=") + q(workspaceName + QLatin1Char('/') + relativeServerPath) + deviceQuery();
    const QString description = QStringLiteral("download file %1").arg(relativeServerPath);
    const HttpBody none;
    co_return co_await _buildHttpRequest("GET", query, description, none);
}

QCoro::Task<std::optional<QString>> FileSyncService::getServerWorkspaceHash(QString workspaceName)
{
    try {
        const AppConfig config = AppConfigService::instance().getConfig();
        if (!AuthService::instance().isLoggedIn() || config.repoId.isEmpty()) {
            co_return std::nullopt;
        }
        HttpRequestSpec request;
        request.method = "GET";
        request.url = config.serverUrl + QStringLiteral("/api/workspaces/by-name?name=") + q(workspaceName);
        request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + config.token.toUtf8()));
        const HttpReply reply = co_await SyncHttp::send(network(), request);
        SyncHttp::requireSuccess(reply);
        co_return reply.text();
    } catch (const std::exception &error) {
        _handleError(QStringLiteral("getting server workspace hash for %1").arg(workspaceName), error);
    }
    co_return std::nullopt;
}

QCoro::Task<void> FileSyncService::downloadFile(QString relativePath, QString workspaceName, QString modified)
{
    const QString nativePath = _normalizePathFromServer(relativePath);
    QString temporary;
    try {
        requireInsideWorkspace(relativePath);
        if (!AuthService::instance().isLoggedIn() || AppConfigService::instance().getConfig().repoId.isEmpty()) {
            throw Exception(ErrorKind::Authentication, QStringLiteral("Not logged in or no repository name"));
        }
        const HttpReply reply = co_await downloadFileEndpoint(workspaceName, relativePath);
        const std::optional<QString> folder = _workspaceFolderOf(workspaceName);
        if (!folder) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
        }
        const QString target = Paths::join(*folder, nativePath);
        std::optional<QDateTime> time;
        if (!modified.isEmpty()) {
            time = TimeFormat::parseIso(modified);
            if (!time) {
                Console::log(
                    QStringLiteral("Ignoring the modification time %1 of %2: not a time").arg(modified, nativePath));
            }
        }
        requireFolderInsideWorkspace(*folder, target);
        createFolderWithParents(Paths::parentOf(target));
        requireWritableFilePath(target);
        // Beside the target, so the rename stays on one file system; ".tmp" keeps it out of listings.
        temporary = target + QStringLiteral(".download.tmp");
        writeTemporary(temporary, reply.body, time);
        renameIntoPlace(temporary, target);
        temporary.clear();
        Console::log(
            QStringLiteral("Successfully downloaded file: %1 (%2 bytes)").arg(nativePath).arg(reply.body.size()));
        ConfirmedChange change;
        change.kind = ConfirmedChange::Kind::Downloaded;
        change.path = relativePath;
        change.modified = time ? modified : QString();
        _recordConfirmed(workspaceName, change);
    } catch (const std::exception &error) {
        if (!temporary.isEmpty()) {
            QFile::remove(temporary);
        }
        Console::log(QStringLiteral("Error downloading file %1: %2").arg(nativePath, errorText(error)));
        throw;
    }
}

QString FileSyncService::_confinedLocalPath(const QString &workspaceFolder, const QString &relativePath)
{
    requireInsideWorkspace(relativePath);
    const QString target = Paths::join(workspaceFolder, _normalizePathFromServer(relativePath));
    requireFolderInsideWorkspace(workspaceFolder, target);
    return target;
}

void FileSyncService::_requireConfinedPath(const QString &relativePath)
{
    requireInsideWorkspace(relativePath);
}

bool FileSyncService::_placeDownloaded(const QString &temporary, const QString &target, const QString &modified)
{
    std::optional<QDateTime> time;
    if (!modified.isEmpty()) {
        time = TimeFormat::parseIso(modified);
        if (!time) {
            Console::log(QStringLiteral("Ignoring the modification time %1 of %2: not a time").arg(modified, target));
        }
    }
    if (time) {
        QFile file(temporary);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(*time, QFileDevice::FileModificationTime)) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot set the modification time of %1: %2").arg(temporary, file.errorString()));
        }
        file.close();
    }
    requireWritableFilePath(target);
    renameIntoPlace(temporary, target);
    return time.has_value();
}

} // namespace quillbay
