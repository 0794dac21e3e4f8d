#include "FixedAnswerServer.h"
#include "SyncTestEnvironment.h"

#include "platform/Exception.h"
#include "services/AppConfigService.h"
#include "services/sync/FileTransferOverlayController.h"
#include "services/sync/WebSocketFileService.h"
#include "utils/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <signal.h>
#include <vector>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** One overlay event as the layer received it. */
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

QByteArray patterned(qint64 size, int seed = 0)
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

QCoro::Task<void> runInto(QCoro::Task<WebSocketTransferResult> task, std::shared_ptr<Running> running)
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

} // namespace

/** The WebSocket transfer channel of the sync client against the real server. */
class WebSocketTransferTest : public QObject
{
    Q_OBJECT

private:
    SyncTestEnvironment m_env;
    RecordingLayer m_layer;
    QString m_folder;

    WebSocketFileService &channel() { return WebSocketFileService::instance(); }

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
    void putOnServer(ServerHarness &server, const QString &serverPath, const QByteArray &content)
    {
        QCOMPARE(server.upload(m_env.session(), serverPath, content).status, 200);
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

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.start());
        QVERIFY(m_env.login());
        m_folder = m_env.makeSyncedWorkspace(QStringLiteral("W"));
        FileTransferOverlayController::setOverlayState(&m_layer);
    }

    void init()
    {
        m_layer.events.clear();
        m_layer.onProgress = nullptr;
        channel().setMemoryDownloadLimit(WebSocketFileService::DefaultMemoryDownloadLimit);
    }

    void withoutAServerAddressNothingIsSent()
    {
        AppConfig config = AppConfigService::instance().getConfig();
        config.serverUrl.clear();
        AppConfigService::instance().saveConfig(config);
        ConsoleCapture console;
        const QString file = writeLocal(QStringLiteral("early.bin"), "early");
        QVERIFY(!upload(file, QStringLiteral("W/early.bin")));
        QCOMPARE(m_env.lastFailure(), QStringLiteral("Not logged in or no server URL configured"));
        QVERIFY(console.lines().contains(
            QStringLiteral("Failed to connect to WebSocket: Exception: Not logged in or no server URL configured")));
        QVERIFY(m_layer.events.empty());
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("W/early.bin"))));
        QVERIFY(m_env.login());
    }

    void connectionUrl_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << "http://127.0.0.1:8080"
                              << "abc"
                              << "ws://127.0.0.1:8080/ws/file-transfer?token=abc";
        QTest::newRow("https") << "https://sync.example.org"
                               << "abc"
                               << "wss://sync.example.org/ws/file-transfer?token=abc";
        QTest::newRow("no scheme") << "sync.example.org:9000"
                                   << "abc"
                                   << "sync.example.org:9000/ws/file-transfer?token=abc";
        QTest::newRow("token encoded") << "http://h"
                                       << "a+b c/d=&"
                                       << "ws://h/ws/file-transfer?token=a%2Bb%20c%2Fd%3D%26";
        QTest::newRow("only the scheme") << "http://h/http://x"
                                         << "t"
                                         << "ws://h/http://x/ws/file-transfer?token=t";
    }
    void connectionUrl()
    {
        QFETCH(QString, server);
        QFETCH(QString, token);
        QFETCH(QString, url);
        QCOMPARE(WebSocketFileService::connectionUrl(server, token), url);
    }

    void uploadSendsTheFileInBlocks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("progress");
        QTest::addColumn<QStringList>("sentChunks");
        QTest::newRow("three blocks") << qint64(150000) << QList<qint64> { 65536, 131072, 150000 }
                                      << QStringList { QStringLiteral(
                                                           "Sent chunk: 64.0 KB (64.0 KB/146.5 KB total - 44%)"),
                                             QStringLiteral("Sent chunk: 64.0 KB (128.0 KB/146.5 KB total - 87%)"),
                                             QStringLiteral("Sent chunk: 18.5 KB (146.5 KB/146.5 KB total - 100%)") };
        QTest::newRow("exactly one block")
            << qint64(65536) << QList<qint64> { 65536 }
            << QStringList { QStringLiteral("Sent chunk: 64.0 KB (64.0 KB/64.0 KB total - 100%)") };
        QTest::newRow("one byte") << qint64(1) << QList<qint64> { 1 }
                                  << QStringList { QStringLiteral("Sent chunk: 1 B (1 B/1 B total - 100%)") };
        QTest::newRow("empty file") << qint64(0) << QList<qint64> {} << QStringList {};
    }
    void uploadSendsTheFileInBlocks()
    {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, progress);
        QFETCH(QStringList, sentChunks);
        const QString name = QStringLiteral("upload-%1.bin").arg(size);
        const QString serverPath = QStringLiteral("W/") + name;
        const QString id = QStringLiteral("upload_") + serverPath;
        const QByteArray content = patterned(size);
        const QString file = writeLocal(name, content);

        ConsoleCapture console;
        const auto result = upload(file, serverPath);
        QVERIFY2(result, qPrintable(m_env.lastFailure()));
        QVERIFY(result->success);
        QCOMPARE(result->path, serverPath);
        QCOMPARE(result->message, QStringLiteral("File upload completed successfully"));
        QVERIFY(!result->fileData);
        QCOMPARE(readTestFile(m_env.serverPath(serverPath)), content);

        // The server answers each binary frame it receives with its running count: one line per
        // frame, so these are the frames as they arrived.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Upload progress: ")).size(), progress.size());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Sent chunk: ")), sentChunks);
        QCOMPARE(m_layer.progressBytes(id), progress);
        QList<int> percentages;
        for (const auto &event : m_layer.events) {
            if (event.kind == QLatin1String("progress")) {
                QCOMPARE(event.total, size);
            }
        }
        for (const qint64 bytes : progress) {
            percentages.append(
                static_cast<int>(std::lround(static_cast<double>(bytes) * 100.0 / static_cast<double>(size))));
        }
        if (size == 150000) {
            QCOMPARE(percentages, (QList<int> { 44, 87, 100 }));
        }
        QCOMPARE(m_layer.events.front().kind, QStringLiteral("add"));
        QCOMPARE(m_layer.events.front().total, size);
        QVERIFY(m_layer.has(QStringLiteral("remove"), id));
        QVERIFY(console.lines().contains(
            QStringLiteral("File upload completed: %1 sent").arg(FileUtils::formatFileSize(size))));
        QVERIFY(console.lines().contains(
            QStringLiteral("Upload complete: %1 - File upload completed successfully").arg(serverPath)));
    }

    void uploadOfAMissingFileSendsNothing()
    {
        ConsoleCapture console;
        const QString missing = m_folder + QStringLiteral("/missing.bin");
        QVERIFY(!upload(missing, QStringLiteral("W/missing.bin")));
        QCOMPARE(m_env.lastFailure(), QStringLiteral("File does not exist: %1").arg(missing));
        QVERIFY(console.lines().contains(
            QStringLiteral("Error uploading file: Exception: File does not exist: %1").arg(missing)));
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("W/missing.bin"))));
        QVERIFY(console.linesStartingWith(QStringLiteral("Starting upload")).isEmpty());
    }

    void aFileThatShrinksWhileSentFailsAndLeavesTheChannelClean()
    {
        const QString file = writeLocal(QStringLiteral("shrinks.bin"), patterned(150000));
        m_layer.onProgress = [&](const OverlayEvent &event) {
            if (event.transferId == QLatin1String("upload_W/shrinks.bin") && event.bytes > 0) {
                m_layer.onProgress = nullptr;
                QFile::resize(file, 70000);
            }
        };
        QVERIFY(!upload(file, QStringLiteral("W/shrinks.bin")));
        QCOMPARE(m_env.lastFailure(), QStringLiteral("Cannot read %1: it ended after 70000 of 150000 bytes").arg(file));
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("W/shrinks.bin"))));
        // The server let the unfinished upload go: the next start is not taken for a second
        // upload during the first one (which would cancel it).
        const QString next = writeLocal(QStringLiteral("next.bin"), "next");
        QVERIFY2(upload(next, QStringLiteral("W/next.bin")), qPrintable(m_env.lastFailure()));
        QCOMPARE(readTestFile(m_env.serverPath(QStringLiteral("W/next.bin"))), QByteArray("next"));
        QTRY_COMPARE(m_env.server().temporaryFiles(), QStringList());
    }

    void downloadGivesTheServersBytes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("memoryLimit");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("20 MB in memory") << qint64(20000000) << WebSocketFileService::DefaultMemoryDownloadLimit
                                         << true;
        QTest::newRow("20 MB through a temporary file") << qint64(20000000) << qint64(1 << 20) << true;
        QTest::newRow("as base64") << qint64(200000) << WebSocketFileService::DefaultMemoryDownloadLimit << false;
        QTest::newRow("empty file") << qint64(0) << qint64(0) << true;
    }
    void downloadGivesTheServersBytes()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, memoryLimit);
        QFETCH(bool, toFile);
        const QString serverPath = QStringLiteral("W/sub/down-%1.bin")
                                       .arg(QTest::currentDataTag())
                                       .replace(QLatin1Char(' '), QLatin1Char('-'));
        const QByteArray content = patterned(size, 3);
        putOnServer(m_env.server(), serverPath, content);
        channel().setMemoryDownloadLimit(memoryLimit);
        const QString target
            = toFile ? m_folder + QStringLiteral("/deep/") + serverPath.section(QLatin1Char('/'), -1) : QString();
        if (toFile) {
            writeTestFile(target, "the old version");
        }
        // While frames arrive, only the temporary file grows; the old version stays whole.
        bool oldVersionKept = true;
        m_layer.onProgress = [&](const OverlayEvent &event) {
            if (toFile && event.bytes > 0 && event.bytes < size) {
                oldVersionKept = oldVersionKept && readTestFile(target) == "the old version";
            }
        };

        const auto result = download(serverPath, target);
        QVERIFY2(result, qPrintable(m_env.lastFailure()));
        QCOMPARE(result->path, serverPath);
        QCOMPARE(result->message, QStringLiteral("File download completed"));
        if (toFile) {
            QVERIFY(!result->fileData);
            QVERIFY(readTestFile(target) == content);
            QVERIFY(oldVersionKept);
            QCOMPARE(temporaryFilesIn(QFileInfo(target).absolutePath()), QStringList());
        } else {
            QVERIFY(result->fileData);
            QVERIFY(QByteArray::fromBase64(*result->fileData) == content);
        }
        const QString id = QStringLiteral("download_") + serverPath;
        QCOMPARE(m_layer.events.front().kind, QStringLiteral("add"));
        QCOMPARE(m_layer.events.front().total, 0);
        QVERIFY(m_layer.has(QStringLiteral("remove"), id));
        if (size > 0) {
            QCOMPARE(m_layer.progressBytes(id).first(), 0);
            QCOMPARE(m_layer.progressBytes(id).last(), size);
        }
    }

    void transfersTakeTurnsOnTheChannel()
    {
        // The server cancels both uploads when a second starts while the first still waits for
        // data; side by side they must still both arrive whole.
        const QByteArray first = patterned(300000, 1);
        const QByteArray second = patterned(200000, 2);
        const QByteArray third = patterned(100000, 5);
        putOnServer(m_env.server(), QStringLiteral("W/turns-down.bin"), third);
        const QString target = m_folder + QStringLiteral("/turns-down.bin");
        Transfers transfers;
        const auto a = transfers.start(
            channel().uploadFile(writeLocal(QStringLiteral("t1.bin"), first), QStringLiteral("W/t1.bin")));
        const auto b = transfers.start(channel().downloadFile(QStringLiteral("W/turns-down.bin"), target));
        const auto c = transfers.start(
            channel().uploadFile(writeLocal(QStringLiteral("t2.bin"), second), QStringLiteral("W/t2.bin")));
        QVERIFY(transfers.allDone());
        QVERIFY2(a->result && b->result && c->result, qPrintable(a->failure + b->failure + c->failure));
        QVERIFY(readTestFile(m_env.serverPath(QStringLiteral("W/t1.bin"))) == first);
        QVERIFY(readTestFile(m_env.serverPath(QStringLiteral("W/t2.bin"))) == second);
        QVERIFY(readTestFile(target) == third);
        // One after another, in the order asked for.
        QStringList order;
        for (const auto &event : m_layer.events) {
            if (event.kind == QLatin1String("add")) {
                order << event.transferId;
            }
        }
        QCOMPARE(order,
            QStringList({ QStringLiteral("upload_W/t1.bin"), QStringLiteral("download_W/turns-down.bin"),
                QStringLiteral("upload_W/t2.bin") }));
    }

    void cancellationFailsEveryWaitingTransfer()
    {
        const QString big = writeLocal(QStringLiteral("cancelled.bin"), patterned(2000000));
        const QString small = writeLocal(QStringLiteral("waiting.bin"), "waits its turn");
        putOnServer(m_env.server(), QStringLiteral("W/waiting-down.bin"), "never asked for");
        // A second start in the middle of the upload makes the server cancel both.
        m_layer.onProgress = [this](const OverlayEvent &event) {
            if (event.transferId == QLatin1String("upload_W/cancelled.bin") && event.bytes > 0) {
                m_layer.onProgress = nullptr;
                channel()._sendTextFrame(
                    QStringLiteral("{\"type\":\"START_UPLOAD\",\"path\":\"W/"
                                   "intruder.bin\",\"totalSize\":5,\"devicePlatform\":\"WINDOWS\"}"));
            }
        };
        ConsoleCapture console;
        Transfers transfers;
        const auto uploading = transfers.start(channel().uploadFile(big, QStringLiteral("W/cancelled.bin")));
        const auto downloading = transfers.start(channel().downloadFile(
            QStringLiteral("W/waiting-down.bin"), m_folder + QStringLiteral("/waiting-down.bin")));
        const auto waiting = transfers.start(channel().uploadFile(small, QStringLiteral("W/waiting.bin")));
        QVERIFY(transfers.allDone());
        const QString cancelled
            = QStringLiteral("Transfer cancelled: Transfers of W/cancelled.bin and W/intruder.bin cancelled");
        for (const auto &running : { uploading, downloading, waiting }) {
            QVERIFY(!running->result);
            QVERIFY2(running->failure.startsWith(cancelled), qPrintable(running->failure));
        }
        QVERIFY(console.lines().contains(QStringLiteral("FileTransferOverlayController: clearAllTransfers called")));
        QVERIFY(m_layer.has(QStringLiteral("clear")));
        // The upload stopped sending: far fewer blocks than the file has went out.
        QVERIFY(console.linesStartingWith(QStringLiteral("Sent chunk: ")).size() < 31);
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("W/cancelled.bin"))));
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("W/waiting.bin"))));
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/waiting-down.bin")));
        // The channel stays open and serves the next transfer.
        QVERIFY(channel().isConnected());
        QVERIFY(upload(small, QStringLiteral("W/waiting.bin")));
        QCOMPARE(readTestFile(m_env.serverPath(QStringLiteral("W/waiting.bin"))), QByteArray("waits its turn"));
    }

    void serverErrorsFailTheTransfer_data()
    {
        QTest::addColumn<QString>("serverPath");
        QTest::newRow("missing file") << QStringLiteral("W/not-there.bin");
        QTest::newRow("path out of the repository") << QStringLiteral("W/../../escape.bin");
    }
    void serverErrorsFailTheTransfer()
    {
        QFETCH(QString, serverPath);
        const QString target = m_folder + QStringLiteral("/not-there.bin");
        const auto result = download(serverPath, target);
        QVERIFY(!result);
        QVERIFY2(m_env.lastFailure().startsWith(QStringLiteral("WebSocket error: ")), qPrintable(m_env.lastFailure()));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(temporaryFilesIn(m_folder), QStringList());
        QVERIFY(m_layer.has(QStringLiteral("clear")));
        // The next transfer opens a new connection.
        QVERIFY(!channel().isConnected());
        QVERIFY(upload(writeLocal(QStringLiteral("after-error.bin"), "after"), QStringLiteral("W/after-error.bin")));
    }

    void badFramesAreLoggedAndIgnored_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("lines");
        const QString parsing = QStringLiteral("Error parsing WebSocket message: ");
        const auto received
            = [](const char *type) { return QStringLiteral("Received WebSocket message: ") + QLatin1String(type); };
        QTest::newRow("not JSON") << "{type" << QStringList { parsing };
        QTest::newRow("not an object") << "[\"UPLOAD_COMPLETE\"]" << QStringList { parsing };
        QTest::newRow("no type") << "{\"path\":\"W/a\"}" << QStringList { parsing };
        QTest::newRow("type is a number") << "{\"type\":7}" << QStringList { parsing };
        QTest::newRow("complete without path")
            << "{\"type\":\"UPLOAD_COMPLETE\"}" << QStringList { received("UPLOAD_COMPLETE"), parsing };
        QTest::newRow("path is a number")
            << "{\"type\":\"DOWNLOAD_COMPLETE\",\"path\":3}" << QStringList { received("DOWNLOAD_COMPLETE"), parsing };
        QTest::newRow("size is text") << "{\"type\":\"DOWNLOAD_READY\",\"path\":\"W/a\",\"totalSize\":\"9\"}"
                                      << QStringList { received("DOWNLOAD_READY"), parsing };
        QTest::newRow("percentage is text") << "{\"type\":\"UPLOAD_PROGRESS\",\"path\":\"W/a\",\"percentage\":\"5\"}"
                                            << QStringList { received("UPLOAD_PROGRESS"), parsing };
        QTest::newRow("unknown type") << "{\"type\":\"HELLO\"}"
                                      << QStringList { received("HELLO"),
                                             QStringLiteral("Unknown message type: HELLO") };
    }
    void badFramesAreLoggedAndIgnored()
    {
        QFETCH(QString, frame);
        QFETCH(QStringList, lines);
        // Fed in the middle of a real download, which goes on untouched.
        const QByteArray content = patterned(700000, 9);
        putOnServer(m_env.server(), QStringLiteral("W/while-bad.bin"), content);
        QStringList seen;
        m_layer.onProgress = [&](const OverlayEvent &event) {
            if (event.bytes > 0 && seen.isEmpty()) {
                ConsoleCapture console;
                channel()._handleMessage(frame);
                seen = console.lines();
                if (seen.isEmpty()) {
                    seen << QStringLiteral("(nothing)");
                }
            }
        };
        const QString target = m_folder + QStringLiteral("/while-bad.bin");
        const auto result = download(QStringLiteral("W/while-bad.bin"), target);
        QVERIFY2(result, qPrintable(m_env.lastFailure()));
        QVERIFY(readTestFile(target) == content);
        QCOMPARE(seen.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(seen[i].startsWith(lines[i]), qPrintable(seen[i]));
        }
        QVERIFY(channel().isConnected());
    }

    void binaryFramesWithoutADownloadAreDropped()
    {
        ConsoleCapture console;
        channel()._handleBinaryMessage(QByteArray(100, 'x'));
        QCOMPARE(console.lines(), QStringList { QStringLiteral("Received binary data: 100 bytes") });
        QVERIFY(m_layer.events.empty());
        // Nor do they reach a download that follows.
        const QByteArray content = patterned(1000, 4);
        putOnServer(m_env.server(), QStringLiteral("W/after-stray.bin"), content);
        const auto result = download(QStringLiteral("W/after-stray.bin"));
        QVERIFY(result && result->fileData);
        QVERIFY(QByteArray::fromBase64(*result->fileData) == content);
    }

    void dataBeforeDownloadReadyIsDropped()
    {
        const QByteArray content = patterned(150000, 8);
        putOnServer(m_env.server(), QStringLiteral("W/ready-first.bin"), content);
        const QString target = m_folder + QStringLiteral("/ready-first.bin");
        QVERIFY(upload(writeLocal(QStringLiteral("opens.bin"), "x"), QStringLiteral("W/opens.bin")));
        Transfers transfers;
        std::shared_ptr<Running> downloading;
        {
            // The request is out (transfers start at once) but the server cannot answer yet.
            const PausedProcess paused(m_env.server().processId());
            downloading = transfers.start(channel().downloadFile(QStringLiteral("W/ready-first.bin"), target));
            ConsoleCapture console;
            channel()._handleBinaryMessage(QByteArray(5000, 'x'));
            QCOMPARE(console.lines(), QStringList { QStringLiteral("Received binary data: 5000 bytes") });
        }
        QVERIFY(transfers.allDone());
        QVERIFY2(downloading->result, qPrintable(downloading->failure));
        QVERIFY(readTestFile(target) == content);
    }

    void completionWithoutARequestOnlyRemovesTheCard_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("transferId");
        QTest::newRow("upload") << "{\"type\":\"UPLOAD_COMPLETE\",\"path\":\"W/none.bin\"}"
                                << "upload_W/none.bin";
        QTest::newRow("download") << "{\"type\":\"DOWNLOAD_COMPLETE\",\"path\":\"W/none.bin\",\"message\":\"done\"}"
                                  << "download_W/none.bin";
    }
    void completionWithoutARequestOnlyRemovesTheCard()
    {
        QFETCH(QString, frame);
        QFETCH(QString, transferId);
        QVERIFY(upload(writeLocal(QStringLiteral("opens.bin"), "x"), QStringLiteral("W/opens.bin")));
        m_layer.events.clear();
        channel()._handleMessage(frame);
        QCOMPARE(m_layer.events.size(), size_t(1));
        QCOMPARE(m_layer.events.front().kind, QStringLiteral("remove"));
        QCOMPARE(m_layer.events.front().transferId, transferId);
        QVERIFY(channel().isConnected());
        QVERIFY(upload(writeLocal(QStringLiteral("opens.bin"), "y"), QStringLiteral("W/opens.bin")));
    }

    void aBrokenDownloadLeavesNoFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("failure");
        QTest::newRow("complete too early") << "complete"
                                            << "Download of W/broken.bin ended after";
        QTest::newRow("more than announced") << "extra"
                                             << "More data than announced (30000000 bytes) arrived";
        QTest::newRow("server killed") << "kill"
                                       << "WebSocket";
    }
    void aBrokenDownloadLeavesNoFile()
    {
        QFETCH(QString, how);
        QFETCH(QString, failure);
        std::unique_ptr<ServerHarness> other;
        if (how == QLatin1String("kill")) {
            other = startOtherServer();
            QVERIFY(other);
        }
        ServerHarness &server = other ? *other : m_env.server();
        const QString serverPath = QStringLiteral("W/broken.bin");
        putOnServer(server, serverPath, patterned(30000000, 6));
        channel().setMemoryDownloadLimit(1 << 20);
        const QString target = m_folder + QStringLiteral("/broken.bin");
        writeTestFile(target, "the old version");
        bool temporaryFileSeen = false;
        m_layer.onProgress = [&](const OverlayEvent &event) {
            if (event.bytes == 0) {
                return;
            }
            m_layer.onProgress = nullptr;
            temporaryFileSeen = QFileInfo::exists(target + QStringLiteral(".download.tmp"));
            if (how == QLatin1String("complete")) {
                channel()._handleMessage(QStringLiteral("{\"type\":\"DOWNLOAD_COMPLETE\",\"path\":\"W/broken.bin\"}"));
            } else if (how == QLatin1String("extra")) {
                channel()._handleBinaryMessage(QByteArray(30000000, 'x'));
            } else {
                other->stop();
            }
        };
        const auto result = download(serverPath, target);
        QVERIFY(!result);
        QVERIFY2(m_env.lastFailure().startsWith(failure), qPrintable(m_env.lastFailure()));
        QVERIFY(temporaryFileSeen);
        QCOMPARE(readTestFile(target), QByteArray("the old version"));
        QCOMPARE(temporaryFilesIn(m_folder), QStringList());
        if (other) {
            QVERIFY(m_env.login());
        }
        // Frames of the broken download still on their way go nowhere.
        const auto next = download(QStringLiteral("W/after-stray.bin"));
        QVERIFY2(next && next->fileData, qPrintable(m_env.lastFailure()));
        QCOMPARE(QByteArray::fromBase64(*next->fileData).size(), 1000);
    }

    void aKilledServerFailsEveryWaitingTransfer()
    {
        auto other = startOtherServer();
        QVERIFY(other);
        putOnServer(*other, QStringLiteral("W/queued.bin"), "queued");
        const QString big = writeLocal(QStringLiteral("killed.bin"), patterned(3000000));
        m_layer.onProgress = [&](const OverlayEvent &event) {
            if (event.transferId == QLatin1String("upload_W/killed.bin") && event.bytes > 0) {
                m_layer.onProgress = nullptr;
                other->stop();
            }
        };
        Transfers transfers;
        const auto uploading = transfers.start(channel().uploadFile(big, QStringLiteral("W/killed.bin")));
        const auto downloading = transfers.start(
            channel().downloadFile(QStringLiteral("W/queued.bin"), m_folder + QStringLiteral("/queued.bin")));
        QVERIFY(transfers.allDone());
        for (const auto &running : { uploading, downloading }) {
            QVERIFY(!running->result);
            QVERIFY2(running->failure == QLatin1String("WebSocket disconnected")
                    || running->failure.startsWith(QLatin1String("WebSocket error: ")),
                qPrintable(running->failure));
        }
        QVERIFY(!channel().isConnected());
        QVERIFY(m_layer.has(QStringLiteral("clear")));
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/queued.bin")));
        QVERIFY(m_env.login());
    }

    void aNewLoginMovesTheChannel()
    {
        const QString file = writeLocal(QStringLiteral("moved.bin"), "to the server logged in last");
        QVERIFY(upload(file, QStringLiteral("W/first.bin")));
        auto other = startOtherServer();
        QVERIFY(other);
        QVERIFY(upload(file, QStringLiteral("W/moved.bin")));
        QCOMPARE(readTestFile(other->repositoryFolder(m_env.repositoryId()) + QStringLiteral("/W/moved.bin")),
            QByteArray("to the server logged in last"));
        QVERIFY(m_env.login());
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("W/moved.bin"))));
    }

    void silenceRunsIntoTheTimeLimits_data()
    {
        QTest::addColumn<bool>("isUpload");
        QTest::addColumn<QString>("failure");
        QTest::newRow("upload") << true << QStringLiteral("Upload timeout for W/silent.bin");
        QTest::newRow("download") << false << QStringLiteral("Download timeout for W/silent.bin");
    }
    void silenceRunsIntoTheTimeLimits()
    {
        QFETCH(bool, isUpload);
        QFETCH(QString, failure);
        const QString file = writeLocal(QStringLiteral("silent.bin"), patterned(100000));
        putOnServer(m_env.server(), QStringLiteral("W/silent.bin"), "on the server");
        const QString target = m_folder + QStringLiteral("/silent-down.bin");
        QVERIFY(upload(file, QStringLiteral("W/open-first.bin"))); // the channel is open
        m_layer.events.clear();
        const WebSocketFileService::TimeLimits defaults = channel().timeLimits();
        channel().setTimeLimits({ std::chrono::milliseconds(700), std::chrono::milliseconds(700) });
        {
            const PausedProcess paused(m_env.server().processId());
            const auto result = isUpload ? upload(file, QStringLiteral("W/silent.bin"))
                                         : download(QStringLiteral("W/silent.bin"), target);
            QVERIFY(!result);
            QCOMPARE(m_env.lastFailure(), failure);
        }
        channel().setTimeLimits(defaults);
        const QString id
            = (isUpload ? QStringLiteral("upload_") : QStringLiteral("download_")) + QStringLiteral("W/silent.bin");
        QVERIFY(m_layer.has(QStringLiteral("remove"), id));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(temporaryFilesIn(m_folder), QStringList());
        // The late answer to the timed-out transfer goes nowhere; the channel serves on.
        QVERIFY2(upload(file, QStringLiteral("W/after-silence.bin")), qPrintable(m_env.lastFailure()));
        QVERIFY(readTestFile(m_env.serverPath(QStringLiteral("W/after-silence.bin"))) == patterned(100000));
    }

    void aServerThatNeverAnswersTheHandshake()
    {
        FixedAnswerServer silent(QByteArray(), false);
        AppConfig config = AppConfigService::instance().getConfig();
        config.serverUrl = silent.baseUrl();
        AppConfigService::instance().saveConfig(config);
        m_env.setRequestTimeoutSeconds(1);
        const QString file = writeLocal(QStringLiteral("never.bin"), "never sent");
        ConsoleCapture console;
        QVERIFY(!upload(file, QStringLiteral("W/never.bin")));
        QCOMPARE(m_env.lastFailure(), QStringLiteral("No answer to the connection request within 1 s"));
        QVERIFY(console.linesStartingWith(QStringLiteral("Starting upload")).isEmpty());
        QVERIFY(!channel().isConnected());
        m_env.setRequestTimeoutSeconds(60);
        QVERIFY(m_env.login());
        QVERIFY(upload(file, QStringLiteral("W/never.bin")));
    }

    void theTokenIsNeverLogged()
    {
        ConsoleCapture console;
        QVERIFY(m_env.login()); // a new token: the channel connects again
        const QString file = writeLocal(QStringLiteral("secret.bin"), "x");
        QVERIFY(upload(file, QStringLiteral("W/secret.bin")));
        QVERIFY(!m_env.token().isEmpty());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Connecting to WebSocket: ")),
            QStringList { QStringLiteral("Connecting to WebSocket: ")
                + m_env.serverUrl().replace(QStringLiteral("http://"), QStringLiteral("ws://"))
                + QStringLiteral("/ws/file-transfer") });
        for (const QString &line : console.lines()) {
            QVERIFY2(!line.contains(m_env.token()), qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(WebSocketTransferTest)
#include "WebSocketTransferTest.moc"
