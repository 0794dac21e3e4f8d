#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/desktop/FileClipboard.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using namespace quillbay;

class FileManagerCopyingTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;
    test::MessageCapture m_snackBar;
    QString m_folder;

    FileManager &manager() { return FileManager::instance(); }
    QString path(const QString &name) const { return Paths::join(m_folder, name); }

private Q_SLOTS:
    void initTestCase()
    {
        QCoro::waitFor(manager().initialize());
        m_folder = Paths::join(m_documents.workspacesFolder(), "Copies");
    }

    void init()
    {
        QVERIFY(QDir(m_folder).removeRecursively());
        QVERIFY(QDir().mkpath(m_folder));
        m_snackBar.clear();
        m_console.clear();
    }

    void duplicatingAFileThreeTimes()
    {
        const QByteArray content("# notes\n\0binary\xff", 16);
        test::writeTestFile(path("notes.md"), content);

        for (int i = 0; i < 3; ++i) {
            QCoro::waitFor(manager().duplicateFile(path("notes.md")));
        }

        const QStringList expected { "notes_copy.md", "notes_copy1.md", "notes_copy2.md" };
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(test::readTestFile(path(expected[i])), content);
            QCOMPARE(m_snackBar.messages()[i].text, "File duplicated: " + expected[i]);
            QVERIFY(!m_snackBar.messages()[i].isError);
        }
        QCOMPARE(m_snackBar.messages().size(), 3);
    }

    void duplicatingNamesWithoutExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        QTest::newRow("no dot") << "README"
                                << "README_copy";
        QTest::newRow("leading dot") << ".env"
                                     << ".env_copy";
        QTest::newRow("two dots") << "a.tar.gz"
                                  << "a.tar_copy.gz";
    }

    void duplicatingNamesWithoutExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, copy);
        test::writeTestFile(path(name), "x");
        QCoro::waitFor(manager().duplicateFile(path(name)));
        QCOMPARE(test::readTestFile(path(copy)), QByteArray("x"));
        QCOMPARE(m_snackBar.last().text, "File duplicated: " + copy);
    }

    void duplicatingAFolderCopiesItsContents()
    {
        const QString s = Paths::separator();
        test::writeTestFile(path("Ideas" + s + "a.md"), "a");
        test::writeTestFile(path("Ideas" + s + ".config" + s + ".workspace"), "hash");
        test::writeTestFile(path("Ideas" + s + "deep" + s + "er" + s + "b.bin"), QByteArray(70000, 'b'));
        QVERIFY(QDir().mkpath(path("Ideas" + s + "empty")));
        const QMap<QString, QByteArray> original = test::treeBelow(path("Ideas"));
        // Links inside the folder are not copied.
        QVERIFY(QFile::link(path("Ideas" + s + "a.md"), path("Ideas" + s + "link.md")));

        QCoro::waitFor(manager().duplicateFile(path("Ideas")));

        QCOMPARE(test::treeBelow(path("Ideas_copy")), original);
        QCOMPARE(m_snackBar.last().text, QStringLiteral("File duplicated: Ideas_copy"));
        QVERIFY(!m_snackBar.last().isError);
    }

    void duplicatingWhatIsNotAFileOrFolderFails_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("reason"); // after the path
        QTest::newRow("missing") << false << ": no such file or folder";
        QTest::newRow("pipe") << true << " is neither a file nor a folder";
    }

    void duplicatingWhatIsNotAFileOrFolderFails()
    {
        QFETCH(bool, pipe);
        QFETCH(QString, reason);
        if (pipe) {
            QCOMPARE(mkfifo(QFile::encodeName(path("ghost.md")).constData(), 0600), 0);
        }
        QCoro::waitFor(manager().duplicateFile(path("ghost.md")));
        // One message, its reason given once.
        QCOMPARE(m_snackBar.messages().size(), 1);
        QCOMPARE(m_snackBar.last().text, "Failed to duplicate file: Exception: " + path("ghost.md") + reason);
        QVERIFY(m_snackBar.last().isError);
        QVERIFY(!QFileInfo::exists(path("ghost_copy.md")));
    }

    void duplicatingARelativePathIsRefused()
    {
        // Resolved against the working folder this would find the file, and its parent taken as
        // text ("") would put the copy at the root.
        test::writeTestFile(path("notes.md"), "n");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder));
        const auto restore = qScopeGuard([previous] { QDir::setCurrent(previous); });
        QSignalSpy created(&manager(), &FileManager::fileCreated);

        QCoro::waitFor(manager().duplicateFile("notes.md"));

        QCOMPARE(m_snackBar.messages().size(), 1);
        QCOMPARE(m_snackBar.last().text,
            QStringLiteral("Failed to duplicate file: Exception: Not an absolute path: notes.md"));
        QVERIFY(m_snackBar.last().isError);
        QVERIFY(!QFileInfo::exists(Paths::separator() + "notes_copy.md"));
        QCOMPARE(test::treeBelow(m_folder).keys(), QStringList { "notes.md" });
        QCOMPARE(created.count(), 0);
    }

    void duplicatingAnnouncesTheCopy()
    {
        test::writeTestFile(path("a.md"), "a");
        QSignalSpy created(&manager(), &FileManager::fileCreated);
        QCoro::waitFor(manager().duplicateFile(path("a.md")));
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.first().first().toString(), path("a_copy.md"));
        QCoro::waitFor(manager().duplicateFile(path("missing.md")));
        QCOMPARE(created.count(), 1);
    }

    void copyingAFolderWithALockedFolderInsideFails_data()
    {
        test::addLockedFolderRows(); // given to the folder inside the copied one
    }

    void copyingAFolderWithALockedFolderInsideFails()
    {
        QUILLBAY_SKIP_IF_ROOT();
        QFETCH(int, permissions);
        const QString s = Paths::separator();
        test::writeTestFile(path("Ideas" + s + "Locked" + s + "secret.md"), "s");
        QVERIFY(QDir().mkpath(path("Target")));
        const QString locked = path("Ideas" + s + "Locked");
        QVERIFY(QFile::setPermissions(locked, QFile::Permissions(permissions)));
        const auto unlock = qScopeGuard([locked] { QFile::setPermissions(locked, test::ownerAll); });

        // A copy that would silently leave out the locked folder's contents is a failure.
        QCoro::waitFor(manager().duplicateFile(path("Ideas")));
        QVERIFY2(m_snackBar.last().text.startsWith("Failed to duplicate file: "), qPrintable(m_snackBar.last().text));
        QVERIFY(m_snackBar.last().isError);

        QCoro::waitFor(FileClipboard::copyFileToClipboard(path("Ideas")));
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("Failed to paste any files"));
        QCOMPARE(m_console.linesStartingWith("Error pasting file: ").size(), 1);
    }
};

QTEST_MAIN(FileManagerCopyingTest)
#include "FileManagerCopyingTest.moc"
