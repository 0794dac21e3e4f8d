#include "ServerHarness.h"
#include "common/TestSupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <sqlite3.h>

using namespace quillbay::test;

namespace {

struct RunResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

RunResult run(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(QUILLBAY_SERVER_EXECUTABLE), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
        process.readAllStandardError() };
}

} // namespace

/** The command line: help, version, adding users with the password on standard input, serving. */
class ServerCommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersion()
    {
        const RunResult help = run({ QStringLiteral("--help") });
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("serve --data DIR [--listen HOST:PORT]"));
        QVERIFY(help.out.contains("add-user --data DIR EMAIL [--name NAME]"));
        const RunResult version = run({ QStringLiteral("--version") });
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("quillbay-server "));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList { QStringLiteral("start") };
        QTest::newRow("serve without data") << QStringList { QStringLiteral("serve") };
        QTest::newRow("unknown option") << QStringList { QStringLiteral("serve"), QStringLiteral("--data"),
            QStringLiteral("x"), QStringLiteral("--port"), QStringLiteral("1") };
        QTest::newRow("add-user without email")
            << QStringList { QStringLiteral("add-user"), QStringLiteral("--data"), QStringLiteral("x") };
        QTest::newRow("password on the command line") << QStringList { QStringLiteral("add-user"),
            QStringLiteral("--data"), QStringLiteral("x"), QStringLiteral("a@example.org"), QStringLiteral("secret") };
        QTest::newRow("zero token days") << QStringList { QStringLiteral("serve"), QStringLiteral("--data"),
            QStringLiteral("x"), QStringLiteral("--token-days"), QStringLiteral("0") };
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        // Relative data folders land in the temporary folder, never in the build tree.
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(QUILLBAY_SERVER_EXECUTABLE), arguments);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(!process.readAllStandardError().isEmpty());
    }

    void badListenAddressFails_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::newRow("no port") << QStringLiteral("127.0.0.1");
        QTest::newRow("port with suffix") << QStringLiteral("127.0.0.1:80s");
        QTest::newRow("two addresses") << QStringLiteral("127.0.0.1:0,127.0.0.1:0");
        QTest::newRow("port out of range") << QStringLiteral("127.0.0.1:70000");
    }
    void badListenAddressFails()
    {
        QFETCH(QString, listen);
        QTemporaryDir folder;
        const RunResult result = run(
            { QStringLiteral("serve"), QStringLiteral("--data"), folder.path(), QStringLiteral("--listen"), listen });
        QVERIFY(result.exitCode != 0);
        QVERIFY(result.err.contains("--listen"));
    }

    void addUserReadsThePasswordFromStandardInput()
    {
        ServerHarness server;
        QCOMPARE(server.addUser(QStringLiteral("ann@example.org"), QStringLiteral("  spaced out pass  "),
                     QStringLiteral("Ann Example")),
            0);
        // The same e-mail twice and an empty password are refused.
        QCOMPARE(server.addUser(QStringLiteral("ann@example.org"), QStringLiteral("other")), 1);
        QCOMPARE(server.addUser(QStringLiteral("bob@example.org"), QString()), 1);
        QVERIFY(server.start());
        const HttpAnswer answer
            = server.login(QStringLiteral("ann@example.org"), QStringLiteral("  spaced out pass  "));
        QCOMPARE(answer.status, 200);
        QCOMPARE(QJsonDocument::fromJson(answer.body)["user"]["name"].toString(), QStringLiteral("Ann Example"));
        QCOMPARE(server.login(QStringLiteral("ann@example.org"), QStringLiteral("other")).status, 401);
        QCOMPARE(server.login(QStringLiteral("bob@example.org"), QString()).status, 401);
    }

    void accountsSurviveARestart()
    {
        ServerHarness server;
        QVERIFY(server.start());
        const Session session = server.sessionFor(QStringLiteral("keep@example.org"));
        QCOMPARE(server.upload(session, QStringLiteral("W/a.md"), "a").status, 200);
        server.stop();
        QVERIFY(server.start());
        // The token from before the restart still opens the same repository.
        QCOMPARE(
            server.authorized(session, "GET", QStringLiteral("/api/%1/files?path=W%2Fa.md").arg(session.repositoryId))
                .body,
            QByteArray("a"));
    }

    void tokensExpireAfterTheConfiguredTime()
    {
        ServerHarness server({ QStringLiteral("--token-days"), QStringLiteral("2") });
        QVERIFY(server.start());
        const Session session = server.sessionFor(QStringLiteral("short@example.org"));
        const QString workspaces = QStringLiteral("/api/%1/workspaces").arg(session.repositoryId);
        QCOMPARE(server.authorized(session, "GET", workspaces).status, 200);
        QCOMPARE(server.upload(session, QStringLiteral("W/early.bin"), "early").status, 200);
        QWebSocket channel;
        QSignalSpy greeted(&channel, &QWebSocket::textMessageReceived);
        channel.open(QUrl(server.wsUrl(session.token)));
        QVERIFY(greeted.wait(10000));

        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(qPrintable(server.dataFolder() + QStringLiteral("/accounts.sqlite")), &db), SQLITE_OK);
        sqlite3_stmt *query = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT expires_at FROM tokens", -1, &query, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(query), SQLITE_ROW);
        const qint64 lifetime = sqlite3_column_int64(query, 0) - QDateTime::currentSecsSinceEpoch();
        sqlite3_finalize(query);
        QVERIFY2(qAbs(lifetime - 2 * 86400) < 60, qPrintable(QString::number(lifetime)));
        // Ageing the stored expiry stands in for waiting two days.
        QCOMPARE(sqlite3_exec(db, "UPDATE tokens SET expires_at = 1000", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QCOMPARE(server.authorized(session, "GET", workspaces).status, 401);

        // A transfer channel opened while the token was valid stays open, but starts nothing more.
        QStringList types;
        QStringList texts;
        QObject::connect(&channel, &QWebSocket::textMessageReceived, [&](const QString &text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            types << message.value(QStringLiteral("type")).toString();
            texts << message.value(QStringLiteral("message")).toString();
        });
        channel.sendTextMessage(QStringLiteral(R"({"type":"START_UPLOAD","path":"W/late.bin","totalSize":4})"));
        // The refused upload's data shares its one error.
        channel.sendBinaryMessage("late");
        channel.sendTextMessage(QStringLiteral(R"({"type":"START_DOWNLOAD","path":"W/early.bin"})"));
        QTRY_VERIFY(types.size() >= 2);
        QCOMPARE(types, (QStringList { QStringLiteral("error"), QStringLiteral("error") }));
        QVERIFY2(texts.constFirst().contains(QStringLiteral("expired")), qPrintable(texts.constFirst()));
        QCOMPARE(
            filesBelow(server.repositoryFolder(session.repositoryId)), QStringList { QStringLiteral("W/early.bin") });
    }
};

QTEST_GUILESS_MAIN(ServerCommandLineTest)
#include "ServerCommandLineTest.moc"
