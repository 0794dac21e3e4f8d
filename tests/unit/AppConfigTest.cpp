#include "models/AppConfig.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"

#include <QtTest>

using namespace quillbay;

/** The record's file form: what is written and how tolerant reading is. */
class AppConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsFormat()
    {
        QCOMPARE(AppConfig().toJsonString(),
            QStringLiteral(R"({"selectedTheme":"Dark","workspacePaths":[],"serverUrl":"","email":"",)"
                           R"("fileshash":"","repoId":"","token":"","syncedWorkspaces":[],"showConfigFiles":false})"));
    }

    void fullRecordFormat()
    {
        AppConfig config;
        config.selectedTheme = "Light";
        config.workspacePaths = { "/home/ann/Notes", QStringLiteral("/home/ann/Été \"quoted\"") };
        config.serverUrl = "http://127.0.0.1:8080";
        config.email = "ann@example.org";
        config.fileshash = "r7mk92tPB7Z4dTdq0APpHsuTk4/nRdw6a5EIU0lyM+4=";
        config.repoId = "repo-1";
        config.token = "secret";
        config.syncedWorkspaces = { "Notes", "Work" };
        config.showConfigFiles = true;

        // Every member as given, the token included (its encryption is the service's business),
        // non-ASCII unescaped. (Two lines stay out of raw strings: moc misreads "//" and
        // backslashes inside them.)
        const QString expected = QStringLiteral(
            "{\"selectedTheme\":\"Light\",\"workspacePaths\":[\"/home/ann/Notes\",\"/home/ann/Été \\\"quoted\\\"\"],"
            "\"serverUrl\":\"http://127.0.0.1:8080\",\"email\":\"ann@example.org\","
            R"("fileshash":"r7mk92tPB7Z4dTdq0APpHsuTk4/nRdw6a5EIU0lyM+4=","repoId":"repo-1",)"
            R"("token":"secret","syncedWorkspaces":["Notes","Work"],"showConfigFiles":true})");
        QCOMPARE(config.toJsonString(), expected);

        const AppConfig back = AppConfig::fromJsonString(expected);
        QCOMPARE(back.token, QStringLiteral("secret"));
        QCOMPARE(back.fileshash, config.fileshash);
        QVERIFY(back == config);
    }

    void tolerantReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("workspacePaths");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("showConfigFiles");

        QTest::newRow("only the theme") << R"({"selectedTheme":"Light"})"
                                        << "Light" << QStringList() << ""
                                        << "" << false;
        QTest::newRow("nulls everywhere")
            << R"({"selectedTheme":"Dark","workspacePaths":null,"serverUrl":null,"email":null,"fileshash":null,)"
               R"("repoId":null,"token":null,"syncedWorkspaces":null,"showConfigFiles":null})"
            << "Dark" << QStringList() << ""
            << "" << false;
        QTest::newRow("unknown members ignored")
            << R"({"legacy":{"x":1},"selectedTheme":"Ocean","email":"a@b.c","showConfigFiles":true})"
            << "Ocean" << QStringList() << "a@b.c"
            << "" << true;
        QTest::newRow("token as stored, duplicates kept")
            << R"({"selectedTheme":"Dark","workspacePaths":["/a","/a"],"token":"r7W/8WteY5wQBkkFqSjCNQ=="})"
            << "Dark" << QStringList { "/a", "/a" } << ""
            << "r7W/8WteY5wQBkkFqSjCNQ==" << false;
        QTest::newRow("a repeated member: the last one counts")
            << R"({"selectedTheme":"Light","email":"old@b.c","selectedTheme":"Ocean","email":"new@b.c"})"
            << "Ocean" << QStringList() << "new@b.c"
            << "" << false;
    }

    void tolerantReading()
    {
        QFETCH(QString, json);
        test::ConsoleCapture console;
        const AppConfig config = AppConfig::fromJsonString(json);
        QTEST(config.selectedTheme, "theme");
        QTEST(config.workspacePaths, "workspacePaths");
        QTEST(config.email, "email");
        QTEST(config.token, "token");
        QTEST(config.showConfigFiles, "showConfigFiles");
        QCOMPARE(config.serverUrl, QString());
        QCOMPARE(config.syncedWorkspaces, QStringList());
        QCOMPARE(console.lines(), QStringList());

        // The next write has all nine members again, in order, and nothing else.
        const Json written = config.toJson();
        QStringList keys;
        for (const auto &item : written.items()) {
            keys << QString::fromStdString(item.key());
        }
        QCOMPARE(keys,
            QStringList({ "selectedTheme", "workspacePaths", "serverUrl", "email", "fileshash", "repoId", "token",
                "syncedWorkspaces", "showConfigFiles" }));
    }

    void theRecordNeverTouchesTheCipher()
    {
        // Any text, encrypted or not, is read and written as it is; nothing is logged.
        test::ConsoleCapture console;
        const AppConfig config = AppConfig::fromJsonString(R"({"selectedTheme":"Dark","token":"plain-token-1234"})");
        QCOMPARE(config.token, QStringLiteral("plain-token-1234"));
        QVERIFY(config.toJsonString().contains(R"("token":"plain-token-1234")"));
        QCOMPARE(console.lines(), QStringList());
    }

    void requestTimeLimitIsWrittenOnlyWhenSet()
    {
        AppConfig config;
        QCOMPARE(config.requestTimeoutSeconds, 60);
        // At its default the file keeps its nine members, as every file written before it.
        QVERIFY(!config.toJsonString().contains(QLatin1String("requestTimeoutSeconds")));
        QCOMPARE(AppConfig::fromJsonString(R"({"selectedTheme":"Dark","requestTimeoutSeconds":null})")
                     .requestTimeoutSeconds,
            60);
        config.requestTimeoutSeconds = 5;
        QVERIFY(config.toJsonString().endsWith(QLatin1String(R"("showConfigFiles":false,"requestTimeoutSeconds":5})")));
        QCOMPARE(AppConfig::fromJsonString(config.toJsonString()), config);
    }

    void strictReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("blamed");
        QTest::newRow("not JSON") << "{selectedTheme: Dark}"
                                  << "Not valid JSON: syntax error at byte 2";
        QTest::newRow("empty") << ""
                               << "Not valid JSON: the text is empty";
        QTest::newRow("cut short") << R"({"selectedTheme":"Dark")"
                                   << "Not valid JSON: syntax error at byte 24";
        QTest::newRow("an array") << R"(["Dark"])"
                                  << "Invalid config: expected a JSON object, not array";
        QTest::newRow("no selectedTheme") << R"({"email":"a@b.c"})"
                                          << "Invalid config: selectedTheme is missing";
        QTest::newRow("selectedTheme null") << R"({"selectedTheme":null})"
                                            << "Invalid config: selectedTheme must be a string, not null";
        QTest::newRow("selectedTheme number") << R"({"selectedTheme":1})"
                                              << "Invalid config: selectedTheme must be a string, not number";
        QTest::newRow("showConfigFiles text") << R"({"selectedTheme":"Dark","showConfigFiles":"yes"})"
                                              << "showConfigFiles";
        QTest::newRow("showConfigFiles number") << R"({"selectedTheme":"Dark","showConfigFiles":1})"
                                                << "showConfigFiles";
        QTest::newRow("workspacePaths text") << R"({"selectedTheme":"Dark","workspacePaths":"/a"})"
                                             << "workspacePaths";
        QTest::newRow("workspacePaths element")
            << R"({"selectedTheme":"Dark","workspacePaths":["/a",2]})"
            << "Invalid config: every element of workspacePaths must be a string, not number";
        QTest::newRow("syncedWorkspaces object") << R"({"selectedTheme":"Dark","syncedWorkspaces":{}})"
                                                 << "syncedWorkspaces";
        QTest::newRow("serverUrl number") << R"({"selectedTheme":"Dark","serverUrl":8080})"
                                          << "serverUrl";
        QTest::newRow("token list") << R"({"selectedTheme":"Dark","token":[]})"
                                    << "token";
        QTest::newRow("fileshash bool") << R"({"selectedTheme":"Dark","fileshash":false})"
                                        << "Invalid config: fileshash must be a string, not boolean";
        QTest::newRow("showConfigFiles list") << R"({"selectedTheme":"Dark","showConfigFiles":[]})"
                                              << "Invalid config: showConfigFiles must be a boolean, not array";
        QTest::newRow("syncedWorkspaces number") << R"({"selectedTheme":"Dark","syncedWorkspaces":3})"
                                                 << "Invalid config: syncedWorkspaces must be a list, not number";
        QTest::newRow("requestTimeoutSeconds text") << R"({"selectedTheme":"Dark","requestTimeoutSeconds":"5"})"
                                                    << "requestTimeoutSeconds";
        QTest::newRow("requestTimeoutSeconds zero") << R"({"selectedTheme":"Dark","requestTimeoutSeconds":0})"
                                                    << "Invalid config: requestTimeoutSeconds must be from 1 to 86400";
        QTest::newRow("requestTimeoutSeconds fraction")
            << R"({"selectedTheme":"Dark","requestTimeoutSeconds":1.5})" << "requestTimeoutSeconds";
    }

    void strictReading()
    {
        QFETCH(QString, json);
        QFETCH(QString, blamed);
        try {
            AppConfig::fromJsonString(json);
            QFAIL("the read should have failed");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(blamed), qPrintable(error.message()));
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
            // The JSON library's own wording never reaches a message.
            QVERIFY2(!error.message().contains("json.exception"), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(AppConfigTest)
#include "AppConfigTest.moc"
