#include "services/sync/FileSyncService.h"

#include "platform/Console.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"
#include "services/sync/SyncHttpClient.h"

#include <QDir>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>

#include <functional>
#include <memory>

namespace quillbay {

FileSyncService &FileSyncService::instance()
{
    static FileSyncService service;
    return service;
}

FileSyncService::FileSyncService() = default;

QCoro::Task<void> FileSyncService::initialize()
{
    co_await FileManager::instance().initialize();
}

QNetworkAccessManager *FileSyncService::network()
{
    if (m_network == nullptr) {
        m_network = new QNetworkAccessManager(this);
    }
    return m_network;
}

namespace {

/** The workspace folder without re-reading the workspace list: the app's own, else the first
 *  imported folder of that name. */
std::optional<QString> findWorkspaceFolder(const QString &workspaceName)
{
    FileManager &files = FileManager::instance();
    if (files.localWorkspaceNames().contains(workspaceName)) {
        return Paths::join(files.getWorkSpaceRootPath(), workspaceName);
    }
    for (const QString &path : AppConfigService::instance().getImportedWorkspacePaths()) {
        if (Paths::lastSegment(path) == workspaceName) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> FileSyncService::getWorkspaceDirectory(const QString &workspaceName)
{
    FileManager::instance().fillWorkspaces();
    return findWorkspaceFolder(workspaceName);
}

QString FileSyncService::_getRelativePath(const QString &localPath, const QString &workspaceName)
{
    try {
        const std::optional<QString> folder = findWorkspaceFolder(workspaceName);
        // Inside the folder, not merely starting with its text: "Notes2/a.md" is not in "Notes".
        if (folder && localPath.size() > folder->size() + 1 && Paths::isSameOrInside(localPath, *folder)) {
            return localPath.mid(folder->size() + 1);
        }
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error getting relative path: %1").arg(errorText(error)));
    }
    return Paths::lastSegment(localPath);
}

QString FileSyncService::_calculateServerPath(const QString &localPath, const QString &workspaceName)
{
    return workspaceName + QLatin1Char('/') + _normalizePathForServer(_getRelativePath(localPath, workspaceName));
}

QString FileSyncService::_normalizePathForServer(const QString &path)
{
    // Only the platform's separator: on Linux a backslash is part of a name.
    return QDir::fromNativeSeparators(path).replace(Paths::separator(), QStringLiteral("/"));
}

QString FileSyncService::_normalizePathFromServer(const QString &path)
{
    QString native = path;
    return native.replace(QLatin1Char('/'), Paths::separator());
}

HttpConfig FileSyncService::_getHttpConfig()
{
    const AppConfig config = AppConfigService::instance().getConfig();
    if (!AuthService::instance().isLoggedIn() || config.repoId.isEmpty()) {
        throw Exception(ErrorKind::Authentication, QStringLiteral("Not logged in or no repository name"));
    }
    // The token sent is the stored one; being logged in is the login service's.
    return HttpConfig { config.serverUrl, config.token, config.repoId };
}

QCoro::Task<HttpReply> FileSyncService::_buildHttpRequest(
    QByteArray method, QString pathAndQuery, QString description, HttpBody body)
{
    // Not a coroutine itself: the task it makes holds copies of what it needs.
    const std::function<QCoro::Task<HttpReply>()> send
        = [this, method, pathAndQuery, body] { return _sendRepositoryRequest(method, pathAndQuery, body); };
    co_return co_await _executeHttpRequest(send, description);
}

QCoro::Task<HttpReply> FileSyncService::_sendRepositoryRequest(QByteArray method, QString pathAndQuery, HttpBody body)
{
    // Taken over at once, so that an early failure still deletes it.
    std::unique_ptr<QHttpMultiPart> multipart(body.multipart);
    const HttpConfig config = _getHttpConfig();
    HttpRequestSpec request;
    request.method = method;
    request.url = config.serverUrl + QStringLiteral("/api/") + config.repositoryId + pathAndQuery;
    request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + config.token.toUtf8()));
    for (const auto &header : std::as_const(body.headers)) {
        // An extra header of the same name replaces the default one.
        request.headers.removeIf([&header](const QPair<QByteArray, QByteArray> &present) {
            return present.first.compare(header.first, Qt::CaseInsensitive) == 0;
        });
        request.headers.append(header);
    }
    request.body = body.bytes;
    request.multipart = multipart.release();
    co_return co_await SyncHttp::send(network(), request);
}

QCoro::Task<HttpReply> FileSyncService::_executeHttpRequest(
    std::function<QCoro::Task<HttpReply>()> send, QString description)
{
    try {
        const HttpReply reply = co_await send();
        SyncHttp::requireSuccess(reply);
        co_return reply;
    } catch (const std::exception &error) {
        _handleError(description, error);
        throw;
    }
}

QCoro::Task<void> FileSyncService::_executeWithHashUpdate(
    std::function<QCoro::Task<void>()> operation, QString workspaceName, QString description)
{
    try {
        co_await operation();
        co_await updateWorkspaceHash(workspaceName);
    } catch (const std::exception &error) {
        _handleError(description, error);
        throw;
    }
}

void FileSyncService::_handleError(const QString &description, const std::exception &error)
{
    Console::log(QStringLiteral("Error in %1: %2").arg(description, errorText(error)));
}

} // namespace quillbay
