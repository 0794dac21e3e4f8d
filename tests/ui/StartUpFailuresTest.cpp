#include "app/StartUp.h"
#include "app/StoragePermissionScreen.h"
#include "common/TestSupport.h"
#include "common/WidgetTestSupport.h"
#include "platform/DocumentsFolder.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"

#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace quillbay;

/**
 * Start-up that cannot go on: a documents folder in which nothing can be created, and a theme
 * store that fails for a reason other than the settings file. (The settings file that cannot be
 * read has its own process: services live once per process.) The file manager stays
 * uninitialised while its start fails, so the storage cases come first; once a case gets past it,
 * later cases share that case's workspaces folder.
 */
class StartUpFailuresTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString workspaces() const { return Paths::join(m_dir.path(), "Documents/Quillbay Workspaces"); }
    QString configFolder() const { return Paths::join(workspaces(), ".config"); }

private Q_SLOTS:
    void unusableDocumentsFolderShowsTheStorageScreen_data()
    {
        QTest::addColumn<bool>("locked");
        // A plain file where the documents folder should be: nothing can be created below it.
        QTest::newRow("documents folder is a file") << false;
        // A documents folder the user may read but not write.
        QTest::newRow("documents folder is read-only") << true;
    }

    void unusableDocumentsFolderShowsTheStorageScreen()
    {
        QFETCH(bool, locked);
        if (locked) {
            QUILLBAY_SKIP_IF_ROOT();
        }
        QTemporaryDir dir;
        const QString documents = Paths::join(dir.path(), "Documents");
        if (locked) {
            QVERIFY(QDir().mkpath(documents));
            QVERIFY(QFile::setPermissions(documents, test::ownerReadOnly));
        } else {
            test::writeTestFile(documents, "x");
        }
        const auto unlock = qScopeGuard([documents] { QFile::setPermissions(documents, test::ownerAll); });
        setDocumentsFolderOverride(documents);

        StartUp startUp;
        launch(&startUp, startUp.run());
        QTRY_VERIFY(qobject_cast<StoragePermissionScreen *>(startUp.currentScreen()));
        QWidget *screen = startUp.currentScreen();
        QVERIFY(!startUp.mainWindow());

        const QStringList texts = test::labelTexts(screen);
        QVERIFY(texts.contains("Storage Permission Required"));
        QVERIFY(texts.contains("This app needs storage permissions to function properly. Please grant the "
                               "permissions in your device settings."));
        QVERIFY(test::buttonLabelled(screen, "Open Settings"));
        test::exitEndsWithCodeZero(startUp);
        QVERIFY(!QFileInfo::exists(Paths::join(documents, "Quillbay Workspaces")));
    }

    void themeStoreFailureShowsTheStartUpErrorScreen_data()
    {
        QTest::addColumn<bool>("withConfig");
        QTest::addColumn<bool>("locked");
        QTest::newRow("themes folder is a file") << false << false;
        QTest::newRow("themes folder is a file beside a readable config") << true << false;
        QTest::newRow("config folder is read-only") << true << true;
    }

    void themeStoreFailureShowsTheStartUpErrorScreen()
    {
        QFETCH(bool, withConfig);
        QFETCH(bool, locked);
        if (locked) {
            QUILLBAY_SKIP_IF_ROOT();
        }
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(configFolder()).removeRecursively());
        // An existing workspaces folder: nothing to unpack, so the files start without fail.
        QVERIFY(QDir().mkpath(configFolder()));
        const QString themes = Paths::join(configFolder(), "themes");
        const QString config = Paths::join(configFolder(), "config.json");
        if (withConfig) {
            test::writeTestFile(config, test::fixture("config-default.json"));
        }
        if (locked) {
            QVERIFY(QFile::setPermissions(configFolder(), test::ownerReadOnly));
        } else {
            test::writeTestFile(themes, "a file where the themes folder belongs");
        }
        const auto unlock = qScopeGuard([this] { QFile::setPermissions(configFolder(), test::ownerAll); });
        setDocumentsFolderOverride(Paths::join(m_dir.path(), "Documents"));

        StartUp startUp;
        launch(&startUp, startUp.run());
        QTRY_VERIFY(startUp.currentScreen());
        QWidget *screen = startUp.currentScreen();
        QCOMPARE(screen->objectName(), QStringLiteral("StartUpErrorScreen"));
        QVERIFY(!startUp.mainWindow());

        const QStringList texts = test::labelTexts(screen);
        QVERIFY2(texts.contains("Quillbay Could Not Start"), qPrintable(texts.join('\n')));
        // The theme store's own error, as it reads: the folder it could not create.
        QVERIFY2(texts.contains("Exception: Cannot create folder " + themes), qPrintable(texts.join('\n')));
        // Only the settings file has a remedy to offer; this screen has nothing but "Exit".
        QCOMPARE(screen->findChildren<QPushButton *>().size(), 1);
        test::exitEndsWithCodeZero(startUp);
        if (withConfig) {
            QUILLBAY_COMPARE_GOLDEN(test::readTestFile(config), "config-default.json");
        }
    }
};

QTEST_MAIN(StartUpFailuresTest)
#include "StartUpFailuresTest.moc"
