#include "services/sync/AuthService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/sync/SyncHttpClient.h"

#include <QNetworkAccessManager>

namespace quillbay {

namespace {

QString messageForStatus(const HttpReply &reply)
{
    switch (reply.status) {
    case 400:
        return QStringLiteral("Invalid credentials or request format");
    case 401:
        return QStringLiteral("Invalid email or password");
    case 404:
        return QStringLiteral("Login endpoint not found. Please check the server URL.");
    case 500:
        return QStringLiteral("Server error. Please try again later.");
    default:
        return QStringLiteral("Login failed: %1").arg(reply.text());
    }
}

ErrorKind kindForStatus(int status)
{
    return status == 400 || status == 401 ? ErrorKind::Authentication : ErrorKind::ServerAnswer;
}

/** The network library names these failures in its own words; they all mean "not reached". */
bool isConnectFailure(const std::exception_ptr &error, const QString &text)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &transport) {
        if (transport.cause() == TransportError::Cause::CouldNotConnect) {
            return true;
        }
    } catch (...) {
    }
    return text.contains(QLatin1String("SocketException")) || text.contains(QLatin1String("Connection refused"))
        || text.contains(QLatin1String("Failed host lookup"));
}

QNetworkAccessManager *loginNetwork()
{
    // Never destroyed, like the service: a reply may still be finishing when the process ends.
    static auto *network = new QNetworkAccessManager();
    return network;
}

} // namespace

AuthService &AuthService::instance()
{
    static AuthService service;
    return service;
}

QCoro::Task<LoginResponse> AuthService::login(QString email, QString password, QString serverUrl)
{
    const QString url = serverUrl + QStringLiteral("/api/auth/login");
    Console::log(QStringLiteral("Attempting login to: %1").arg(url));
    Console::log(QStringLiteral("Email: %1").arg(email));

    HttpReply reply;
    try {
        HttpRequestSpec request;
        request.method = "POST";
        request.url = url;
        request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        request.body = dumpJson(LoginRequest { email, password, serverUrl }.toJson());
        reply = co_await SyncHttp::send(loginNetwork(), std::move(request));
        Console::log(QStringLiteral("Login response status: %1").arg(reply.status));
    } catch (...) {
        throw convertedFailure(std::current_exception());
    }

    if (reply.status != 200) {
        const QString message = messageForStatus(reply);
        Console::log(QStringLiteral("Login failed with status %1: %2").arg(reply.status).arg(message));
        const Exception failure(kindForStatus(reply.status), message);
        Console::log(QStringLiteral("Login exception: %1").arg(failure.toString()));
        throw failure;
    }

    LoginResponse response;
    try {
        response = LoginResponse::fromJson(parseJson(reply.text().toUtf8()));
    } catch (...) {
        throw convertedFailure(std::current_exception());
    }
    // Set only now that the whole answer was read and understood: a failed login keeps the
    // token of an earlier one.
    m_token = response.token;
    Console::log(QStringLiteral("Login successful for user: %1").arg(response.user.email));
    Q_EMIT loggedIn();
    co_return response;
}

Exception AuthService::convertedFailure(const std::exception_ptr &error)
{
    const QString text = errorText(error);
    Console::log(QStringLiteral("Login exception: %1").arg(text));
    const bool notReached = isConnectFailure(error, text);
    // The message alone: the caller adds its own words, and "Exception: " once, when it shows it.
    const QString message = notReached
        ? QStringLiteral("Cannot connect to server. Please check the server URL and your internet connection.")
        : QStringLiteral("Login failed: %1").arg(errorMessage(error));
    Console::log(QStringLiteral("Network error: %1").arg(message));
    return Exception(notReached ? ErrorKind::Network : errorKind(error), message);
}

} // namespace quillbay
