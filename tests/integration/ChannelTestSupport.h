#pragma once

// What the transfer channel's tests share: a layer that records the overlay's events, side-by-
// side transfers, a paused server process, and a fixture with a logged-in channel.

#include "SyncTestEnvironment.h"

#include "platform/Exception.h"
#include "services/sync/FileTransferOverlayController.h"
#include "services/sync/WebSocketFileService.h"

#include <QDir>
#include <QObject>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <signal.h>
#include <vector>

namespace quillbay::test {

struct OverlayEvent
{
    QString kind; ///< "add", "progress", "remove" or "clear"
    QString transferId;
    qint64 bytes = 0;
    qint64 total = 0;
};

/** Stands in for the window's overlay: keeps every event and can act on progress. */
class RecordingLayer : public TransferOverlayLayer
{
public:
    std::vector<OverlayEvent> events;
    /** Called after a progress event is recorded (to break a transfer at a chosen moment). */
    std::function<void(const OverlayEvent &)> onProgress;

    void addTransfer(const QString &, const QString &transferId, const QString &, qint64 totalSize) override
    {
        events.push_back({ QStringLiteral("add"), transferId, 0, totalSize });
    }
    void updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize) override
    {
        events.push_back({ QStringLiteral("progress"), transferId, bytesTransferred, totalSize });
        if (onProgress) {
            // A copy: the handler may replace itself.
            const auto handler = onProgress;
            handler(events.back());
        }
    }
    void removeTransfer(const QString &transferId) override
    {
        events.push_back({ QStringLiteral("remove"), transferId, 0, 0 });
    }
    void clearAllTransfers() override { events.push_back({ QStringLiteral("clear"), {}, 0, 0 }); }

    /**
     * The byte counts reported for one transfer, each once, in increasing order. An upload's
     * come twice: from the client as it sends and from the server as it receives.
     */
    QList<qint64> progressBytes(const QString &transferId) const
    {
        QList<qint64> bytes;
        for (const auto &event : events) {
            if (event.kind == QLatin1String("progress") && event.transferId == transferId
                && !bytes.contains(event.bytes)) {
                bytes.append(event.bytes);
            }
        }
        std::sort(bytes.begin(), bytes.end());
        return bytes;
    }
    bool has(const QString &kind, const QString &transferId = {}) const
    {
        return std::any_of(events.begin(), events.end(),
            [&](const OverlayEvent &event) { return event.kind == kind && event.transferId == transferId; });
    }
};

inline QByteArray patterned(qint64 size, int seed = 0)
{
    QByteArray data(size, '\0');
    for (qint64 i = 0; i < size; ++i) {
        data[i] = static_cast<char>((i * 7 + i / 251 + seed) % 256);
    }
    return data;
}

/** A transfer started without waiting, and how it ended. */
struct Running
{
    bool done = false;
    std::optional<WebSocketTransferResult> result;
    QString failure;
};

inline QCoro::Task<void> runInto(QCoro::Task<WebSocketTransferResult> task, std::shared_ptr<Running> running)
{
    try {
        running->result = co_await std::move(task);
    } catch (...) {
        running->failure = errorMessage(std::current_exception());
    }
    running->done = true;
}

/** Starts transfers side by side and waits for all of them. */
class Transfers
{
public:
    std::shared_ptr<Running> start(QCoro::Task<WebSocketTransferResult> task)
    {
        auto running = std::make_shared<Running>();
        m_tasks.push_back(runInto(std::move(task), running));
        m_running.push_back(running);
        return running;
    }
    bool allDone(int boundMs = 60000) const
    {
        return QTest::qWaitFor(
            [this] { return std::all_of(m_running.begin(), m_running.end(), [](const auto &r) { return r->done; }); },
            boundMs);
    }

private:
    std::vector<QCoro::Task<void>> m_tasks;
    std::vector<std::shared_ptr<Running>> m_running;
};

/** Holds the server process stopped while it lives: it keeps its connections and answers nothing. */
class PausedProcess
{
public:
    explicit PausedProcess(qint64 pid)
        : m_pid(static_cast<pid_t>(pid))
    {
        ::kill(m_pid, SIGSTOP);
    }
    ~PausedProcess() { ::kill(m_pid, SIGCONT); }
    PausedProcess(const PausedProcess &) = delete;
    PausedProcess &operator=(const PausedProcess &) = delete;

private:
    pid_t m_pid;
};

/**
 * The base of the channel's test objects: a server with the account logged in, the synced
 * workspace "W" whose folder holds the local files, and the recording layer registered with the
 * controller. Test objects call `setUpChannel` from initTestCase and `resetChannel` from init.
 */
class ChannelTestBase : public QObject
{
protected:
    SyncTestEnvironment m_env;
    RecordingLayer m_layer;
    QString m_folder;

    bool setUpChannel()
    {
        if (!m_env.start() || !m_env.login()) {
            return false;
        }
        m_folder = m_env.makeSyncedWorkspace(QStringLiteral("W"));
        FileTransferOverlayController::setOverlayState(&m_layer);
        return true;
    }

    void resetChannel()
    {
        m_layer.events.clear();
        m_layer.onProgress = nullptr;
        channel().setMemoryDownloadLimit(WebSocketFileService::DefaultMemoryDownloadLimit);
    }

    static WebSocketFileService &channel() { return WebSocketFileService::instance(); }

    QString writeLocal(const QString &name, const QByteArray &content)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        writeTestFile(path, content);
        return path;
    }

    std::optional<WebSocketTransferResult> upload(const QString &localPath, const QString &serverPath)
    {
        return m_env.await(channel().uploadFile(localPath, serverPath), 60000);
    }
    std::optional<WebSocketTransferResult> download(const QString &serverPath, const QString &target = {})
    {
        return m_env.await(channel().downloadFile(serverPath, target), 60000);
    }

    /** Puts a file on the server over HTTP, so downloads have something the channel did not write. */
    bool putOnServer(ServerHarness &server, const QString &serverPath, const QByteArray &content)
    {
        return server.upload(m_env.session(), serverPath, content).status == 200;
    }

    /** A second server with the same account, logged in; the channel moves to it. */
    std::unique_ptr<ServerHarness> startOtherServer()
    {
        auto server = std::make_unique<ServerHarness>();
        if (server->addUser(m_env.email(), m_env.password()) != 0 || !server->start()
            || !m_env.login(server->baseUrl())) {
            return nullptr;
        }
        return server;
    }

    static QStringList temporaryFilesIn(const QString &folder)
    {
        return QDir(folder).entryList({ QStringLiteral("*.tmp") }, QDir::Files | QDir::Hidden);
    }
};

} // namespace quillbay::test
