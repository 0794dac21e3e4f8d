#pragma once

#include "widgets/contextMenu/ContextMenu.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace quillbay {

class AccountWorkspaceTable;
class OutlinedField;

/**
 * The "Sync" section of the settings: the sync server's address, the account's e-mail and
 * password, Ping, Login and Logout, and, while the configuration holds a repository id, the
 * table of every workspace known here or on the server with what can be done with it.
 *
 * The page keeps only its fields, three lists of names (local, synced, server) and three busy
 * flags; the work is done by the login service, the sync client, the file manager and the
 * configuration. Every outcome is shown as the window's transient message, red for failures.
 * The page is made afresh each time its section is opened; the lists are rebuilt then.
 */
class AccountSettings : public QWidget
{
    Q_OBJECT

public:
    explicit AccountSettings(QWidget *parent = nullptr);
    ~AccountSettings() override;

    // The form

    /** The first failing check in order (server URL, e-mail, password length), shown in red;
     *  true when all pass. Nothing is trimmed. */
    bool _validateInputs();
    /** Login: validates, logs in, stores the account with the answer's repository id and token,
     *  and loads the workspace lists. */
    QCoro::Task<void> _saveSettings();
    /** Keeps e-mail and server URL, forgets password, repository id and token. */
    void _logout();
    /** Runs `ping -c 4 {host}` without a shell and says whether the host answered. */
    QCoro::Task<void> _pingServer();
    /** See `PingCommand::extractHostname`. */
    static QString _extractHostname(const QString &serverUrl);

    // The workspace lists and what is done with a workspace

    QCoro::Task<void> _loadAvailableWorkspaces();
    /** Runs one workspace operation with the page busy: the failure's text (empty on success),
     *  or none when the page went away meanwhile. */
    QCoro::Task<std::optional<QString>> _busyWhile(QCoro::Task<void> work);
    QCoro::Task<void> _downloadWorkspace(QString name);
    QCoro::Task<void> _uploadWorkspace(QString name);
    QCoro::Task<void> _syncWorkspace(QString name);
    /** Sends the whole workspace again, as an upload does. */
    QCoro::Task<void> _forceSyncWorkspace(QString name);
    QCoro::Task<void> _removeServerWorkspace(QString name);
    QCoro::Task<void> _removeLocalWorkspace(QString name);
    void _openWorkspace(const QString &name);
    /** The workspace menu's entries for the name, each only where it applies. */
    QList<ContextMenuItem> workspaceMenuEntries(const QString &name);
    /** The workspace menu at the button's top-left corner. */
    void _showWorkspaceMenu(const QString &name, QWidget *button);

    bool isPinging() const { return m_pinging; }
    bool isLoggingIn() const { return m_loggingIn; }
    bool isBusy() const { return m_busy; }
    bool isPasswordHidden() const { return m_passwordHidden; }
    QStringList localWorkspaces() const { return m_local; }
    QStringList syncedWorkspaces() const { return m_synced; }
    QStringList serverWorkspaces() const { return m_server; }

    QLineEdit *serverUrlField() const { return m_serverUrl; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QToolButton *passwordEyeButton() const { return m_eye; }
    QPushButton *pingButton() const { return m_ping; }
    QPushButton *loginButton() const { return m_login; }
    QPushButton *logoutButton() const { return m_logout; }
    /** The heading, the text and the table: shown only while a repository id is stored. */
    QWidget *workspaceSection() const { return m_workspaceSection; }
    AccountWorkspaceTable *workspaceTable() const { return m_table; }

Q_SIGNALS:
    /** A load of the workspace lists, a login, a ping or a workspace operation has ended. */
    void workspacesLoaded();
    void loginFinished();
    void pingFinished();
    void workspaceOperationFinished(const QString &name);

private:
    void _initializeServices();
    void buildForm();
    QWidget *buildWorkspaceSection();
    OutlinedField *field(const QString &label, const QString &glyph, QLineEdit *input, QWidget *trailing = nullptr);
    void applyLook();
    /** Shows the page's state: the running buttons, the eye, the section and the table. */
    void redraw();
    /** The icons of the Ping and Login buttons: their glyph, or the spinner while they run. */
    void drawButtonIcons();
    void showResult(const QString &message, bool isError);
    /** The workspace's folder without reading the workspaces folder again. */
    static std::optional<QString> folderOf(const QString &name);
    void setBusy(bool busy);
    void addSorted(QStringList &list, const QString &name);

    bool m_passwordHidden = true;
    bool m_pinging = false;
    bool m_loggingIn = false;
    bool m_busy = false;
    QStringList m_local;
    QStringList m_synced;
    QStringList m_server;

    QLabel *m_title = nullptr;
    QLineEdit *m_serverUrl = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_eye = nullptr;
    QPushButton *m_ping = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_logout = nullptr;
    /** Turns the spinner that the Ping and Login buttons show while they run. */
    QTimer *m_spinTimer = nullptr;
    int m_spinAngle = 0;
    QList<OutlinedField *> m_fields;
    QList<QLabel *> m_fieldIcons;
    QWidget *m_workspaceSection = nullptr;
    QLabel *m_sectionHeading = nullptr;
    QLabel *m_sectionText = nullptr;
    QFrame *m_tableBox = nullptr;
    AccountWorkspaceTable *m_table = nullptr;
    QString m_appliedColors;
};

} // namespace quillbay
