#include "ServerHarness.h"
#include "common/TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

using namespace quillbay::test;

namespace {

QJsonObject entryFor(const QJsonArray &listing, const QString &path)
{
    for (const auto &value : listing) {
        if (value.toObject().value(QStringLiteral("path")).toString() == path) {
            return value.toObject();
        }
    }
    return {};
}

QStringList pathsOf(const QJsonArray &listing)
{
    QStringList paths;
    for (const auto &value : listing) {
        paths << value.toObject().value(QStringLiteral("path")).toString();
    }
    return paths;
}

} // namespace

/** The HTTP API of the real server process: login, token checks and every repository endpoint. */
class ServerHttpTest : public QObject
{
    Q_OBJECT

private:
    ServerHarness m_server;
    Session m_ann;
    int m_users = 0;

    QString repo(const Session &session) const { return QStringLiteral("/api/") + session.repositoryId; }
    Session freshUser() { return m_server.sessionFor(QStringLiteral("user%1@example.org").arg(++m_users)); }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(
            m_server.addUser(QStringLiteral("ann@example.org"), QStringLiteral("correct horse"), QStringLiteral("Ann")),
            0);
        QVERIFY(m_server.start());
        m_ann = m_server.sessionFor(QStringLiteral("ann@example.org"), QStringLiteral("correct horse"));
        QVERIFY(!m_ann.token.isEmpty());
    }

    void loginAnswersTheTokenAndTheUserRecord()
    {
        const HttpAnswer answer = m_server.login(QStringLiteral("ann@example.org"), QStringLiteral("correct horse"));
        QCOMPARE(answer.status, 200);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        QVERIFY(body.value(QStringLiteral("token")).toString().size() >= 32);
        const QJsonObject user = body.value(QStringLiteral("user")).toObject();
        QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("ann@example.org"));
        QCOMPARE(user.value(QStringLiteral("name")).toString(), QStringLiteral("Ann"));
        QVERIFY(user.value(QStringLiteral("id")).isDouble());
        QCOMPARE(user.value(QStringLiteral("repositoryId")).toString(), m_ann.repositoryId);
        // Each login has a token of its own.
        QVERIFY(body.value(QStringLiteral("token")).toString() != m_ann.token);
    }

    void loginWithoutNameGivesNull()
    {
        const Session bob = freshUser();
        const HttpAnswer answer = m_server.login(bob.email, QStringLiteral("pass word"));
        QCOMPARE(answer.status, 200);
        QVERIFY(QJsonDocument::fromJson(answer.body)
                    .object()
                    .value(QStringLiteral("user"))
                    .toObject()
                    .value(QStringLiteral("name"))
                    .isNull());
    }

    void loginRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not JSON") << QByteArray("{email: ann") << 400;
        QTest::newRow("not an object") << QByteArray("[\"ann@example.org\"]") << 400;
        QTest::newRow("missing password") << QByteArray(R"({"email":"ann@example.org"})") << 400;
        QTest::newRow("missing email") << QByteArray(R"({"password":"correct horse"})") << 400;
        QTest::newRow("password as number") << QByteArray(R"({"email":"ann@example.org","password":5})") << 400;
        QTest::newRow("email as object") << QByteArray(R"({"email":{},"password":"correct horse"})") << 400;
        QTest::newRow("wrong password") << QByteArray(R"({"email":"ann@example.org","password":"Correct horse"})")
                                        << 401;
        QTest::newRow("unknown email") << QByteArray(R"({"email":"nobody@example.org","password":"x"})") << 401;
        QTest::newRow("empty body") << QByteArray() << 400;
    }
    void loginRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const HttpAnswer answer = m_server.send(
            "POST", QStringLiteral("/api/auth/login"), body, { { "Content-Type", "application/json; charset=utf-8" } });
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.body.isEmpty());
    }

    void tokenChecks_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<bool>("ownRepository");
        QTest::addColumn<int>("status");
        QTest::newRow("no header") << QByteArray() << true << 401;
        QTest::newRow("other scheme") << QByteArray("Basic YW5uOng=") << true << 401;
        QTest::newRow("unknown token") << QByteArray("Bearer 0123456789abcdef0123456789abcdef") << true << 401;
        QTest::newRow("empty token") << QByteArray("Bearer ") << true << 401;
        QTest::newRow("valid token, other repository") << QByteArray("valid") << false << 403;
        QTest::newRow("valid token, own repository") << QByteArray("valid") << true << 200;
    }
    void tokenChecks()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(bool, ownRepository);
        QFETCH(int, status);
        const Session other = m_server.sessionFor(QStringLiteral("other@example.org"));
        const QString repositoryId = ownRepository ? m_ann.repositoryId : other.repositoryId;
        QMap<QByteArray, QByteArray> headers;
        if (authorization == "valid") {
            headers.insert("Authorization", "Bearer " + m_ann.token.toUtf8());
        } else if (!authorization.isEmpty()) {
            headers.insert("Authorization", authorization);
        }
        QCOMPARE(
            m_server.send("GET", QStringLiteral("/api/%1/workspaces").arg(repositoryId), {}, headers).status, status);
        if (authorization != "valid") {
            QCOMPARE(
                m_server.send("GET", QStringLiteral("/api/workspaces/by-name?name=Notes"), {}, headers).status, status);
        }
    }

    void uploadStoresTheFileAndListsIt()
    {
        const Session user = freshUser();
        const QByteArray content("# Title\nbody & more #1\n");
        QCOMPARE(m_server.upload(user, QStringLiteral("Notes/docs/a & b #1.md"), content).status, 200);
        const QString stored = m_server.repositoryFolder(user.repositoryId) + QStringLiteral("/Notes/docs/a & b #1.md");
        QCOMPARE(readTestFile(stored), content);
        const auto listing = m_server.listing(user, QStringLiteral("Notes"));
        QVERIFY(listing);
        QCOMPARE(pathsOf(*listing), (QStringList { QStringLiteral("docs"), QStringLiteral("docs/a & b #1.md") }));
        const QJsonObject file = entryFor(*listing, QStringLiteral("docs/a & b #1.md"));
        QCOMPARE(file.value(QStringLiteral("type")).toString(), QStringLiteral("file"));
        QCOMPARE(file.value(QStringLiteral("size")).toInteger(), content.size());
        QCOMPARE(entryFor(*listing, QStringLiteral("docs")).value(QStringLiteral("type")).toString(),
            QStringLiteral("directory"));
        // The listing time is the stored file's modification time, local, to the millisecond.
        const QDateTime modified = QFileInfo(stored).lastModified();
        QCOMPARE(file.value(QStringLiteral("modified")).toString(),
            modified.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void uploadAcceptsTheFilePartBeforeThePath()
    {
        const Session user = freshUser();
        const QByteArray body
            = "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"file\"; filename=\"first.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\nfile bytes\r\n"
              "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"ignored\"\r\n\r\nx\r\n"
              "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; "
              "name=\"path\"\r\n\r\nW/first.bin\r\n--qbTestBoundary6f3e--\r\n";
        const HttpAnswer answer = m_server.send("POST", repo(user) + QStringLiteral("/files?device=windows"), body,
            { { "Authorization", "Bearer " + user.token.toUtf8() },
                { "Content-Type", "multipart/form-data; boundary=qbTestBoundary6f3e" } });
        QCOMPARE(answer.status, 200);
        QCOMPARE(readTestFile(m_server.repositoryFolder(user.repositoryId) + QStringLiteral("/W/first.bin")),
            QByteArray("file bytes"));
    }

    void uploadReplacesAnExistingFile()
    {
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/a.txt"), "first version, longer").status, 200);
        QCOMPARE(m_server.upload(user, QStringLiteral("W/a.txt"), "second").status, 200);
        QCOMPARE(m_server.authorized(user, "GET", repo(user) + QStringLiteral("/files?path=W/a.txt")).body,
            QByteArray("second"));
    }

    void uploadModifiedSetsTheStoredTime_data()
    {
        QTest::addColumn<QString>("modified");
        QTest::newRow("winter") << QStringLiteral("2024-01-15T23:59:58.123");
        QTest::newRow("summer") << QStringLiteral("2024-07-01T00:30:00.007");
        QTest::newRow("whole second") << QStringLiteral("2023-03-05T10:00:00.000");
    }
    void uploadModifiedSetsTheStoredTime()
    {
        QFETCH(QString, modified);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/t.md"), "x", modified).status, 200);
        const auto listing = m_server.listing(user, QStringLiteral("W"));
        QVERIFY(listing);
        QCOMPARE(entryFor(*listing, QStringLiteral("t.md")).value(QStringLiteral("modified")).toString(), modified);
    }

    void uploadRefusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("modified");
        QTest::addColumn<int>("status");
        QTest::newRow("parent segment") << QStringLiteral("W/../../escape.txt") << QString() << 400;
        QTest::newRow("leading parent") << QStringLiteral("../escape.txt") << QString() << 400;
        QTest::newRow("absolute") << QStringLiteral("/etc/escape.txt") << QString() << 400;
        QTest::newRow("backslash") << QStringLiteral("W\\..\\escape.txt") << QString() << 400;
        QTest::newRow("NUL") << QStringLiteral("W/a") + QChar(0) + QStringLiteral("b.txt") << QString() << 400;
        QTest::newRow("empty segment") << QStringLiteral("W//a.txt") << QString() << 400;
        QTest::newRow("trailing slash") << QStringLiteral("W/a.txt/") << QString() << 400;
        QTest::newRow("dot segment") << QStringLiteral("W/./a.txt") << QString() << 400;
        QTest::newRow("workspace only") << QStringLiteral("W") << QString() << 400;
        QTest::newRow("empty") << QString() << QString() << 400;
        QTest::newRow("bad modified") << QStringLiteral("W/a.txt") << QStringLiteral("yesterday") << 400;
    }
    void uploadRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, modified);
        QFETCH(int, status);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, path, "data", modified).status, status);
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList());
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void malformedMultipartChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray head
            = "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\nW/t.bin\r\n"
              "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"file\"; filename=\"t.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n";
        QTest::newRow("truncated file part")
            << QByteArray("multipart/form-data; boundary=qbTestBoundary6f3e") << head + "abcdefgh";
        QTest::newRow("no file part") << QByteArray("multipart/form-data; boundary=qbTestBoundary6f3e")
                                      << QByteArray("--qbTestBoundary6f3e\r\nContent-Disposition: form-data; "
                                                    "name=\"path\"\r\n\r\nW/t.bin\r\n--qbTestBoundary6f3e--\r\n");
        QTest::newRow("not multipart") << QByteArray("application/json") << QByteArray(R"({"path":"W/t.bin"})");
    }
    void malformedMultipartChangesNothing()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        const Session user = freshUser();
        const HttpAnswer answer = m_server.send("POST", repo(user) + QStringLiteral("/files?device=windows"), body,
            { { "Authorization", "Bearer " + user.token.toUtf8() }, { "Content-Type", contentType } });
        QCOMPARE(answer.status, 400);
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList());
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void anUploadCutOffMidwayLeavesNoFile()
    {
        const Session user = freshUser();
        const QByteArray part
            = "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\nW/cut.bin\r\n"
              "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"file\"; filename=\"cut.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
            + QByteArray(100000, 'c');
        const QByteArray head = "POST /api/" + user.repositoryId.toUtf8()
            + "/files?device=windows HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + user.token.toUtf8()
            + "\r\nContent-Type: multipart/form-data; boundary=qbTestBoundary6f3e\r\nContent-Length: 500000\r\n\r\n";
        const QByteArray logBefore = m_server.serverLog();
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(QUrl(m_server.baseUrl()).port()));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(head + part);
        QVERIFY(socket.waitForBytesWritten(10000));
        socket.disconnectFromHost();
        // The server notes the refused request once it has seen the connection end.
        const QByteArray failure = "POST /api/" + user.repositoryId.toUtf8() + "/files 400";
        QTRY_VERIFY(m_server.serverLog().mid(logBefore.size()).contains(failure));
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList());
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void createFolderRenameAndDelete()
    {
        const Session user = freshUser();
        const QString root = m_server.repositoryFolder(user.repositoryId);
        QCOMPARE(m_server
                     .authorized(user, "POST",
                         repo(user) + QStringLiteral("/folder?folderPath=W%2Fnew%20dir&device=windows"), "[]")
                     .status,
            200);
        QVERIFY(QFileInfo(root + QStringLiteral("/W/new dir")).isDir());
        // Creating it again is not a failure: the client mirrors what it already has.
        QCOMPARE(
            m_server.authorized(user, "POST", repo(user) + QStringLiteral("/folder?folderPath=W%2Fnew%20dir"), "[]")
                .status,
            200);

        const QString modified = QStringLiteral("2022-02-02T02:02:02.222");
        QCOMPARE(m_server.upload(user, QStringLiteral("W/new dir/a.md"), "A", modified).status, 200);
        QCOMPARE(
            m_server
                .authorized(user, "PUT",
                    repo(user)
                        + QStringLiteral("/files?oldPath=W%2Fnew%20dir%2Fa.md&newPath=W%2Fmoved%2Fb.md&device=windows"))
                .status,
            200);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/W/new dir/a.md")));
        QCOMPARE(readTestFile(root + QStringLiteral("/W/moved/b.md")), QByteArray("A"));
        const auto listing = m_server.listing(user, QStringLiteral("W"));
        QVERIFY(listing);
        QCOMPARE(
            entryFor(*listing, QStringLiteral("moved/b.md")).value(QStringLiteral("modified")).toString(), modified);

        QCOMPARE(
            m_server
                .authorized(user, "DELETE", repo(user) + QStringLiteral("/files?path=W%2Fmoved%2Fb.md&device=windows"))
                .status,
            200);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/W/moved/b.md")));
        QCOMPARE(m_server
                     .authorized(
                         user, "DELETE", repo(user) + QStringLiteral("/directories?path=W%2Fnew%20dir&device=windows"))
                     .status,
            200);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/W/new dir")));
        // Deleting the workspace itself, as the client does for a whole workspace.
        QCOMPARE(m_server.authorized(user, "DELETE", repo(user) + QStringLiteral("/directories?path=W")).status, 200);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/W")));
    }

    void repositoryRequestRefusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("rename: source missing")
            << QByteArray("PUT") << QStringLiteral("/files?oldPath=W%2Fnone&newPath=W%2Fb") << 404;
        QTest::newRow("rename: target exists")
            << QByteArray("PUT") << QStringLiteral("/files?oldPath=W%2Fa.md&newPath=W%2Fkeep.md") << 409;
        QTest::newRow("rename: into itself")
            << QByteArray("PUT") << QStringLiteral("/files?oldPath=W%2Fdir&newPath=W%2Fdir%2Fsub") << 400;
        QTest::newRow("rename: escaping target")
            << QByteArray("PUT") << QStringLiteral("/files?oldPath=W%2Fa.md&newPath=..%2Fa.md") << 400;
        QTest::newRow("rename: file to top level")
            << QByteArray("PUT") << QStringLiteral("/files?oldPath=W%2Fa.md&newPath=a.md") << 400;
        QTest::newRow("rename: missing newPath")
            << QByteArray("PUT") << QStringLiteral("/files?oldPath=W%2Fa.md") << 400;
        QTest::newRow("delete file: missing") << QByteArray("DELETE") << QStringLiteral("/files?path=W%2Fnone") << 404;
        QTest::newRow("delete file: a folder") << QByteArray("DELETE") << QStringLiteral("/files?path=W%2Fdir") << 400;
        QTest::newRow("delete file: absolute")
            << QByteArray("DELETE") << QStringLiteral("/files?path=%2FW%2Fa.md") << 400;
        QTest::newRow("delete folder: a file")
            << QByteArray("DELETE") << QStringLiteral("/directories?path=W%2Fa.md") << 400;
        QTest::newRow("delete folder: missing")
            << QByteArray("DELETE") << QStringLiteral("/directories?path=W%2Fnone") << 404;
        QTest::newRow("delete folder: parent") << QByteArray("DELETE") << QStringLiteral("/directories?path=..") << 400;
        QTest::newRow("delete folder: empty segment")
            << QByteArray("DELETE") << QStringLiteral("/directories?path=W%2F%2Fdir") << 400;
        QTest::newRow("create folder: over a file")
            << QByteArray("POST") << QStringLiteral("/folder?folderPath=W%2Fa.md%2Fsub") << 409;
        QTest::newRow("create folder: backslash")
            << QByteArray("POST") << QStringLiteral("/folder?folderPath=W%5C..%5Cx") << 400;
        QTest::newRow("create folder: NUL")
            << QByteArray("POST") << QStringLiteral("/folder?folderPath=W%2Fa%00b") << 400;
        QTest::newRow("download: missing") << QByteArray("GET") << QStringLiteral("/files?path=W%2Fnone") << 404;
        QTest::newRow("download: a folder") << QByteArray("GET") << QStringLiteral("/files?path=W%2Fdir") << 404;
        QTest::newRow("download: escaping")
            << QByteArray("GET") << QStringLiteral("/files?path=W%2F..%2F..%2Faccounts.sqlite") << 400;
        QTest::newRow("download: no path") << QByteArray("GET") << QStringLiteral("/files") << 400;
        QTest::newRow("unknown endpoint") << QByteArray("GET") << QStringLiteral("/unknown") << 404;
        QTest::newRow("wrong method") << QByteArray("PATCH") << QStringLiteral("/files?path=W%2Fa.md") << 405;
    }
    void repositoryRequestRefusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, request);
        QFETCH(int, status);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/a.md"), "A").status, 200);
        QCOMPARE(m_server.upload(user, QStringLiteral("W/keep.md"), "K").status, 200);
        QCOMPARE(m_server.upload(user, QStringLiteral("W/dir/in.md"), "I").status, 200);
        const auto before = treeBelow(m_server.dataFolder() + QStringLiteral("/repositories"));
        const HttpAnswer answer = m_server.authorized(user, method, repo(user) + request, "[]");
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.body.isEmpty());
        QCOMPARE(treeBelow(m_server.dataFolder() + QStringLiteral("/repositories")), before);
    }

    void downloadGivesTheBytes()
    {
        const Session user = freshUser();
        QByteArray content;
        for (int i = 0; i < 200000; ++i) {
            content.append(static_cast<char>((i * 31) % 251));
        }
        QCOMPARE(m_server.upload(user, QStringLiteral("W/bin/data.bin"), content).status, 200);
        const HttpAnswer answer = m_server.authorized(
            user, "GET", repo(user) + QStringLiteral("/files?path=W%2Fbin%2Fdata.bin&device=windows"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, content);
    }

    void queryValuesAreDecodedAsTheClientEncodes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("content");
        // The application writes a space as "%20" and a plus as "%2B"; scripts and form-style
        // clients write a space as "+". Both must reach the same file.
        QTest::newRow("plain plus is a space") << QStringLiteral("path=W/a+b.md") << QByteArray("space");
        QTest::newRow("encoded plus") << QStringLiteral("path=W%2Fa%2Bb.md") << QByteArray("plus");
        QTest::newRow("encoded space") << QStringLiteral("path=W%2Fa%20b.md") << QByteArray("space");
    }
    void queryValuesAreDecodedAsTheClientEncodes()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, content);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/a+b.md"), "plus").status, 200);
        QCOMPARE(m_server.upload(user, QStringLiteral("W/a b.md"), "space").status, 200);
        const HttpAnswer answer
            = m_server.authorized(user, "GET", repo(user) + QStringLiteral("/files?") + query + "&device=windows");
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, content);
    }

    void everyQueryEndpointTakesBothEncodings_data()
    {
        QTest::addColumn<bool>("spaceAsPlus");
        QTest::newRow("space as %20, plus as %2B") << false;
        QTest::newRow("space as +, plus as %2B") << true;
    }
    void everyQueryEndpointTakesBothEncodings()
    {
        QFETCH(bool, spaceAsPlus);
        const auto encode = [spaceAsPlus](const QString &value) {
            QString text = ServerHarness::encoded(value);
            return spaceAsPlus ? text.replace(QStringLiteral("%20"), QStringLiteral("+")) : text;
        };
        const Session user = freshUser();
        const QString root = m_server.repositoryFolder(user.repositoryId);
        const QString file = QStringLiteral("My W/a b&c#1.md");
        const QString folder = QStringLiteral("My W/empty+dir");
        QCOMPARE(m_server.upload(user, file, "content").status, 200);

        QCOMPARE(m_server.authorized(user, "POST",
                     repo(user) + QStringLiteral("/folder?folderPath=%1&device=windows").arg(encode(folder)), "[]")
                     .status,
            200);
        QVERIFY(QFileInfo(root + QStringLiteral("/My W/empty+dir")).isDir());

        const HttpAnswer download = m_server.authorized(
            user, "GET", repo(user) + QStringLiteral("/files?path=%1&device=windows").arg(encode(file)));
        QCOMPARE(download.status, 200);
        QCOMPARE(download.body, QByteArray("content"));

        const HttpAnswer listing
            = m_server.authorized(user, "GET", QStringLiteral("/api/workspaces/by-name?name=") + encode(QStringLiteral("My W")));
        QCOMPARE(listing.status, 200);

        const QString moved = folder + QStringLiteral("/a b&c#1.md");
        QCOMPARE(m_server.authorized(user, "PUT",
                     repo(user)
                         + QStringLiteral("/files?oldPath=%1&newPath=%2&device=windows").arg(encode(file), encode(moved)))
                     .status,
            200);
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/My W/empty+dir/a b&c#1.md")));

        QCOMPARE(m_server.authorized(
                     user, "DELETE", repo(user) + QStringLiteral("/files?path=%1&device=windows").arg(encode(moved)))
                     .status,
            200);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/My W/empty+dir/a b&c#1.md")));

        QCOMPARE(m_server.authorized(user, "DELETE",
                     repo(user) + QStringLiteral("/directories?path=%1&device=windows").arg(encode(folder)))
                     .status,
            200);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/My W/empty+dir")));
    }

    void serverAddressWithATrailingSlash_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        // The client appends "/api/..." to the address as typed, so "http://host:port/" gives "//api".
        // Written to the socket as is: Qt's own HTTP client would merge the two slashes first.
        QTest::newRow("login") << QByteArray("POST") << QStringLiteral("//api/auth/login")
                               << QByteArray(R"({"email":"{email}","password":"pass word","serverUrl":"x/"})");
        QTest::newRow("workspaces") << QByteArray("GET") << QStringLiteral("//api/{repo}/workspaces") << QByteArray();
        QTest::newRow("download") << QByteArray("GET") << QStringLiteral("//api/{repo}/files?path=W%2Fa.md")
                                  << QByteArray();
        QTest::newRow("by-name listing") << QByteArray("GET") << QStringLiteral("//api/workspaces/by-name?name=W")
                                         << QByteArray();
    }
    void serverAddressWithATrailingSlash()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/a.md"), "A").status, 200);
        body.replace("{email}", user.email.toUtf8());
        const QByteArray request = method + ' ' + target.replace(QStringLiteral("{repo}"), user.repositoryId).toUtf8()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer " + user.token.toUtf8()
            + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
        QCOMPARE(m_server.rawRequestStatus(request), 200);
    }

    void workspacesAreListedByName()
    {
        const Session user = freshUser();
        QCOMPARE(m_server.authorized(user, "GET", repo(user) + QStringLiteral("/workspaces")).body, QByteArray("[]"));
        QCOMPARE(m_server.upload(user, QStringLiteral("Zeta/a.md"), "z").status, 200);
        QCOMPARE(m_server.upload(user, QStringLiteral("Alpha Beta/a.md"), "a").status, 200);
        const HttpAnswer answer = m_server.authorized(user, "GET", repo(user) + QStringLiteral("/workspaces"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray(R"([{"name":"Alpha Beta"},{"name":"Zeta"}])"));
    }

    void listingByNameRefusals_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown workspace") << QStringLiteral("?name=Nothing") << 404;
        QTest::newRow("no name") << QString() << 400;
        QTest::newRow("escaping name") << QStringLiteral("?name=..") << 400;
        QTest::newRow("nested name") << QStringLiteral("?name=W%2Fsub") << 400;
    }
    void listingByNameRefusals()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/sub/a.md"), "a").status, 200);
        QCOMPARE(m_server.authorized(user, "GET", QStringLiteral("/api/workspaces/by-name") + query).status, status);
    }

    void listingByNameTakesTheTokenFromHeaderOrQuery_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("queryToken");
        QTest::addColumn<int>("status");
        QTest::newRow("header") << QStringLiteral("own") << QString() << 200;
        QTest::newRow("query") << QString() << QStringLiteral("own") << 200;
        QTest::newRow("query, unknown token") << QString() << QStringLiteral("0123456789abcdef") << 401;
        QTest::newRow("query, empty token") << QString() << QStringLiteral("empty") << 401;
        // Found through the token: another user has no such workspace.
        QTest::newRow("query, other user's token") << QString() << QStringLiteral("other") << 404;
        QTest::newRow("header wins over query") << QStringLiteral("other") << QStringLiteral("own") << 404;
    }
    void listingByNameTakesTheTokenFromHeaderOrQuery()
    {
        QFETCH(QString, header);
        QFETCH(QString, queryToken);
        QFETCH(int, status);
        const Session owner = freshUser();
        const Session other = freshUser();
        QCOMPARE(m_server.upload(owner, QStringLiteral("Mine/a.md"), "a").status, 200);
        const auto tokenFor = [&](const QString &who) {
            return who == QStringLiteral("own")  ? owner.token
                : who == QStringLiteral("other") ? other.token
                : who == QStringLiteral("empty") ? QString()
                                                 : who;
        };
        QString request = QStringLiteral("/api/workspaces/by-name?name=Mine");
        if (!queryToken.isEmpty()) {
            request += QStringLiteral("&token=") + ServerHarness::encoded(tokenFor(queryToken));
        }
        QMap<QByteArray, QByteArray> headers;
        if (!header.isEmpty()) {
            headers.insert("Authorization", "Bearer " + tokenFor(header).toUtf8());
        }
        const HttpAnswer answer = m_server.send("GET", request, {}, headers);
        QCOMPARE(answer.status, status);
        if (status == 200) {
            QVERIFY(ServerHarness::gunzip(QByteArray::fromBase64(answer.body)).contains("\"path\":\"a.md\""));
        }
    }

    void listingIsInTheClientsPathOrder()
    {
        // UTF-16 code units, as the client sorts its own listing: U+FF0E comes after U+1F600's
        // surrogate pair, though its UTF-8 bytes come first.
        const QString fullStop = QString(QChar(0xFF0E)) + QStringLiteral(".md");
        const QString emoji = QString::fromUcs4(U"\U0001F600") + QStringLiteral(".md");
        const Session user = freshUser();
        for (const QString &name : { fullStop, emoji, QStringLiteral("z.md"), QStringLiteral("docs2/b.md"),
                 QStringLiteral("\u00E9.md"), QStringLiteral("docs/a.md") }) {
            QCOMPARE(m_server.upload(user, QStringLiteral("W/") + name, "x").status, 200);
        }
        const auto listing = m_server.listing(user, QStringLiteral("W"));
        QVERIFY(listing);
        QCOMPARE(pathsOf(*listing),
            (QStringList { QStringLiteral("docs"), QStringLiteral("docs/a.md"), QStringLiteral("docs2"),
                QStringLiteral("docs2/b.md"), QStringLiteral("z.md"), QStringLiteral("\u00E9.md"), emoji, fullStop }));
    }

    void listingIsGzipOfCompactJsonInBase64()
    {
        const Session user = freshUser();
        QCOMPARE(
            m_server.upload(user, QStringLiteral("Ws/b.md"), "bb", QStringLiteral("2024-05-01T09:30:12.345")).status,
            200);
        const HttpAnswer answer = m_server.authorized(user, "GET", QStringLiteral("/api/workspaces/by-name?name=Ws"));
        QCOMPARE(answer.status, 200);
        const QByteArray json = ServerHarness::gunzip(QByteArray::fromBase64(answer.body));
        QCOMPARE(json, QByteArray(R"([{"modified":"2024-05-01T09:30:12.345","path":"b.md","size":2,"type":"file"}])"));
    }

    void twoUsersCannotSeeEachOthersFiles()
    {
        const Session first = freshUser();
        const Session second = freshUser();
        QVERIFY(first.repositoryId != second.repositoryId);
        QCOMPARE(m_server.upload(first, QStringLiteral("Private/secret.md"), "mine").status, 200);
        // The by-name listing is found through the token, so the second user sees no such workspace.
        QVERIFY(!m_server.listing(second, QStringLiteral("Private")));
        QCOMPARE(
            m_server.authorized(second, "GET", repo(second) + QStringLiteral("/files?path=Private%2Fsecret.md")).status,
            404);
        QCOMPARE(
            m_server.authorized(second, "GET", repo(first) + QStringLiteral("/files?path=Private%2Fsecret.md")).status,
            403);
        QCOMPARE(
            m_server.authorized(second, "DELETE", repo(first) + QStringLiteral("/directories?path=Private")).status,
            403);
        QCOMPARE(readTestFile(m_server.repositoryFolder(first.repositoryId) + QStringLiteral("/Private/secret.md")),
            QByteArray("mine"));
    }

    void nothingSecretIsLogged()
    {
        const HttpAnswer answer = m_server.login(QStringLiteral("ann@example.org"), QStringLiteral("correct horse"));
        QCOMPARE(answer.status, 200);
        const QByteArray token
            = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("token")).toString().toUtf8();
        m_server.send("GET", QStringLiteral("/api/nothing/files?path=..&token=") + QString::fromUtf8(token));
        const QByteArray log = m_server.serverLog();
        QVERIFY(!log.isEmpty());
        QVERIFY(!log.contains(token));
        QVERIFY(!log.contains(m_ann.token.toUtf8()));
        QVERIFY(!log.contains("correct horse"));
        // The database keeps only digests of the tokens and a hash of the password.
        const QByteArray database = readTestFile(m_server.dataFolder() + QStringLiteral("/accounts.sqlite"))
            + readTestFile(m_server.dataFolder() + QStringLiteral("/accounts.sqlite-wal"));
        QVERIFY(!database.isEmpty());
        QVERIFY(!database.contains(token));
        QVERIFY(!database.contains("correct horse"));
    }
};

QTEST_GUILESS_MAIN(ServerHttpTest)
#include "ServerHttpTest.moc"
