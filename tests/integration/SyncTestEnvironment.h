#pragma once

#include "ServerHarness.h"
#include "common/TestSupport.h"

#include "platform/Exception.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quillbay::test {

/**
 * What a test of the sync client against the real server needs, once per test process (the
 * services are process-wide): a temporary documents folder with the file manager on it, a
 * started quillbay-server with one account, and helpers to log in through `AuthService`, make
 * synced workspaces, and await the client's tasks with a bound.
 *
 *     SyncTestEnvironment m_env;               // a member of the test object
 *     void initTestCase() { QVERIFY(m_env.start()); QVERIFY(m_env.login()); }
 *     const QString notes = m_env.makeSyncedWorkspace("Notes");
 *     QVERIFY(m_env.await(FileSyncService::instance().uploadFile(path, "Notes")));
 *     QVERIFY(QFile::exists(m_env.serverPath("Notes/a.md")));
 */
class SyncTestEnvironment
{
public:
    static constexpr int DefaultBoundMs = 30000;

    SyncTestEnvironment();
    ~SyncTestEnvironment();
    SyncTestEnvironment(const SyncTestEnvironment &) = delete;
    SyncTestEnvironment &operator=(const SyncTestEnvironment &) = delete;

    /** Initialises the file manager, adds the account and starts the server; false (with a
     *  warning) when any of it fails. */
    bool start();

    ServerHarness &server() { return m_server; }
    QString serverUrl() const { return m_server.baseUrl(); }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    /** `{documents}/Quillbay Workspaces`. */
    QString workspacesFolder() const { return m_documents.workspacesFolder(); }

    /**
     * Logs in through `AuthService` with the account (or the address given) and stores the
     * answer in the configuration as the account page does: server address, e-mail, password,
     * repository id and token. False (with a warning) when the login fails.
     */
    bool login(const QString &serverUrl = {});
    /** The repository id of the last successful `login`. */
    QString repositoryId() const { return m_repositoryId; }
    /** The token of the last successful `login` (never print it). */
    QString token() const { return m_token; }
    /** A harness session with the client's token, for checking the server directly. */
    Session session() const { return Session { m_token, m_repositoryId, m_email }; }

    /** Clears the repository id and token in the configuration (the in-memory token of the
     *  login service stays, as it does in the application). */
    void clearStoredLogin();
    /** Writes the request time limit into the configuration. */
    void setRequestTimeoutSeconds(int seconds);

    /** Makes `{workspaces folder}/{name}` (with `entries` as for makeTree), lists it in the
     *  file manager and marks it synced. Returns its path. */
    QString makeSyncedWorkspace(const QString &name, const QStringList &entries = {});
    /** The local path of a relative path ("/" between parts) inside a workspace. */
    QString localPath(const QString &workspace, const QString &relative) const;
    /** The server's copy of a server path ("{workspace}/{relative}") in its data folder. */
    QString serverPath(const QString &serverRelative) const;

    /**
     * Runs the task to its end, waiting at most `boundMs`. The result, or none when it threw
     * (its message in `lastFailure()`) or did not end in time (a warning says so).
     */
    template<typename T>
    std::optional<T> await(QCoro::Task<T> task, int boundMs = DefaultBoundMs) requires(!std::is_void_v<T>);
    /** For tasks without a result: true when it ended without an error within the bound. */
    bool await(QCoro::Task<void> task, int boundMs = DefaultBoundMs);
    /** The error of the task, null when it succeeded; fails the bound like `await`. */
    template<typename T> std::exception_ptr awaitFailure(QCoro::Task<T> task, int boundMs = DefaultBoundMs);
    /** The message (without "Exception: ") of the last failure `await` saw. */
    QString lastFailure() const { return m_lastFailure; }

private:
    template<typename T> struct Outcome
    {
        bool done = false;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
    };
    template<typename T> static QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome);
    static bool waitUntil(const std::function<bool()> &done, int boundMs);
    /** Waits for the outcome; false (and a warning) when the bound passed first. */
    template<typename T> bool finished(const std::shared_ptr<Outcome<T>> &outcome, int boundMs)
    {
        if (waitUntil([outcome] { return outcome->done; }, boundMs)) {
            m_lastFailure = outcome->error ? errorMessage(outcome->error) : QString();
            return true;
        }
        m_lastFailure = QStringLiteral("did not end within %1 ms").arg(boundMs);
        qWarning("A task %s", qPrintable(m_lastFailure));
        return false;
    }

    TestDocuments m_documents;
    ServerHarness m_server;
    QString m_email = QStringLiteral("writer@example.org");
    QString m_password = QStringLiteral("s3cret pass+word");
    QString m_repositoryId;
    QString m_token;
    QString m_lastFailure;
};

template<typename T>
QCoro::Task<void> SyncTestEnvironment::runInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

template<typename T>
std::optional<T> SyncTestEnvironment::await(QCoro::Task<T> task, int boundMs) requires(!std::is_void_v<T>)
{
    // Shared with the running coroutine: when the bound passes, it may still end later.
    auto outcome = std::make_shared<Outcome<T>>();
    QCoro::Task<void> running = runInto<T>(std::move(task), outcome);
    if (!finished(outcome, boundMs) || outcome->error) {
        return std::nullopt;
    }
    return std::move(outcome->value);
}

template<typename T> std::exception_ptr SyncTestEnvironment::awaitFailure(QCoro::Task<T> task, int boundMs)
{
    auto outcome = std::make_shared<Outcome<T>>();
    QCoro::Task<void> running = runInto<T>(std::move(task), outcome);
    if (!finished(outcome, boundMs)) {
        return nullptr;
    }
    return outcome->error;
}

} // namespace quillbay::test
