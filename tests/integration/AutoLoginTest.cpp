#include "FixedAnswerServer.h"
#include "SyncTestEnvironment.h"

#include "app/AutoLoginFailureCard.h"
#include "app/Quillbay.h"
#include "app/StartUp.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "services/sync/AuthService.h"
#include "views/sideRail/SideRail.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceButton.h"
#include "views/workspacePanel/SyncBadge.h"
#include "views/workspacePanel/SyncStatus.h"
#include "views/workspacePanel/WorkspaceHeader.h"
#include "views/workspacePanel/WorkspacePanel.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

const QStringList AutoLoginLines { QStringLiteral("Attempting auto-login with stored credentials..."),
    QStringLiteral("Auto-login successful"), QStringLiteral("Auto-login failed: "),
    QStringLiteral("Cleared invalid credentials"), QStringLiteral("Error clearing credentials: ") };

/** The console lines that come from the automatic login, in order. */
QStringList autoLoginLines(const ConsoleCapture &console)
{
    QStringList lines;
    for (const QString &line : console.lines()) {
        for (const QString &start : AutoLoginLines) {
            if (line.startsWith(start)) {
                lines << line;
                break;
            }
        }
    }
    return lines;
}

} // namespace

/** The login with the stored credentials after the window shows, against the real server. */
class AutoLoginTest : public QObject
{
    Q_OBJECT

private:
    SyncTestEnvironment m_env;
    std::unique_ptr<StartUp> m_startUp;

    void storeAccount(const QString &email, const QString &password, const QString &serverUrl)
    {
        AppConfigService::instance().setAccountSettings(
            email, password, QStringLiteral("old-repository"), serverUrl, QStringLiteral("old-token"));
    }

    /** Runs the whole start-up and waits until the automatic login is over. */
    Quillbay *startUp(int boundMs = 20000)
    {
        m_startUp = std::make_unique<StartUp>();
        QSignalSpy shown(m_startUp.get(), &StartUp::windowShown);
        QSignalSpy finished(m_startUp.get(), &StartUp::autoLoginFinished);
        launch(m_startUp.get(), m_startUp->run());
        if (!waitForSignals(shown) || !waitForSignals(finished, 1, boundMs)) {
            return nullptr;
        }
        return m_startUp->mainWindow();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.start()); }
    void cleanup() { m_startUp.reset(); }

    void withoutStoredCredentialsNothingIsTried_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("withServer");
        QTest::newRow("nothing stored") << ""
                                        << "" << false;
        QTest::newRow("no password") << "writer@example.org"
                                     << "" << true;
        QTest::newRow("no e-mail") << ""
                                   << "s3cret" << true;
        QTest::newRow("no server address") << "writer@example.org"
                                           << "s3cret" << false;
    }

    void withoutStoredCredentialsNothingIsTried()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, withServer);
        AppConfigService::instance().setAccountSettings(
            email, password, QString(), withServer ? m_env.serverUrl() : QString(), QString());
        ConsoleCapture console;
        Quillbay *window = startUp();
        QVERIFY(window);
        QVERIFY(!window->autoLoginFailureCard());
        QCOMPARE(autoLoginLines(console), QStringList());
        QVERIFY(!AuthService::instance().isLoggedIn());
        QCOMPARE(AppConfigService::instance().getConfig().email, email);
    }

    void aRefusedLoginShowsTheCardAndClearsTheSecrets()
    {
        storeAccount(m_env.email(), QStringLiteral("not the password"), m_env.serverUrl());
        ConsoleCapture console;
        Quillbay *window = startUp();
        QVERIFY(window);

        QCOMPARE(autoLoginLines(console),
            (QStringList { "Attempting auto-login with stored credentials...",
                "Auto-login failed: Exception: Invalid email or password", "Cleared invalid credentials" }));
        for (const QString &line : console.lines()) {
            QVERIFY2(!line.contains(QLatin1String("not the password")), qPrintable(line));
        }
        const AppConfig config = AppConfigService::instance().getConfig();
        QCOMPARE(config.email, m_env.email());
        QCOMPARE(config.serverUrl, m_env.serverUrl());
        QCOMPARE(config.fileshash, QString());
        QCOMPARE(config.repoId, QString());
        QCOMPARE(config.token, QString());
        QVERIFY(!AuthService::instance().isLoggedIn());

        AutoLoginFailureCard *card = window->autoLoginFailureCard();
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QCOMPARE(card->geometry(), window->rect());
        QCOMPARE(card->titleLabel()->text(), QStringLiteral("Auto-Login Failed"));
        QCOMPARE(card->messageLabel()->text(),
            QStringLiteral("Failed to login with stored credentials:\n\nException: Invalid email or password"));
        QCOMPARE(card->titleLabel()->font().pixelSize(), 20);
        QVERIFY(card->titleLabel()->font().bold());
        QCOMPARE(card->messageLabel()->font().pixelSize(), 14);
        QCOMPARE(card->messageLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

        // The window under black at 54 %: a corner far from the card shows the dimmed window.
        const QImage shot = window->grab().toImage();
        const QColor corner = shot.pixelColor(shot.width() - 2, shot.height() - 2);
        const QColor background = QColor::fromRgba(window->theme().background);
        QVERIFY2(qAbs(corner.red() - qRound(background.red() * 0.46)) <= 3, qPrintable(corner.name()));
        // The error mark in red above the title.
        const QImage icon = card->iconLabel()->grab().toImage();
        const QColor mark = icon.pixelColor(icon.width() / 2, icon.height() / 2 - 12);
        QVERIFY2(qAbs(mark.red() - 0xF4) <= 8 && mark.green() < 0x60, qPrintable(mark.name()));

        // Clicks meant for the panels stop at the barrier.
        WorkspacePanel *panel = window->findChild<WorkspacePanel *>();
        WorkspaceButton *button = window->findChild<SideRail *>()->buttonList()->findChild<WorkspaceButton *>();
        QVERIFY(button);
        const QPoint onButton = button->mapTo(window, button->circle().center());
        QCOMPARE(window->childAt(onButton), card);
        QTest::mouseClick(card, Qt::LeftButton, {}, onButton);
        QVERIFY(!panel->hasWorkspace());

        // "Continue" removes the card for good: a redraw of the window after a theme change
        // brings nothing back.
        QTest::mouseClick(card->continueButton(), Qt::LeftButton);
        QTRY_VERIFY(!window->autoLoginFailureCard());
        ThemeService &themes = ThemeService::instance();
        themes.setCurrentTheme(themes.loadTheme(QStringLiteral("Light")));
        window->showAutoLoginFailure(QStringLiteral("Exception: again"));
        QVERIFY(!window->autoLoginFailureCard());
        QVERIFY(
            !window->findChild<AutoLoginFailureCard *>() || !window->findChild<AutoLoginFailureCard *>()->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->circle().center());
        QCOMPARE(panel->loadedFolder(), button->folder());
        themes.setCurrentTheme(themes.loadTheme(QStringLiteral("Dark")));

        // With the password gone, the next start tries nothing.
        m_startUp.reset();
        console.clear();
        QVERIFY(startUp());
        QCOMPARE(autoLoginLines(console), QStringList());
    }

    void theWindowDoesNotWaitForTheLogin()
    {
        // A server that takes the request and never answers: the window is up while the login
        // still waits, and the user counts as logged out until it is over.
        FixedAnswerServer silent(QByteArray(), false);
        m_env.setRequestTimeoutSeconds(2);
        storeAccount(m_env.email(), m_env.password(), silent.baseUrl());
        ConsoleCapture console;
        m_startUp = std::make_unique<StartUp>();
        QSignalSpy shown(m_startUp.get(), &StartUp::windowShown);
        QSignalSpy finished(m_startUp.get(), &StartUp::autoLoginFinished);
        launch(m_startUp.get(), m_startUp->run());
        QVERIFY(waitForSignals(shown));
        QVERIFY(m_startUp->mainWindow()->isVisible());
        QTRY_COMPARE(silent.requests().size(), 1);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!AuthService::instance().isLoggedIn());
        QCOMPARE(autoLoginLines(console), QStringList { "Attempting auto-login with stored credentials..." });

        // The time limit ends it; the card comes up over the window that was already there.
        QVERIFY(waitForSignals(finished, 1, 20000));
        AutoLoginFailureCard *card = m_startUp->mainWindow()->autoLoginFailureCard();
        QVERIFY(card);
        QVERIFY(card->messageLabel()->text().startsWith(
            QStringLiteral("Failed to login with stored credentials:\n\nException: ")));
        QCOMPARE(AppConfigService::instance().getConfig().fileshash, QString());
        m_env.setRequestTimeoutSeconds(60);
    }

    // Last: a successful login cannot be undone in this process.
    void storedCredentialsLogInAndStoreTheNewToken()
    {
        storeAccount(m_env.email(), m_env.password(), m_env.serverUrl());
        ConsoleCapture console;
        Quillbay *window = startUp();
        QVERIFY(window);
        QCOMPARE(autoLoginLines(console),
            (QStringList { "Attempting auto-login with stored credentials...", "Auto-login successful" }));
        QVERIFY(!window->autoLoginFailureCard());
        QVERIFY(AuthService::instance().isLoggedIn());

        const AppConfig config = AppConfigService::instance().getConfig();
        const Session server = m_env.server().sessionFor(m_env.email(), m_env.password());
        QCOMPARE(config.repoId, server.repositoryId);
        QCOMPARE(config.token, *AuthService::instance().token());
        QCOMPARE(AppConfigService::instance().getDecryptedPassword(), m_env.password());
        QCOMPARE(config.email, m_env.email());
        QCOMPARE(config.serverUrl, m_env.serverUrl());
        for (const QString &line : console.lines()) {
            QVERIFY2(!line.contains(m_env.password()) && !line.contains(config.token), "a secret reached the console");
        }

        // Logged in now: a change in a synced workspace reaches the server, which writes the
        // hash file, and the badge follows without waiting for a redraw of the panel.
        const QString folder = m_env.makeSyncedWorkspace(QStringLiteral("Badged"));
        WorkspacePanel *panel = window->findChild<WorkspacePanel *>();
        panel->loadWorkSpaceFolders(folder);
        SyncBadge *badge = panel->header()->syncBadge();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("Sync status unknown"));
        FileManager::instance().addNewfileWithin(folder, QStringLiteral("first.md"));
        QTRY_COMPARE_WITH_TIMEOUT(badge->text(), QStringLiteral("Just synced"), 15000);
        QCOMPARE(badge->color(), QColor::fromRgba(SyncStatus::green));
        QVERIFY(QFileInfo::exists(m_env.server().repositoryFolder(config.repoId) + QStringLiteral("/Badged/first.md")));
    }
};

QTEST_MAIN(AutoLoginTest)
#include "AutoLoginTest.moc"
