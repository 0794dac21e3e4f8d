#include "services/ThemeService.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace quillbay;

namespace {
ThemeModel ocean()
{
    return BuiltInThemes::dark().copyWith({ .name = QStringLiteral("Ocean"), .primary = 0xFF3366CC });
}
} // namespace

class ThemeServiceTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    QTemporaryDir m_pictures;

    ThemeService &themes() { return ThemeService::instance(); }
    QString configFolder() const { return Paths::join(m_documents.workspacesFolder(), ".config"); }
    QString themesFolder() const { return Paths::join(configFolder(), "themes"); }
    QString themeFolder(const QString &name) const { return Paths::join(themesFolder(), name); }
    QString themeFile(const QString &name) const { return Paths::join(themeFolder(name), "theme.json"); }
    QString selectedTheme() { return AppConfigService::instance().getConfig().selectedTheme; }

    QString picture(const QString &name, const QByteArray &content)
    {
        const QString path = Paths::join(m_pictures.path(), name);
        test::writeTestFile(path, content);
        return path;
    }

    QStringList backgroundFiles(const QString &name) const
    {
        return QDir(themeFolder(name)).entryList({ "background_image*" }, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_pictures.isValid());
        QVERIFY(QDir().mkpath(m_documents.workspacesFolder()));
        QCoro::waitFor(FileManager::instance().initialize());
    }

    void firstStartWritesTheBuiltIns()
    {
        QVERIFY(!QFileInfo::exists(configFolder()));
        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);
        themes().initialize();

        QUILLBAY_COMPARE_GOLDEN(test::readTestFile(themeFile("Dark")), "theme-dark.json");
        QUILLBAY_COMPARE_GOLDEN(test::readTestFile(themeFile("Light")), "theme-light.json");
        QCOMPARE(themes().currentTheme(), BuiltInThemes::dark());
        QCOMPARE(changed.count(), 1);
        // Reading the configuration created it with its defaults.
        QCOMPARE(selectedTheme(), QStringLiteral("Dark"));
        QCOMPARE(themes().themesFolder(), themesFolder());
    }

    void builtInsAreRestoredAtEveryStart()
    {
        themes().saveTheme(BuiltInThemes::dark().copyWith(
            { .primary = 0xFF000001, .backgroundImagePath = QStringLiteral("background_image") }));
        test::writeTestFile(themeFile("Light"), "not json");
        themes().initialize();
        QUILLBAY_COMPARE_GOLDEN(test::readTestFile(themeFile("Dark")), "theme-dark.json");
        QUILLBAY_COMPARE_GOLDEN(test::readTestFile(themeFile("Light")), "theme-light.json");
        QCOMPARE(themes().loadTheme("Light"), BuiltInThemes::light());
    }

    void selectedThemeIsLoadedAtStart()
    {
        themes().saveTheme(ocean());
        AppConfigService::instance().setSelectedTheme("Ocean");
        themes().initialize();
        QCOMPARE(themes().currentTheme(), ocean());
        QCOMPARE(selectedTheme(), QStringLiteral("Ocean"));
    }

    void unloadableSelectedThemeFallsBackToDark_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QByteArray>("themeFileContent");
        QTest::newRow("deleted theme") << "Ocean" << QByteArray();
        QTest::newRow("unreadable theme.json") << "Ocean" << QByteArray("{\"name\":");
        QTest::newRow("theme.json lacks a key") << "Ocean" << QByteArray(R"({"name":"Ocean"})");
        QTest::newRow("name climbing out") << "../../.." << QByteArray();
    }

    void unloadableSelectedThemeFallsBackToDark()
    {
        QFETCH(QString, selected);
        QFETCH(QByteArray, themeFileContent);
        themes().saveTheme(ocean());
        themes().setCurrentTheme(ocean());
        QCOMPARE(selectedTheme(), QStringLiteral("Ocean"));
        AppConfigService::instance().setSelectedTheme(selected);

        if (themeFileContent.isEmpty()) {
            themes().deleteTheme("Ocean");
            QVERIFY(!QFileInfo::exists(themeFolder("Ocean")));
            // Deleting does not touch the theme in memory.
            QCOMPARE(themes().currentTheme().name, QStringLiteral("Ocean"));
        } else {
            test::writeTestFile(themeFile("Ocean"), themeFileContent);
        }

        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);
        themes().initialize();
        QCOMPARE(themes().currentTheme(), BuiltInThemes::dark());
        QCOMPARE(selectedTheme(), QStringLiteral("Dark"));
        QCOMPARE(changed.count(), 1);
    }

    void unreadableConfigurationStopsTheStart()
    {
        const QString config = AppConfigService::instance().configFilePath();
        const QByteArray saved = test::readTestFile(config);
        test::writeTestFile(config, R"({"selectedTheme":"Dark","showConfigFiles":"yes"})");
        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);

        QVERIFY_THROWS_EXCEPTION(Exception, themes().initialize());
        QCOMPARE(test::readTestFile(config), QByteArray(R"({"selectedTheme":"Dark","showConfigFiles":"yes"})"));
        QCOMPARE(changed.count(), 0);
        test::writeTestFile(config, saved);
    }

    void loadingFailures()
    {
        try {
            themes().loadTheme("Nope");
            QFAIL("loading a missing theme should fail");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), QStringLiteral("Theme Nope not found"));
        }
        // A folder without theme.json is not found either.
        QVERIFY(QDir().mkpath(themeFolder("Empty")));
        QVERIFY_THROWS_EXCEPTION(Exception, themes().loadTheme("Empty"));
        test::writeTestFile(themeFile("Broken"), "[1,2]");
        QVERIFY_THROWS_EXCEPTION(Exception, themes().loadTheme("Broken"));
    }

    void settingTheCurrentThemeStoresAndNotifies()
    {
        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);
        themes().setCurrentTheme(BuiltInThemes::light());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(themes().currentTheme(), BuiltInThemes::light());
        QCOMPARE(selectedTheme(), QStringLiteral("Light"));
    }

    void availableThemesAreTheFolders()
    {
        test::writeTestFile(Paths::join(themesFolder(), "notes.txt"), "a file, not a theme");
        QVERIFY(QDir().mkpath(Paths::join(m_pictures.path(), "elsewhere")));
        QVERIFY(QFile::link(Paths::join(m_pictures.path(), "elsewhere"), Paths::join(themesFolder(), "Linked")));
        QVERIFY(QDir().mkpath(themeFolder(".Hidden")));

        QStringList names = themes().getAvailableThemes();
        QVERIFY(names.contains("Dark") && names.contains("Light") && names.contains(".Hidden"));
        QVERIFY(!names.contains("notes.txt"));
        QVERIFY(!names.contains("Linked"));
        names.sort();
        QStringList onDisk
            = QDir(themesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
        onDisk.sort();
        QCOMPARE(names, onDisk);
    }

    void theFolderNamesTheTheme()
    {
        // A folder copied by hand keeps the name written inside its theme.json.
        const QByteArray inside = QByteArray::fromStdString(ocean().toJson().dump());
        test::writeTestFile(themeFile("Sea"), inside);
        QVERIFY(themes().getAvailableThemes().contains("Sea"));

        const ThemeModel sea = themes().loadTheme("Sea");
        QCOMPARE(sea.name, QStringLiteral("Sea"));
        QCOMPARE(sea.primary, ocean().primary);
        themes().setCurrentTheme(sea);
        QCOMPARE(selectedTheme(), QStringLiteral("Sea"));

        // Saving it goes back into its own folder; no folder named after the text inside appears.
        themes().deleteTheme("Ocean");
        themes().saveTheme(sea.copyWith({ .background = 0xFF010203 }));
        QVERIFY(!QFileInfo::exists(themeFolder("Ocean")));
        QCOMPARE(themes().loadTheme("Sea").background, 0xFF010203u);

        // And the next start takes it again instead of falling back to Dark.
        test::writeTestFile(themeFile("Sea"), inside);
        themes().initialize();
        QCOMPARE(themes().currentTheme().name, QStringLiteral("Sea"));
        QCOMPARE(themes().currentTheme().primary, ocean().primary);
        QCOMPARE(selectedTheme(), QStringLiteral("Sea"));
        themes().deleteTheme("Sea");
    }

    void deletingAThemeLinkKeepsItsTarget()
    {
        const QString outside = Paths::join(Paths::join(m_pictures.path(), "elsewhere"), "keep.txt");
        test::writeTestFile(outside, "keep");
        QVERIFY(QFileInfo(themeFolder("Linked")).isSymLink());
        themes().deleteTheme("Linked");
        QVERIFY(!QFileInfo(themeFolder("Linked")).isSymLink());
        QCOMPARE(test::readTestFile(outside), QByteArray("keep"));

        themes().deleteTheme("Never existed");
        themes().saveTheme(ocean());
        test::writeTestFile(Paths::join(themeFolder("Ocean"), "background_image.png"), "png");
        themes().deleteTheme("Ocean");
        QVERIFY(!QFileInfo::exists(themeFolder("Ocean")));
    }

    void backgroundImageIsReplacedNotAdded()
    {
        themes().saveTheme(ocean());
        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);

        themes().setBackgroundImage(ocean(), picture("Holiday.JPG", "jpeg bytes"));
        QCOMPARE(backgroundFiles("Ocean"), QStringList({ "background_image.JPG" }));
        QCOMPARE(
            test::readTestFile(Paths::join(themeFolder("Ocean"), "background_image.JPG")), QByteArray("jpeg bytes"));
        const ThemeModel stored = themes().loadTheme("Ocean");
        QCOMPARE(stored.backgroundImagePath, std::optional<QString>("background_image"));
        QCOMPARE(themes().getBackgroundImageFile(stored), Paths::join(themeFolder("Ocean"), "background_image.JPG"));
        // Ocean is not the current theme: nothing to announce.
        QCOMPARE(changed.count(), 0);

        themes().setBackgroundImage(stored, picture("sunset.png", "png bytes"));
        QCOMPARE(backgroundFiles("Ocean"), QStringList({ "background_image.png" }));
        QCOMPARE(themes().getBackgroundImageFile(stored), Paths::join(themeFolder("Ocean"), "background_image.png"));

        // A file without an extension is copied under the bare name.
        themes().setBackgroundImage(stored, picture("noextension", "raw"));
        QCOMPARE(backgroundFiles("Ocean"), QStringList({ "background_image" }));
    }

    void choosingTheCurrentImageAgainKeepsIt()
    {
        themes().saveTheme(ocean());
        themes().setBackgroundImage(ocean(), picture("again.png", "same picture"));
        const QString inside = Paths::join(themeFolder("Ocean"), "background_image.png");
        themes().setBackgroundImage(themes().loadTheme("Ocean"), inside);
        QCOMPARE(test::readTestFile(inside), QByteArray("same picture"));
    }

    void currentThemeFollowsItsImage()
    {
        themes().saveTheme(ocean());
        themes().setCurrentTheme(ocean());
        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);

        themes().setBackgroundImage(ocean(), picture("current.png", "png"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(themes().currentTheme().backgroundImagePath.has_value());

        themes().removeBackgroundImage(themes().currentTheme());
        QCOMPARE(changed.count(), 2);
        QVERIFY(!themes().currentTheme().backgroundImagePath.has_value());
        QCOMPARE(backgroundFiles("Ocean"), QStringList());
        QVERIFY(test::readTestFile(themeFile("Ocean")).contains(R"("backgroundImagePath":null)"));
        // The configuration was not rewritten by either change.
        QCOMPARE(selectedTheme(), QStringLiteral("Ocean"));
    }

    void removingWithoutAMarkerDoesNothing()
    {
        themes().saveTheme(ocean());
        test::writeTestFile(Paths::join(themeFolder("Ocean"), "background_image.gif"), "gif");
        QSignalSpy changed(&themes(), &ThemeService::currentThemeChanged);
        themes().removeBackgroundImage(ocean());
        QCOMPARE(backgroundFiles("Ocean"), QStringList({ "background_image.gif" }));
        QCOMPARE(changed.count(), 0);
    }

    void backgroundImageLookup()
    {
        const ThemeModel marked = ocean().copyWith({ .backgroundImagePath = QStringLiteral("background_image") });
        themes().saveTheme(marked);
        for (const QString &name : backgroundFiles("Ocean")) {
            QVERIFY(QFile::remove(Paths::join(themeFolder("Ocean"), name)));
        }
        // Marker present, no file: nothing.
        QCOMPARE(themes().getBackgroundImageFile(marked), QString());
        // Names that only start like the picture do not count.
        test::writeTestFile(Paths::join(themeFolder("Ocean"), "background_image_old.png"), "x");
        test::writeTestFile(Paths::join(themeFolder("Ocean"), "background_image.tar.gz"), "x");
        QCOMPARE(themes().getBackgroundImageFile(marked), QString());
        // A file but no marker: nothing either.
        test::writeTestFile(Paths::join(themeFolder("Ocean"), "background_image.webp"), "x");
        QCOMPARE(themes().getBackgroundImageFile(ocean()), QString());
        QCOMPARE(themes().getBackgroundImageFile(marked), Paths::join(themeFolder("Ocean"), "background_image.webp"));
        // No folder: nothing.
        QCOMPARE(themes().getBackgroundImageFile(marked.copyWith({ .name = QStringLiteral("Gone") })), QString());
    }

    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("self") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("climbing") << "../escaped";
        QTest::newRow("nested") << "a/b";
        QTest::newRow("backslash") << "a\\b";
    }

    void unsafeNamesAreRefused()
    {
        QFETCH(QString, name);
        // A marked theme whose name points at the config folder itself, where a picture lies.
        test::writeTestFile(Paths::join(configFolder(), "background_image.png"), "not a theme's");
        const ThemeModel theme = BuiltInThemes::dark().copyWith(
            { .name = name, .backgroundImagePath = QStringLiteral("background_image") });
        const QString source = picture("safe.png", "png");
        const QStringList before
            = QDir(configFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        const QList<std::pair<const char *, std::function<void()>>> operations = {
            { "loadTheme", [&] { themes().loadTheme(name); } },
            { "saveTheme", [&] { themes().saveTheme(theme); } },
            { "deleteTheme", [&] { themes().deleteTheme(name); } },
            { "setBackgroundImage", [&] { themes().setBackgroundImage(theme, source); } },
            { "removeBackgroundImage", [&] { themes().removeBackgroundImage(theme); } },
        };
        for (const auto &[operation, call] : operations) {
            try {
                call();
                QFAIL(operation);
            } catch (const Exception &error) {
                QVERIFY2(error.message().startsWith("Invalid name"), qPrintable(error.message()));
            }
        }
        QCOMPARE(themes().getBackgroundImageFile(theme), QString());

        QCOMPARE(QDir(configFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(test::readTestFile(Paths::join(configFolder(), "background_image.png")), QByteArray("not a theme's"));
        QVERIFY(QFileInfo(themesFolder()).isDir());
        QVERIFY(QFileInfo::exists(themeFile("Dark")));
        QVERIFY(!QFileInfo::exists(Paths::join(configFolder(), "escaped")));
    }

    void fileSystemFailuresReachTheCaller()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, themes().setBackgroundImage(ocean(), picture("x", "") + ".missing"));
    }

    void failedCopyKeepsTheOldImage()
    {
        themes().saveTheme(ocean());
        themes().setBackgroundImage(ocean(), picture("old.jpg", "old picture"));
        const ThemeModel stored = themes().loadTheme("Ocean");
        // A folder where the new picture should go makes its copy fail.
        QVERIFY(QDir().mkpath(Paths::join(themeFolder("Ocean"), "background_image.png")));

        QVERIFY_THROWS_EXCEPTION(Exception, themes().setBackgroundImage(stored, picture("new.png", "new picture")));
        const QString old = Paths::join(themeFolder("Ocean"), "background_image.jpg");
        QCOMPARE(test::readTestFile(old), QByteArray("old picture"));
        QCOMPARE(themes().getBackgroundImageFile(themes().loadTheme("Ocean")), old);
        QVERIFY(QDir(Paths::join(themeFolder("Ocean"), "background_image.png")).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(ThemeServiceTest)
#include "ThemeServiceTest.moc"
