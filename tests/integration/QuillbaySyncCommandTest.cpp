// quillbay-sync as its users run it: the real executable as a process, against the real
// quillbay-server on loopback, each test in a documents folder of its own.

#include "ServerHarness.h"

#include "services/PasswordCipher.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <pty.h>
#include <unistd.h>

using namespace quillbay;
using namespace quillbay::test;

namespace {

const QString accountPassword = QStringLiteral("pass word 1");

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QStringList errLines() const { return QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QStringList outLines() const { return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

/** A port nothing listens on: taken from the system, then let go. */
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class QuillbaySyncCommandTest : public QObject
{
    Q_OBJECT

private:
    ServerHarness m_server;
    std::unique_ptr<QTemporaryDir> m_documents;
    Session m_session;
    int m_accounts = 0;

    QString workspaces() const { return m_documents->path() + QStringLiteral("/Quillbay Workspaces"); }
    QString local(const QString &relative) const { return workspaces() + QLatin1Char('/') + relative; }
    QString onServer(const QString &serverPath) const
    {
        return m_server.repositoryFolder(m_session.repositoryId) + QLatin1Char('/') + serverPath;
    }
    bool serverHasWorkspace(const QString &workspace)
    {
        const HttpAnswer list
            = m_server.authorized(m_session, "GET", QStringLiteral("/api/%1/workspaces").arg(m_session.repositoryId));
        for (const QJsonValue &entry : QJsonDocument::fromJson(list.body).array()) {
            if (entry.toObject().value(QStringLiteral("name")).toString() == workspace) {
                return true;
            }
        }
        return false;
    }

    Run run(const QStringList &arguments, const QByteArray &input = {}, const QStringList &environment = {})
    {
        QProcess process;
        if (!environment.isEmpty()) {
            QProcessEnvironment changed = QProcessEnvironment::systemEnvironment();
            for (const QString &setting : environment) {
                changed.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
            }
            process.setProcessEnvironment(changed);
        }
        process.start(QStringLiteral(QUILLBAY_SYNC_EXECUTABLE),
            QStringList { QStringLiteral("--documents"), m_documents->path() } + arguments);
        if (!process.waitForStarted(10000)) {
            qWarning("quillbay-sync did not start");
            return {};
        }
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            qWarning("quillbay-sync did not end");
            return {};
        }
        return Run { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError() };
    }

    /**
     * Runs quillbay-sync with standard input and standard error on a terminal of its own (a
     * pseudo-terminal), as a person at a terminal does. `typed` is typed once `waitFor` shows
     * on the terminal. What the terminal showed goes to `terminal`.
     */
    Run runOnTerminal(const QStringList &arguments, QByteArray &terminal, const QByteArray &waitFor = {},
        const QByteArray &typed = {})
    {
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            qWarning("No pseudo-terminal");
            return {};
        }
        QProcess process;
        process.setChildProcessModifier([slave] {
            dup2(slave, STDIN_FILENO);
            dup2(slave, STDERR_FILENO);
        });
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(QUILLBAY_SYNC_EXECUTABLE),
            QStringList { QStringLiteral("--documents"), m_documents->path() } + arguments);
        ::close(slave);
        bool typedYet = typed.isEmpty();
        QSocketNotifier readable(master, QSocketNotifier::Read);
        connect(&readable, &QSocketNotifier::activated, this, [&] {
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) {
                readable.setEnabled(false);
                return;
            }
            terminal.append(buffer, got);
            if (!typedYet && terminal.contains(waitFor)) {
                typedYet = true;
                [[maybe_unused]] const ssize_t written = ::write(master, typed.constData(), typed.size());
            }
        });
        const bool ended = QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 60000);
        readable.setEnabled(false);
        ::close(master);
        if (!ended) {
            process.kill();
            process.waitForFinished();
            qWarning("quillbay-sync did not end");
            return {};
        }
        return Run { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), {} };
    }

    Run login(const QString &serverUrl, const QString &password = accountPassword)
    {
        return run({ QStringLiteral("login"), QStringLiteral("--server"), serverUrl, QStringLiteral("--email"),
                       m_session.email },
            password.toUtf8() + "\n");
    }

    QJsonObject config() const
    {
        return QJsonDocument::fromJson(readFile(workspaces() + QStringLiteral("/.config/config.json"))).object();
    }

    /** Writes one member of config.json as it is (texts that are stored in the clear). */
    void setConfigMember(const QString &key, const QString &value)
    {
        QJsonObject object = config();
        object.insert(key, value);
        QVERIFY(writeFile(workspaces() + QStringLiteral("/.config/config.json"),
            QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }

    /** A local workspace with files, also on the server with `serverFiles`. */
    void makeWorkspace(const QString &name, const QMap<QString, QByteArray> &localFiles,
        const QMap<QString, QByteArray> &serverFiles = {})
    {
        QVERIFY(QDir().mkpath(local(name)));
        for (auto it = localFiles.cbegin(); it != localFiles.cend(); ++it) {
            QVERIFY(writeFile(local(name + QLatin1Char('/') + it.key()), it.value()));
        }
        for (auto it = serverFiles.cbegin(); it != serverFiles.cend(); ++it) {
            QCOMPARE(m_server.upload(m_session, name + QLatin1Char('/') + it.key(), it.value()).status, 200);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFileInfo(QStringLiteral(QUILLBAY_SYNC_EXECUTABLE)).isExecutable());
        QVERIFY(m_server.start());
    }

    void init()
    {
        m_documents = std::make_unique<QTemporaryDir>();
        QVERIFY(m_documents->isValid());
        // An account of its own for every test, so the server's list holds only what it made.
        m_session = m_server.sessionFor(QStringLiteral("user%1@example.org").arg(++m_accounts), accountPassword);
        QVERIFY(!m_session.token.isEmpty());
    }

    void loginStoresTheAccountAndStatusShowsEveryWorkspace()
    {
        const Run loggedIn = login(m_server.baseUrl());
        QCOMPARE(loggedIn.exitCode, 0);
        QCOMPARE(loggedIn.errLines(), QStringList { QStringLiteral("Settings saved and login successful") });
        QCOMPARE(config().value(QStringLiteral("email")).toString(), m_session.email);
        QCOMPARE(config().value(QStringLiteral("serverUrl")).toString(), m_server.baseUrl());
        QCOMPARE(config().value(QStringLiteral("repoId")).toString(), m_session.repositoryId);
        QVERIFY(!config().value(QStringLiteral("fileshash")).toString().isEmpty());

        makeWorkspace(QStringLiteral("Both"), { { QStringLiteral("a.md"), "a" } }, { { QStringLiteral("b.md"), "b" } });
        makeWorkspace(QStringLiteral("Here"), { { QStringLiteral("a.md"), "a" } });
        makeWorkspace(QStringLiteral("There"), {}, { { QStringLiteral("a.md"), "a" } });
        QVERIFY(QDir(local(QStringLiteral("There"))).removeRecursively());

        const Run status = run({ QStringLiteral("status") });
        QCOMPARE(status.exitCode, 0);
        const QStringList lines = status.outLines();
        QVERIFY(lines.contains(QStringLiteral("Email: %1").arg(m_session.email)));
        const auto row = [&lines](const QString &name) {
            for (const QString &line : lines) {
                const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s{2,}")));
                if (cells.first() == name) {
                    return cells.mid(1);
                }
            }
            return QStringList();
        };
        QCOMPARE(
            row(QStringLiteral("Both")), (QStringList { QStringLiteral("Synced"), QStringLiteral("Local&Server") }));
        QCOMPARE(row(QStringLiteral("Here")), (QStringList { QStringLiteral("Local Only"), QStringLiteral("Local") }));
        QCOMPARE(
            row(QStringLiteral("There")), (QStringList { QStringLiteral("Server Only"), QStringLiteral("Server") }));
        // Sorted by name, the workspaces folder's own settings folder among them as the page shows it.
        QStringList names;
        for (const QString &line : lines.mid(lines.indexOf(QRegularExpression(QStringLiteral("Workspace\\s.*"))) + 1)) {
            names << line.section(QLatin1Char(' '), 0, 0);
        }
        QCOMPARE(names.first(), QStringLiteral(".config"));
        QVERIFY(names.indexOf(QStringLiteral("Both")) < names.indexOf(QStringLiteral("Here")));
        QVERIFY(names.indexOf(QStringLiteral("Here")) < names.indexOf(QStringLiteral("There")));
    }

    void refusedCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitCode");
        const QString url = QStringLiteral("http://127.0.0.1:1");
        const QString login = QStringLiteral("login");
        const QString server = QStringLiteral("--server");
        const QString email = QStringLiteral("--email");
        QTest::newRow("password option") << QStringList { login, server, url, email, QStringLiteral("a@b.c"),
            QStringLiteral("--password=hunter2secret") }
                                         << QByteArray() << QStringLiteral("There is no password option") << 2;
        QTest::newRow("password as an argument")
            << QStringList { login, server, url, email, QStringLiteral("a@b.c"), QStringLiteral("hunter2secret") }
            << QByteArray() << QStringLiteral("login takes no other arguments") << 2;
        QTest::newRow("password as the command") << QStringList { QStringLiteral("hunter2secret") } << QByteArray()
                                                 << QStringLiteral("Unknown command") << 2;
        QTest::newRow("empty server") << QStringList { login, server, QString(), email, QStringLiteral("a@b.c") }
                                      << QByteArray("hunter2secret\n") << QStringLiteral("Please enter a server URL")
                                      << 2;
        QTest::newRow("e-mail without @")
            << QStringList { login, server, url, email, QStringLiteral("ab.c") } << QByteArray("hunter2secret\n")
            << QStringLiteral("Please enter a valid email") << 2;
        QTest::newRow("short password") << QStringList { login, server, url, email, QStringLiteral("a@b.c") }
                                        << QByteArray("12345\n")
                                        << QStringLiteral("Password must be at least 6 characters") << 2;
        QTest::newRow("no password") << QStringList { login, server, url, email, QStringLiteral("a@b.c") }
                                     << QByteArray() << QStringLiteral("No password was given on standard input") << 2;
        QTest::newRow("sync without a name") << QStringList { QStringLiteral("sync") } << QByteArray()
                                             << QStringLiteral("sync needs exactly one workspace NAME") << 2;
        QTest::newRow("sync with both") << QStringList { QStringLiteral("sync"), QStringLiteral("Notes"),
            QStringLiteral("--all") } << QByteArray()
                                        << QStringLiteral("sync takes either NAME or --all") << 2;
        QTest::newRow("not logged in") << QStringList { QStringLiteral("sync"), QStringLiteral("--all") }
                                       << QByteArray() << QStringLiteral("Not logged in") << 3;
    }

    void refusedCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        const Run refused = run(arguments, input);
        QCOMPARE(refused.exitCode, exitCode);
        QVERIFY2(refused.errLines().value(0).contains(message), refused.err.constData());
        // Whatever stood where it did not belong, it is not repeated anywhere.
        QVERIFY(!refused.err.contains("hunter2secret"));
        QVERIFY(!refused.out.contains("hunter2secret"));
    }

    void loginFailures_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("wrong password") << true << QStringLiteral("wrong password")
                                        << QStringLiteral("Login failed: Invalid email or password") << 3;
        QTest::newRow("unreachable server")
            << false << accountPassword << QStringLiteral("Login failed: Cannot connect to server") << 4;
    }

    void loginFailures()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        const QString url = reachable ? m_server.baseUrl() : QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        const Run failed = login(url, password);
        QCOMPARE(failed.exitCode, exitCode);
        QCOMPARE(failed.errLines().size(), 1);
        QVERIFY2(failed.errLines().first().startsWith(message), failed.err.constData());
        QVERIFY(config().value(QStringLiteral("fileshash")).toString().isEmpty());
    }

    void laterRunsLogInWithTheStoredPassword_data()
    {
        QTest::addColumn<QString>("storedServer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("passwordKept");
        QTest::newRow("same server") << QString() << 0 << QString() << true;
        // A server that is down says nothing about the password: the next scheduled run tries again.
        QTest::newRow("server down") << QStringLiteral("closed") << 4
                                     << QStringLiteral("Cannot reach the server: Cannot connect to server") << true;
        // A server that refuses it: cleared as the application's start-up clears it.
        QTest::newRow("refused") << QStringLiteral("other") << 3
                                 << QStringLiteral("Login failed: Invalid email or password") << false;
    }

    void laterRunsLogInWithTheStoredPassword()
    {
        QFETCH(QString, storedServer);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(bool, passwordKept);
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);

        ServerHarness other;
        if (storedServer == QLatin1String("closed")) {
            setConfigMember(QStringLiteral("serverUrl"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        } else if (storedServer == QLatin1String("other")) {
            // The same e-mail with another password there.
            QCOMPARE(other.addUser(m_session.email, QStringLiteral("another password")), 0);
            QVERIFY(other.start());
            setConfigMember(QStringLiteral("serverUrl"), other.baseUrl());
        }
        const QString stored = config().value(QStringLiteral("serverUrl")).toString();

        const Run status = run({ QStringLiteral("status") });
        QCOMPARE(status.exitCode, exitCode);
        if (!message.isEmpty()) {
            QCOMPARE(status.errLines().size(), 1);
            QVERIFY2(status.errLines().first().startsWith(message), status.err.constData());
            QVERIFY(status.outLines().contains(QStringLiteral("Not logged in")));
        }
        QCOMPARE(!config().value(QStringLiteral("fileshash")).toString().isEmpty(), passwordKept);
        QCOMPARE(config().value(QStringLiteral("email")).toString(), m_session.email);
        QCOMPARE(config().value(QStringLiteral("serverUrl")).toString(), stored);
    }

    void aPasswordStoredWithAnotherKeyIsNotSent()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        const QString stored = config().value(QStringLiteral("fileshash")).toString();
        // A job that runs without the key the password was stored with.
        const Run status = run({ QStringLiteral("status") }, {},
            { QStringLiteral("QUILLBAY_PASSWORD_KEY=Another32ByteKeyAnother32ByteKey") });
        QCOMPARE(status.exitCode, 3);
        QCOMPARE(status.errLines().size(), 1);
        QVERIFY2(status.errLines().first().startsWith(QLatin1String("Cannot read the stored password")),
            status.err.constData());
        // Kept for the runs that have the key, which still log in.
        QCOMPARE(config().value(QStringLiteral("fileshash")).toString(), stored);
        QCOMPARE(run({ QStringLiteral("status") }).exitCode, 0);
    }

    void logoutForgetsThePassword()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        const Run loggedOut = run({ QStringLiteral("logout") });
        QCOMPARE(loggedOut.exitCode, 0);
        QCOMPARE(loggedOut.errLines(), QStringList { QStringLiteral("Logged out successfully") });
        QVERIFY(config().value(QStringLiteral("fileshash")).toString().isEmpty());
        QVERIFY(config().value(QStringLiteral("repoId")).toString().isEmpty());
        QVERIFY(config().value(QStringLiteral("token")).toString().isEmpty());
        QCOMPARE(config().value(QStringLiteral("email")).toString(), m_session.email);
        QCOMPARE(config().value(QStringLiteral("serverUrl")).toString(), m_server.baseUrl());
        QCOMPARE(run({ QStringLiteral("status") }).exitCode, 3);
    }

    void syncBringsBothSidesInLine()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        makeWorkspace(QStringLiteral("Notes"), { { QStringLiteral("here.md"), "written here" } },
            { { QStringLiteral("docs/there.md"), "written there" } });

        const Run synced = run({ QStringLiteral("sync"), QStringLiteral("Notes") });
        QCOMPARE(synced.exitCode, 0);
        QCOMPARE(synced.errLines(), QStringList { QStringLiteral("Workspace synced successfully: Notes") });
        QVERIFY(synced.out.isEmpty());
        QCOMPARE(readFile(local(QStringLiteral("Notes/docs/there.md"))), QByteArray("written there"));
        QCOMPARE(readFile(onServer(QStringLiteral("Notes/here.md"))), QByteArray("written here"));
        QVERIFY(config().value(QStringLiteral("syncedWorkspaces")).toArray().contains(QStringLiteral("Notes")));
    }

    void aFileChangedOnBothSidesIsListedAsItsConflictCopy()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        makeWorkspace(QStringLiteral("Notes"), {}, { { QStringLiteral("a.md"), "first" } });
        QCOMPARE(run({ QStringLiteral("sync"), QStringLiteral("Notes") }).exitCode, 0);

        QVERIFY(writeFile(local(QStringLiteral("Notes/a.md")), "changed here"));
        // A time of its own: both changes may fall within one millisecond.
        const QString later
            = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        QCOMPARE(m_server.upload(m_session, QStringLiteral("Notes/a.md"), "changed there", later).status, 200);

        const Run synced = run({ QStringLiteral("sync"), QStringLiteral("Notes") });
        QVERIFY2(synced.exitCode == 0, synced.err.constData());
        const QStringList copies = synced.outLines();
        QVERIFY2(copies.size() == 1, synced.err.constData());
        QVERIFY2(
            QFileInfo(copies.first()).fileName().startsWith(QLatin1String("a (conflict ")), qPrintable(copies.first()));
        QCOMPARE(readFile(copies.first()), QByteArray("changed here"));
        QCOMPARE(readFile(local(QStringLiteral("Notes/a.md"))), QByteArray("changed there"));
        QCOMPARE(readFile(onServer(QStringLiteral("Notes/") + QFileInfo(copies.first()).fileName())),
            QByteArray("changed here"));
    }

    void unknownWorkspaces_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("sync, nowhere") << QStringList { QStringLiteral("sync"), QStringLiteral("Nowhere") }
                                       << QStringLiteral("Unknown workspace: Nowhere is not on this computer");
        QTest::newRow("sync, only here") << QStringList { QStringLiteral("sync"), QStringLiteral("Here") }
                                         << QStringLiteral("Unknown workspace: Here is not on the server");
        QTest::newRow("upload, nowhere") << QStringList { QStringLiteral("upload"), QStringLiteral("Nowhere") }
                                         << QStringLiteral("Unknown workspace: Nowhere is not on this computer");
        QTest::newRow("download, only here") << QStringList { QStringLiteral("download"), QStringLiteral("Here") }
                                             << QStringLiteral("Unknown workspace: Here is not on the server");
        QTest::newRow("remove-server, only here") << QStringList { QStringLiteral("remove-server"),
            QStringLiteral("Here") } << QStringLiteral("Unknown workspace: Here is not on the server");
    }

    void unknownWorkspaces()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        makeWorkspace(QStringLiteral("Here"), { { QStringLiteral("a.md"), "a" } });
        const Run refused = run(arguments);
        QCOMPARE(refused.exitCode, 5);
        QCOMPARE(refused.errLines().size(), 1);
        QVERIFY2(refused.errLines().first().startsWith(message), refused.err.constData());
        QVERIFY(!QFile::exists(onServer(QStringLiteral("Here"))));
    }

    void theSettingsFolderIsNoWorkspace_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("sync") << QStringLiteral("sync") << QStringLiteral("Cannot sync .config workspace");
        QTest::newRow("upload") << QStringLiteral("upload") << QStringLiteral("Cannot upload .config workspace");
        QTest::newRow("download") << QStringLiteral("download") << QStringLiteral("Cannot download .config workspace");
        QTest::newRow("remove-server") << QStringLiteral("remove-server")
                                       << QStringLiteral("Cannot edit .config workspace");
    }

    void theSettingsFolderIsNoWorkspace()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        const Run refused = run({ command, QStringLiteral(".config") });
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.errLines(), QStringList { message });
        QVERIFY(!serverHasWorkspace(QStringLiteral(".config")));
        QVERIFY(QFile::exists(workspaces() + QStringLiteral("/.config/config.json")));
    }

    void theGuardStopsTheSyncAndTheRunFails()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        QMap<QString, QByteArray> files;
        for (int i = 0; i < 13; ++i) {
            files.insert(QStringLiteral("n%1.md").arg(i), "note");
        }
        makeWorkspace(QStringLiteral("Notes"), files, { { QStringLiteral("n0.md"), "note" } });
        QCOMPARE(run({ QStringLiteral("sync"), QStringLiteral("Notes") }).exitCode, 0);
        // The server loses twelve of them.
        for (int i = 1; i < 13; ++i) {
            const HttpAnswer deleted = m_server.authorized(m_session, "DELETE",
                QStringLiteral("/api/%1/files?path=Notes/n%2.md&device=windows").arg(m_session.repositoryId).arg(i));
            QCOMPARE(deleted.status, 200);
        }

        const Run stopped = run({ QStringLiteral("sync"), QStringLiteral("Notes") });
        QCOMPARE(stopped.exitCode, 6);
        QCOMPARE(stopped.errLines(),
            QStringList {
                QStringLiteral("Failed to sync workspace Notes: Sync stopped: it would delete 12 of 13 files") });
        for (int i = 0; i < 13; ++i) {
            QVERIFY(QFile::exists(local(QStringLiteral("Notes/n%1.md").arg(i))));
        }
        // The same through sync --all, as a scheduled job runs it.
        QCOMPARE(run({ QStringLiteral("sync"), QStringLiteral("--all") }).exitCode, 6);
    }

    void aSingleEntryThatFailsFailsTheRun()
    {
        // A server that takes no file above 1 MiB: it refuses one entry, the rest goes on.
        ServerHarness strict({ QStringLiteral("--max-upload-mib"), QStringLiteral("1") });
        QVERIFY(strict.start());
        m_session = strict.sessionFor(m_session.email, accountPassword);
        const auto onStrict = [&strict, this](const QString &serverPath) {
            return strict.repositoryFolder(m_session.repositoryId) + QLatin1Char('/') + serverPath;
        };
        const auto upload = [&strict, this](const QString &path, const QByteArray &content) {
            return strict.upload(m_session, path, content).status;
        };
        QCOMPARE(login(strict.baseUrl()).exitCode, 0);
        QVERIFY(QDir().mkpath(local(QStringLiteral("Notes"))));
        QCOMPARE(upload(QStringLiteral("Notes/there.md"), "there"), 200);
        QCOMPARE(upload(QStringLiteral("Other/p.md"), "p"), 200);
        makeWorkspace(QStringLiteral("Other"), { { QStringLiteral("o.md"), "o" } });
        makeWorkspace(QStringLiteral("Notes"),
            { { QStringLiteral("big.bin"), QByteArray(2 * 1024 * 1024, 'x') },
                { QStringLiteral("small.md"), "small" } });

        const Run failed = run({ QStringLiteral("sync"), QStringLiteral("Notes") });
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.errLines().size(), 1);
        QVERIFY2(failed.errLines().first().startsWith(QLatin1String("Failed to sync workspace Notes: big.bin: ")),
            failed.err.constData());
        QCOMPARE(readFile(onStrict(QStringLiteral("Notes/small.md"))), QByteArray("small"));
        QCOMPARE(readFile(local(QStringLiteral("Notes/there.md"))), QByteArray("there"));

        // One workspace failing fails the whole scheduled run, after the others were done.
        const Run all = run({ QStringLiteral("sync"), QStringLiteral("--all") });
        QCOMPARE(all.exitCode, 1);
        QVERIFY(all.errLines().contains(QStringLiteral("Workspace synced successfully: Other")));
        QCOMPARE(readFile(onStrict(QStringLiteral("Other/o.md"))), QByteArray("o"));
    }

    void uploadThenDownloadCarriesAWholeWorkspace()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        // More than the channel's threshold: it goes apart from the ZIP, over the transfer channel.
        QByteArray large(10 * 1024 * 1024 + 17, '\0');
        for (qsizetype i = 0; i < large.size(); ++i) {
            large[i] = static_cast<char>((i * 7919) % 251);
        }
        makeWorkspace(QStringLiteral("Notes"),
            { { QStringLiteral("a.md"), "a" }, { QStringLiteral("docs/b.md"), "b" },
                { QStringLiteral("large.bin"), large } });

        const Run uploaded = run({ QStringLiteral("upload"), QStringLiteral("Notes") });
        QCOMPARE(uploaded.exitCode, 0);
        QCOMPARE(uploaded.errLines(), QStringList { QStringLiteral("Workspace uploaded successfully: Notes") });
        QCOMPARE(readFile(onServer(QStringLiteral("Notes/docs/b.md"))), QByteArray("b"));
        QCOMPARE(readFile(onServer(QStringLiteral("Notes/large.bin"))), large);
        // The application now mirrors its changes to it.
        QVERIFY(config().value(QStringLiteral("syncedWorkspaces")).toArray().contains(QStringLiteral("Notes")));

        // Elsewhere, as on a second computer: only the server has it.
        QVERIFY(QDir(local(QStringLiteral("Notes"))).removeRecursively());
        const Run downloaded = run({ QStringLiteral("download"), QStringLiteral("Notes") });
        QCOMPARE(downloaded.exitCode, 0);
        QCOMPARE(downloaded.errLines(), QStringList { QStringLiteral("Workspace downloaded successfully: Notes") });
        QCOMPARE(readFile(local(QStringLiteral("Notes/a.md"))), QByteArray("a"));
        QCOMPARE(readFile(local(QStringLiteral("Notes/docs/b.md"))), QByteArray("b"));
        QCOMPARE(readFile(local(QStringLiteral("Notes/large.bin"))), large);
        QVERIFY(config().value(QStringLiteral("syncedWorkspaces")).toArray().contains(QStringLiteral("Notes")));

        // Here now: a second download is refused and leaves the files alone.
        QVERIFY(writeFile(local(QStringLiteral("Notes/a.md")), "changed here"));
        const Run again = run({ QStringLiteral("download"), QStringLiteral("Notes") });
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.errLines().size(), 1);
        QCOMPARE(readFile(local(QStringLiteral("Notes/a.md"))), QByteArray("changed here"));
    }

    void removeServerDeletesOnlyTheServerCopy()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        makeWorkspace(
            QStringLiteral("Notes"), { { QStringLiteral("a.md"), "a" } }, { { QStringLiteral("a.md"), "a" } });
        QCOMPARE(run({ QStringLiteral("sync"), QStringLiteral("Notes") }).exitCode, 0);
        QVERIFY(config().value(QStringLiteral("syncedWorkspaces")).toArray().contains(QStringLiteral("Notes")));

        const Run removed = run({ QStringLiteral("remove-server"), QStringLiteral("Notes") });
        QCOMPARE(removed.exitCode, 0);
        QCOMPARE(removed.errLines(), QStringList { QStringLiteral("Server workspace removed: Notes") });
        QVERIFY(!serverHasWorkspace(QStringLiteral("Notes")));
        QVERIFY(QFile::exists(local(QStringLiteral("Notes/a.md"))));
        QVERIFY(!config().value(QStringLiteral("syncedWorkspaces")).toArray().contains(QStringLiteral("Notes")));
    }

    void onATerminalThePasswordIsAskedForWithoutEcho()
    {
        QByteArray terminal;
        const Run loggedIn = runOnTerminal({ QStringLiteral("login"), QStringLiteral("--server"), m_server.baseUrl(),
                                               QStringLiteral("--email"), m_session.email },
            terminal, "Password: ", accountPassword.toUtf8() + "\n");
        QVERIFY2(loggedIn.exitCode == 0, terminal.constData());
        QVERIFY(terminal.startsWith("Password: "));
        QVERIFY(terminal.contains("Settings saved and login successful"));
        QVERIFY2(!terminal.contains(accountPassword.toUtf8()), terminal.constData());
    }

    void onATerminalALargeTransferShowsItsProgress()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        // Above the channel's threshold, so it comes over the transfer channel, which reports progress.
        QCOMPARE(
            m_server.upload(m_session, QStringLiteral("Films/large.bin"), QByteArray(10 * 1024 * 1024, 'f')).status,
            200);
        QByteArray terminal;
        const Run downloaded = runOnTerminal({ QStringLiteral("download"), QStringLiteral("Films") }, terminal);
        QVERIFY2(downloaded.exitCode == 0, terminal.constData());
        QCOMPARE(QFileInfo(local(QStringLiteral("Films/large.bin"))).size(), 10 * 1024 * 1024);
        // Redrawn in place on one line, up to the whole size.
        QVERIFY2(terminal.count("\rdownload Films/large.bin  [") >= 2, terminal.constData());
        QVERIFY2(terminal.contains("] 100%  10.0 MB of 10.0 MB"), terminal.constData());
        QVERIFY(terminal.contains("Workspace downloaded successfully: Films"));
    }

    void aScheduledJobGetsNoProgressBars()
    {
        QCOMPARE(login(m_server.baseUrl()).exitCode, 0);
        QCOMPARE(
            m_server.upload(m_session, QStringLiteral("Films/large.bin"), QByteArray(10 * 1024 * 1024, 'f')).status,
            200);
        const Run downloaded = run({ QStringLiteral("download"), QStringLiteral("Films") });
        QCOMPARE(downloaded.exitCode, 0);
        QCOMPARE(downloaded.errLines(), QStringList { QStringLiteral("Workspace downloaded successfully: Films") });
        QVERIFY(!downloaded.err.contains('\r'));
    }

    void thePasswordAndTheTokenNeverReachTheOutput()
    {
        const QStringList verbose { QStringLiteral("--verbose") };
        const Run loggedIn = run(verbose
                + QStringList { QStringLiteral("login"), QStringLiteral("--server"), m_server.baseUrl(),
                    QStringLiteral("--email"), m_session.email },
            accountPassword.toUtf8() + "\n");
        QCOMPARE(loggedIn.exitCode, 0);
        makeWorkspace(
            QStringLiteral("Notes"), { { QStringLiteral("a.md"), "a" } }, { { QStringLiteral("b.md"), "b" } });
        const Run synced = run(verbose + QStringList { QStringLiteral("sync"), QStringLiteral("--all") });
        QCOMPARE(synced.exitCode, 0);
        // The log lines are there: the check below looks at what the services write.
        QVERIFY(synced.err.contains("Attempting auto-login with stored credentials..."));
        const QString token = PasswordCipher::decrypt(config().value(QStringLiteral("token")).toString());
        QVERIFY(token.size() > 8);
        for (const Run &output : { loggedIn, synced }) {
            QVERIFY(!output.err.contains(accountPassword.toUtf8()));
            QVERIFY(!output.out.contains(accountPassword.toUtf8()));
            QVERIFY(!output.err.contains(token.toUtf8()));
            QVERIFY(!output.out.contains(token.toUtf8()));
        }
    }
};

QTEST_GUILESS_MAIN(QuillbaySyncCommandTest)
#include "QuillbaySyncCommandTest.moc"
