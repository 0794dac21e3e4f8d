#include "services/sync/WebSocketFileService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/AppConfigService.h"
#include "services/sync/AuthService.h"
#include "services/sync/ChannelDownload.h"
#include "services/sync/ChannelPending.h"
#include "services/sync/FileTransferOverlayController.h"
#include "services/sync/SyncHttpClient.h"
#include "utils/FileUtils.h"
#include "utils/Json.h"
#include "utils/JsonReader.h"

#include <QCoroWebSocket>
#include <QUrl>
#include <QWebSocket>

#include <cmath>

namespace quillbay {

namespace {

const QString UploadPrefix = QStringLiteral("upload_");
const QString DownloadPrefix = QStringLiteral("download_");

QString size(qint64 bytes)
{
    return FileUtils::formatFileSize(bytes);
}

int percentage(qint64 done, qint64 total)
{
    return static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

/** A whole number member, 0 when absent. */
qint64 integerOr0(const JsonReader &message, const char *key)
{
    return message.contains(key) ? message.integer(key) : 0;
}

/** A text member, `fallback` when absent. */
QString textOr(const JsonReader &message, const char *key, const QString &fallback)
{
    return message.contains(key) ? message.text(key) : fallback;
}

} // namespace

WebSocketFileService::WebSocketFileService() = default;

WebSocketFileService::~WebSocketFileService() = default;

WebSocketFileService &WebSocketFileService::instance()
{
    static WebSocketFileService service;
    return service;
}

QString WebSocketFileService::connectionUrl(const QString &serverUrl, const QString &token)
{
    QString address = serverUrl;
    if (address.startsWith(QLatin1String("http://"))) {
        address.replace(0, 7, QStringLiteral("ws://"));
    } else if (address.startsWith(QLatin1String("https://"))) {
        address.replace(0, 8, QStringLiteral("wss://"));
    }
    return address + QStringLiteral("/ws/file-transfer?token=") + SyncHttp::queryValue(token);
}

QCoro::Task<void> WebSocketFileService::connect()
{
    co_await waitForTurn();
    struct Release
    {
        WebSocketFileService *service;
        ~Release() { service->releaseTurn(); }
    } release { this };
    co_await openConnection();
}

QCoro::Task<void> WebSocketFileService::openConnection()
{
    const AppConfig config = AppConfigService::instance().getConfig();
    // A login to another account or server since the channel opened needs a channel of its
    // own: the old one would carry the files into the old account's repository.
    if (m_connected && config.serverUrl == m_connectionServer && config.token == m_connectionToken) {
        co_return;
    }
    try {
        if (!AuthService::instance().isLoggedIn() || config.serverUrl.isEmpty()) {
            throw Exception(ErrorKind::Authentication, QStringLiteral("Not logged in or no server URL configured"));
        }
        m_connectionServer = config.serverUrl;
        m_connectionToken = config.token;
        const QString url = connectionUrl(config.serverUrl, config.token);
        Console::log(QStringLiteral("Connecting to WebSocket: %1").arg(url.left(url.indexOf(QLatin1Char('?')))));

        dropSocket();
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_socket = socket;
        const std::chrono::milliseconds handshakeLimit { qint64(SyncHttp::requestTimeoutSeconds()) * 1000 };
        // Frames written before the handshake ended would be dropped by the socket, so the
        // first message waits for it.
        const bool opened = co_await qCoro(socket).open(QUrl(url), handshakeLimit);
        if (!opened || m_socket != socket || socket->state() != QAbstractSocket::ConnectedState) {
            // Without an error of its own the socket simply had no answer within the limit.
            const QString reason = !m_socket || m_socket != socket ? QStringLiteral("WebSocket disconnected")
                : socket->error() == QAbstractSocket::UnknownSocketError
                ? QStringLiteral("No answer to the connection request within %1 s").arg(handshakeLimit.count() / 1000)
                : socket->errorString();
            if (m_socket == socket) {
                dropSocket();
            }
            throw Exception(ErrorKind::Network, withoutToken(reason));
        }
        QObject::connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketFileService::_handleMessage);
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, &WebSocketFileService::_handleBinaryMessage);
        // Qt 6.4 names the signal `error`, like the getter; hence the cast.
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) { _handleError(withoutToken(socket->errorString())); });
        QObject::connect(socket, &QWebSocket::disconnected, this, &WebSocketFileService::_handleDisconnect);
        m_connected = true;
        Console::log(QStringLiteral("WebSocket connected successfully"));
    } catch (...) {
        Console::log(QStringLiteral("Failed to connect to WebSocket: %1").arg(errorText(std::current_exception())));
        throw;
    }
}

void WebSocketFileService::dropSocket()
{
    m_connected = false;
    if (QWebSocket *socket = m_socket) {
        m_socket = nullptr;
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
}

QString WebSocketFileService::withoutToken(QString text) const
{
    if (!m_connectionToken.isEmpty()) {
        text.replace(m_connectionToken, QStringLiteral("***"));
        text.replace(SyncHttp::queryValue(m_connectionToken), QStringLiteral("***"));
    }
    return text;
}

void WebSocketFileService::sendJson(const QByteArray &json)
{
    if (m_socket && m_connected) {
        m_socket->sendTextMessage(QString::fromUtf8(json));
    }
}

void WebSocketFileService::_sendTextFrame(const QString &text)
{
    sendJson(text.toUtf8());
}

void WebSocketFileService::_handleMessage(const QString &text)
{
    try {
        const JsonValue parsed = parseJson(text.toUtf8());
        const JsonReader message(parsed, QStringLiteral("WebSocket message"));
        const QString type = message.text("type");
        Console::log(QStringLiteral("Received WebSocket message: %1").arg(type));
        handleTypedMessage(type, message);
    } catch (...) {
        Console::log(QStringLiteral("Error parsing WebSocket message: %1").arg(errorText(std::current_exception())));
    }
}

void WebSocketFileService::handleTypedMessage(const QString &type, const JsonReader &message)
{
    if (type == QLatin1String("connected")) {
        Console::log(QStringLiteral("Connected to file transfer session"));
    } else if (type == QLatin1String("UPLOAD_READY")) {
        const QString path = message.text("path");
        Console::log(
            QStringLiteral("Server ready for upload: %1 (%2)").arg(path, size(integerOr0(message, "totalSize"))));
    } else if (type == QLatin1String("UPLOAD_PROGRESS")) {
        const qint64 received = integerOr0(message, "receivedSize");
        const qint64 total = integerOr0(message, "totalSize");
        const qint64 percent = integerOr0(message, "percentage");
        const QString path = textOr(message, "path", QString());
        Console::log(
            QStringLiteral("Upload progress: %1/%2 bytes (%3%)").arg(size(received), size(total)).arg(percent));
        FileTransferOverlayController::updateProgress(received, UploadPrefix + path, total);
    } else if (type == QLatin1String("UPLOAD_COMPLETE")) {
        const QString path = message.text("path");
        const QString text = textOr(message, "message", QStringLiteral("File upload completed successfully"));
        Console::log(QStringLiteral("Upload complete: %1 - %2").arg(path, text));
        FileTransferOverlayController::removeTransfer(UploadPrefix + path);
        if (const auto pending = takePending(UploadPrefix + path)) {
            pending->deliver(WebSocketTransferResult { true, path, text, std::nullopt });
        }
    } else if (type == QLatin1String("DOWNLOAD_READY")) {
        handleDownloadReady(message.text("path"), integerOr0(message, "totalSize"));
    } else if (type == QLatin1String("DOWNLOAD_PROGRESS")) {
        const qint64 sent = integerOr0(message, "sentSize");
        const qint64 total = integerOr0(message, "totalSize");
        const qint64 percent = integerOr0(message, "percentage");
        const QString id = DownloadPrefix + textOr(message, "path", QString());
        Console::log(QStringLiteral("Download progress: %1/%2 bytes (%3%)").arg(size(sent), size(total)).arg(percent));
        Console::log(QStringLiteral("WebSocketFileService: Updating download progress for %1 - %2/%3 bytes (%4%)")
                         .arg(id, size(sent), size(total))
                         .arg(percent));
        FileTransferOverlayController::updateProgress(sent, id, total);
    } else if (type == QLatin1String("DOWNLOAD_COMPLETE")) {
        handleDownloadComplete(
            message.text("path"), textOr(message, "message", QStringLiteral("File download completed")));
    } else if (type == QLatin1String("TRANSFER_CANCELLED")) {
        handleCancelled(textOr(message, "message", QStringLiteral("File transfer cancelled")));
    } else if (type == QLatin1String("error")) {
        // The server's own words, when it gave them as text, read better than the whole object.
        const JsonValue &object = message.object();
        const auto text = object.find("message");
        _handleError(text != object.end() && text->is_string() ? fromStd(text->get<std::string>())
                                                               : QString::fromUtf8(dumpJson(Json(object))));
    } else {
        Console::log(QStringLiteral("Unknown message type: %1").arg(type));
    }
}

void WebSocketFileService::handleDownloadReady(const QString &path, qint64 totalSize)
{
    const QString id = DownloadPrefix + path;
    Console::log(QStringLiteral("Download ready: %1 (%2)").arg(path, size(totalSize)));
    const auto found
        = std::find_if(m_pending.begin(), m_pending.end(), [&id](const auto &entry) { return entry.first == id; });
    if (found != m_pending.end() && !found->second->isSettled()) {
        if (totalSize < 0) {
            throw Exception(ErrorKind::ServerAnswer, QStringLiteral("Negative size announced for %1").arg(path));
        }
        try {
            m_downloads.erase(path);
            m_downloads.emplace(
                path, std::make_unique<ChannelDownload>(found->second->targetPath(), totalSize, m_memoryDownloadLimit));
        } catch (...) {
            found->second->fail(std::current_exception());
            throw;
        }
    }
    Console::log(QStringLiteral("WebSocketFileService: Updating download transfer with total size - %1 (%2 bytes)")
                     .arg(id)
                     .arg(totalSize));
    FileTransferOverlayController::updateProgress(0, id, totalSize);
}

void WebSocketFileService::_handleBinaryMessage(const QByteArray &data)
{
    Console::log(QStringLiteral("Received binary data: %1 bytes").arg(data.size()));
    const auto open = oldestOpenDownload();
    if (!open) {
        return;
    }
    const QString &path = open->first;
    const auto download = m_downloads.find(path);
    if (download == m_downloads.end()) {
        return;
    }
    ChannelDownload &buffer = *download->second;
    try {
        buffer.append(data);
    } catch (...) {
        Console::log(QStringLiteral("Error receiving download %1: %2").arg(path, errorText(std::current_exception())));
        m_downloads.erase(download);
        open->second->fail(std::current_exception());
        return;
    }
    if (buffer.totalSize() <= 0) {
        return;
    }
    Console::log(QStringLiteral("Added %1 bytes to download buffer for %2 (total: %3/%4 - %5%)")
                     .arg(data.size())
                     .arg(path)
                     .arg(buffer.received())
                     .arg(buffer.totalSize())
                     .arg(percentage(buffer.received(), buffer.totalSize())));
    FileTransferOverlayController::updateProgress(buffer.received(), DownloadPrefix + path, buffer.totalSize());
}

void WebSocketFileService::handleDownloadComplete(const QString &path, const QString &message)
{
    Console::log(QStringLiteral("Download complete: %1 - %2").arg(path, message));
    FileTransferOverlayController::removeTransfer(DownloadPrefix + path);
    const auto pending = takePending(DownloadPrefix + path);
    if (!pending) {
        return;
    }
    const auto found = m_downloads.find(path);
    if (found == m_downloads.end()) {
        pending->fail(std::make_exception_ptr(
            Exception(ErrorKind::ServerAnswer, QStringLiteral("Download buffer not found for %1").arg(path))));
        return;
    }
    const std::unique_ptr<ChannelDownload> download = std::move(found->second);
    m_downloads.erase(found);
    try {
        QByteArray bytes = download->finish(path);
        Console::log(QStringLiteral("Download complete: %1 - %2/%3 bytes")
                         .arg(path)
                         .arg(download->received())
                         .arg(download->totalSize()));
        WebSocketTransferResult result { true, path, message, std::nullopt };
        if (pending->targetPath().isEmpty()) {
            result.fileData = bytes.toBase64();
        }
        pending->deliver(std::move(result));
    } catch (...) {
        pending->fail(std::current_exception());
    }
}

void WebSocketFileService::handleCancelled(const QString &message)
{
    Console::log(QStringLiteral("Transfer cancelled: %1").arg(message));
    FileTransferOverlayController::clearAllTransfers();
    failEverything(std::make_exception_ptr(
        Exception(ErrorKind::ServerAnswer, QStringLiteral("Transfer cancelled: %1").arg(message))));
}

void WebSocketFileService::_handleError(const QString &error)
{
    Console::log(QStringLiteral("WebSocket error: %1").arg(error));
    dropSocket();
    FileTransferOverlayController::clearAllTransfers();
    failEverything(
        std::make_exception_ptr(Exception(ErrorKind::Network, QStringLiteral("WebSocket error: %1").arg(error))));
}

void WebSocketFileService::_handleDisconnect()
{
    Console::log(QStringLiteral("WebSocket disconnected"));
    dropSocket();
    FileTransferOverlayController::clearAllTransfers();
    failEverything(std::make_exception_ptr(Exception(ErrorKind::Network, QStringLiteral("WebSocket disconnected"))));
}

void WebSocketFileService::failEverything(const std::exception_ptr &error)
{
    // Taken out first: a failed request resumes its transfer, which may touch the maps.
    PendingList pending = std::exchange(m_pending, {});
    std::deque<std::shared_ptr<ChannelTurn>> waiting = std::exchange(m_waitingTurns, {});
    m_downloads.clear();
    for (const auto &entry : pending) {
        entry.second->fail(error);
    }
    for (const auto &turn : waiting) {
        turn->fail(error);
    }
}

std::shared_ptr<PendingTransfer> WebSocketFileService::addPending(const QString &key, QString targetPath)
{
    removePending(key, nullptr);
    auto pending = std::make_shared<PendingTransfer>(std::move(targetPath));
    m_pending.emplace_back(key, pending);
    return pending;
}

std::shared_ptr<PendingTransfer> WebSocketFileService::takePending(const QString &key)
{
    const auto found
        = std::find_if(m_pending.begin(), m_pending.end(), [&key](const auto &entry) { return entry.first == key; });
    if (found == m_pending.end()) {
        return nullptr;
    }
    auto pending = found->second;
    m_pending.erase(found);
    return pending;
}

void WebSocketFileService::removePending(const QString &key, const std::shared_ptr<PendingTransfer> &pending)
{
    std::erase_if(
        m_pending, [&](const auto &entry) { return entry.first == key && (!pending || entry.second == pending); });
}

std::optional<std::pair<QString, std::shared_ptr<PendingTransfer>>> WebSocketFileService::oldestOpenDownload() const
{
    for (const auto &[key, pending] : m_pending) {
        if (key.startsWith(DownloadPrefix) && !pending->isSettled()) {
            return std::make_pair(key.mid(DownloadPrefix.size()), pending);
        }
    }
    return std::nullopt;
}

} // namespace quillbay
