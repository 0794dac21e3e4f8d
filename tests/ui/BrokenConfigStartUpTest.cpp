#include "app/ConfigErrorScreen.h"
#include "app/StartUp.h"
#include "common/TestSupport.h"
#include "common/WidgetTestSupport.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QtTest>

using namespace quillbay;

namespace {

const QByteArray broken = R"({"selectedTheme": "Light", "workspacePaths": [)";

} // namespace

/**
 * A settings file that exists but cannot be parsed: a clear screen, and nothing of it is lost.
 * Services live once per process, so "Exit" is tried before the reset that mends the file.
 */
class BrokenConfigStartUpTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;

    QString configFolder() const { return Paths::join(m_documents.workspacesFolder(), ".config"); }
    QString configFile() const { return Paths::join(configFolder(), "config.json"); }

private Q_SLOTS:
    void exitLeavesTheBrokenConfigAsItWas()
    {
        test::writeTestFile(configFile(), broken);
        const QDateTime modified = QFileInfo(configFile()).lastModified();
        {
            StartUp startUp;
            launch(&startUp, startUp.run());
            QTRY_VERIFY(qobject_cast<ConfigErrorScreen *>(startUp.currentScreen()));

            test::exitEndsWithCodeZero(startUp);
            if (QTest::currentTestFailed()) {
                return;
            }
            QVERIFY(!startUp.mainWindow());
        }
        // Also once start-up is gone and its pending events have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(test::readTestFile(configFile()), broken);
        QCOMPARE(QFileInfo(configFile()).lastModified(), modified);
        QCOMPARE(test::filesBelow(configFolder()).filter("config.json"), QStringList { "config.json" });
    }

    void brokenConfigIsShownAndKeptOnReset()
    {
        const QString configFile = this->configFile();
        test::writeTestFile(configFile, broken);

        StartUp startUp;
        launch(&startUp, startUp.run());
        QTRY_VERIFY(qobject_cast<ConfigErrorScreen *>(startUp.currentScreen()));
        QWidget *screen = startUp.currentScreen();

        const QString text = test::labelTexts(screen).join('\n');
        QVERIFY2(text.contains(configFile), qPrintable(text));
        QVERIFY2(text.contains("Exception: "), qPrintable(text));
        // Until the user decides, the file is exactly as it was.
        QCOMPARE(test::readTestFile(configFile), broken);

        QPushButton *reset = test::buttonLabelled(screen, "Reset to defaults");
        QVERIFY(reset);
        QSignalSpy shown(&startUp, &StartUp::windowShown);
        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(shown.count() == 1 || shown.wait(10000));
        QVERIFY(startUp.mainWindow());

        const QStringList kept = QDir(configFolder()).entryList({ "config.json.broken-*" }, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(test::readTestFile(Paths::join(configFolder(), kept.first())), broken);
        QUILLBAY_COMPARE_GOLDEN(test::readTestFile(configFile), "config-default.json");
    }
};

QTEST_MAIN(BrokenConfigStartUpTest)
#include "BrokenConfigStartUpTest.moc"
