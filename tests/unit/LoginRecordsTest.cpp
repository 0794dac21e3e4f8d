#include "models/LoginRecords.h"
#include "platform/Exception.h"

#include <QTest>

using namespace quillbay;

namespace {

QString failureOf(const QByteArray &json)
{
    try {
        LoginResponse::fromJson(parseJson(json));
    } catch (const Exception &error) {
        return error.message();
    }
    return QString();
}

} // namespace

/** The login records' JSON forms: what is sent, and what an answer must hold. */
class LoginRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestHasItsKeysInOrder()
    {
        const LoginRequest request { QStringLiteral("zoë@example.org"), QStringLiteral("p\"w"),
            QStringLiteral("https://sync.example.org/") };
        QCOMPARE(dumpJson(request.toJson()),
            QByteArray("{\"email\":\"zo\xc3\xab@example.org\",\"password\":\"p\\\"w\",\"serverUrl\":"
                       "\"https://sync.example.org/\"}"));
    }

    void answerRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::newRow("named") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e@x\",\"id\":12,\"name\":\"Ann\",\"repositoryId\":\"r\"},\"x\":1}")
                               << std::optional<QString>(QStringLiteral("Ann"));
        QTest::newRow("name null") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e@x\",\"id\":12,\"name\":null,\"repositoryId\":\"r\"}}")
                                   << std::optional<QString>();
        QTest::newRow("name left out") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e@x\",\"id\":12,\"repositoryId\":\"r\"}}")
                                       << std::optional<QString>();
    }

    void answerRoundTrips()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, name);
        const LoginResponse response = LoginResponse::fromJson(parseJson(json));
        QCOMPARE(response.token, QStringLiteral("t"));
        QCOMPARE(response.user.email, QStringLiteral("e@x"));
        QCOMPARE(response.user.id, qint64(12));
        QCOMPARE(response.user.name, name);
        QCOMPARE(response.user.repositoryId, QStringLiteral("r"));
        // Written back: "token" then the user, whose keys keep their order and whose name is null when absent.
        const QByteArray written = dumpJson(response.toJson());
        QCOMPARE(written,
            "{\"token\":\"t\",\"user\":{\"email\":\"e@x\",\"id\":12,\"name\":"
                + (name ? "\"" + name->toUtf8() + "\"" : QByteArray("null")) + ",\"repositoryId\":\"r\"}}");
    }

    void typeErrorsNameTheMember_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QByteArray user = "\"user\":{\"email\":\"e\",\"id\":1,\"repositoryId\":\"r\"}";
        QTest::newRow("not an object") << QByteArray("[1]")
                                       << QStringLiteral("Invalid login answer: expected a JSON object, not array");
        QTest::newRow("token missing") << "{" + user + "}" << QStringLiteral("Invalid login answer: token is missing");
        QTest::newRow("token a number") << "{\"token\":5," + user + "}"
                                        << QStringLiteral("Invalid login answer: token must be a string, not number");
        QTest::newRow("user missing") << QByteArray("{\"token\":\"t\"}")
                                      << QStringLiteral("Invalid login answer: user is missing");
        QTest::newRow("user text") << QByteArray("{\"token\":\"t\",\"user\":\"u\"}")
                                   << QStringLiteral("Invalid login answer: user must be an object, not string");
        QTest::newRow("email a number") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":3,\"id\":1,\"repositoryId\":\"r\"}}")
                                        << QStringLiteral("Invalid user: email must be a string, not number");
        QTest::newRow("id as text") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e\",\"id\":\"1\",\"repositoryId\":\"r\"}}")
                                    << QStringLiteral("Invalid user: id must be");
        QTest::newRow("id a fraction") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e\",\"id\":1.5,\"repositoryId\":\"r\"}}")
                                       << QStringLiteral("Invalid user: id must be");
        QTest::newRow("repositoryId missing") << QByteArray("{\"token\":\"t\",\"user\":{\"email\":\"e\",\"id\":1}}")
                                              << QStringLiteral("Invalid user: repositoryId is missing");
        QTest::newRow("name a number") << QByteArray(
            "{\"token\":\"t\",\"user\":{\"email\":\"e\",\"id\":1,\"name\":2,\"repositoryId\":\"r\"}}")
                                       << QStringLiteral("Invalid user: name must be a string or null, not number");
    }

    void typeErrorsNameTheMember()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const QString failure = failureOf(json);
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(LoginRecordsTest)
#include "LoginRecordsTest.moc"
