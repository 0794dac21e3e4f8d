#include "FixedAnswerServer.h"
#include "SyncTestEnvironment.h"

#include "services/AppConfigService.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/SyncHttpClient.h"
#include "services/sync/WorkspaceListing.h"
#include "utils/TimeFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

FileSyncService &client()
{
    return FileSyncService::instance();
}

QString mtimeOf(const QString &path)
{
    return TimeFormat::listingTime(QFileInfo(path).lastModified());
}

QString hashFileOf(const QString &workspaceFolder)
{
    return workspaceFolder + QStringLiteral("/.config/.workspace");
}

} // namespace

/**
 * The sync client's HTTP endpoints against the real server: what each one changes in the
 * server's data folder, and what answers the server never gives do to the client.
 */
class SyncEndpointsTest : public QObject
{
    Q_OBJECT

private:
    SyncTestEnvironment m_env;
    QString m_notes;
    std::unique_ptr<ConsoleCapture> m_console;

    /** Points the stored account at another server (a fixed answer); `restore` points it back. */
    void pointAt(const QString &url)
    {
        AppConfigService::instance().setAccountSettings(
            m_env.email(), m_env.password(), m_env.repositoryId(), url, m_env.token());
    }
    void restore() { pointAt(m_env.serverUrl()); }

    /** The failure's message, or empty when the task succeeded. */
    template<typename T> QString failureOf(QCoro::Task<T> task)
    {
        const std::exception_ptr error = m_env.awaitFailure(std::move(task));
        return error ? errorMessage(error) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.start());
        m_notes = m_env.makeSyncedWorkspace(QStringLiteral("Notes"), { QStringLiteral("docs/") });
    }

    void init() { m_console = std::make_unique<ConsoleCapture>(); }

    void cleanup()
    {
        // Neither the password nor the token ever reaches the console.
        const QStringList lines = m_console->lines();
        m_console.reset();
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(m_env.password()), qPrintable(line));
            QVERIFY2(m_env.token().isEmpty() || !line.contains(m_env.token()), "a console line holds the token");
        }
    }

    // Declared first: the login service holds no token until a test logs in.
    void nothingIsSentBeforeTheFirstLogin()
    {
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", "[]"));
        AppConfigService::instance().setAccountSettings(
            m_env.email(), m_env.password(), QStringLiteral("repo"), fixed.baseUrl(), QStringLiteral("stored"));
        QVERIFY(!AuthService::instance().isLoggedIn());
        const QString file = m_notes + QStringLiteral("/first.md");
        writeTestFile(file, "x");
        const QString message = QStringLiteral("Not logged in or no repository name");
        QCOMPARE(failureOf(client().uploadFile(file, QStringLiteral("Notes"))), message);
        QCOMPARE(m_console->linesStartingWith(QStringLiteral("Error in upload file")),
            QStringList({ QStringLiteral("Error in upload file %1: Exception: %2").arg(file, message),
                QStringLiteral("Error in upload file: Exception: %1").arg(message) }));
        QCOMPARE(failureOf(client().downloadFile(QStringLiteral("first.md"), QStringLiteral("Notes"))), message);
        QCOMPARE(m_env.await(client().fetchServerWorkspaces()), std::optional<QStringList>(QStringList()));
        QCOMPARE(m_env.await(client().getServerWorkspaceHash(QStringLiteral("Notes"))),
            std::optional<std::optional<QString>>(std::optional<QString>()));
        QCOMPARE(fixed.requests().size(), 0);
        QVERIFY(!QFile::exists(hashFileOf(m_notes)));
        QFile::remove(file);
        QVERIFY(m_env.login());
    }

    void nothingIsSentWithoutARepository()
    {
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", "[]"));
        pointAt(fixed.baseUrl());
        m_env.clearStoredLogin();
        const QString message = QStringLiteral("Not logged in or no repository name");
        QCOMPARE(failureOf(client().createDirectory(m_notes + QStringLiteral("/x"), QStringLiteral("Notes"))), message);
        QCOMPARE(failureOf(client().deleteFile(m_notes + QStringLiteral("/x"), QStringLiteral("Notes"))), message);
        QCOMPARE(failureOf(client().deleteServerWorkspace(QStringLiteral("Notes"))), message);
        QCOMPARE(failureOf(client().downloadFile(QStringLiteral("x"), QStringLiteral("Notes"))), message);
        QCOMPARE(m_env.await(client().fetchServerWorkspaces()), std::optional<QStringList>(QStringList()));
        QCOMPARE(fixed.requests().size(), 0);
        restore();
    }

    void uploadReachesTheServerWithItsTime()
    {
        const QString file = m_notes + QStringLiteral("/docs/a b&c#1.md");
        writeTestFile(file, "first line\n");
        // An older time than now, so that a server which ignored it would show.
        QFile handle(file);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(
            QDateTime::currentDateTime().addDays(-3).addMSecs(123), QFileDevice::FileModificationTime));
        handle.close();

        QVERIFY2(m_env.await(client().uploadFile(file, QStringLiteral("Notes"))), qPrintable(m_env.lastFailure()));
        const QString onServer = m_env.serverPath(QStringLiteral("Notes/docs/a b&c#1.md"));
        QCOMPARE(readTestFile(onServer), QByteArray("first line\n"));
        QCOMPARE(mtimeOf(onServer), mtimeOf(file));
        // The hash file was rewritten after the upload.
        QVERIFY(QFile::exists(hashFileOf(m_notes)));
        QVERIFY(m_console->linesStartingWith(QStringLiteral("Error")).isEmpty());
    }

    void missingFileIsNotSent()
    {
        const QString file = m_notes + QStringLiteral("/gone.md");
        QCOMPARE(failureOf(client().uploadFile(file, QStringLiteral("Notes"))),
            QStringLiteral("File does not exist: %1").arg(file));
        QVERIFY(!QFile::exists(m_env.serverPath(QStringLiteral("Notes/gone.md"))));
    }

    void foldersAreCreatedRenamedAndDeleted()
    {
        const QString folder = m_notes + QStringLiteral("/empty+dir");
        QDir().mkpath(folder);
        QVERIFY2(
            m_env.await(client().createDirectory(folder, QStringLiteral("Notes"))), qPrintable(m_env.lastFailure()));
        QVERIFY(QFileInfo(m_env.serverPath(QStringLiteral("Notes/empty+dir"))).isDir());

        // A file moved into it, under a new name.
        const QString before = m_notes + QStringLiteral("/move me.md");
        writeTestFile(before, "moving");
        QVERIFY(m_env.await(client().uploadFile(before, QStringLiteral("Notes"))));
        const QString after = folder + QStringLiteral("/moved & renamed.md");
        QVERIFY(QFile::rename(before, after));
        QVERIFY2(
            m_env.await(client().renameFile(before, after, QStringLiteral("Notes"))), qPrintable(m_env.lastFailure()));
        QVERIFY(!QFile::exists(m_env.serverPath(QStringLiteral("Notes/move me.md"))));
        QCOMPARE(
            readTestFile(m_env.serverPath(QStringLiteral("Notes/empty+dir/moved & renamed.md"))), QByteArray("moving"));

        // The folder renamed with what it holds.
        const QString renamed = m_notes + QStringLiteral("/full dir");
        QVERIFY(QDir().rename(folder, renamed));
        QVERIFY(m_env.await(client().renameFile(folder, renamed, QStringLiteral("Notes"))));
        QVERIFY(QFile::exists(m_env.serverPath(QStringLiteral("Notes/full dir/moved & renamed.md"))));

        QVERIFY(
            m_env.await(client().deleteFile(renamed + QStringLiteral("/moved & renamed.md"), QStringLiteral("Notes"))));
        QVERIFY(!QFile::exists(m_env.serverPath(QStringLiteral("Notes/full dir/moved & renamed.md"))));
        QVERIFY(QFileInfo(m_env.serverPath(QStringLiteral("Notes/full dir"))).isDir());

        writeTestFile(renamed + QStringLiteral("/inner/deep.md"), "deep");
        QVERIFY(m_env.await(client().uploadFile(renamed + QStringLiteral("/inner/deep.md"), QStringLiteral("Notes"))));
        QVERIFY(m_env.await(client().deleteDirectory(renamed, QStringLiteral("Notes"))));
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("Notes/full dir"))));
        QVERIFY(m_console->linesStartingWith(QStringLiteral("Error")).isEmpty());
    }

    void workspacesAndListingsComeFromTheServer()
    {
        const QString other = m_env.makeSyncedWorkspace(QStringLiteral("Other + more"));
        writeTestFile(other + QStringLiteral("/o.md"), "o");
        QVERIFY(m_env.await(client().uploadFile(other + QStringLiteral("/o.md"), QStringLiteral("Other + more"))));

        const auto names = m_env.await(client().fetchServerWorkspaces());
        QVERIFY(names);
        QVERIFY2(names->contains(QStringLiteral("Notes")) && names->contains(QStringLiteral("Other + more")),
            qPrintable(names->join(QStringLiteral(", "))));

        const auto text = m_env.await(client().getServerWorkspaceHash(QStringLiteral("Other + more")));
        QVERIFY(text && *text);
        const WorkspaceListing listing = WorkspaceListings::decompressJson(**text);
        QCOMPARE(listing.size(), 1);
        QCOMPARE(listing.first().path, QStringLiteral("o.md"));
        QCOMPARE(listing.first().modified, mtimeOf(other + QStringLiteral("/o.md")));

        // An unknown workspace has no listing, and says so only on the console.
        QCOMPARE(m_env.await(client().getServerWorkspaceHash(QStringLiteral("Nowhere"))),
            std::optional<std::optional<QString>>(std::optional<QString>()));
        QCOMPARE(
            m_console->linesStartingWith(QStringLiteral("Error in getting server workspace hash for Nowhere: ")).size(),
            1);

        QVERIFY(m_env.await(client().deleteServerWorkspace(QStringLiteral("Other + more"))));
        QVERIFY(!QFileInfo::exists(m_env.serverPath(QStringLiteral("Other + more"))));
    }

    void downloadWritesTheServerCopyWithItsTime()
    {
        const QString modified = QStringLiteral("2023-02-03T04:05:06.789");
        QCOMPARE(m_env.server()
                     .upload(m_env.session(), QStringLiteral("Notes/down/load & me.md"), "from the server", modified)
                     .status,
            200);
        const QString local = m_notes + QStringLiteral("/down/load & me.md");
        writeTestFile(local, "old local bytes that are longer");

        QVERIFY2(
            m_env.await(client().downloadFile(QStringLiteral("down/load & me.md"), QStringLiteral("Notes"), modified)),
            qPrintable(m_env.lastFailure()));
        QCOMPARE(readTestFile(local), QByteArray("from the server"));
        QCOMPARE(mtimeOf(local), modified);
        QCOMPARE(QDir(m_notes + QStringLiteral("/down")).entryList(QDir::Files | QDir::Hidden),
            QStringList(QStringLiteral("load & me.md")));
        QCOMPARE(m_console->linesStartingWith(QStringLiteral("Successfully downloaded file: ")),
            QStringList(QStringLiteral("Successfully downloaded file: down/load & me.md (15 bytes)")));

        // Without a time, the file is written now.
        QVERIFY(m_env.await(client().downloadFile(QStringLiteral("docs/a b&c#1.md"), QStringLiteral("Notes"))));
        QCOMPARE(readTestFile(m_notes + QStringLiteral("/docs/a b&c#1.md")), QByteArray("first line\n"));
    }

    void escapingPathsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << QStringLiteral("../escaped.md");
        QTest::newRow("parent inside") << QStringLiteral("docs/../../escaped.md");
        QTest::newRow("absolute") << QStringLiteral("/tmp/escaped.md");
        QTest::newRow("backslash") << QStringLiteral("..\\escaped.md");
        QTest::newRow("nul") << QStringLiteral("docs/esc") + QChar(u'\0') + QStringLiteral("aped.md");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral("./escaped.md");
    }

    void escapingPathsAreRefused()
    {
        QFETCH(QString, path);
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", "owned"));
        pointAt(fixed.baseUrl());
        const QString around = m_env.workspacesFolder() + QStringLiteral("/..");
        const QMap<QString, QByteArray> before = treeBelow(around);
        const QString failure = failureOf(client().downloadFile(path, QStringLiteral("Notes")));
        const QMap<QString, QByteArray> after = treeBelow(around);
        restore();
        QVERIFY2(failure.startsWith(QStringLiteral("Refused a path that leaves the workspace: ")), qPrintable(failure));
        QCOMPARE(m_console->linesStartingWith(QStringLiteral("Error downloading file ")).size(), 1);
        QCOMPARE(fixed.requests().size(), 0);
        QVERIFY(after == before);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escaped.md")));
    }

    void linksDoNotCarryDownloadsOutOfTheWorkspace()
    {
        QTemporaryDir outside;
        QVERIFY(QFile::link(outside.path(), m_notes + QStringLiteral("/linked")));
        QCOMPARE(m_env.server().upload(m_env.session(), QStringLiteral("Notes/linked/deep/x.md"), "x").status, 200);
        const QString failure
            = failureOf(client().downloadFile(QStringLiteral("linked/deep/x.md"), QStringLiteral("Notes")));
        QVERIFY2(failure.startsWith(QStringLiteral("Refused a path that leaves the workspace: ")), qPrintable(failure));
        QCOMPARE(filesBelow(outside.path()), QStringList());
        QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        QVERIFY(QFile::remove(m_notes + QStringLiteral("/linked")));
    }

    void badAnswersChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << FixedAnswerServer::httpAnswer(500, "Oops", "boom")
                             << QStringLiteral("Server returned 500: boom");
        QTest::newRow("304 empty body") << QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n")
                                        << QStringLiteral("Server returned 304: ");
        QTest::newRow("404 utf-8 body") << FixedAnswerServer::httpAnswer(404, "Not Found",
            "n\xc3\xa9"
            "ant",
            "text/plain; charset=utf-8") << QStringLiteral("Server returned 404: néant");
        QTest::newRow("closed mid-body") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Length: 400\r\nConnection: close\r\n\r\npartial")
                                         << QString();
        QTest::newRow("not HTTP") << QByteArray("garbage\r\n\r\n") << QString();
    }

    void badAnswersChangeNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        const QString local = m_notes + QStringLiteral("/kept.md");
        writeTestFile(local, "kept");
        QVERIFY(m_env.await(client().updateWorkspaceHash(QStringLiteral("Notes"))));
        const QByteArray hashBefore = readTestFile(hashFileOf(m_notes));
        const QMap<QString, QByteArray> before = treeBelow(m_notes);

        FixedAnswerServer fixed(answer);
        pointAt(fixed.baseUrl());
        const QString download = failureOf(client().downloadFile(QStringLiteral("kept.md"), QStringLiteral("Notes")));
        const QString upload = failureOf(client().uploadFile(local, QStringLiteral("Notes")));
        const auto names = m_env.await(client().fetchServerWorkspaces());
        const auto listing = m_env.await(client().getServerWorkspaceHash(QStringLiteral("Notes")));
        restore();

        QVERIFY(!download.isEmpty() && !upload.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(download, message);
            QCOMPARE(upload, message);
        }
        // Two lines for the failed upload: the request's, then the operation's.
        const QStringList uploadLines = m_console->linesStartingWith(QStringLiteral("Error in upload file"));
        QCOMPARE(uploadLines.size(), 2);
        QVERIFY(uploadLines[0].startsWith(QStringLiteral("Error in upload file %1: Exception: ").arg(local)));
        QVERIFY(uploadLines[1].startsWith(QStringLiteral("Error in upload file: Exception: ")));
        QCOMPARE(names, std::optional<QStringList>(QStringList()));
        QCOMPARE(listing, std::optional<std::optional<QString>>(std::optional<QString>()));
        // Nothing on disk changed: neither the file, nor its folder, nor the hash file.
        QCOMPARE(treeBelow(m_notes), before);
        QCOMPARE(readTestFile(hashFileOf(m_notes)), hashBefore);
    }

    void listsThatAreNotListsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("an object") << QByteArray("{\"name\":\"Notes\"}");
        QTest::newRow("a name that is a number") << QByteArray("[{\"name\":\"Notes\"},{\"name\":3}]");
        QTest::newRow("an entry that is text") << QByteArray("[\"Notes\"]");
    }

    void listsThatAreNotListsGiveNothing()
    {
        QFETCH(QByteArray, body);
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", body, "application/json"));
        pointAt(fixed.baseUrl());
        const auto names = m_env.await(client().fetchServerWorkspaces());
        restore();
        QCOMPARE(names, std::optional<QStringList>(QStringList()));
        QCOMPARE(m_console->linesStartingWith(QStringLiteral("Error in fetch server workspaces: ")).size(), 0);
        QCOMPARE(
            m_console->linesStartingWith(QStringLiteral("Error in fetching server workspaces: Exception: ")).size(), 1);
    }

    void requestsHaveTheirExactForm_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::newRow("create") << QStringLiteral(
            "create") << QByteArray("POST /api/%1/folder?folderPath=Notes%2Fempty%2Bdir%20a%26b&device=windows");
        QTest::newRow("rename")
            << QStringLiteral("rename")
            << QByteArray("PUT /api/%1/files?oldPath=Notes%2Fa%2Bb.md&newPath=Notes%2Fc%20%23d.md&device=windows");
        QTest::newRow("delete file") << QStringLiteral("deleteFile")
                                     << QByteArray("DELETE /api/%1/files?path=Notes%2Fa%2Bb.md&device=windows");
        QTest::newRow("delete folder")
            << QStringLiteral("deleteDirectory")
            << QByteArray("DELETE /api/%1/directories?path=Notes%2Fempty%2Bdir%20a%26b&device=windows");
        QTest::newRow("workspaces") << QStringLiteral("workspaces") << QByteArray("GET /api/%1/workspaces");
        QTest::newRow("listing") << QStringLiteral("listing") << QByteArray("GET /api/workspaces/by-name?name=Notes");
        QTest::newRow("download") << QStringLiteral("download")
                                  << QByteArray("GET /api/%1/files?path=Notes%2Fa%2Bb.md&device=windows");
    }

    void requestsHaveTheirExactForm()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, requestLine);
        // 204 counts as success.
        FixedAnswerServer fixed(QByteArray("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"));
        pointAt(fixed.baseUrl());
        const QString ws = QStringLiteral("Notes");
        const QString folder = m_notes + QStringLiteral("/empty+dir a&b");
        const QString file = m_notes + QStringLiteral("/a+b.md");
        bool done = false;
        if (operation == QLatin1String("create")) {
            done = m_env.await(client().createDirectory(folder, ws));
        } else if (operation == QLatin1String("rename")) {
            done = m_env.await(client().renameFile(file, m_notes + QStringLiteral("/c #d.md"), ws));
        } else if (operation == QLatin1String("deleteFile")) {
            done = m_env.await(client().deleteFile(file, ws));
        } else if (operation == QLatin1String("deleteDirectory")) {
            done = m_env.await(client().deleteDirectory(folder, ws));
        } else if (operation == QLatin1String("workspaces")) {
            done = m_env.await(client().fetchServerWorkspaces()).has_value();
        } else if (operation == QLatin1String("listing")) {
            done = m_env.await(client().getServerWorkspaceHash(ws)).has_value();
        } else if (operation == QLatin1String("download")) {
            done = m_env.await(client().downloadFileEndpoint(ws, QStringLiteral("a+b.md"))).has_value();
        }
        restore();
        QVERIFY2(done, qPrintable(m_env.lastFailure()));
        QCOMPARE(fixed.requests().size(), 1);
        const QByteArray request = fixed.requests().first();
        const QByteArray expected
            = QByteArray(requestLine).replace("%1", m_env.repositoryId().toUtf8()) + " HTTP/1.1\r\n";
        QVERIFY2(request.startsWith(expected), request.left(request.indexOf('\n')).constData());
        QVERIFY(request.contains("\r\nAuthorization: Bearer " + m_env.token().toUtf8() + "\r\n"));
        if (operation == QLatin1String("create")) {
            QVERIFY(request.contains("\r\nContent-Type: application/json; charset=utf-8\r\n"));
            QVERIFY(request.endsWith("\r\n\r\n[]"));
        }
    }

    void uploadFormHasItsParts()
    {
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", ""));
        pointAt(fixed.baseUrl());
        const QString file = m_notes + QStringLiteral("/docs/form \"q\".md");
        writeTestFile(file, "form body");
        const bool done = m_env.await(client().uploadFile(file, QStringLiteral("Notes")));
        restore();
        QVERIFY2(done, qPrintable(m_env.lastFailure()));
        const QByteArray request = fixed.requests().value(0);
        QVERIFY2(
            request.startsWith("POST /api/" + m_env.repositoryId().toUtf8() + "/files?device=windows HTTP/1.1\r\n"),
            request.left(200).constData());
        QVERIFY(request.contains("Content-Type: multipart/form-data; boundary="));
        QVERIFY(request.contains("Content-Disposition: form-data; name=\"path\"\r\n\r\nNotes/docs/form \"q\".md\r\n"));
        QVERIFY(request.contains(
            "Content-Disposition: form-data; name=\"modified\"\r\n\r\n" + mtimeOf(file).toUtf8() + "\r\n"));
        QVERIFY2(request.contains("Content-Disposition: form-data; name=\"file\"; filename=\"form %22q%22.md\"\r\n"
                                  "Content-Type: application/octet-stream\r\n\r\nform body\r\n"),
            request.constData());
        QFile::remove(file);
    }

    void methodsAreCheckedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("lower-case delete") << QByteArray("delete") << QByteArray("DELETE /x HTTP/1.1");
        QTest::newRow("mixed-case Get") << QByteArray("Get") << QByteArray("GET /x HTTP/1.1");
        QTest::newRow("patch") << QByteArray("PATCH") << QByteArray();
        QTest::newRow("head") << QByteArray("head") << QByteArray();
    }

    void methodsAreCheckedBeforeAnythingIsSent()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, sent);
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", ""));
        QNetworkAccessManager network;
        HttpRequestSpec request;
        request.method = method;
        request.url = fixed.baseUrl() + QStringLiteral("/x");
        const std::exception_ptr error = m_env.awaitFailure(SyncHttp::send(&network, request));
        if (sent.isEmpty()) {
            QVERIFY(error);
            QCOMPARE(errorMessage(error), QStringLiteral("Unsupported HTTP method: ") + QString::fromLatin1(method));
            QCOMPARE(fixed.requests().size(), 0);
        } else {
            QVERIFY2(!error, qPrintable(errorMessage(error)));
            QVERIFY(fixed.requests().value(0).startsWith(sent));
        }
    }

    void silentServerHitsTheTimeLimit()
    {
        m_env.setRequestTimeoutSeconds(1);
        FixedAnswerServer silent({});
        pointAt(silent.baseUrl());
        const QString local = m_notes + QStringLiteral("/kept.md");
        const QMap<QString, QByteArray> before = treeBelow(m_notes);
        const QString download = failureOf(client().downloadFile(QStringLiteral("kept.md"), QStringLiteral("Notes")));
        const QString upload = failureOf(client().uploadFile(local, QStringLiteral("Notes")));
        const auto listing = m_env.await(client().getServerWorkspaceHash(QStringLiteral("Notes")));
        restore();
        m_env.setRequestTimeoutSeconds(60);
        QCOMPARE(listing, std::optional<std::optional<QString>>(std::optional<QString>()));
        QCOMPARE(m_console
                     ->linesStartingWith(QStringLiteral("Error in getting server workspace hash for Notes: Exception: "
                                                        "The server did not answer within 1 seconds"))
                     .size(),
            1);
        QVERIFY2(
            download.startsWith(QStringLiteral("The server did not answer within 1 seconds")), qPrintable(download));
        QVERIFY2(upload.startsWith(QStringLiteral("The server did not answer within 1 seconds")), qPrintable(upload));
        QCOMPARE(treeBelow(m_notes), before);
    }
};

QTEST_GUILESS_MAIN(SyncEndpointsTest)
#include "SyncEndpointsTest.moc"
