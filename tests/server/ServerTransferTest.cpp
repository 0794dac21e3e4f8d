#include "ServerHarness.h"
#include "common/TestSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace quillbay::test;

namespace {

/** One frame as it arrived: a parsed text message, or binary bytes. */
struct Frame
{
    QJsonObject message;
    QByteArray binary;
    bool isBinary = false;
};

/** A transfer-channel connection that keeps every frame it receives, in order. */
class ChannelClient : public QObject
{
public:
    explicit ChannelClient(const QString &url)
    {
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            m_frames.append({ QJsonDocument::fromJson(text.toUtf8()).object(), {}, false });
        });
        connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &data) {
            m_frames.append({ {}, data, true });
        });
        m_socket.open(QUrl(url));
    }

    QWebSocket &socket() { return m_socket; }
    const QList<Frame> &frames() const { return m_frames; }
    /** Text messages of one type, in order. */
    QList<QJsonObject> messages(const QString &type) const
    {
        QList<QJsonObject> found;
        for (const auto &frame : m_frames) {
            if (!frame.isBinary && frame.message.value(QStringLiteral("type")).toString() == type) {
                found.append(frame.message);
            }
        }
        return found;
    }
    bool hasMessage(const QString &type) const { return !messages(type).isEmpty(); }
    void sendJson(const QJsonObject &message)
    {
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    /** Sends the bytes as the client does: binary frames of 65,536 bytes, the last one shorter. */
    void sendChunks(const QByteArray &data)
    {
        for (qsizetype offset = 0; offset < data.size(); offset += 65536) {
            m_socket.sendBinaryMessage(data.mid(offset, 65536));
        }
    }

private:
    QWebSocket m_socket;
    QList<Frame> m_frames;
};

QByteArray patterned(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) {
        data[i] = static_cast<char>((i * 7 + i / 251) % 256);
    }
    return data;
}

QJsonObject startUpload(const QString &path, qint64 size)
{
    return { { QStringLiteral("type"), QStringLiteral("START_UPLOAD") }, { QStringLiteral("path"), path },
        { QStringLiteral("totalSize"), size }, { QStringLiteral("devicePlatform"), QStringLiteral("WINDOWS") } };
}

QJsonObject startDownload(const QString &path)
{
    return { { QStringLiteral("type"), QStringLiteral("START_DOWNLOAD") }, { QStringLiteral("path"), path },
        { QStringLiteral("devicePlatform"), QStringLiteral("WINDOWS") } };
}

} // namespace

/** The WebSocket transfer channel: every message in both directions, and the refused inputs. */
class ServerTransferTest : public QObject
{
    Q_OBJECT

private:
    ServerHarness m_server;
    int m_users = 0;

    Session freshUser() { return m_server.sessionFor(QStringLiteral("ws%1@example.org").arg(++m_users)); }

    /** An open channel that has received its "connected" message. */
    std::unique_ptr<ChannelClient> openChannel(const Session &session)
    {
        auto client = std::make_unique<ChannelClient>(m_server.wsUrl(session.token));
        QSignalSpy connected(&client->socket(), &QWebSocket::connected);
        connected.wait(10000);
        return client;
    }

    /** Proves the channel still serves: a one-frame upload completes. */
    void checkStillServes(ChannelClient &client, const Session &session)
    {
        const int before = static_cast<int>(client.messages(QStringLiteral("UPLOAD_COMPLETE")).size());
        client.sendJson(startUpload(QStringLiteral("W/after.txt"), 5));
        client.sendChunks("after");
        QTRY_COMPARE(client.messages(QStringLiteral("UPLOAD_COMPLETE")).size(), before + 1);
        QCOMPARE(readTestFile(m_server.repositoryFolder(session.repositoryId) + QStringLiteral("/W/after.txt")),
            QByteArray("after"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void connectingGreetsWithConnected()
    {
        const auto client = openChannel(freshUser());
        QTRY_VERIFY(client->hasMessage(QStringLiteral("connected")));
        QCOMPARE(client->frames().size(), 1);
    }

    void serverAddressWithATrailingSlashReachesTheChannel()
    {
        // The client appends "/ws/file-transfer" to the address as typed: "ws://host:port/" gives "//ws".
        const Session user = freshUser();
        QString url = m_server.wsUrl(user.token);
        url.replace(QStringLiteral("/ws/file-transfer"), QStringLiteral("//ws/file-transfer"));
        ChannelClient client(url);
        QTRY_VERIFY(client.hasMessage(QStringLiteral("connected")));
        checkStillServes(client, user);
    }

    void refusedWithoutAValidToken_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("no token") << QString();
        QTest::newRow("empty token") << QStringLiteral("?token=");
        QTest::newRow("unknown token") << QStringLiteral("?token=00112233445566778899aabbccddeeff");
    }
    void refusedWithoutAValidToken()
    {
        QFETCH(QString, query);
        QWebSocket socket;
        QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(QUrl(m_server.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("ws://"))
            + QStringLiteral("/ws/file-transfer") + query));
        QVERIFY(disconnected.wait(10000));
        QCOMPARE(connected.size(), 0);
    }

    void uploadSendsReadyProgressAndComplete_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("exactly one chunk") << 65536;
        QTest::newRow("three chunks") << 150000;
    }
    void uploadSendsReadyProgressAndComplete()
    {
        QFETCH(int, size);
        const Session user = freshUser();
        const auto client = openChannel(user);
        const QByteArray data = patterned(size);
        client->sendJson(startUpload(QStringLiteral("Notes/video.mp4"), size));
        client->sendChunks(data);
        QTRY_VERIFY(client->hasMessage(QStringLiteral("UPLOAD_COMPLETE")));

        const auto ready = client->messages(QStringLiteral("UPLOAD_READY"));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready[0].value(QStringLiteral("path")).toString(), QStringLiteral("Notes/video.mp4"));
        QCOMPARE(ready[0].value(QStringLiteral("totalSize")).toInteger(), size);
        const auto progress = client->messages(QStringLiteral("UPLOAD_PROGRESS"));
        QCOMPARE(progress.size(), (size + 65535) / 65536);
        QList<qint64> received;
        QList<int> percentages;
        for (const auto &message : progress) {
            received << message.value(QStringLiteral("receivedSize")).toInteger();
            percentages << message.value(QStringLiteral("percentage")).toInt();
            QCOMPARE(message.value(QStringLiteral("totalSize")).toInteger(), size);
            QCOMPARE(message.value(QStringLiteral("path")).toString(), QStringLiteral("Notes/video.mp4"));
        }
        if (size == 150000) {
            QCOMPARE(received, (QList<qint64> { 65536, 131072, 150000 }));
            QCOMPARE(percentages, (QList<int> { 44, 87, 100 }));
        }
        const QJsonObject complete = client->messages(QStringLiteral("UPLOAD_COMPLETE")).constFirst();
        QCOMPARE(complete.value(QStringLiteral("path")).toString(), QStringLiteral("Notes/video.mp4"));
        QCOMPARE(
            complete.value(QStringLiteral("message")).toString(), QStringLiteral("File upload completed successfully"));
        QCOMPARE(readTestFile(m_server.repositoryFolder(user.repositoryId) + QStringLiteral("/Notes/video.mp4")), data);
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void downloadSendsReadyDataProgressAndComplete()
    {
        const Session user = freshUser();
        const QByteArray data = patterned(150000);
        QCOMPARE(m_server.upload(user, QStringLiteral("Notes/big.bin"), data).status, 200);
        const auto client = openChannel(user);
        client->sendJson(startDownload(QStringLiteral("Notes/big.bin")));
        QTRY_VERIFY(client->hasMessage(QStringLiteral("DOWNLOAD_COMPLETE")));

        QByteArray received;
        QStringList order;
        for (const auto &frame : client->frames()) {
            if (frame.isBinary) {
                received += frame.binary;
                order << QStringLiteral("data");
            } else {
                order << frame.message.value(QStringLiteral("type")).toString();
            }
        }
        QCOMPARE(received, data);
        QCOMPARE(order,
            (QStringList { QStringLiteral("connected"), QStringLiteral("DOWNLOAD_READY"), QStringLiteral("data"),
                QStringLiteral("DOWNLOAD_PROGRESS"), QStringLiteral("data"), QStringLiteral("DOWNLOAD_PROGRESS"),
                QStringLiteral("data"), QStringLiteral("DOWNLOAD_PROGRESS"), QStringLiteral("DOWNLOAD_COMPLETE") }));
        const QJsonObject ready = client->messages(QStringLiteral("DOWNLOAD_READY")).constFirst();
        QCOMPARE(ready.value(QStringLiteral("path")).toString(), QStringLiteral("Notes/big.bin"));
        QCOMPARE(ready.value(QStringLiteral("totalSize")).toInteger(), 150000);
        const QJsonObject last = client->messages(QStringLiteral("DOWNLOAD_PROGRESS")).constLast();
        QCOMPARE(last.value(QStringLiteral("sentSize")).toInteger(), 150000);
        QCOMPARE(last.value(QStringLiteral("totalSize")).toInteger(), 150000);
        QCOMPARE(last.value(QStringLiteral("percentage")).toInt(), 100);
        QCOMPARE(client->messages(QStringLiteral("DOWNLOAD_COMPLETE"))
                     .constFirst()
                     .value(QStringLiteral("message"))
                     .toString(),
            QStringLiteral("File download completed"));
    }

    void badMessagesGetAnErrorAndChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("errors");
        // A refused upload start takes the data frame after it as its own: one error. Otherwise
        // the frame is stray data and has an error of its own.
        QTest::newRow("not JSON") << QByteArray("START_UPLOAD please") << 2;
        QTest::newRow("JSON array") << QByteArray("[\"START_UPLOAD\"]") << 2;
        QTest::newRow("no type") << QByteArray("{\"path\":\"W/a.bin\",\"totalSize\":3}") << 2;
        QTest::newRow("type not text") << QByteArray("{\"type\":7}") << 2;
        QTest::newRow("unknown type") << QByteArray("{\"type\":\"DELETE_EVERYTHING\",\"path\":\"W\"}") << 2;
        QTest::newRow("upload: parent path")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W/../../x.bin\",\"totalSize\":3}") << 1;
        QTest::newRow("upload: absolute path")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"/tmp/x.bin\",\"totalSize\":3}") << 1;
        QTest::newRow("upload: backslash")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W\\\\..\\\\x.bin\",\"totalSize\":3}") << 1;
        QTest::newRow("upload: NUL") << QByteArray(
            "{\"type\":\"START_UPLOAD\",\"path\":\"W/x\\u0000.bin\",\"totalSize\":3}")
                                     << 1;
        QTest::newRow("upload: empty segment")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W//x.bin\",\"totalSize\":3}") << 1;
        QTest::newRow("upload: path is a number")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":5,\"totalSize\":3}") << 1;
        QTest::newRow("upload: no size") << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W/x.bin\"}") << 1;
        QTest::newRow("upload: negative size")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W/x.bin\",\"totalSize\":-3}") << 1;
        QTest::newRow("upload: size as text")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W/x.bin\",\"totalSize\":\"3\"}") << 1;
        QTest::newRow("upload: larger than allowed")
            << QByteArray("{\"type\":\"START_UPLOAD\",\"path\":\"W/x.bin\",\"totalSize\":3000000000000}") << 1;
        QTest::newRow("download: missing file")
            << QByteArray("{\"type\":\"START_DOWNLOAD\",\"path\":\"W/none.bin\"}") << 2;
        QTest::newRow("download: parent path")
            << QByteArray("{\"type\":\"START_DOWNLOAD\",\"path\":\"../accounts.sqlite\"}") << 2;
    }
    void badMessagesGetAnErrorAndChangeNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, errors);
        const Session user = freshUser();
        const auto client = openChannel(user);
        client->socket().sendTextMessage(QString::fromUtf8(text));
        // Data that follows a refused start is not stored anywhere either.
        client->socket().sendBinaryMessage("abc");
        QTRY_VERIFY(client->hasMessage(QStringLiteral("error")));
        QVERIFY(!client->messages(QStringLiteral("error"))
                     .constFirst()
                     .value(QStringLiteral("message"))
                     .toString()
                     .isEmpty());
        QVERIFY(!client->hasMessage(QStringLiteral("UPLOAD_READY")));
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList());
        QVERIFY(m_server.temporaryFiles().isEmpty());
        checkStillServes(*client, user);
        // Frames are answered in order, so every error has arrived by now.
        QCOMPARE(client->messages(QStringLiteral("error")).size(), errors);
    }

    void binaryFramesWithoutAStartedUploadGetOneError()
    {
        const Session user = freshUser();
        const auto client = openChannel(user);
        client->socket().sendBinaryMessage("stray one");
        client->socket().sendBinaryMessage("stray two");
        checkStillServes(*client, user);
        QCOMPARE(client->messages(QStringLiteral("error")).size(), 1);
        QCOMPARE(
            filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList { QStringLiteral("W/after.txt") });
    }

    void moreDataThanAnnouncedDropsTheUpload()
    {
        const Session user = freshUser();
        const auto client = openChannel(user);
        client->sendJson(startUpload(QStringLiteral("W/short.bin"), 4));
        client->socket().sendBinaryMessage("too many bytes");
        QTRY_VERIFY(client->hasMessage(QStringLiteral("error")));
        QVERIFY(!client->hasMessage(QStringLiteral("UPLOAD_COMPLETE")));
        QVERIFY(!QFileInfo::exists(m_server.repositoryFolder(user.repositoryId) + QStringLiteral("/W/short.bin")));
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void aNewStartDuringAnUploadCancelsBoth_data()
    {
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<int>("secondBytes");
        QTest::newRow("upload") << startUpload(QStringLiteral("W/second.bin"), 10) << 34464 + 10;
        // Its data would exactly fill the first upload, so a refusal alone would store that one
        // with the second file's bytes in it.
        QTest::newRow("upload with a refused path") << startUpload(QStringLiteral("W/../second.bin"), 34464) << 34464;
        QTest::newRow("download") << startDownload(QStringLiteral("W/first.bin")) << 0;
    }
    void aNewStartDuringAnUploadCancelsBoth()
    {
        QFETCH(QJsonObject, second);
        QFETCH(int, secondBytes);
        const Session user = freshUser();
        const auto client = openChannel(user);
        client->sendJson(startUpload(QStringLiteral("W/first.bin"), 100000));
        client->sendChunks(patterned(65536));
        client->sendJson(second);
        client->sendChunks(patterned(secondBytes));
        QTRY_VERIFY(client->hasMessage(QStringLiteral("TRANSFER_CANCELLED")));
        QVERIFY(!client->messages(QStringLiteral("TRANSFER_CANCELLED"))
                     .constFirst()
                     .value(QStringLiteral("message"))
                     .toString()
                     .isEmpty());
        checkStillServes(*client, user);
        // Only the upload that proves the channel still serves completed.
        QCOMPARE(client->messages(QStringLiteral("UPLOAD_COMPLETE")).size(), 1);
        QCOMPARE(
            filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList { QStringLiteral("W/after.txt") });
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void aDroppedConnectionLeavesNoFile()
    {
        const Session user = freshUser();
        auto client = openChannel(user);
        client->sendJson(startUpload(QStringLiteral("W/cut.bin"), 200000));
        client->sendChunks(patterned(65536));
        QTRY_COMPARE(client->messages(QStringLiteral("UPLOAD_PROGRESS")).size(), 1);
        QTRY_COMPARE(m_server.temporaryFiles().size(), 1);
        client->socket().abort();
        client.reset();
        QTRY_VERIFY(m_server.temporaryFiles().isEmpty());
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList());
    }

    void aTokenOnlyReachesItsOwnRepository()
    {
        const Session owner = freshUser();
        const Session other = freshUser();
        QCOMPARE(m_server.upload(owner, QStringLiteral("Private/p.bin"), "private").status, 200);
        const auto client = openChannel(other);
        client->sendJson(startDownload(QStringLiteral("Private/p.bin")));
        QTRY_VERIFY(client->hasMessage(QStringLiteral("error")));
        QVERIFY(!client->hasMessage(QStringLiteral("DOWNLOAD_READY")));
        checkStillServes(*client, other);
        QVERIFY(QFileInfo::exists(m_server.repositoryFolder(other.repositoryId) + QStringLiteral("/W/after.txt")));
        QVERIFY(!QFileInfo::exists(m_server.repositoryFolder(owner.repositoryId) + QStringLiteral("/W/after.txt")));
    }
};

QTEST_GUILESS_MAIN(ServerTransferTest)
#include "ServerTransferTest.moc"
