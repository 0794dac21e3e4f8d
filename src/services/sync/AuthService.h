#pragma once

#include "models/LoginRecords.h"
#include "platform/Exception.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace quillbay {

/**
 * Logs in to the sync server and keeps the token of the last successful login in memory for
 * the rest of the process. Stores nothing on disk: callers keep the token and repository id in
 * the configuration. One instance per process.
 */
class AuthService : public QObject
{
    Q_OBJECT

public:
    static AuthService &instance();

    /** One request, never retried; throws `Exception` with the user-readable message. */
    QCoro::Task<LoginResponse> login(QString email, QString password, QString serverUrl);

    std::optional<QString> token() const { return m_token; }
    bool isLoggedIn() const { return m_token.has_value(); }

Q_SIGNALS:
    /** A login succeeded (the mirroring and the window follow it). */
    void loggedIn();

private:
    AuthService() = default;

    /** Logs a failure that is not a status of the table and turns it into the message the
     *  caller shows: "Cannot connect to server..." or "Login failed: {error}". */
    static Exception convertedFailure(const std::exception_ptr &error);

    std::optional<QString> m_token;
};

} // namespace quillbay
