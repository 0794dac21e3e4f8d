#include "SyncTestEnvironment.h"

#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"

#include <QDir>
#include <QTest>

namespace quillbay::test {

SyncTestEnvironment::SyncTestEnvironment() = default;

SyncTestEnvironment::~SyncTestEnvironment() = default;

bool SyncTestEnvironment::start()
{
    if (!await(FileManager::instance().initialize())) {
        qWarning("The file manager did not start: %s", qPrintable(m_lastFailure));
        return false;
    }
    // Start-up writes config.json with its defaults before anything logs in; so do the tests.
    AppConfigService::instance().getConfig();
    if (m_server.addUser(m_email, m_password, QStringLiteral("Writer")) != 0) {
        qWarning("The account could not be added to the server");
        return false;
    }
    return m_server.start();
}

bool SyncTestEnvironment::login(const QString &serverUrl)
{
    const QString address = serverUrl.isEmpty() ? m_server.baseUrl() : serverUrl;
    const std::optional<LoginResponse> response = await(AuthService::instance().login(m_email, m_password, address));
    if (!response) {
        qWarning("Login failed: %s", qPrintable(m_lastFailure));
        return false;
    }
    m_token = response->token;
    m_repositoryId = response->user.repositoryId;
    AppConfigService::instance().setAccountSettings(m_email, m_password, m_repositoryId, address, m_token);
    return true;
}

void SyncTestEnvironment::clearStoredLogin()
{
    AppConfig config = AppConfigService::instance().getConfig();
    config.repoId.clear();
    config.token.clear();
    AppConfigService::instance().saveConfig(config);
}

void SyncTestEnvironment::setRequestTimeoutSeconds(int seconds)
{
    AppConfig config = AppConfigService::instance().getConfig();
    config.requestTimeoutSeconds = seconds;
    AppConfigService::instance().saveConfig(config);
}

QString SyncTestEnvironment::makeSyncedWorkspace(const QString &name, const QStringList &entries)
{
    const QString folder = Paths::join(workspacesFolder(), name);
    QDir().mkpath(folder);
    if (!entries.isEmpty()) {
        makeTree(folder, entries);
    }
    FileManager::instance().fillWorkspaces();
    AppConfigService::instance().addSyncedWorkspace(name);
    return folder;
}

QString SyncTestEnvironment::localPath(const QString &workspace, const QString &relative) const
{
    return QDir::toNativeSeparators(Paths::join(workspacesFolder(), workspace) + QLatin1Char('/') + relative);
}

QString SyncTestEnvironment::serverPath(const QString &serverRelative) const
{
    return m_server.repositoryFolder(m_repositoryId) + QLatin1Char('/') + serverRelative;
}

bool SyncTestEnvironment::await(QCoro::Task<void> task, int boundMs)
{
    auto outcome = std::make_shared<Outcome<void>>();
    QCoro::Task<void> running = runInto<void>(std::move(task), outcome);
    return finished(outcome, boundMs) && !outcome->error;
}

bool SyncTestEnvironment::waitUntil(const std::function<bool()> &done, int boundMs)
{
    // The task runs on this thread's event loop; the network's work arrives as its events.
    return QTest::qWaitFor(done, boundMs);
}

} // namespace quillbay::test
