#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quillbay {

class Quillbay;

/**
 * The start-up road, each step finished before the next: video playback, the file manager, the
 * theme store (the first reader of the configuration), then the main window. When a step cannot
 * succeed it shows the screen that explains why instead of the window.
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

Q_SIGNALS:
    /** The user chose to leave from a notice screen. */
    void exitRequested(int code);
    /** The main window is shown. */
    void windowShown();

private:
    QCoro::Task<void> _initializeThemesAndShowWindow();
    void _showStoragePermissionScreen();
    void _showConfigErrorScreen(const QString &configFile, const QString &error);
    void _showStartUpErrorScreen(const QString &error);
    void _replaceScreen(QWidget *screen);

    QPointer<QWidget> m_screen;
};

} // namespace quillbay
