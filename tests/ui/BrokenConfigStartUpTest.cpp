#include "app/ConfigErrorScreen.h"
#include "app/StartUp.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace quillbay;

/** A settings file that exists but cannot be parsed: a clear screen, and nothing of it is lost. */
class BrokenConfigStartUpTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;

private Q_SLOTS:
    void brokenConfigIsShownAndKeptOnReset()
    {
        const QString configFolder = Paths::join(m_documents.workspacesFolder(), ".config");
        const QString configFile = Paths::join(configFolder, "config.json");
        const QByteArray broken = R"({"selectedTheme": "Light", "workspacePaths": [)";
        test::writeTestFile(configFile, broken);

        StartUp startUp;
        launch(&startUp, startUp.run());
        QTRY_VERIFY(qobject_cast<ConfigErrorScreen *>(startUp.currentScreen()));
        QWidget *screen = startUp.currentScreen();

        QString text;
        for (QLabel *label : screen->findChildren<QLabel *>()) {
            text += label->text() + "\n";
        }
        QVERIFY2(text.contains(configFile), qPrintable(text));
        QVERIFY2(text.contains("Exception: "), qPrintable(text));
        // Until the user decides, the file is exactly as it was.
        QCOMPARE(test::readTestFile(configFile), broken);

        QPushButton *reset = nullptr;
        for (QPushButton *button : screen->findChildren<QPushButton *>()) {
            if (button->text() == "Reset to defaults") {
                reset = button;
            }
        }
        QVERIFY(reset);
        QSignalSpy shown(&startUp, &StartUp::windowShown);
        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(shown.count() == 1 || shown.wait(10000));
        QVERIFY(startUp.mainWindow());

        const QStringList kept = QDir(configFolder).entryList({"config.json.broken-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(test::readTestFile(Paths::join(configFolder, kept.first())), broken);
        QVERIFY(test::readTestFile(configFile).startsWith(R"({"selectedTheme":"Dark",)"));
    }
};

QTEST_MAIN(BrokenConfigStartUpTest)
#include "BrokenConfigStartUpTest.moc"
