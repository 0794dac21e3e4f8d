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

        // The token is written encrypted; everything else unchanged, non-ASCII unescaped. (Two lines
        // stay out of raw strings: moc misreads "//" and backslashes inside them.)
        const QString expected = QStringLiteral(
            "{\"selectedTheme\":\"Light\",\"workspacePaths\":[\"/home/ann/Notes\",\"/home/ann/Été \\\"quoted\\\"\"],"
            "\"serverUrl\":\"http://127.0.0.1:8080\",\"email\":\"ann@example.org\","
            R"("fileshash":"r7mk92tPB7Z4dTdq0APpHsuTk4/nRdw6a5EIU0lyM+4=","repoId":"repo-1",)"
            R"("token":"r7W/8WteY5wQBkkFqSjCNQ==","syncedWorkspaces":["Notes","Work"],"showConfigFiles":true})");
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
        QTest::newRow("encrypted token")
            << R"({"selectedTheme":"Dark","workspacePaths":["/a","/a"],"token":"r7W/8WteY5wQBkkFqSjCNQ=="})"
            << "Dark" << QStringList { "/a", "/a" } << ""
            << "secret" << false;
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

    void unencryptedTokenReadsAsEmpty()
    {
        test::ConsoleCapture console;
        const AppConfig config = AppConfig::fromJsonString(R"({"selectedTheme":"Dark","token":"plain-token-1234"})");
        QCOMPARE(config.token, QString());
        QCOMPARE(console.linesStartingWith("Decryption error: ").size(), 1);
        // The plain token never reaches the console.
        QVERIFY(!console.lines().join('\n').contains("plain-token-1234"));
    }

    void strictReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("blamed");
        QTest::newRow("not JSON") << "{selectedTheme: Dark}"
                                  << "parse";
        QTest::newRow("empty") << ""
                               << "parse";
        QTest::newRow("an array") << R"(["Dark"])"
                                  << "object";
        QTest::newRow("no selectedTheme") << R"({"email":"a@b.c"})"
                                          << "selectedTheme";
        QTest::newRow("selectedTheme null") << R"({"selectedTheme":null})"
                                            << "selectedTheme";
        QTest::newRow("selectedTheme number") << R"({"selectedTheme":1})"
                                              << "selectedTheme";
        QTest::newRow("showConfigFiles text") << R"({"selectedTheme":"Dark","showConfigFiles":"yes"})"
                                              << "showConfigFiles";
        QTest::newRow("showConfigFiles number") << R"({"selectedTheme":"Dark","showConfigFiles":1})"
                                                << "showConfigFiles";
        QTest::newRow("workspacePaths text") << R"({"selectedTheme":"Dark","workspacePaths":"/a"})"
                                             << "workspacePaths";
        QTest::newRow("workspacePaths element") << R"({"selectedTheme":"Dark","workspacePaths":["/a",2]})"
                                                << "workspacePaths";
        QTest::newRow("syncedWorkspaces object") << R"({"selectedTheme":"Dark","syncedWorkspaces":{}})"
                                                 << "syncedWorkspaces";
        QTest::newRow("serverUrl number") << R"({"selectedTheme":"Dark","serverUrl":8080})"
                                          << "serverUrl";
        QTest::newRow("token list") << R"({"selectedTheme":"Dark","token":[]})"
                                    << "token";
        QTest::newRow("fileshash bool") << R"({"selectedTheme":"Dark","fileshash":false})"
                                        << "fileshash";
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
        }
    }
};

QTEST_GUILESS_MAIN(AppConfigTest)
#include "AppConfigTest.moc"
