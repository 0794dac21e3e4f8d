#include "FixedAnswerServer.h"
#include "SyncTestEnvironment.h"

#include "services/AppConfigService.h"
#include "services/sync/AuthService.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

AuthService &auth()
{
    return AuthService::instance();
}

/** A loopback port that nothing listens on. */
QString closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

const QString CannotConnect
    = QStringLiteral("Cannot connect to server. Please check the server URL and your internet connection.");

} // namespace

/** Logging in through AuthService against the real server and against fixed answers. */
class LoginTest : public QObject
{
    Q_OBJECT

private:
    SyncTestEnvironment m_env;

    /** The login's failure message, or empty when it succeeded. */
    QString failureOf(const QString &email, const QString &password, const QString &serverUrl)
    {
        const std::exception_ptr error = m_env.awaitFailure(auth().login(email, password, serverUrl));
        return error ? errorMessage(error) : QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.start()); }

    void loginKeepsTheTokenAndAnnouncesIt()
    {
        ConsoleCapture console;
        QSignalSpy loggedIn(&auth(), &AuthService::loggedIn);
        const auto response = m_env.await(auth().login(m_env.email(), m_env.password(), m_env.serverUrl()));
        QVERIFY2(response, qPrintable(m_env.lastFailure()));
        QVERIFY(response->token.size() >= 32);
        QCOMPARE(response->user.email, m_env.email());
        QCOMPARE(response->user.name, std::optional<QString>(QStringLiteral("Writer")));
        QVERIFY(!response->user.repositoryId.isEmpty());
        QCOMPARE(auth().token(), std::optional<QString>(response->token));
        QVERIFY(auth().isLoggedIn());
        QCOMPARE(loggedIn.count(), 1);

        const QString url = m_env.serverUrl() + QStringLiteral("/api/auth/login");
        QCOMPARE(console.lines(),
            QStringList({ QStringLiteral("Attempting login to: ") + url, QStringLiteral("Email: ") + m_env.email(),
                QStringLiteral("Login response status: 200"),
                QStringLiteral("Login successful for user: ") + m_env.email() }));
    }

    void secondLoginReplacesTheToken()
    {
        const auto first = m_env.await(auth().login(m_env.email(), m_env.password(), m_env.serverUrl()));
        QVERIFY(first);
        // An address with a trailing slash reaches the same server.
        const auto second
            = m_env.await(auth().login(m_env.email(), m_env.password(), m_env.serverUrl() + QLatin1Char('/')));
        QVERIFY(second);
        QVERIFY(second->token != first->token);
        QCOMPARE(auth().token(), std::optional<QString>(second->token));
    }

    void failuresOfTheRealServer_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("statusLine");
        QTest::newRow("401 wrong password")
            << QStringLiteral("wrong") << QString() << QStringLiteral("Invalid email or password")
            << QStringLiteral("Login failed with status 401: Invalid email or password");
        QTest::newRow("404 wrong address")
            << QString() << QStringLiteral("/elsewhere")
            << QStringLiteral("Login endpoint not found. Please check the server URL.")
            << QStringLiteral("Login failed with status 404: Login endpoint not found. Please check the server URL.");
        // The server refuses a login body above 64 KiB; the table has no message for 413.
        QTest::newRow("413 other status")
            << QString(70000, QLatin1Char('p')) << QString() << QStringLiteral("Login failed: Request body too large")
            << QStringLiteral("Login failed with status 413: Login failed: ");
    }

    void failuresOfTheRealServer()
    {
        QFETCH(QString, password);
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, statusLine);
        QVERIFY(m_env.login());
        const QString tokenBefore = m_env.token();

        ConsoleCapture console;
        const QString used = password.isEmpty() ? m_env.password() : password;
        const QString failure = failureOf(m_env.email(), used, m_env.serverUrl() + path);
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
        QVERIFY2(!console.linesStartingWith(statusLine).isEmpty(), qPrintable(console.lines().join('\n')));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Login exception: Exception: ") + message).size(), 1);
        QVERIFY(console.linesStartingWith(QStringLiteral("Network error:")).isEmpty());
        // A failed login keeps the token of the one before.
        QCOMPARE(auth().token(), std::optional<QString>(tokenBefore));
        for (const QString &line : console.lines()) {
            QVERIFY2(!line.contains(used) && !line.contains(tokenBefore), "a console line holds a secret");
        }
    }

    void statusesTheServerDoesNotGive_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("400") << 400 << QStringLiteral("Invalid credentials or request format");
        QTest::newRow("500") << 500 << QStringLiteral("Server error. Please try again later.");
        QTest::newRow("403 body") << 403 << QStringLiteral("Login failed: refused here");
        QTest::newRow("502 body") << 502 << QStringLiteral("Login failed: refused here");
        QTest::newRow("201 is not 200") << 201 << QStringLiteral("Login failed: refused here");
        // Not followed: the answer itself is judged.
        QTest::newRow("302 body") << 302 << QStringLiteral("Login failed: refused here");
    }

    void statusesTheServerDoesNotGive()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(status, "Whatever", "refused here"));
        QCOMPARE(failureOf(m_env.email(), m_env.password(), fixed.baseUrl()), message);
        QCOMPARE(fixed.requests().size(), 1);
    }

    void requestIsPostedAsItWasGiven()
    {
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(401, "Unauthorized", ""));
        const QString address = fixed.baseUrl() + QLatin1Char('/');
        ConsoleCapture console;
        QCOMPARE(failureOf(QStringLiteral("zoë@example.org"), QStringLiteral("pa\"ss"), address),
            QStringLiteral("Invalid email or password"));
        QCOMPARE(fixed.requests().size(), 1);
        const QByteArray request = fixed.requests().first();
        // Plain concatenation: an address ending in a slash gives a double slash. Qt's HTTP layer
        // merges it on the wire, so such an address still reaches the login endpoint.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Attempting login to: ")),
            QStringList(QStringLiteral("Attempting login to: ") + address + QStringLiteral("/api/auth/login")));
        QVERIFY2(request.startsWith("POST /api/auth/login HTTP/1.1\r\n"), request.constData());
        const QByteArray headers = request.left(request.indexOf("\r\n\r\n")).toLower();
        QVERIFY(headers.contains("\r\ncontent-type: application/json; charset=utf-8"));
        QVERIFY(!headers.contains("authorization"));
        const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
        QCOMPARE(body,
            QByteArray("{\"email\":\"zo\xc3\xab@example.org\",\"password\":\"pa\\\"ss\",\"serverUrl\":\"")
                + address.toUtf8() + "\"}");
    }

    void answersAreDecodedByTheirCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("email");
        QTest::newRow("no charset is Latin-1") << QByteArray("application/json") << QByteArray("zo\xeb@example.org");
        QTest::newRow("utf-8") << QByteArray("application/json; charset=utf-8") << QByteArray("zo\xc3\xab@example.org");
        QTest::newRow("quoted latin1") << QByteArray("application/json;charset=\"ISO-8859-1\"")
                                       << QByteArray("zo\xeb@example.org");
    }

    void answersAreDecodedByTheirCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, email);
        const QByteArray body = "{\"token\":\"t0k3n-from-fixed\",\"user\":{\"email\":\"" + email
            + "\",\"id\":7,\"name\":null,\"repositoryId\":\"r1\"}}";
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", body, contentType));
        const auto response = m_env.await(auth().login(QStringLiteral("a@b"), QStringLiteral("p"), fixed.baseUrl()));
        QVERIFY2(response, qPrintable(m_env.lastFailure()));
        QCOMPARE(response->user.email, QStringLiteral("zoë@example.org"));
        QCOMPARE(response->user.id, qint64(7));
        QCOMPARE(response->user.name, std::nullopt);
        QCOMPARE(auth().token(), std::optional<QString>(QStringLiteral("t0k3n-from-fixed")));
    }

    void answersThatAreNotALogin_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("<html>hi</html>") << QStringLiteral("Login failed: ");
        QTest::newRow("an array") << QByteArray("[]")
                                  << QStringLiteral("Login failed: Invalid login answer: expected a JSON object");
        QTest::newRow("id as text") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e\",\"id\":\"7\",\"repositoryId\":\"r\"}}")
                                    << QStringLiteral("Login failed: Invalid user: id must be");
        QTest::newRow("no token") << QByteArray("{\"user\":{\"email\":\"e\",\"id\":7,\"repositoryId\":\"r\"}}")
                                  << QStringLiteral("Login failed: Invalid login answer: token is missing");
    }

    void answersThatAreNotALogin()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QVERIFY(m_env.login());
        const QString tokenBefore = m_env.token();
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", body, "application/json"));
        ConsoleCapture console;
        const QString failure = failureOf(m_env.email(), m_env.password(), fixed.baseUrl());
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Login exception: Exception: ")).size(), 1);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Network error: ") + failure).size(), 1);
        QCOMPARE(auth().token(), std::optional<QString>(tokenBefore));
    }

    void unreachableServer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("closed");
        QTest::newRow("refused") << closedPortUrl() << false;
        QTest::newRow("closed mid-answer") << QString() << true;
    }

    void unreachableServer()
    {
        QFETCH(QString, address);
        QFETCH(bool, closed);
        QVERIFY(m_env.login());
        const QString tokenBefore = m_env.token();
        // Headers that promise more body than ever comes, then the connection goes.
        FixedAnswerServer cut("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"tok");
        ConsoleCapture console;
        const QString failure = failureOf(m_env.email(), m_env.password(), closed ? cut.baseUrl() : address);
        if (closed) {
            QVERIFY2(
                failure.startsWith(QStringLiteral("Login failed: ")) || failure == CannotConnect, qPrintable(failure));
        } else {
            QCOMPARE(failure, CannotConnect);
            QCOMPARE(console.linesStartingWith(QStringLiteral("Network error: ") + CannotConnect).size(), 1);
        }
        QCOMPARE(console.linesStartingWith(QStringLiteral("Login exception: ")).size(), 1);
        QCOMPARE(auth().token(), std::optional<QString>(tokenBefore));
    }

    void silentServerHitsTheTimeLimit()
    {
        m_env.setRequestTimeoutSeconds(1);
        FixedAnswerServer silent({});
        const QString failure = failureOf(m_env.email(), m_env.password(), silent.baseUrl());
        m_env.setRequestTimeoutSeconds(60);
        QVERIFY2(failure.startsWith(QStringLiteral("Login failed: The server did not answer within 1 seconds")),
            qPrintable(failure));
        QCOMPARE(silent.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(LoginTest)
#include "LoginTest.moc"
