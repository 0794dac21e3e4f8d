// The transfers over the channel: their turns, the upload's blocks and the waits for the
// server's confirmation. The connection and the server's messages are in WebSocketFileService.cpp.
#include "services/sync/WebSocketFileService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "services/sync/ChannelDownload.h"
#include "services/sync/ChannelPending.h"
#include "services/sync/FileTransferOverlayController.h"
#include "utils/FileUtils.h"
#include "utils/Json.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace quillbay {

using namespace std::chrono_literals;

namespace {

/** The pause after an upload's start message, and after each of its blocks. */
constexpr auto PauseAfterStart = 100ms;
constexpr auto PauseAfterBlock = 10ms;
/**
 * Blocks that the socket has not written yet, beyond which the next block waits: a slow
 * connection must not pile the file up in memory.
 */
constexpr qint64 MaxUnwrittenBytes = 4 * WebSocketFileService::ChunkBytes;

int percentage(qint64 done, qint64 total)
{
    return static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

/** Gives the channel to the next transfer when the current one ends, however it ends. */
class TurnRelease
{
public:
    explicit TurnRelease(std::function<void()> release)
        : m_release(std::move(release))
    {
    }
    ~TurnRelease() { m_release(); }
    TurnRelease(const TurnRelease &) = delete;
    TurnRelease &operator=(const TurnRelease &) = delete;

private:
    std::function<void()> m_release;
};

} // namespace

QCoro::Task<void> WebSocketFileService::waitForTurn()
{
    if (!m_channelBusy) {
        m_channelBusy = true;
        co_return;
    }
    auto turn = std::make_shared<ChannelTurn>();
    m_waitingTurns.push_back(turn);
    if (!turn->isDecided()) {
        co_await qCoro(turn.get(), &ChannelTurn::decided);
    }
    if (turn->failure()) {
        std::rethrow_exception(turn->failure());
    }
}

void WebSocketFileService::releaseTurn()
{
    if (m_waitingTurns.empty()) {
        m_channelBusy = false;
        return;
    }
    // The channel passes straight to the next transfer, which resumes from the event loop rather
    // than inside the end of this one.
    auto next = m_waitingTurns.front();
    m_waitingTurns.pop_front();
    QTimer::singleShot(0, next.get(), [next] { next->grant(); });
}

QCoro::Task<bool> WebSocketFileService::settledWithin(
    std::shared_ptr<PendingTransfer> pending, std::chrono::milliseconds limit)
{
    if (!pending->isSettled() && limit > 0ms) {
        co_await qCoro(pending.get(), &PendingTransfer::settled, limit);
    }
    co_return pending->isSettled();
}

QCoro::Task<WebSocketTransferResult> WebSocketFileService::uploadFile(QString localPath, QString serverPath)
{
    co_await waitForTurn();
    const TurnRelease release([this] { releaseTurn(); });
    co_await openConnection();
    co_return co_await sendFile(localPath, serverPath);
}

QCoro::Task<WebSocketTransferResult> WebSocketFileService::sendFile(QString localPath, QString serverPath)
{
    const QString key = FileUtils::getTransferId(QStringLiteral("upload"), serverPath);
    std::shared_ptr<PendingTransfer> pending;
    bool started = false;
    try {
        if (!isRegularFile(localPath)) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("File does not exist: %1").arg(localPath));
        }
        QFile file;
        openRegularFileForReading(file, localPath);
        const qint64 length = file.size();
        Console::log(QStringLiteral("Starting upload: %1 to %2 (%3)")
                         .arg(localPath, serverPath, FileUtils::formatFileSize(length)));
        Console::log(QStringLiteral("WebSocketFileService: Adding transfer to overlay - %1").arg(key));
        FileTransferOverlayController::addTransfer(serverPath, key, QStringLiteral("upload"), length);

        pending = addPending(key);
        started = true;
        sendJson(dumpJson(Json { { "type", "START_UPLOAD" }, { "path", toStd(serverPath) }, { "totalSize", length },
            { "devicePlatform", "WINDOWS" } }));
        co_await QCoro::sleepFor(PauseAfterStart);

        QByteArray block;
        qint64 sent = 0;
        // Stops early when the request already failed (a cancel, an error, a lost connection):
        // the rest of the file would land in nothing, or in the next connection's first transfer.
        while (!pending->isSettled() && sent < length) {
            // Never past the announced length, even when the file grew meanwhile: the server
            // refuses an upload that sends more than it announced.
            block = file.read(std::min(ChunkBytes, length - sent));
            if (block.isEmpty()) {
                throw Exception(ErrorKind::FileSystem,
                    QStringLiteral("Cannot read %1: it ended after %2 of %3 bytes")
                        .arg(localPath)
                        .arg(sent)
                        .arg(length));
            }
            QPointer<QWebSocket> socket = m_socket;
            if (!socket || !m_connected) {
                throw Exception(ErrorKind::Network, QStringLiteral("WebSocket disconnected"));
            }
            socket->sendBinaryMessage(block);
            sent += block.size();
            const int percent = percentage(sent, length);
            FileTransferOverlayController::updateProgress(sent, key, length);
            Console::log(QStringLiteral("Sent chunk: %1 (%2/%3 total - %4%)")
                             .arg(FileUtils::formatFileSize(block.size()), FileUtils::formatFileSize(sent),
                                 FileUtils::formatFileSize(length))
                             .arg(percent));
            co_await QCoro::sleepFor(PauseAfterBlock);
            while (socket && socket->bytesToWrite() > MaxUnwrittenBytes && !pending->isSettled()) {
                co_await qCoro(socket.data(), &QWebSocket::bytesWritten, 100ms);
            }
        }
        if (sent == length) {
            Console::log(QStringLiteral("File upload completed: %1 sent").arg(FileUtils::formatFileSize(sent)));
        }
        if (!co_await settledWithin(pending, m_timeLimits.uploadConfirmation)) {
            throw Exception(ErrorKind::Network, QStringLiteral("Upload timeout for %1").arg(serverPath));
        }
        WebSocketTransferResult result = pending->take();
        removePending(key, pending);
        co_return result;
    } catch (...) {
        Console::log(QStringLiteral("Error uploading file: %1").arg(errorText(std::current_exception())));
        // Failed here rather than by the server (a file that shrank while it was read, no
        // confirmation in time): the server still waits for the rest of the data and would
        // cancel the next transfer's start. A new connection makes it drop the upload.
        if (started && !pending->isSettled()) {
            dropSocket();
        }
        removePending(key, pending);
        FileTransferOverlayController::removeTransfer(key);
        throw;
    }
}

QCoro::Task<WebSocketTransferResult> WebSocketFileService::downloadFile(QString serverPath, QString targetPath)
{
    co_await waitForTurn();
    const TurnRelease release([this] { releaseTurn(); });
    co_await openConnection();
    co_return co_await receiveFile(serverPath, targetPath);
}

QCoro::Task<WebSocketTransferResult> WebSocketFileService::receiveFile(QString serverPath, QString targetPath)
{
    const QString key = FileUtils::getTransferId(QStringLiteral("download"), serverPath);
    std::shared_ptr<PendingTransfer> pending;
    try {
        Console::log(QStringLiteral("Starting download: %1").arg(serverPath));
        Console::log(QStringLiteral("WebSocketFileService: Adding download transfer to overlay - %1").arg(key));
        FileTransferOverlayController::addTransfer(serverPath, key, QStringLiteral("download"), 0);

        pending = addPending(key, targetPath);
        sendJson(dumpJson(
            Json { { "type", "START_DOWNLOAD" }, { "path", toStd(serverPath) }, { "devicePlatform", "WINDOWS" } }));
        if (!co_await settledWithin(pending, m_timeLimits.download)) {
            throw Exception(ErrorKind::Network, QStringLiteral("Download timeout for %1").arg(serverPath));
        }
        WebSocketTransferResult result = pending->take();
        removePending(key, pending);
        co_return result;
    } catch (...) {
        Console::log(QStringLiteral("Error downloading file: %1").arg(errorText(std::current_exception())));
        removePending(key, pending);
        // Whatever arrived of it is dropped with its temporary file; a frame still on its way
        // finds no open download and is dropped too.
        m_downloads.erase(serverPath);
        FileTransferOverlayController::removeTransfer(key);
        throw;
    }
}

} // namespace quillbay
