#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace quillbay {

class ChannelDownload;
class ChannelTurn;
class JsonReader;
class PendingTransfer;

/** What a transfer over the channel gives its caller when the server confirmed it. */
struct WebSocketTransferResult
{
    bool success = true;
    /** The server path named by the server's complete message. */
    QString path;
    /** The server's message, or "File upload completed successfully" / "File download completed". */
    QString message;
    /** A download without a target file: the received bytes in base64 (standard alphabet). */
    std::optional<QByteArray> fileData;
};

/**
 * The WebSocket transfer channel to the sync server, for files too large for one HTTP request.
 * One instance per process; the connection is opened by the first transfer and kept.
 *
 * An upload is a start message followed by the file's bytes in binary frames of 65,536 bytes,
 * read from the file block by block; the server confirms it with "UPLOAD_COMPLETE". A download
 * is a start message answered by "DOWNLOAD_READY", binary frames and "DOWNLOAD_COMPLETE".
 * Binary frames carry no transfer id, and the server cancels both uploads when a second start
 * arrives while the first still waits for data, so transfers take turns: each waits until the
 * one before it was confirmed or failed. A connection failure, the server's "error" message or
 * its "TRANSFER_CANCELLED" fails the transfer under way and every one still waiting its turn.
 *
 * Every transfer is reported to `FileTransferOverlayController`. The token travels only in the
 * connection's query and never reaches the console.
 */
class WebSocketFileService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 ChunkBytes = 65536;
    /** Downloads up to this size may be collected in memory; larger ones go to a file at once. */
    static constexpr qint64 DefaultMemoryDownloadLimit = qint64(64) * 1024 * 1024;

    /** How long the channel waits for the server; tests shorten them. */
    struct TimeLimits
    {
        /** After the last block of an upload, for its "UPLOAD_COMPLETE". */
        std::chrono::milliseconds uploadConfirmation { 60000 };
        /** From a download's request to its "DOWNLOAD_COMPLETE". */
        std::chrono::milliseconds download { 30000 };
    };

    static WebSocketFileService &instance();

    /**
     * Opens the connection unless it is open, and waits for the server's handshake (within the
     * request time limit: frames sent before it would be lost). Throws "Not logged in or no
     * server URL configured" without a login or server address, or the handshake's failure.
     */
    QCoro::Task<void> connect();
    bool isConnected() const { return m_connected; }

    /** Sends the file to `serverPath` ("{workspace}/{relative}"); throws unless the server confirms. */
    QCoro::Task<WebSocketTransferResult> uploadFile(QString localPath, QString serverPath);

    /**
     * Fetches a file. With a `targetPath` the file is written there (parent folders created),
     * replacing what was there only once all of it arrived: a download larger than the memory
     * limit is written to "{target}.download.tmp" as its frames arrive and renamed into place,
     * a smaller one is written from memory. Without a target the bytes come back in `fileData`.
     * Throws on every failure, and then leaves no file behind.
     */
    QCoro::Task<WebSocketTransferResult> downloadFile(QString serverPath, QString targetPath = {});

    qint64 memoryDownloadLimit() const { return m_memoryDownloadLimit; }
    void setMemoryDownloadLimit(qint64 bytes) { m_memoryDownloadLimit = bytes; }
    TimeLimits timeLimits() const { return m_timeLimits; }
    void setTimeLimits(TimeLimits limits) { m_timeLimits = limits; }

    /**
     * The channel's address for a server address: a leading "http://" becomes "ws://" and
     * "https://" becomes "wss://" (an address without either is used as it is), followed by
     * "/ws/file-transfer?token={token}" with the token percent-encoded.
     */
    static QString connectionUrl(const QString &serverUrl, const QString &token);

    // The connection's handlers; public so that frames a server would rarely send can be fed
    // to them directly.

    /** One text frame: a JSON object with a text "type". Anything else is logged and ignored. */
    void _handleMessage(const QString &text);
    /** One binary frame: data of the oldest open download, else dropped. */
    void _handleBinaryMessage(const QByteArray &data);
    void _handleError(const QString &error);
    void _handleDisconnect();
    /** Sends a text frame exactly as given on the open channel (no-op when not connected). */
    void _sendTextFrame(const QString &text);

private:
    WebSocketFileService();
    ~WebSocketFileService() override;

    using PendingList = std::vector<std::pair<QString, std::shared_ptr<PendingTransfer>>>;

    QCoro::Task<void> openConnection();
    /** Waits until no other transfer uses the channel; throws when the channel failed meanwhile. */
    QCoro::Task<void> waitForTurn();
    void releaseTurn();

    QCoro::Task<WebSocketTransferResult> sendFile(QString localPath, QString serverPath);
    QCoro::Task<WebSocketTransferResult> receiveFile(QString serverPath, QString targetPath);
    /** Waits for the request to settle within `limit`; none when the time ran out. */
    static QCoro::Task<bool> settledWithin(std::shared_ptr<PendingTransfer> pending, std::chrono::milliseconds limit);

    std::shared_ptr<PendingTransfer> addPending(const QString &key, QString targetPath = {});
    std::shared_ptr<PendingTransfer> takePending(const QString &key);
    /** Removes the entry only while it is still this request's (a later one may have replaced it). */
    void removePending(const QString &key, const std::shared_ptr<PendingTransfer> &pending);
    /** The oldest unsettled download: its server path and request. */
    std::optional<std::pair<QString, std::shared_ptr<PendingTransfer>>> oldestOpenDownload() const;

    void handleTypedMessage(const QString &type, const JsonReader &message);
    void handleDownloadReady(const QString &path, qint64 totalSize);
    void handleDownloadComplete(const QString &path, const QString &message);
    void handleCancelled(const QString &message);
    /** Fails every request and waiting transfer with the error, and forgets all downloads. */
    void failEverything(const std::exception_ptr &error);
    /** Lets go of the socket (closing it) and marks the channel not connected. */
    void dropSocket();
    void sendJson(const QByteArray &json);
    /** The text with the token replaced, for messages that could quote the connection's address. */
    QString withoutToken(QString text) const;

    QPointer<QWebSocket> m_socket;
    bool m_connected = false;
    QString m_connectionServer;
    QString m_connectionToken;
    PendingList m_pending;
    std::map<QString, std::unique_ptr<ChannelDownload>> m_downloads;
    bool m_channelBusy = false;
    std::deque<std::shared_ptr<ChannelTurn>> m_waitingTurns;
    qint64 m_memoryDownloadLimit = DefaultMemoryDownloadLimit;
    TimeLimits m_timeLimits;
};

} // namespace quillbay
