#include "common/TestSupport.h"
#include "platform/DocumentsFolder.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QtTest>

using namespace quillbay;

/** Start-up against documents folders prepared before the file manager is first touched. */
class FileManagerExistingFolderTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;

private Q_SLOTS:
    void workspacesFolderThatCannotBeCreatedFailsInitialisation()
    {
        // A regular file where the documents folder should be: nothing can be created below it.
        const QString blocked = Paths::join(m_documents.path(), "not-a-folder");
        test::writeTestFile(blocked, "x");
        setDocumentsFolderOverride(blocked);

        const std::exception_ptr failure = test::waitForFailure(FileManager::instance().initialize());
        QVERIFY(failure);
        QVERIFY_THROWS_EXCEPTION(Exception, std::rethrow_exception(failure));
        QVERIFY(!FileManager::instance().isInitialized());
        setDocumentsFolderOverride(m_documents.path());
    }

    void existingFolderIsListedAndNothingIsUnpacked()
    {
        const QString workspaces = m_documents.workspacesFolder();
        QVERIFY(QDir().mkpath(Paths::join(workspaces, "Mine")));
        test::writeTestFile(Paths::join(workspaces, "loose.txt"), "x");

        QCoro::waitFor(FileManager::instance().initialize());

        QVERIFY(FileManager::instance().isInitialized());
        QCOMPARE(FileManager::instance().localWorkspaceNames(), QStringList { "Mine" });
        QCOMPARE(FileManager::instance().localWorkspaceFolders(), QStringList { Paths::join(workspaces, "Mine") });
        QCOMPARE(test::treeBelow(workspaces).keys(), (QStringList { "Mine", "loose.txt" }));
        QCOMPARE(m_console.linesStartingWith("Error extracting"), QStringList());
    }
};

QTEST_GUILESS_MAIN(FileManagerExistingFolderTest)
#include "FileManagerExistingFolderTest.moc"
