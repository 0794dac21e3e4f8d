#include "services/AppConfigService.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace quillbay;

class AppConfigServiceTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;

    AppConfigService &service() { return AppConfigService::instance(); }
    QString configFile() const
    {
        return Paths::join(Paths::join(m_documents.workspacesFolder(), ".config"), "config.json");
    }
    QByteArray fileContent() const { return test::readTestFile(configFile()); }
    Json fileJson() const { return parseJson(fileContent()); }
    QString fileText(const char *key) const { return QString::fromStdString(fileJson().at(key).get<std::string>()); }

private Q_SLOTS:
    void initTestCase()
    {
        // An existing workspaces folder: the file manager then has no getting-started workspace to unpack.
        QVERIFY(QDir().mkpath(m_documents.workspacesFolder()));
        QCoro::waitFor(FileManager::instance().initialize());
        QCOMPARE(service().configFilePath(), configFile());
    }

    void init()
    {
        // Every case starts without a file and without older broken copies.
        QDir folder(Paths::parentOf(configFile()));
        for (const QString &name : folder.entryList({ "config.json*" }, QDir::Files)) {
            QVERIFY(folder.remove(name));
        }
    }

    void firstReadCreatesTheDefaults()
    {
        test::ConsoleCapture console;
        const AppConfig config = service().getConfig();
        QCOMPARE(config, AppConfig());
        QCOMPARE(config.selectedTheme, QStringLiteral("Dark"));
        QUILLBAY_COMPARE_GOLDEN(fileContent(), "config-default.json");
        QCOMPARE(console.lines(),
            QStringList({ "Created directory: " + configFile(), "Wrote config to file: " + configFile() }));

        // Once it exists, a read writes nothing, and a write announces no new directory.
        console.clear();
        service().getConfig();
        QCOMPARE(console.lines(), QStringList());
        service().setSelectedTheme("Light");
        QCOMPARE(console.lines(), QStringList({ "Wrote config to file: " + configFile() }));
    }

    void missingFolderIsCreated()
    {
        QVERIFY(QDir(Paths::parentOf(configFile())).removeRecursively());
        service().setShowConfigFiles(true);
        QVERIFY(fileJson().at("showConfigFiles").get<bool>());
    }

    void partialFileIsCompletedByTheNextWrite()
    {
        test::writeTestFile(configFile(), R"({"selectedTheme":"Light","legacy":1})");
        QCOMPARE(service().getConfig().selectedTheme, QStringLiteral("Light"));
        QCOMPARE(service().getShowConfigFiles(), false);
        service().addSyncedWorkspace("Notes");
        QCOMPARE(fileContent(),
            QByteArray(
                R"({"selectedTheme":"Light","workspacePaths":[],"serverUrl":"","email":"",)"
                R"("fileshash":"","repoId":"","token":"","syncedWorkspaces":["Notes"],"showConfigFiles":false})"));
    }

    void accountSettingsKeepTheRest()
    {
        service().addWorkspacePath("/imported/One");
        service().setSyncedWorkspaces({ "One" });
        service().setShowConfigFiles(true);
        service().setSelectedTheme("Ocean");

        service().setAccountSettings(
            "ann@example.org", QStringLiteral("pässword"), "repo-7", "http://127.0.0.1:9", "tok-123");
        QCOMPARE(fileText("email"), QStringLiteral("ann@example.org"));
        QCOMPARE(fileText("repoId"), QStringLiteral("repo-7"));
        QCOMPARE(fileText("serverUrl"), QStringLiteral("http://127.0.0.1:9"));
        // Both secrets are stored encrypted, never as given.
        const QString storedToken = fileText("token");
        QCOMPARE(storedToken, AppConfigService::encryptPassword("tok-123"));
        QVERIFY(!fileContent().contains("tok-123"));
        QVERIFY(!fileContent().contains(QStringLiteral("pässword").toUtf8()));

        const AppConfig config = service().getConfig();
        QCOMPARE(config.token, QStringLiteral("tok-123"));
        QCOMPARE(config.fileshash, AppConfigService::encryptPassword(QStringLiteral("pässword")));
        QCOMPARE(service().getDecryptedPassword(), QStringLiteral("pässword"));
        QCOMPARE(config.workspacePaths, QStringList({ "/imported/One" }));
        QCOMPARE(config.syncedWorkspaces, QStringList({ "One" }));
        QCOMPARE(config.showConfigFiles, true);
        QCOMPARE(config.selectedTheme, QStringLiteral("Ocean"));

        // Clearing the account stores the empty texts.
        service().setAccountSettings("ann@example.org", QString(), QString(), "http://127.0.0.1:9", QString());
        QCOMPARE(fileText("fileshash"), QString());
        QCOMPARE(fileText("token"), QString());
        QCOMPARE(service().getDecryptedPassword(), QString());
    }

    void workspacePaths()
    {
        service().addWorkspacePath("/a");
        service().addWorkspacePath("/b");
        test::ConsoleCapture console;
        service().addWorkspacePath("/a");
        QCOMPARE(console.linesStartingWith("Wrote config"), QStringList());
        // Exact texts: another spelling of the same folder is a new entry.
        service().addWorkspacePath("/a/");
        QCOMPARE(service().getImportedWorkspacePaths(), QStringList({ "/a", "/b", "/a/" }));

        test::writeTestFile(configFile(), R"({"selectedTheme":"Dark","workspacePaths":["/a","/b","/a"]})");
        service().removeWorkspacePath("/a");
        QCOMPARE(service().getImportedWorkspacePaths(), QStringList({ "/b" }));
        console.clear();
        service().removeWorkspacePath("/missing");
        QCOMPARE(console.linesStartingWith("Wrote config").size(), 1);
        QCOMPARE(service().getImportedWorkspacePaths(), QStringList({ "/b" }));
    }

    void syncedWorkspaces()
    {
        service().setSyncedWorkspaces({ "One", "Two" });
        test::ConsoleCapture console;
        service().addSyncedWorkspace("One");
        service().removeSyncedWorkspace("Three");
        QCOMPARE(console.linesStartingWith("Wrote config"), QStringList());

        service().addSyncedWorkspace("Three");
        QCOMPARE(service().getSyncedWorkspaces(), QStringList({ "One", "Two", "Three" }));

        test::writeTestFile(configFile(), R"({"selectedTheme":"Dark","syncedWorkspaces":["One","Two","One"]})");
        service().removeSyncedWorkspace("One");
        QCOMPARE(service().getSyncedWorkspaces(), QStringList({ "Two" }));
        service().setSyncedWorkspaces({});
        QCOMPARE(service().getSyncedWorkspaces(), QStringList());
    }

    // A record that getConfig would refuse to read would make the next start fail; it is not
    // written, and the file keeps the last record that can be read.
    void recordTooLargeToReadBackIsNotWritten()
    {
        service().addWorkspacePath("/kept");
        const QByteArray before = fileContent();
        AppConfig config = service().getConfig();
        const QString longPath = "/" + QString(4000, QLatin1Char('p'));
        while (qsizetype(config.workspacePaths.size()) * longPath.size() <= MaxJsonBytes) {
            config.workspacePaths << longPath + QString::number(config.workspacePaths.size());
        }
        QString message;
        try {
            service().saveConfig(config);
        } catch (const Exception &error) {
            message = error.message();
        }
        QVERIFY2(message.startsWith(configFile() + " is too large to save ("), qPrintable(message));
        QCOMPARE(fileContent(), before);
        QCOMPARE(service().getImportedWorkspacePaths(), QStringList({ "/kept" }));
    }

    void unreadableFileIsNeverTouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"selectedTheme\": \"Dark\"");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an object") << QByteArray("\"Dark\"");
        QTest::newRow("no selectedTheme") << QByteArray(R"({"email":"ann@example.org"})");
        QTest::newRow("showConfigFiles text") << QByteArray(R"({"selectedTheme":"Dark","showConfigFiles":"yes"})");
        QTest::newRow("path not a text") << QByteArray(R"({"selectedTheme":"Dark","workspacePaths":[1]})");
    }

    void unreadableFileIsNeverTouched()
    {
        QFETCH(QByteArray, content);
        test::writeTestFile(configFile(), content);
        const QDateTime modified = QFileInfo(configFile()).lastModified();

        const QList<std::pair<const char *, std::function<void()>>> operations = {
            { "getConfig", [this] { service().getConfig(); } },
            { "setAccountSettings", [this] { service().setAccountSettings("e", "p", "r", "s", "t"); } },
            { "setSelectedTheme", [this] { service().setSelectedTheme("Light"); } },
            { "addWorkspacePath", [this] { service().addWorkspacePath("/x"); } },
            { "removeWorkspacePath", [this] { service().removeWorkspacePath("/x"); } },
            { "getImportedWorkspacePaths", [this] { service().getImportedWorkspacePaths(); } },
            { "setSyncedWorkspaces", [this] { service().setSyncedWorkspaces({ "x" }); } },
            { "addSyncedWorkspace", [this] { service().addSyncedWorkspace("x"); } },
            { "removeSyncedWorkspace", [this] { service().removeSyncedWorkspace("x"); } },
            { "getSyncedWorkspaces", [this] { service().getSyncedWorkspaces(); } },
            { "getShowConfigFiles", [this] { service().getShowConfigFiles(); } },
            { "setShowConfigFiles", [this] { service().setShowConfigFiles(true); } },
            { "getDecryptedPassword", [this] { service().getDecryptedPassword(); } },
        };
        for (const auto &[name, operation] : operations) {
            bool threw = false;
            try {
                operation();
            } catch (const Exception &) {
                threw = true;
            }
            QVERIFY2(threw, name);
        }
        QCOMPARE(fileContent(), content);
        QCOMPARE(QFileInfo(configFile()).lastModified(), modified);
    }

    void brokenFileIsKeptBesideTheNewDefaults()
    {
        QCOMPARE(service().resetBrokenConfig(), QString());

        const QByteArray broken = "{ not json";
        test::writeTestFile(configFile(), broken);
        QVERIFY_THROWS_EXCEPTION(Exception, service().getConfig());

        const QString kept = service().resetBrokenConfig();
        const QRegularExpression form("^" + QRegularExpression::escape(configFile()) + "\\.broken-\\d{8}-\\d{6}$");
        QVERIFY2(form.match(kept).hasMatch(), qPrintable(kept));
        QCOMPARE(test::readTestFile(kept), broken);
        QVERIFY(!QFileInfo::exists(configFile()));

        QCOMPARE(service().getConfig(), AppConfig());
        QUILLBAY_COMPARE_GOLDEN(fileContent(), "config-default.json");
    }

    void resetNeverOverwritesAnEarlierCopy()
    {
        // Copies already taken for this second and the next: the reset must pick a third name.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList earlier;
        for (const QDateTime &time : { now, now.addSecs(1) }) {
            const QString name = configFile() + ".broken-" + time.toString("yyyyMMdd-HHmmss");
            test::writeTestFile(name, "earlier copy");
            earlier << name;
        }
        test::writeTestFile(configFile(), "[broken again");
        const QString kept = service().resetBrokenConfig();
        QVERIFY2(kept.endsWith("-2"), qPrintable(kept));
        QCOMPARE(test::readTestFile(kept), QByteArray("[broken again"));
        for (const QString &name : earlier) {
            QCOMPARE(test::readTestFile(name), QByteArray("earlier copy"));
        }
    }
};

QTEST_GUILESS_MAIN(AppConfigServiceTest)
#include "AppConfigServiceTest.moc"
