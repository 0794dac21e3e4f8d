#include "FixedAnswerServer.h"
#include "SyncTestEnvironment.h"

#include "app/Quillbay.h"
#include "platform/NavigatorKey.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/settings/account/AccountSettings.h"
#include "views/settings/account/AccountWorkspaceTable.h"
#include "views/settings/account/PingCommand.h"
#include "views/settings/account/WorkspaceSyncPlace.h"
#include "views/settings/workspaces/WorkspaceAvatar.h"
#include "views/workspacePanel/WorkspacePanel.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

struct Message
{
    QString text;
    bool isError = false;
};

} // namespace

/**
 * The settings' Sync page as a widget, against the real quillbay-server over loopback: the
 * form's checks, login and logout, the workspace table and what its buttons and menu do.
 */
class AccountSettingsTest : public QObject
{
    Q_OBJECT

    SyncTestEnvironment m_env;
    QObject m_presenterOwner;
    QList<Message> m_messages;
    std::unique_ptr<AccountSettings> m_page;

    AccountSettings *openPage()
    {
        m_page = std::make_unique<AccountSettings>();
        m_page->resize(900, 700);
        m_page->show();
        // The lists load by themselves when a repository id is stored; wait until they are in.
        if (!QTest::qWaitFor([this] { return !m_page->isBusy(); }, 20000)) {
            return nullptr;
        }
        return m_page.get();
    }

    void fill(const QString &serverUrl, const QString &email, const QString &password)
    {
        m_page->serverUrlField()->setText(serverUrl);
        m_page->emailField()->setText(email);
        m_page->passwordField()->setText(password);
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &message : m_messages) {
            texts << message.text;
        }
        return texts;
    }

    /** Local: Alpha, Gamma and the workspaces folder's ".config"; on the server: Beta, Gamma. */
    void prepareWorkspaces()
    {
        QVERIFY(m_env.login());
        makeTree(Paths::join(m_env.workspacesFolder(), "Alpha"), { "alpha.md" });
        makeTree(Paths::join(m_env.workspacesFolder(), "Gamma"), { "gamma.md" });
        FileManager::instance().fillWorkspaces();
        QCOMPARE(m_env.server().upload(m_env.session(), "Beta/beta.md", "beta").status, 200);
        QCOMPARE(m_env.server().upload(m_env.session(), "Gamma/gamma.md", "gamma").status, 200);
    }

    QStringList serverNames()
    {
        const std::optional<QStringList> names = m_env.await(FileSyncService::instance().listServerWorkspaces());
        return names.value_or(QStringList { "(no answer)" });
    }

    QString workspace(const QString &name) const { return Paths::join(m_env.workspacesFolder(), name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.start());
        ThemeService::instance().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&ThemeService::instance());
        }
        navigatorKey().setPresenter(&m_presenterOwner, [this](const QString &message, bool isError) {
            m_messages << Message { message, isError };
        });
    }

    void init()
    {
        // Each test starts from its own workspaces, here and on the server.
        for (const QString name : { "Alpha", "Beta", "Gamma" }) {
            QDir(workspace(name)).removeRecursively();
            if (!m_env.repositoryId().isEmpty()) {
                QDir(m_env.serverPath(name)).removeRecursively();
            }
        }
        FileManager::instance().fillWorkspaces();
        AppConfigService::instance().setSyncedWorkspaces({});
        m_messages.clear();
        AppConfigService::instance().setAccountSettings(QString(), QString(), QString(), QString(), QString());
    }

    void cleanup() { m_page.reset(); }

    void theChecksStopAtTheFirstFailureBeforeAnyRequest_data()
    {
        QTest::addColumn<bool>("withServer");
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing filled") << false << ""
                                        << ""
                                        << ""
                                        << "Please enter a server URL";
        QTest::newRow("no server URL, the rest right") << false << ""
                                                       << "writer@example.org"
                                                       << "secret"
                                                       << "Please enter a server URL";
        QTest::newRow("a server URL of blanks passes") << false << "   "
                                                       << ""
                                                       << "secret"
                                                       << "Please enter a valid email";
        QTest::newRow("no e-mail") << true << ""
                                   << ""
                                   << "secret"
                                   << "Please enter a valid email";
        QTest::newRow("e-mail without @, short password") << true << ""
                                                          << "writer.example.org"
                                                          << "12345"
                                                          << "Please enter a valid email";
        QTest::newRow("five-character password") << true << ""
                                                 << "writer@example.org"
                                                 << "12345"
                                                 << "Password must be at least 6 characters";
    }
    void theChecksStopAtTheFirstFailureBeforeAnyRequest()
    {
        QFETCH(bool, withServer);
        QFETCH(QString, serverUrl);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // A server that would see any request the page sent.
        FixedAnswerServer server(FixedAnswerServer::httpAnswer(500, "Internal Server Error", "{}"));
        QVERIFY(openPage());
        fill(withServer ? server.baseUrl() : serverUrl, email, password);
        QTest::mouseClick(m_page->loginButton(), Qt::LeftButton);
        QCOMPARE(messageTexts(), QStringList { message });
        QVERIFY(m_messages.first().isError);
        QVERIFY(!m_page->isLoggingIn());
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(AppConfigService::instance().getConfig().repoId, QString());
    }

    void aRefusedLoginSaysWhyAndStoresNothing_data()
    {
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << ""
                                        << "not the password"
                                        << "Login failed: Exception: Invalid email or password";
        QTest::newRow("nothing listens") << "http://127.0.0.1:1"
                                         << "s3cret pass+word"
                                         << "Login failed: Exception: Cannot connect to server. Please check the "
                                            "server URL and your internet connection.";
    }
    void aRefusedLoginSaysWhyAndStoresNothing()
    {
        QFETCH(QString, serverUrl);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ConsoleCapture console;
        QVERIFY(openPage());
        fill(serverUrl.isEmpty() ? m_env.serverUrl() : serverUrl, m_env.email(), password);
        QSignalSpy finished(m_page.get(), &AccountSettings::loginFinished);
        QTest::mouseClick(m_page->loginButton(), Qt::LeftButton);
        QVERIFY(waitForSignals(finished, 1, 20000));
        QCOMPARE(messageTexts(), QStringList { message });
        QVERIFY(m_messages.first().isError);
        QCOMPARE(m_page->loginButton()->text(), QStringLiteral("Login"));
        QVERIFY(m_page->loginButton()->isEnabled());
        QVERIFY(m_page->workspaceSection()->isHidden());
        const AppConfig config = AppConfigService::instance().getConfig();
        QCOMPARE(config.repoId, QString());
        QCOMPARE(config.fileshash, QString());
        for (const QString &line : console.lines()) {
            QVERIFY2(!line.contains(password), qPrintable(line));
        }
    }

    void aLoginStoresTheAccountAndShowsTheWorkspaces()
    {
        ConsoleCapture console;
        QVERIFY(openPage());
        QVERIFY(m_page->workspaceSection()->isHidden());
        fill(m_env.serverUrl(), m_env.email(), m_env.password());
        QSignalSpy finished(m_page.get(), &AccountSettings::loginFinished);
        QTest::mouseClick(m_page->loginButton(), Qt::LeftButton);
        // While the answer is on its way the button says so and takes no second press.
        QVERIFY(m_page->isLoggingIn());
        QCOMPARE(m_page->loginButton()->text(), QStringLiteral("Logging in..."));
        QVERIFY(!m_page->loginButton()->isEnabled());
        QVERIFY(waitForSignals(finished, 1, 20000));

        QCOMPARE(messageTexts(), QStringList { "Settings saved and login successful" });
        QVERIFY(!m_messages.first().isError);
        QCOMPARE(m_page->loginButton()->text(), QStringLiteral("Login"));
        const AppConfig config = AppConfigService::instance().getConfig();
        QCOMPARE(config.email, m_env.email());
        QCOMPARE(config.serverUrl, m_env.serverUrl());
        QCOMPARE(AppConfigService::instance().getDecryptedPassword(), m_env.password());
        QCOMPARE(config.token, AuthService::instance().token().value_or(QString()));
        QVERIFY(!config.token.isEmpty());
        QVERIFY(m_page->workspaceSection()->isVisible());
        QVERIFY(!m_page->workspaceTable()->isBusyShown());
        QVERIFY(m_page->workspaceTable()->names().contains(QStringLiteral("Getting Started")));
        for (const QString &line : console.lines()) {
            QVERIFY2(!line.contains(m_env.password()) && !line.contains(config.token), qPrintable(line));
        }
        // The repository id is the account's own: a login of the fixture gets the same.
        QVERIFY(m_env.login());
        QCOMPARE(config.repoId, m_env.repositoryId());
    }

    void aLoginThatEndsAfterThePageClosedStillStoresTheAccount()
    {
        QVERIFY(openPage());
        fill(m_env.serverUrl(), m_env.email(), m_env.password());
        QSignalSpy loggedIn(&AuthService::instance(), &AuthService::loggedIn);
        QTest::mouseClick(m_page->loginButton(), Qt::LeftButton);
        QVERIFY(m_page->isLoggingIn());
        m_page.reset();
        QVERIFY(waitForSignals(loggedIn, 1, 20000));
        QTRY_VERIFY(!AppConfigService::instance().getConfig().repoId.isEmpty());
        QCOMPARE(AppConfigService::instance().getConfig().token, AuthService::instance().token().value_or(QString()));
        // Nothing is said on behalf of a page that is gone.
        QTest::qWait(100);
        QCOMPARE(messageTexts(), QStringList());
    }

    void logoutForgetsThePasswordAndHidesTheWorkspaces()
    {
        QVERIFY(m_env.login());
        QVERIFY(openPage());
        QVERIFY(m_page->workspaceSection()->isVisible());
        QCOMPARE(m_page->passwordField()->text(), m_env.password());
        QTest::mouseClick(m_page->logoutButton(), Qt::LeftButton);

        QCOMPARE(messageTexts(), QStringList { "Logged out successfully" });
        QVERIFY(!m_messages.first().isError);
        QVERIFY(m_page->workspaceSection()->isHidden());
        QCOMPARE(m_page->passwordField()->text(), QString());
        QCOMPARE(m_page->emailField()->text(), m_env.email());
        QCOMPARE(m_page->serverUrlField()->text(), m_env.serverUrl());
        QCOMPARE(m_page->serverWorkspaces(), QStringList());
        QCOMPARE(m_page->syncedWorkspaces(), QStringList());
        const AppConfig config = AppConfigService::instance().getConfig();
        QCOMPARE(config.email, m_env.email());
        QCOMPARE(config.serverUrl, m_env.serverUrl());
        QCOMPARE(config.fileshash, QString());
        QCOMPARE(config.repoId, QString());
        QCOMPARE(config.token, QString());

        // The next page starts from what is stored.
        QVERIFY(openPage());
        QVERIFY(m_page->workspaceSection()->isHidden());
        QCOMPARE(m_page->passwordField()->text(), QString());
        QCOMPARE(m_page->emailField()->text(), m_env.email());
    }

    void theEyeShowsAndHidesThePassword()
    {
        QVERIFY(openPage());
        QCOMPARE(m_page->passwordField()->echoMode(), QLineEdit::Password);
        QCOMPARE(m_page->passwordEyeButton()->property("glyph").toString(), QStringLiteral("visibility"));
        QTest::mouseClick(m_page->passwordEyeButton(), Qt::LeftButton);
        QCOMPARE(m_page->passwordField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(m_page->passwordEyeButton()->property("glyph").toString(), QStringLiteral("visibility_off"));
        QTest::mouseClick(m_page->passwordEyeButton(), Qt::LeftButton);
        QCOMPARE(m_page->passwordField()->echoMode(), QLineEdit::Password);
    }

    void eachRowShowsWhereItsWorkspaceLives_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("tooltips");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("local and server")
            << "Gamma"
            << "Synced"
            << "Local&Server" << WorkspaceSyncPlaces::green << QStringList { "sync", "more" }
            << QStringList { "Sync workspace", "More options" } << true;
        QTest::newRow("local only") << "Alpha"
                                    << "Local Only"
                                    << "Local" << WorkspaceSyncPlaces::blue << QStringList { "upload", "more" }
                                    << QStringList { "Upload to server", "More options" } << true;
        QTest::newRow("server only") << "Beta"
                                     << "Server Only"
                                     << "Server" << WorkspaceSyncPlaces::grey600 << QStringList { "download", "more" }
                                     << QStringList { "Download from server", "More options" } << true;
        QTest::newRow("the settings folder")
            << ".config"
            << "Local Only"
            << "Local" << WorkspaceSyncPlaces::blue << QStringList { "upload", "more" }
            << QStringList { "Cannot upload .config workspace", "Cannot edit .config workspace" } << false;
    }
    void eachRowShowsWhereItsWorkspaceLives()
    {
        QFETCH(QString, name);
        QFETCH(QString, status);
        QFETCH(QString, location);
        QFETCH(QRgb, color);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, tooltips);
        QFETCH(bool, enabled);
        prepareWorkspaces();
        QVERIFY(openPage());
        AccountWorkspaceTable *table = m_page->workspaceTable();
        QStringList sorted = table->names();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(table->names(), sorted);
        QCOMPARE(table->names().count(name), 1);
        const int row = int(table->names().indexOf(name));
        QCOMPARE(table->cellText(row, AccountWorkspaceTable::WorkspaceColumn), name);
        QCOMPARE(table->cellText(row, AccountWorkspaceTable::StatusColumn), status);
        QCOMPARE(table->cellText(row, AccountWorkspaceTable::LocationColumn), location);
        QTableWidgetItem *cell = table->table()->item(row, AccountWorkspaceTable::LocationColumn);
        QCOMPARE(cell->foreground().color().rgba(), color);
        QColor tint = QColor::fromRgba(color);
        QCOMPARE(cell->background().color().rgb(), tint.rgb());
        QVERIFY(qAbs(cell->background().color().alphaF() - 0.1) < 0.01);
        QCOMPARE(table->shownActions(name), actions);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QToolButton *button = table->actionButton(name, actions.at(i));
            QVERIFY(button);
            QCOMPARE(button->toolTip(), tooltips.at(i));
            QCOMPARE(button->isEnabled(), enabled);
        }
        // Counted as synced: the names found on both sides, and no other.
        QCOMPARE(m_page->syncedWorkspaces().contains(name), status == QLatin1String("Synced"));
        QCOMPARE(AppConfigService::instance().getSyncedWorkspaces().contains(name), status == QLatin1String("Synced"));
    }

    void theAvatarIsThePictureOrTheInitials()
    {
        prepareWorkspaces();
        makeTree(workspace("my  notes"), { "a.md" });
        QImage face(40, 20, QImage::Format_RGB32);
        face.fill(Qt::red);
        QVERIFY(QDir().mkpath(Paths::join(workspace("Alpha"), ".config")));
        QVERIFY(face.save(Paths::join(workspace("Alpha"), ".config/face.PNG"), "PNG"));
        FileManager::instance().fillWorkspaces();
        QVERIFY(openPage());
        AccountWorkspaceTable *table = m_page->workspaceTable();
        const auto avatar = [table](const QString &name) {
            QWidget *cell
                = table->table()->cellWidget(int(table->names().indexOf(name)), AccountWorkspaceTable::WorkspaceColumn);
            return cell ? cell->findChild<WorkspaceAvatar *>() : nullptr;
        };
        QVERIFY(avatar("my  notes") && avatar("Alpha") && avatar("Beta"));
        QCOMPARE(avatar("my  notes")->pictureFile(), QString());
        QCOMPARE(avatar("my  notes")->shownInitials(), QStringLiteral("mn"));
        QCOMPARE(avatar("Alpha")->pictureFile(), Paths::join(workspace("Alpha"), ".config/face.PNG"));
        // On the server only: no folder here, so the initials.
        QCOMPARE(avatar("Beta")->pictureFile(), QString());
        QCOMPARE(avatar("Beta")->shownInitials(), QStringLiteral("B"));
        QDir(workspace("my  notes")).removeRecursively();
        QFile::remove(Paths::join(workspace("Alpha"), ".config/face.PNG"));
        FileManager::instance().fillWorkspaces();
    }

    void theMenuOffersWhatFitsTheWorkspace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("local and server")
            << "Gamma"
            << QStringList { "Open in File Manager", "Force Sync", "Remove from Local", "Remove from Server" };
        QTest::newRow("local only") << "Alpha" << QStringList { "Open in File Manager", "Remove from Local" };
        QTest::newRow("server only") << "Beta" << QStringList { "Remove from Server" };
    }
    void theMenuOffersWhatFitsTheWorkspace()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        prepareWorkspaces();
        QVERIFY(openPage());
        QStringList labels;
        for (const ContextMenuItem &entry : m_page->workspaceMenuEntries(name)) {
            labels << entry.label;
        }
        QCOMPARE(labels, entries);
    }

    void aServerThatDoesNotAnswerLeavesTheSyncedWorkspacesAlone()
    {
        prepareWorkspaces();
        AppConfigService::instance().setSyncedWorkspaces({ "Gamma" });
        FixedAnswerServer broken(FixedAnswerServer::httpAnswer(500, "Internal Server Error", "down"));
        AppConfig config = AppConfigService::instance().getConfig();
        config.serverUrl = broken.baseUrl();
        AppConfigService::instance().saveConfig(config);
        ConsoleCapture console;
        QVERIFY(openPage());
        QVERIFY(!console.linesStartingWith("Error loading workspaces: ").isEmpty());
        QCOMPARE(AppConfigService::instance().getSyncedWorkspaces(), QStringList { "Gamma" });
    }

    void theHostIsTakenFromTheServerUrl_data()
    {
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("refused");
        QTest::newRow("address and port") << "http://127.0.0.1:8080"
                                          << "127.0.0.1" << false;
        QTest::newRow("secure, no port") << "https://sync.example.org"
                                         << "sync.example.org" << false;
        QTest::newRow("port and path") << "http://localhost:3000/api"
                                       << "localhost" << false;
        QTest::newRow("a path stays") << "https://localhost/api"
                                      << "localhost/api" << false;
        QTest::newRow("no scheme") << "localhost:3000"
                                   << "localhost" << false;
        QTest::newRow("http first, then https") << "http://https://localhost"
                                                << "localhost" << false;
        QTest::newRow("https, then the colon") << "https://http://localhost"
                                               << "http" << false;
        QTest::newRow("only a port") << "http://:8080"
                                     << "" << true;
        QTest::newRow("an option for ping") << "http://-c9999:80"
                                            << "-c9999" << true;
        QTest::newRow("a long option") << "--help"
                                       << "--help" << true;
    }
    void theHostIsTakenFromTheServerUrl()
    {
        QFETCH(QString, serverUrl);
        QFETCH(QString, host);
        QFETCH(bool, refused);
        QCOMPARE(AccountSettings::_extractHostname(serverUrl), host);
        QCOMPARE(PingCommand::refusal(host).has_value(), refused);
        QCOMPARE(PingCommand::arguments(host), (QStringList { "-c", "4", host }));
    }

    void aRefusedHostIsNeverPinged_data()
    {
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Please enter a server URL";
        QTest::newRow("no host") << "https://:443"
                                 << "Failed to ping server: Exception: No host in the server URL";
        QTest::newRow("an option") << "http://-fc100000:80"
                                   << "Failed to ping server: Exception: Not a host name: -fc100000";
    }
    void aRefusedHostIsNeverPinged()
    {
        QFETCH(QString, serverUrl);
        QFETCH(QString, message);
        QVERIFY(openPage());
        m_page->serverUrlField()->setText(serverUrl);
        QSignalSpy finished(m_page.get(), &AccountSettings::pingFinished);
        QTest::mouseClick(m_page->pingButton(), Qt::LeftButton);
        // Refused before anything was started: no wait for a program.
        QVERIFY(!m_page->isPinging());
        QCOMPARE(messageTexts(), QStringList { message });
        QVERIFY(m_messages.first().isError);
        QCOMPARE(m_page->pingButton()->text(), QStringLiteral("Ping"));
    }

    void theLoopbackHostAnswersPing()
    {
        // Whether this user may ping at all (ping needs a capability that an unprivileged account
        // may lack): the page must then say the host is not reachable, in red.
        QProcess probe;
        probe.start(QStringLiteral("ping"), { QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("127.0.0.1") });
        const bool pingWorks = probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0;
        QVERIFY(openPage());
        m_page->serverUrlField()->setText(m_env.serverUrl());
        QSignalSpy finished(m_page.get(), &AccountSettings::pingFinished);
        QTest::mouseClick(m_page->pingButton(), Qt::LeftButton);
        QVERIFY(m_page->isPinging());
        QCOMPARE(m_page->pingButton()->text(), QStringLiteral("Pinging..."));
        QVERIFY(!m_page->pingButton()->isEnabled());
        QVERIFY(waitForSignals(finished, 1, 30000));
        QCOMPARE(m_messages.size(), 1);
        if (pingWorks) {
            QVERIFY2(m_messages.first().text.startsWith(QLatin1String("Server is reachable\n4 packets transmitted")),
                qPrintable(m_messages.first().text));
            QVERIFY(!m_messages.first().isError);
        } else {
            QVERIFY2(m_messages.first().text.startsWith(QLatin1String("Server is not reachable")),
                qPrintable(m_messages.first().text));
            QVERIFY(m_messages.first().isError);
        }
        QCOMPARE(m_page->pingButton()->text(), QStringLiteral("Ping"));
        QVERIFY(m_page->pingButton()->isEnabled());
    }

    void theTableButtonsSendFetchAndSynchroniseWorkspaces()
    {
        prepareWorkspaces();
        QVERIFY(openPage());
        AccountWorkspaceTable *table = m_page->workspaceTable();
        QSignalSpy finished(m_page.get(), &AccountSettings::workspaceOperationFinished);

        // Upload the local-only workspace: the table is busy until the server has it.
        QTest::mouseClick(table->actionButton("Alpha", "upload"), Qt::LeftButton);
        QVERIFY(m_page->isBusy());
        QVERIFY(table->isBusyShown());
        QVERIFY(waitForSignals(finished, 1, 30000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Workspace uploaded successfully: Alpha"));
        QVERIFY(serverNames().contains("Alpha"));
        QVERIFY(QFile::exists(m_env.serverPath("Alpha/alpha.md")));
        // The window now mirrors its changes to it.
        QVERIFY(AppConfigService::instance().getSyncedWorkspaces().contains(QStringLiteral("Alpha")));
        QCOMPARE(table->cellText(int(table->names().indexOf("Alpha")), AccountWorkspaceTable::StatusColumn),
            QStringLiteral("Synced"));

        // Download the server-only one: it becomes a local, synced workspace.
        QTest::mouseClick(table->actionButton("Beta", "download"), Qt::LeftButton);
        QVERIFY(waitForSignals(finished, 2, 30000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Workspace downloaded successfully: Beta"));
        QCOMPARE(readTestFile(Paths::join(workspace("Beta"), "beta.md")), QByteArray("beta"));
        QVERIFY(AppConfigService::instance().getSyncedWorkspaces().contains("Beta"));
        QVERIFY(m_page->localWorkspaces().contains("Beta"));

        // Synchronise a workspace on both sides: a file made here reaches the server.
        writeTestFile(Paths::join(workspace("Gamma"), "new.md"), "new");
        QTest::mouseClick(table->actionButton("Gamma", "sync"), Qt::LeftButton);
        QVERIFY(waitForSignals(finished, 3, 30000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Workspace synced successfully: Gamma"));
        QCOMPARE(readTestFile(m_env.serverPath("Gamma/new.md")), QByteArray("new"));
        QVERIFY(!m_page->isBusy());
        QVERIFY(!m_messages.last().isError);
    }

    void theMenuForcesAnUploadAndRemovesWorkspaces()
    {
        prepareWorkspaces();
        AppConfigService::instance().addSyncedWorkspace("Gamma");
        QVERIFY(openPage());
        QSignalSpy finished(m_page.get(), &AccountSettings::workspaceOperationFinished);
        const auto choose = [this](const QString &name, const QString &label) {
            for (const ContextMenuItem &entry : m_page->workspaceMenuEntries(name)) {
                if (entry.label == label) {
                    entry.action();
                    return true;
                }
            }
            return false;
        };

        writeTestFile(Paths::join(workspace("Gamma"), "forced.md"), "forced");
        QVERIFY(choose("Gamma", "Force Sync"));
        QVERIFY(m_page->isBusy());
        QVERIFY(waitForSignals(finished, 1, 30000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Force sync completed: Gamma"));
        QCOMPARE(readTestFile(m_env.serverPath("Gamma/forced.md")), QByteArray("forced"));

        QVERIFY(choose("Gamma", "Remove from Server"));
        QVERIFY(waitForSignals(finished, 2, 30000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Server workspace removed: Gamma"));
        QVERIFY(!serverNames().contains("Gamma"));
        QVERIFY(!AppConfigService::instance().getSyncedWorkspaces().contains("Gamma"));
        QVERIFY(QFileInfo(workspace("Gamma")).isDir());
        const AccountWorkspaceTable *table = m_page->workspaceTable();
        QCOMPARE(table->cellText(int(table->names().indexOf("Gamma")), AccountWorkspaceTable::StatusColumn),
            QStringLiteral("Local Only"));

        // Removing locally leaves the server's copy and the stored synced list alone.
        AppConfigService::instance().addSyncedWorkspace("Alpha");
        QCOMPARE(m_env.server().upload(m_env.session(), "Alpha/alpha.md", "alpha").status, 200);
        QVERIFY(choose("Alpha", "Remove from Local"));
        QVERIFY(waitForSignals(finished, 3, 30000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Local workspace removed: Alpha"));
        QVERIFY(!QFileInfo::exists(workspace("Alpha")));
        QVERIFY(!FileManager::instance().localWorkspaceNames().contains("Alpha"));
        QVERIFY(QFile::exists(m_env.serverPath("Alpha/alpha.md")));
        QVERIFY(AppConfigService::instance().getSyncedWorkspaces().contains("Alpha"));
        QVERIFY(!m_page->localWorkspaces().contains("Alpha"));
    }

    void aFailedOperationSaysSoInRedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("upload") << "upload"
                                << "Alpha"
                                << "Failed to upload workspace: Exception: ";
        QTest::newRow("download") << "download"
                                  << "Beta"
                                  << "Failed to download workspace: Exception: ";
        QTest::newRow("remove from server") << "remove from server"
                                            << "Gamma"
                                            << "Failed to remove server workspace: Exception: ";
        QTest::newRow("force sync") << "force sync"
                                    << "Gamma"
                                    << "Force sync failed: Exception: ";
        QTest::newRow("remove a folder that is not here") << "remove from local"
                                                          << "Beta"
                                                          << "Workspace directory not found: Beta";
        QTest::newRow("open a folder that is not here")
            << "open"
            << "Beta"
            << "Error opening workspace: Exception: Workspace directory not found: Beta";
    }
    void aFailedOperationSaysSoInRedAndChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, message);
        prepareWorkspaces();
        AppConfigService::instance().setSyncedWorkspaces({ "Gamma" });
        QVERIFY(openPage());
        const QStringList local = m_page->localWorkspaces();
        const QStringList server = m_page->serverWorkspaces();
        // From here on the server answers every request with a failure.
        FixedAnswerServer broken(FixedAnswerServer::httpAnswer(500, "Internal Server Error", "down"));
        AppConfig config = AppConfigService::instance().getConfig();
        config.serverUrl = broken.baseUrl();
        AppConfigService::instance().saveConfig(config);
        QSignalSpy finished(m_page.get(), &AccountSettings::workspaceOperationFinished);
        if (operation == QLatin1String("upload")) {
            launch(m_page.get(), m_page->_uploadWorkspace(name));
        } else if (operation == QLatin1String("download")) {
            launch(m_page.get(), m_page->_downloadWorkspace(name));
        } else if (operation == QLatin1String("remove from server")) {
            launch(m_page.get(), m_page->_removeServerWorkspace(name));
        } else if (operation == QLatin1String("force sync")) {
            launch(m_page.get(), m_page->_forceSyncWorkspace(name));
        } else if (operation == QLatin1String("remove from local")) {
            launch(m_page.get(), m_page->_removeLocalWorkspace(name));
        } else {
            m_page->_openWorkspace(name);
        }
        if (operation != QLatin1String("open")) {
            QVERIFY(waitForSignals(finished, 1, 30000));
        }
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().text.startsWith(message), qPrintable(m_messages.first().text));
        QVERIFY(m_messages.first().isError);
        QVERIFY(!m_page->isBusy());
        QCOMPARE(m_page->localWorkspaces(), local);
        QCOMPARE(m_page->serverWorkspaces(), server);
        QCOMPARE(AppConfigService::instance().getSyncedWorkspaces(), QStringList { "Gamma" });
        // Nothing of the server's copy arrived (the download may leave its empty folder).
        QCOMPARE(QFileInfo::exists(workspace("Beta")) ? filesBelow(workspace("Beta")) : QStringList(), QStringList());
    }

    // Last: the window it opens takes over the transient messages.
    void removingLocallyLetsThePanelsGoOfThatWorkspaceOnly()
    {
        makeTree(workspace("Work"), { "todo.md" });
        makeTree(workspace("Workshop"), { "bench.md" });
        FileManager::instance().fillWorkspaces();
        Quillbay window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        navigatorKey().setPresenter(&m_presenterOwner, [this](const QString &message, bool isError) {
            m_messages << Message { message, isError };
        });
        auto *panel = ServiceLocator::get<WorkspacePanel>();
        auto *content = ServiceLocator::get<ContentPanel>();
        QVERIFY(openPage());
        QSignalSpy finished(m_page.get(), &AccountSettings::workspaceOperationFinished);

        // Another workspace whose path holds the name ("Workshop", and the workspaces folder
        // itself) stays open.
        panel->loadWorkSpaceFolders(workspace("Workshop"));
        content->loadContent(Paths::join(workspace("Workshop"), "bench.md"));
        QVERIFY(QDir(workspace("Work")).exists());
        launch(m_page.get(), m_page->_removeLocalWorkspace("Work"));
        QVERIFY(waitForSignals(finished, 1, 20000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Local workspace removed: Work"));
        QVERIFY(!QFileInfo::exists(workspace("Work")));
        QCOMPARE(panel->loadedFolder(), workspace("Workshop"));
        QCOMPARE(content->openFile(), Paths::join(workspace("Workshop"), "bench.md"));

        // The open workspace itself: the panels let it go before the folder goes.
        bool panelsEmptyFirst = false;
        QObject watcher;
        connect(panel, &WorkspacePanel::workspaceForgotten, &watcher, [this, content, &panelsEmptyFirst] {
            panelsEmptyFirst = QFileInfo::exists(workspace("Workshop")) && content->openFile().isEmpty();
        });
        launch(m_page.get(), m_page->_removeLocalWorkspace("Workshop"));
        QVERIFY(waitForSignals(finished, 2, 20000));
        QCOMPARE(messageTexts().last(), QStringLiteral("Local workspace removed: Workshop"));
        QVERIFY(panelsEmptyFirst);
        QVERIFY(!panel->hasWorkspace());
        QCOMPARE(content->openFile(), QString());
        QVERIFY(!QFileInfo::exists(workspace("Workshop")));
        m_page.reset();
    }
};

QTEST_MAIN(AccountSettingsTest)
#include "AccountSettingsTest.moc"
