#include "app/StartUp.h"

#include "app/ConfigErrorScreen.h"
#include "app/NoticeScreen.h"
#include "app/Quillbay.h"
#include "app/StoragePermissionScreen.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "platform/VideoPlayback.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/SyncMirroring.h"

#include <QFileInfo>
#include <QPushButton>

namespace quillbay {

namespace {

/** The last resort when the theme store fails for a reason other than the settings file. */
class StartUpErrorScreen : public NoticeScreen
{
public:
    explicit StartUpErrorScreen(const QString &error, StartUp *startUp)
        : NoticeScreen(QStringLiteral("Quillbay Could Not Start"), error)
    {
        setObjectName(QStringLiteral("StartUpErrorScreen"));
        connect(addButton(QStringLiteral("Exit")), &QPushButton::clicked, startUp,
            [startUp] { Q_EMIT startUp->exitRequested(0); });
    }
};

} // namespace

StartUp::StartUp(QObject *parent)
    : QObject(parent)
{
}

StartUp::~StartUp()
{
    delete m_screen;
}

Quillbay *StartUp::mainWindow() const
{
    return qobject_cast<Quillbay *>(m_screen.data());
}

QCoro::Task<void> StartUp::run()
{
    initializeVideoPlayback();

    bool filesReady = false;
    try {
        co_await FileManager::instance().initialize();
        filesReady = true;
    } catch (...) {
        Console::log(QStringLiteral("Error initializing file manager: %1").arg(errorText(std::current_exception())));
    }
    if (!filesReady) {
        _showStoragePermissionScreen();
        co_return;
    }
    co_await _initializeThemesAndShowWindow();
}

QCoro::Task<void> StartUp::_initializeThemesAndShowWindow()
{
    ThemeService &themes = ThemeService::instance();
    QString failure;
    try {
        themes.initialize();
    } catch (...) {
        failure = errorText(std::current_exception());
    }

    if (!failure.isEmpty()) {
        Console::log(QStringLiteral("Error initializing themes: %1").arg(failure));
        // Tell a settings file that cannot be read apart from other failures: only the former has
        // a remedy the user can choose here.
        AppConfigService &config = AppConfigService::instance();
        const QString configFile = config.configFilePath();
        if (QFileInfo::exists(configFile)) {
            try {
                config.getConfig();
            } catch (...) {
                _showConfigErrorScreen(configFile, errorText(std::current_exception()));
                co_return;
            }
        }
        _showStartUpErrorScreen(failure);
        co_return;
    }

    if (!ServiceLocator::isRegistered<ThemeService>()) {
        ServiceLocator::registerInstance<ThemeService>(&themes);
    }
    co_await whileAlive(this, _initializeSyncService());

    auto *window = new Quillbay;
    _replaceScreen(window);
    window->show();
    Q_EMIT windowShown();

    // The login comes after the window, so a server that does not answer never keeps the window
    // away; until it has finished, everything that needs it acts as when logged out.
    co_await whileAlive(this, _attemptAutoLogin());
    if (m_autoLoginError) {
        if (Quillbay *shown = mainWindow()) {
            shown->showAutoLoginFailure(*m_autoLoginError);
        }
    }
    Q_EMIT autoLoginFinished();
}

QCoro::Task<void> StartUp::_initializeSyncService()
{
    FileSyncService &sync = FileSyncService::instance();
    try {
        co_await sync.initialize();
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        Console::log(QStringLiteral("Error initializing sync service: %1").arg(errorText(error)));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error initializing sync service: %1").arg(errorText(error)));
    }
    // Registered also when it failed: the application runs on without a working sync client.
    if (!ServiceLocator::isRegistered<FileSyncService>()) {
        ServiceLocator::registerInstance<FileSyncService>(&sync);
    }
    // From here on, changes in synced workspaces reach the server while a user is logged in.
    SyncMirroring::instance();
}

QCoro::Task<void> StartUp::_attemptAutoLogin()
{
    AppConfigService &config = AppConfigService::instance();
    try {
        const AppConfig stored = config.getConfig();
        if (stored.email.isEmpty() || stored.fileshash.isEmpty() || stored.serverUrl.isEmpty()) {
            co_return; // nothing to try
        }
        Console::log(QStringLiteral("Attempting auto-login with stored credentials..."));
        const QString password = config.getDecryptedPassword();
        const LoginResponse response
            = co_await whileAlive(this, AuthService::instance().login(stored.email, password, stored.serverUrl));
        config.setAccountSettings(stored.email, password, response.user.repositoryId, stored.serverUrl, response.token);
        Console::log(QStringLiteral("Auto-login successful"));
        co_return;
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        m_autoLoginError = errorText(error);
    } catch (const std::exception &error) {
        m_autoLoginError = errorText(error);
    }
    Console::log(QStringLiteral("Auto-login failed: %1").arg(*m_autoLoginError));
    _clearStoredCredentials();
}

void StartUp::_clearStoredCredentials()
{
    // The e-mail and the server address stay, so the account page can offer them again; without
    // a password the next start tries nothing.
    try {
        AppConfigService &config = AppConfigService::instance();
        const AppConfig stored = config.getConfig();
        config.setAccountSettings(stored.email, QString(), QString(), stored.serverUrl, QString());
        Console::log(QStringLiteral("Cleared invalid credentials"));
    } catch (...) {
        Console::log(QStringLiteral("Error clearing credentials: %1").arg(errorText(std::current_exception())));
    }
}

void StartUp::_showStoragePermissionScreen()
{
    auto *screen = new StoragePermissionScreen;
    connect(screen, &StoragePermissionScreen::exitRequested, this, [this] { Q_EMIT exitRequested(0); });
    _replaceScreen(screen);
    screen->show();
}

void StartUp::_showConfigErrorScreen(const QString &configFile, const QString &error)
{
    auto *screen = new ConfigErrorScreen(configFile, error);
    connect(screen, &ConfigErrorScreen::exitRequested, this, [this] { Q_EMIT exitRequested(0); });
    connect(screen, &ConfigErrorScreen::resetRequested, this, [this] {
        try {
            const QString kept = AppConfigService::instance().resetBrokenConfig();
            Console::log(QStringLiteral("Kept unreadable config as: %1").arg(kept));
        } catch (...) {
            _showStartUpErrorScreen(errorText(std::current_exception()));
            return;
        }
        launch(this, _initializeThemesAndShowWindow());
    });
    _replaceScreen(screen);
    screen->show();
}

void StartUp::_showStartUpErrorScreen(const QString &error)
{
    auto *screen = new StartUpErrorScreen(error, this);
    _replaceScreen(screen);
    screen->show();
}

void StartUp::_replaceScreen(QWidget *screen)
{
    if (m_screen) {
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = screen;
}

} // namespace quillbay
