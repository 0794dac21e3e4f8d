// quillbay-sync's command line and its terminal progress, without a process.

#include "cli/SyncCommandLine.h"
#include "cli/TerminalProgress.h"

#include <QtTest>

using namespace quillbay;

Q_DECLARE_METATYPE(SyncRequest::Command)

class SyncCommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEachCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<SyncRequest::Command>("command");
        QTest::addColumn<QString>("workspace");
        using C = SyncRequest::Command;
        QTest::newRow("status") << QStringList { QStringLiteral("status") } << C::Status << QString();
        QTest::newRow("logout") << QStringList { QStringLiteral("logout") } << C::Logout << QString();
        QTest::newRow("sync") << QStringList { QStringLiteral("sync"), QStringLiteral("My Notes") } << C::Sync
                              << QStringLiteral("My Notes");
        QTest::newRow("sync --all") << QStringList { QStringLiteral("sync"), QStringLiteral("--all") } << C::SyncAll
                                    << QString();
        QTest::newRow("upload") << QStringList { QStringLiteral("upload"), QStringLiteral("N") } << C::Upload
                                << QStringLiteral("N");
        QTest::newRow("download") << QStringList { QStringLiteral("download"), QStringLiteral("N") } << C::Download
                                  << QStringLiteral("N");
        QTest::newRow("remove-server") << QStringList { QStringLiteral("remove-server"), QStringLiteral("N") }
                                       << C::RemoveServer << QStringLiteral("N");
        // A workspace whose name starts with a dash, after "--".
        QTest::newRow("name after --") << QStringList { QStringLiteral("sync"), QStringLiteral("--"),
            QStringLiteral("-x") } << C::Sync
                                       << QStringLiteral("-x");
        QTest::newRow("help wins") << QStringList { QStringLiteral("sync"), QStringLiteral("--help") } << C::Help
                                   << QString();
        QTest::newRow("version") << QStringList { QStringLiteral("--version") } << C::Version << QString();
    }

    void readsEachCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(SyncRequest::Command, command);
        QFETCH(QString, workspace);
        const auto parsed = parseSyncCommandLine(arguments);
        QVERIFY2(std::holds_alternative<SyncRequest>(parsed),
            qPrintable(std::get_if<SyncUsageError>(&parsed) ? std::get<SyncUsageError>(parsed).message : QString()));
        const SyncRequest request = std::get<SyncRequest>(parsed);
        QCOMPARE(request.command, command);
        QCOMPARE(request.workspace, workspace);
    }

    void readsTheCommonOptions()
    {
        const auto parsed = parseSyncCommandLine({ QStringLiteral("--verbose"), QStringLiteral("login"),
            QStringLiteral("--server=http://h:1"), QStringLiteral("--email"), QStringLiteral("a@b.c"),
            QStringLiteral("--documents"), QStringLiteral("/tmp/docs") });
        QVERIFY(std::holds_alternative<SyncRequest>(parsed));
        const SyncRequest request = std::get<SyncRequest>(parsed);
        QCOMPARE(request.command, SyncRequest::Command::Login);
        QCOMPARE(request.serverUrl, QStringLiteral("http://h:1"));
        QCOMPARE(request.email, QStringLiteral("a@b.c"));
        QCOMPARE(request.documentsFolder, QStringLiteral("/tmp/docs"));
        QVERIFY(request.verbose);
    }

    void refusesWhatCannotRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList() << QStringLiteral("No command given");
        QTest::newRow("unknown option") << QStringList { QStringLiteral("status"), QStringLiteral("--colour") }
                                        << QStringLiteral("Unknown option: --colour");
        QTest::newRow("option of another command") << QStringList { QStringLiteral("status"), QStringLiteral("--all") }
                                                   << QStringLiteral("status takes no option --all");
        QTest::newRow("missing value") << QStringList { QStringLiteral("login"), QStringLiteral("--server") }
                                       << QStringLiteral("Option --server needs a value");
        QTest::newRow("login without e-mail") << QStringList { QStringLiteral("login"), QStringLiteral("--server"),
            QStringLiteral("u") } << QStringLiteral("login needs --server URL and --email EMAIL");
        QTest::newRow("twice") << QStringList { QStringLiteral("sync"), QStringLiteral("--all"),
            QStringLiteral("--all") }
                               << QStringLiteral("Option --all is given twice");
        QTest::newRow("two names") << QStringList { QStringLiteral("upload"), QStringLiteral("a"), QStringLiteral("b") }
                                   << QStringLiteral("upload needs exactly one workspace NAME");
        QTest::newRow("empty name") << QStringList { QStringLiteral("download"), QString() }
                                    << QStringLiteral("download needs exactly one workspace NAME");
        QTest::newRow("status with a name") << QStringList { QStringLiteral("status"), QStringLiteral("x") }
                                            << QStringLiteral("status takes no arguments");
        // Never repeated: what stands there may be a password.
        QTest::newRow("short password option")
            << QStringList { QStringLiteral("login"), QStringLiteral("-p"), QStringLiteral("s3cret-pw") }
            << QStringLiteral("There is no password option: the password is read from standard input or asked for");
        QTest::newRow("unknown command") << QStringList { QStringLiteral("s3cret-pw") }
                                         << QStringLiteral("Unknown command");
    }

    void refusesWhatCannotRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const auto parsed = parseSyncCommandLine(arguments);
        QVERIFY(std::holds_alternative<SyncUsageError>(parsed));
        QCOMPARE(std::get<SyncUsageError>(parsed).message, message);
    }

    void progressLines_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("transferred");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("line");
        const QString bar = QStringLiteral("###############               ");
        QTest::newRow("half up") << QStringLiteral("upload") << qint64(5 * 1024 * 1024) << qint64(10 * 1024 * 1024)
                                 << QStringLiteral("upload   N/big.bin  [%1]  50%  5.0 MB of 10.0 MB").arg(bar);
        QTest::newRow("done down")
            << QStringLiteral("download") << qint64(2048) << qint64(2048)
            << QStringLiteral("download N/big.bin  [%1] 100%  2.0 KB of 2.0 KB").arg(QString(30, QLatin1Char('#')));
        QTest::newRow("size not known yet")
            << QStringLiteral("download") << qint64(1536) << qint64(0) << QStringLiteral("download N/big.bin  1.5 KB");
        QTest::newRow("more than announced")
            << QStringLiteral("upload") << qint64(300) << qint64(200)
            << QStringLiteral("upload   N/big.bin  [%1] 100%  200 B of 200 B").arg(QString(30, QLatin1Char('#')));
    }

    void progressLines()
    {
        QFETCH(QString, type);
        QFETCH(qint64, transferred);
        QFETCH(qint64, total);
        QFETCH(QString, line);
        QCOMPARE(TerminalProgress::progressLine(QStringLiteral("N/big.bin"), type, transferred, total), line);
    }

    void aBarIsRedrawnInPlaceAndEndsItsLine()
    {
        QByteArray written;
        TerminalProgress progress([&written](const QByteArray &text) { written += text; });
        progress.addTransfer(QStringLiteral("N/b"), QStringLiteral("upload_N/b"), QStringLiteral("upload"), 1000);
        progress.updateProgress(5, QStringLiteral("upload_N/b"), 1000); // still 0 %: nothing new to draw
        progress.updateProgress(500, QStringLiteral("upload_N/b"), 1000);
        progress.updateProgress(500, QStringLiteral("other"), 1000); // not shown: ignored
        progress.removeTransfer(QStringLiteral("upload_N/b"));
        const QList<QByteArray> draws = written.split('\r');
        QCOMPARE(draws.size(), 3); // before the first "\r", then the two draws
        QVERIFY(draws.at(1).contains("  0%"));
        QVERIFY(draws.at(2).contains(" 50%"));
        QVERIFY(written.endsWith("\x1b[K\n"));
        QCOMPARE(written.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(SyncCommandLineTest)
#include "SyncCommandLineTest.moc"
