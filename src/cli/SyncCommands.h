#pragma once

#include "cli/SyncCommandLine.h"
#include "cli/SyncExitCode.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillbay {

/**
 * The commands of quillbay-sync on the application's own services, each doing what the
 * account page's action does. Messages go to standard error, one line each; what a command
 * produces (the status table, the conflict copies made) goes to standard output.
 */
class SyncCommands : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** Runs the request and gives its exit code. Never throws. */
    QCoro::Task<SyncExitCode> run(SyncRequest request);

private:
    QCoro::Task<SyncExitCode> login(QString serverUrl, QString email);
    SyncExitCode logout();
    QCoro::Task<SyncExitCode> status();
    QCoro::Task<SyncExitCode> sync(QString workspace);
    QCoro::Task<SyncExitCode> syncAll();
    QCoro::Task<SyncExitCode> upload(QString workspace);
    QCoro::Task<SyncExitCode> download(QString workspace);
    QCoro::Task<SyncExitCode> removeServer(QString workspace);

    /** Logs in with the stored account, as the application's start-up does. */
    QCoro::Task<std::optional<SyncExitCode>> logInWithStoredAccount();
    /** The server's workspace names; none (after its message) when they cannot be had. */
    QCoro::Task<std::optional<QStringList>> serverWorkspaces();
    /** The workspace names on this computer, read again from the disk and the configuration. */
    static QStringList localWorkspaces();
    /** A synchronisation whose workspace is known on both sides, with its report. */
    QCoro::Task<SyncExitCode> synchronize(QString workspace);
    /** Counts the workspaces on both sides as synced, as the account page does on every load. */
    static void rememberSyncedWorkspaces(const QStringList &local, const QStringList &server);
    /** The checks every workspace command makes before it asks the server anything. */
    static std::optional<SyncExitCode> refuseConfigFolder(const QString &workspace, const QString &action);
};

} // namespace quillbay
