#include "app/ConfigErrorScreen.h"
#include "app/StartUp.h"
#include "app/StoragePermissionScreen.h"
#include "common/TestSupport.h"
#include "platform/DocumentsFolder.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace quillbay;

namespace {

QPushButton *buttonLabelled(QWidget *screen, const QString &label)
{
    for (QPushButton *button : screen->findChildren<QPushButton *>()) {
        if (button->text() == label) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

/**
 * Start-up that cannot go on: a documents folder in which nothing can be created. (The settings
 * file that cannot be read has its own process: services live once per process.)
 */
class StartUpFailuresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unusableDocumentsFolderShowsTheStorageScreen()
    {
        QTemporaryDir dir;
        // A plain file where the documents folder should be: nothing can be created below it.
        const QString blocker = Paths::join(dir.path(), "not-a-folder");
        test::writeTestFile(blocker, "x");
        setDocumentsFolderOverride(Paths::join(blocker, "Documents"));

        StartUp startUp;
        launch(&startUp, startUp.run());
        QTRY_VERIFY(qobject_cast<StoragePermissionScreen *>(startUp.currentScreen()));
        QWidget *screen = startUp.currentScreen();
        QVERIFY(!startUp.mainWindow());

        QStringList texts;
        for (QLabel *label : screen->findChildren<QLabel *>()) {
            texts << label->text();
        }
        QVERIFY(texts.contains("Storage Permission Required"));
        QVERIFY(texts.contains("This app needs storage permissions to function properly. Please grant the "
                               "permissions in your device settings."));
        QVERIFY(buttonLabelled(screen, "Open Settings"));

        QSignalSpy exit(&startUp, &StartUp::exitRequested);
        QTest::mouseClick(buttonLabelled(screen, "Exit"), Qt::LeftButton);
        QCOMPARE(exit.count(), 1);
        QCOMPARE(exit.first().first().toInt(), 0);
    }
};

QTEST_MAIN(StartUpFailuresTest)
#include "StartUpFailuresTest.moc"
