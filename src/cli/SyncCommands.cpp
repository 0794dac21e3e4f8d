#include "cli/SyncCommands.h"

#include "cli/PasswordInput.h"
#include "cli/SyncOutput.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceSyncStatus.h"

#include <QFileInfo>

#include <algorithm>

namespace quillbay {

namespace {

using SyncOutput::message;
using SyncOutput::result;

/** The message of a failure without the "Exception: " that the window's texts carry. */
QString plainMessage(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error)) {
        return own->message();
    }
    return QString::fromUtf8(error.what());
}

ErrorKind kindOf(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    return own != nullptr ? own->kind() : ErrorKind::Internal;
}

/** The exit code of a login that failed: refused, or a server that could not be used. */
SyncExitCode loginFailureCode(const std::exception &error)
{
    return kindOf(error) == ErrorKind::Authentication ? SyncExitCode::NotLoggedIn : SyncExitCode::ServerUnreachable;
}

/** One code for several outcomes: the common one, else `Failed`. */
SyncExitCode combined(const QList<SyncExitCode> &codes)
{
    SyncExitCode result = SyncExitCode::Done;
    for (const SyncExitCode code : codes) {
        if (code == SyncExitCode::Done) {
            continue;
        }
        if (result == SyncExitCode::Done) {
            result = code;
        } else if (result != code) {
            return SyncExitCode::Failed;
        }
    }
    return result;
}

/** A whole-workspace transfer that failed: a server out of reach, or anything else. */
SyncExitCode transferFailureCode(const std::exception &error)
{
    return kindOf(error) == ErrorKind::Network ? SyncExitCode::ServerUnreachable : SyncExitCode::Failed;
}

/** Lists the conflict copies on standard output and each failed entry as a message; false when
 *  an entry failed. */
bool reportEntries(const QString &action, const QString &workspace, const SyncOutcome &outcome)
{
    for (const QString &copy : outcome.conflictCopies) {
        result(copy);
    }
    for (const QString &item : outcome.failedItems) {
        message(QStringLiteral("Failed to %1 workspace %2: %3").arg(action, workspace, item));
    }
    return outcome.failedItems.isEmpty();
}

bool isLocalWorkspace(const QString &workspace)
{
    const std::optional<QString> folder = FileSyncService::instance().getWorkspaceDirectory(workspace);
    return folder && QFileInfo(*folder).isDir();
}

} // namespace

QCoro::Task<SyncExitCode> SyncCommands::run(SyncRequest request)
{
    try {
        co_await FileSyncService::instance().initialize();
    } catch (const std::exception &error) {
        message(QStringLiteral("Cannot open the workspaces folder: %1").arg(plainMessage(error)));
        co_return SyncExitCode::Failed;
    }
    try {
        switch (request.command) {
        case SyncRequest::Command::Login:
            co_return co_await login(request.serverUrl, request.email);
        case SyncRequest::Command::Logout:
            co_return logout();
        default:
            break;
        }
        if (const std::optional<SyncExitCode> refused = co_await logInWithStoredAccount()) {
            if (request.command == SyncRequest::Command::Status) {
                // What is known without the server is still worth showing.
                const AppConfig config = AppConfigService::instance().getConfig();
                result(QStringLiteral("Server: %1").arg(config.serverUrl));
                result(QStringLiteral("Email: %1").arg(config.email));
                result(QStringLiteral("Not logged in"));
            }
            co_return *refused;
        }
        switch (request.command) {
        case SyncRequest::Command::Status:
            co_return co_await status();
        case SyncRequest::Command::Sync:
            co_return co_await sync(request.workspace);
        case SyncRequest::Command::SyncAll:
            co_return co_await syncAll();
        case SyncRequest::Command::Upload:
            co_return co_await upload(request.workspace);
        case SyncRequest::Command::Download:
            co_return co_await download(request.workspace);
        case SyncRequest::Command::RemoveServer:
            co_return co_await removeServer(request.workspace);
        default:
            break;
        }
    } catch (const std::exception &error) {
        message(QStringLiteral("Error: %1").arg(plainMessage(error)));
        co_return SyncExitCode::Failed;
    }
    co_return SyncExitCode::Usage;
}

QCoro::Task<SyncExitCode> SyncCommands::login(QString serverUrl, QString email)
{
    // The account page's checks, in its order; the password is asked for only when the rest holds.
    if (serverUrl.isEmpty()) {
        message(QStringLiteral("Please enter a server URL"));
        co_return SyncExitCode::Usage;
    }
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        message(QStringLiteral("Please enter a valid email"));
        co_return SyncExitCode::Usage;
    }
    const std::optional<QString> password = readPassword();
    if (!password) {
        message(QStringLiteral("No password was given on standard input"));
        co_return SyncExitCode::Usage;
    }
    if (password->size() < 6) {
        message(QStringLiteral("Password must be at least 6 characters"));
        co_return SyncExitCode::Usage;
    }
    try {
        const LoginResponse response = co_await AuthService::instance().login(email, *password, serverUrl);
        AppConfigService::instance().setAccountSettings(
            email, *password, response.user.repositoryId, serverUrl, response.token);
    } catch (const std::exception &error) {
        message(QStringLiteral("Login failed: %1").arg(plainMessage(error)));
        co_return loginFailureCode(error);
    }
    // As the page loads its lists after a login: the workspaces on both sides count as synced.
    try {
        const QStringList server = co_await FileSyncService::instance().listServerWorkspaces();
        rememberSyncedWorkspaces(localWorkspaces(), server);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error loading available workspaces: %1").arg(errorText(error)));
    }
    message(QStringLiteral("Settings saved and login successful"));
    co_return SyncExitCode::Done;
}

SyncExitCode SyncCommands::logout()
{
    AppConfigService &config = AppConfigService::instance();
    const AppConfig stored = config.getConfig();
    config.setAccountSettings(stored.email, QString(), QString(), stored.serverUrl, QString());
    message(QStringLiteral("Logged out successfully"));
    return SyncExitCode::Done;
}

QCoro::Task<std::optional<SyncExitCode>> SyncCommands::logInWithStoredAccount()
{
    AppConfigService &config = AppConfigService::instance();
    const AppConfig stored = config.getConfig();
    if (stored.email.isEmpty() || stored.fileshash.isEmpty() || stored.serverUrl.isEmpty()) {
        message(QStringLiteral("Not logged in: run quillbay-sync login --server URL --email EMAIL first"));
        co_return SyncExitCode::NotLoggedIn;
    }
    Console::log(QStringLiteral("Attempting auto-login with stored credentials..."));
    const QString password = config.getDecryptedPassword();
    if (password.isEmpty()) {
        // Stored with another key (a job without the key the application had): sending the
        // empty text would only get it refused and cleared.
        message(QStringLiteral("Cannot read the stored password: it was stored with another password key; run "
                               "quillbay-sync login again"));
        co_return SyncExitCode::NotLoggedIn;
    }
    try {
        const LoginResponse response = co_await AuthService::instance().login(stored.email, password, stored.serverUrl);
        config.setAccountSettings(stored.email, password, response.user.repositoryId, stored.serverUrl, response.token);
        Console::log(QStringLiteral("Auto-login successful"));
        co_return std::nullopt;
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Auto-login failed: %1").arg(errorText(error)));
        const SyncExitCode code = loginFailureCode(error);
        if (code != SyncExitCode::NotLoggedIn) {
            // A server that is down or busy says nothing about the password: it stays, and the
            // next scheduled run tries again.
            message(QStringLiteral("Cannot reach the server: %1").arg(plainMessage(error)));
            co_return code;
        }
        // Refused: cleared as the application's start-up clears it, so no later run tries a
        // password the server no longer takes.
        config.setAccountSettings(stored.email, QString(), QString(), stored.serverUrl, QString());
        Console::log(QStringLiteral("Cleared invalid credentials"));
        message(
            QStringLiteral("Login failed: %1; the stored password was cleared, log in again").arg(plainMessage(error)));
        co_return code;
    }
}

QCoro::Task<std::optional<QStringList>> SyncCommands::serverWorkspaces()
{
    try {
        co_return co_await FileSyncService::instance().listServerWorkspaces();
    } catch (const std::exception &error) {
        message(QStringLiteral("Cannot list the server's workspaces: %1").arg(plainMessage(error)));
        co_return std::nullopt;
    }
}

QStringList SyncCommands::localWorkspaces()
{
    FileManager &files = FileManager::instance();
    files.fillWorkspaces();
    return WorkspaceSyncStatus::localWorkspaceNames(
        files.localWorkspaceNames(), AppConfigService::instance().getImportedWorkspacePaths());
}

void SyncCommands::rememberSyncedWorkspaces(const QStringList &local, const QStringList &server)
{
    AppConfigService &config = AppConfigService::instance();
    const QStringList synced = WorkspaceSyncStatus::syncedNames(local, server);
    if (config.getSyncedWorkspaces() != synced) {
        config.setSyncedWorkspaces(synced);
    }
}

std::optional<SyncExitCode> SyncCommands::refuseConfigFolder(const QString &workspace, const QString &action)
{
    if (workspace != QLatin1String(WorkspaceSyncStatus::ConfigFolderName)) {
        return std::nullopt;
    }
    message(QStringLiteral("Cannot %1 .config workspace").arg(action));
    return SyncExitCode::Failed;
}

QCoro::Task<SyncExitCode> SyncCommands::status()
{
    const AppConfig config = AppConfigService::instance().getConfig();
    const std::optional<QStringList> server = co_await serverWorkspaces();
    if (!server) {
        co_return SyncExitCode::ServerUnreachable;
    }
    result(QStringLiteral("Server: %1").arg(config.serverUrl));
    result(QStringLiteral("Email: %1").arg(config.email));
    result(QStringLiteral("Repository: %1").arg(config.repoId));
    const QList<WorkspaceStatusRow> rows = WorkspaceSyncStatus::rows(localWorkspaces(), *server);
    if (rows.isEmpty()) {
        result(QStringLiteral("No workspaces found"));
        co_return SyncExitCode::Done;
    }
    qsizetype nameWidth = QStringLiteral("Workspace").size();
    for (const WorkspaceStatusRow &row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
    }
    const auto line = [nameWidth](const QString &name, const QString &status, const QString &location) {
        return QStringLiteral("%1  %2  %3").arg(name, -static_cast<int>(nameWidth)).arg(status, -11).arg(location);
    };
    result(line(QStringLiteral("Workspace"), QStringLiteral("Status"), QStringLiteral("Location")).trimmed());
    for (const WorkspaceStatusRow &row : rows) {
        result(line(row.name, row.statusText(), row.locationText()));
    }
    co_return SyncExitCode::Done;
}

QCoro::Task<SyncExitCode> SyncCommands::sync(QString workspace)
{
    if (const std::optional<SyncExitCode> refused = refuseConfigFolder(workspace, QStringLiteral("sync"))) {
        co_return *refused;
    }
    if (!isLocalWorkspace(workspace)) {
        message(QStringLiteral("Unknown workspace: %1 is not on this computer").arg(workspace));
        co_return SyncExitCode::UnknownWorkspace;
    }
    const std::optional<QStringList> server = co_await serverWorkspaces();
    if (!server) {
        co_return SyncExitCode::ServerUnreachable;
    }
    if (!server->contains(workspace)) {
        message(QStringLiteral("Unknown workspace: %1 is not on the server (upload it first)").arg(workspace));
        co_return SyncExitCode::UnknownWorkspace;
    }
    const SyncExitCode code = co_await synchronize(workspace);
    rememberSyncedWorkspaces(localWorkspaces(), *server);
    co_return code;
}

QCoro::Task<SyncExitCode> SyncCommands::syncAll()
{
    const std::optional<QStringList> server = co_await serverWorkspaces();
    if (!server) {
        co_return SyncExitCode::ServerUnreachable;
    }
    const QStringList local = localWorkspaces();
    QStringList both;
    for (const WorkspaceStatusRow &row : WorkspaceSyncStatus::rows(local, *server)) {
        if (row.location == WorkspaceLocation::Both && !row.isConfigFolder()) {
            both << row.name;
        }
    }
    if (both.isEmpty()) {
        message(QStringLiteral("No workspace is both on this computer and on the server: nothing to sync"));
        co_return SyncExitCode::Done;
    }
    QList<SyncExitCode> codes;
    for (const QString &workspace : both) {
        codes << co_await synchronize(workspace);
    }
    rememberSyncedWorkspaces(localWorkspaces(), *server);
    co_return combined(codes);
}

QCoro::Task<SyncExitCode> SyncCommands::synchronize(QString workspace)
{
    const SyncOutcome outcome = co_await FileSyncService::instance().synchronizeWorkspace(workspace);
    const bool entriesDone = reportEntries(QStringLiteral("sync"), workspace, outcome);
    if (outcome.stop != SyncOutcome::Stop::None) {
        message(QStringLiteral("Failed to sync workspace %1: %2").arg(workspace, outcome.stopMessage));
        co_return outcome.stop == SyncOutcome::Stop::DeletesTooMuch ? SyncExitCode::SyncStopped : SyncExitCode::Failed;
    }
    if (!entriesDone) {
        co_return SyncExitCode::Failed;
    }
    message(QStringLiteral("Workspace synced successfully: %1").arg(workspace));
    co_return SyncExitCode::Done;
}

QCoro::Task<SyncExitCode> SyncCommands::upload(QString workspace)
{
    if (const std::optional<SyncExitCode> refused = refuseConfigFolder(workspace, QStringLiteral("upload"))) {
        co_return *refused;
    }
    if (!isLocalWorkspace(workspace)) {
        message(QStringLiteral("Unknown workspace: %1 is not on this computer").arg(workspace));
        co_return SyncExitCode::UnknownWorkspace;
    }
    SyncOutcome outcome;
    try {
        outcome = co_await FileSyncService::instance().uploadWorkspaceWithOutcome(workspace);
    } catch (const std::exception &error) {
        message(QStringLiteral("Failed to upload workspace: %1").arg(plainMessage(error)));
        co_return transferFailureCode(error);
    }
    // On both sides now, so the application's changes to it go to the server from here on.
    AppConfigService::instance().addSyncedWorkspace(workspace);
    if (!reportEntries(QStringLiteral("upload"), workspace, outcome)) {
        co_return SyncExitCode::Failed;
    }
    message(QStringLiteral("Workspace uploaded successfully: %1").arg(workspace));
    co_return SyncExitCode::Done;
}

QCoro::Task<SyncExitCode> SyncCommands::download(QString workspace)
{
    if (const std::optional<SyncExitCode> refused = refuseConfigFolder(workspace, QStringLiteral("download"))) {
        co_return *refused;
    }
    const std::optional<QStringList> server = co_await serverWorkspaces();
    if (!server) {
        co_return SyncExitCode::ServerUnreachable;
    }
    if (!server->contains(workspace)) {
        message(QStringLiteral("Unknown workspace: %1 is not on the server").arg(workspace));
        co_return SyncExitCode::UnknownWorkspace;
    }
    // As on the account page, which offers the download only for a workspace the server alone
    // has: one that is here too is brought into line by a synchronisation.
    if (isLocalWorkspace(workspace)) {
        message(QStringLiteral("Workspace %1 is on this computer already: use quillbay-sync sync %1").arg(workspace));
        co_return SyncExitCode::Failed;
    }
    SyncOutcome outcome;
    try {
        outcome = co_await FileSyncService::instance().downloadWorkspaceWithOutcome(workspace);
    } catch (const std::exception &error) {
        message(QStringLiteral("Failed to download workspace: %1").arg(plainMessage(error)));
        co_return transferFailureCode(error);
    }
    // The page adds it to the synced workspaces also when single entries failed: it is here now.
    AppConfigService::instance().addSyncedWorkspace(workspace);
    if (!reportEntries(QStringLiteral("download"), workspace, outcome)) {
        co_return SyncExitCode::Failed;
    }
    message(QStringLiteral("Workspace downloaded successfully: %1").arg(workspace));
    co_return SyncExitCode::Done;
}

QCoro::Task<SyncExitCode> SyncCommands::removeServer(QString workspace)
{
    if (const std::optional<SyncExitCode> refused = refuseConfigFolder(workspace, QStringLiteral("edit"))) {
        co_return *refused;
    }
    const std::optional<QStringList> server = co_await serverWorkspaces();
    if (!server) {
        co_return SyncExitCode::ServerUnreachable;
    }
    if (!server->contains(workspace)) {
        message(QStringLiteral("Unknown workspace: %1 is not on the server").arg(workspace));
        co_return SyncExitCode::UnknownWorkspace;
    }
    try {
        co_await FileSyncService::instance().deleteServerWorkspace(workspace);
    } catch (const std::exception &error) {
        message(QStringLiteral("Failed to remove server workspace: %1").arg(plainMessage(error)));
        co_return SyncExitCode::Failed;
    }
    AppConfigService::instance().removeSyncedWorkspace(workspace);
    message(QStringLiteral("Server workspace removed: %1").arg(workspace));
    co_return SyncExitCode::Done;
}

} // namespace quillbay
