#include "ChannelTestSupport.h"

#include "services/AppConfigService.h"
#include "utils/FileUtils.h"

#include <QFileInfo>

#include <cmath>

using namespace quillbay;
using namespace quillbay::test;

/** The WebSocket transfer channel of the sync client against the real server: transfers that succeed, their blocks,
 * progress and turns. */
class WebSocketTransferTest : public ChannelTestBase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUpChannel()); }
    void init() { resetChannel(); }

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
        QVERIFY(putOnServer(m_env.server(), serverPath, content));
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
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/turns-down.bin"), third));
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
