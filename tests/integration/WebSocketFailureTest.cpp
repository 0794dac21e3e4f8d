#include "ChannelTestSupport.h"
#include "FixedAnswerServer.h"

#include "services/AppConfigService.h"

#include <QFile>
#include <QFileInfo>

using namespace quillbay;
using namespace quillbay::test;

/** How transfers on the WebSocket channel fail against the real server: cancelled, refused, cut off, silent, fed bad
 * frames; and that no broken file is left. */
class WebSocketFailureTest : public ChannelTestBase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUpChannel()); }
    void init() { resetChannel(); }

    void aFileThatChangesSizeWhileSent_data()
    {
        QTest::addColumn<qint64>("newSize");
        QTest::addColumn<QString>("failure");
        QTest::newRow("shrinks") << qint64(70000)
                                 << QStringLiteral("Cannot read %1: it ended after 70000 of 150000 bytes");
        QTest::newRow("grows") << qint64(400000) << QString();
    }
    void aFileThatChangesSizeWhileSent()
    {
        QFETCH(qint64, newSize);
        QFETCH(QString, failure);
        const QString name = QStringLiteral("changes-%1.bin").arg(newSize);
        const QString serverPath = QStringLiteral("W/") + name;
        const QString file = writeLocal(name, patterned(150000));
        m_layer.onProgress = [&](const OverlayEvent &event) {
            if (event.transferId == QLatin1String("upload_") + serverPath && event.bytes > 0) {
                m_layer.onProgress = nullptr;
                QFile changed(file);
                QVERIFY(changed.open(QIODevice::ReadWrite));
                QVERIFY(changed.resize(newSize));
            }
        };
        const auto result = upload(file, serverPath);
        if (failure.isEmpty()) {
            // What was announced is sent: the server gets a whole file of that length.
            QVERIFY2(result, qPrintable(m_env.lastFailure()));
            QCOMPARE(QFileInfo(m_env.serverPath(serverPath)).size(), 150000);
        } else {
            QVERIFY(!result);
            QCOMPARE(m_env.lastFailure(), failure.arg(file));
            QVERIFY(!QFileInfo::exists(m_env.serverPath(serverPath)));
        }
        // The server let an unfinished upload go: the next start is not taken for a second
        // upload during the first one (which would cancel it).
        const QString next = writeLocal(QStringLiteral("next.bin"), "next");
        QVERIFY2(upload(next, QStringLiteral("W/next.bin")), qPrintable(m_env.lastFailure()));
        QCOMPARE(readTestFile(m_env.serverPath(QStringLiteral("W/next.bin"))), QByteArray("next"));
        QTRY_COMPARE(m_env.server().temporaryFiles(), QStringList());
    }

    void cancellationFailsEveryWaitingTransfer()
    {
        const QString big = writeLocal(QStringLiteral("cancelled.bin"), patterned(2000000));
        const QString small = writeLocal(QStringLiteral("waiting.bin"), "waits its turn");
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/waiting-down.bin"), "never asked for"));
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
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/while-bad.bin"), content));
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
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/after-stray.bin"), content));
        const auto result = download(QStringLiteral("W/after-stray.bin"));
        QVERIFY(result && result->fileData);
        QVERIFY(QByteArray::fromBase64(*result->fileData) == content);
    }

    void dataBeforeDownloadReadyIsDropped()
    {
        const QByteArray content = patterned(150000, 8);
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/ready-first.bin"), content));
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
        QVERIFY(putOnServer(server, serverPath, patterned(30000000, 6)));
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
        QVERIFY(putOnServer(*other, QStringLiteral("W/queued.bin"), "queued"));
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
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/silent.bin"), "on the server"));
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
};

QTEST_GUILESS_MAIN(WebSocketFailureTest)
#include "WebSocketFailureTest.moc"
