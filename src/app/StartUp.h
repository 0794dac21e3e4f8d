#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace quillbay {

class Quillbay;

/**
 * The start-up road, each step finished before the next: video playback, the file manager, the
 * theme store (the first reader of the configuration), the sync client and the mirroring of
 * changes, the main window, and then the login with the stored credentials, whose failure the
 * window shows as a card. When a step before the window cannot succeed it shows the screen that
 * explains why instead of the window.
 */
class StartUp : public QObject
{
    Q_OBJECT

public:
    explicit StartUp(QObject *parent = nullptr);
    ~StartUp() override;

    QCoro::Task<void> run();

    /** The main window once shown, else null. */
    Quillbay *mainWindow() const;
    /** Whatever start-up shows at the moment: the main window or one of its notice screens. */
    QWidget *currentScreen() const { return m_screen; }
    /** The failure of the login with the stored credentials ("Exception: {message}"), if any. */
    std::optional<QString> autoLoginError() const { return m_autoLoginError; }

Q_SIGNALS:
    /** The user chose to leave from a notice screen. */
    void exitRequested(int code);
    /** The main window is shown. */
    void windowShown();
    /** The login with the stored credentials is over (also when there was nothing to try); a
     *  failure card, if any, is up. */
    void autoLoginFinished();

private:
    QCoro::Task<void> _initializeThemesAndShowWindow();
    /** Initialises the sync client (a failure is logged), registers it, starts the mirroring. */
    QCoro::Task<void> _initializeSyncService();
    /** Logs in with the stored credentials and stores the new token; never throws. A failure is
     *  kept in `m_autoLoginError` and clears the stored password, repository id and token. */
    QCoro::Task<void> _attemptAutoLogin();
    void _clearStoredCredentials();
    void _showStoragePermissionScreen();
    void _showConfigErrorScreen(const QString &configFile, const QString &error);
    void _showStartUpErrorScreen(const QString &error);
    void _replaceScreen(QWidget *screen);

    QPointer<QWidget> m_screen;
    std::optional<QString> m_autoLoginError;
};

} // namespace quillbay
