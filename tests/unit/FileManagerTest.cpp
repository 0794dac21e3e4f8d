#include "services/FileManager.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillbay;

class FileManagerTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;
    QStringList m_gettingStarted;

    FileManager &manager() { return FileManager::instance(); }
    QString workspaces() const { return m_documents.workspacesFolder(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!QFileInfo::exists(workspaces()));
        QVERIFY(!manager().isInitialized());
        QVERIFY_THROWS_EXCEPTION(Exception, manager().getWorkSpaceRootPath());

        QCoro::waitFor(manager().initialize());

        QVERIFY(manager().isInitialized());
        m_gettingStarted = manager().localWorkspaceNames();
    }

    void firstStartUnpacksTheGettingStartedWorkspace()
    {
        QVERIFY2(m_console.linesStartingWith("Error extracting").isEmpty(), qPrintable(m_console.lines().join('\n')));
        QVERIFY(QFileInfo(workspaces()).isDir());
        QCOMPARE(manager().getWorkSpaceRootPath(), workspaces());
        QCOMPARE(manager().documentsFolder(), m_documents.path());

        // The archive's top-level folder became a workspace holding at least one file.
        QVERIFY(!m_gettingStarted.isEmpty());
        for (const QString &name : m_gettingStarted) {
            const QString folder = Paths::join(workspaces(), name);
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
            QVERIFY2(!test::filesBelow(folder).isEmpty(), qPrintable(folder));
        }
        QCOMPARE(manager().localWorkspaceFolders().size(), m_gettingStarted.size());
    }

    void laterInitialisationUnpacksNothing()
    {
        for (const QString &name : m_gettingStarted) {
            QVERIFY(QDir(Paths::join(workspaces(), name)).removeRecursively());
        }
        QCoro::waitFor(manager().initialize());
        QSignalSpy refreshed(&manager(), &FileManager::workspacesRefreshed);
        QCoro::waitFor(manager().openAppFolder());

        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(manager().localWorkspaceNames(), QStringList());
        QCOMPARE(test::filesBelow(workspaces()), QStringList());
    }

    void fillWorkspacesListsOnlyFolders()
    {
        QVERIFY(QDir().mkpath(Paths::join(workspaces(), "Alpha")));
        QVERIFY(QDir().mkpath(Paths::join(workspaces(), ".config")));
        QVERIFY(QDir().mkpath(Paths::join(workspaces(), "Beta" + Paths::separator() + "inner")));
        test::writeTestFile(Paths::join(workspaces(), "stray.txt"), "x");
        test::writeTestFile(Paths::join(workspaces(), ".hidden-file"), "x");
        // A link to a folder is a folder; a dangling link and a pipe are not.
        QVERIFY(QFile::link(Paths::join(workspaces(), "Alpha"), Paths::join(workspaces(), "Linked")));
        QVERIFY(QFile::link(Paths::join(workspaces(), "gone"), Paths::join(workspaces(), "Dangling")));
        QCOMPARE(mkfifo(QFile::encodeName(Paths::join(workspaces(), "Pipe")).constData(), 0600), 0);

        manager().fillWorkspaces();

        QStringList names = manager().localWorkspaceNames();
        names.sort();
        QCOMPARE(names, (QStringList { ".config", "Alpha", "Beta", "Linked" }));
        const QStringList folders = manager().localWorkspaceFolders();
        QCOMPARE(folders.size(), manager().localWorkspaceNames().size());
        for (qsizetype i = 0; i < folders.size(); ++i) {
            QCOMPARE(folders[i], Paths::join(workspaces(), manager().localWorkspaceNames()[i]));
        }
    }

    void configFolder()
    {
        const QString alpha = Paths::join(workspaces(), "Alpha");
        QCOMPARE(manager().getConfigFolder(alpha), QString());
        QVERIFY(QDir().mkpath(Paths::join(alpha, ".config")));
        QCOMPARE(manager().getConfigFolder(alpha), Paths::join(alpha, ".config"));
        QCOMPARE(manager().getConfigFolder(Paths::join(workspaces(), "Missing")), QString());
    }

    void listingsWithinAFolder()
    {
        const QString folder = Paths::join(workspaces(), "Listing");
        test::writeTestFile(Paths::join(folder, "a.md"), "a");
        test::writeTestFile(Paths::join(folder, ".hidden.md"), "h");
        QVERIFY(QDir().mkpath(Paths::join(folder, "sub")));
        QVERIFY(QFile::link(Paths::join(folder, "a.md"), Paths::join(folder, "link.md")));
        QVERIFY(QFile::link(Paths::join(folder, "gone"), Paths::join(folder, "dangling")));

        QStringList files = manager().getFilesWithin(folder);
        files.sort();
        QCOMPARE(files,
            (QStringList {
                Paths::join(folder, ".hidden.md"), Paths::join(folder, "a.md"), Paths::join(folder, "link.md") }));
        QStringList all = manager().getAllWithin(folder);
        all.sort();
        QCOMPARE(all,
            (QStringList { Paths::join(folder, ".hidden.md"), Paths::join(folder, "a.md"),
                Paths::join(folder, "dangling"), Paths::join(folder, "link.md"), Paths::join(folder, "sub") }));
    }

    void creatingWorkspacesFilesAndFolders()
    {
        manager().addNewWorkspaceFolder("Gamma");
        QVERIFY(QFileInfo(Paths::join(workspaces(), "Gamma")).isDir());
        manager().addNewWorkspaceFolder("Gamma"); // an existing folder is not an error

        const QString gamma = Paths::join(workspaces(), "Gamma");
        manager().addNewFolderWithin(gamma, "Ideas");
        manager().addNewFolderWithin(gamma, "Ideas");
        QVERIFY(QFileInfo(Paths::join(gamma, "Ideas")).isDir());
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewFolderWithin(Paths::join(gamma, "Missing"), "x"));

        manager().addNewfileWithin(gamma, "todo.md");
        QCOMPARE(QFileInfo(Paths::join(gamma, "todo.md")).size(), 0);
        test::writeTestFile(Paths::join(gamma, "todo.md"), "keep me");
        manager().addNewfileWithin(gamma, "todo.md");
        QCOMPARE(test::readTestFile(Paths::join(gamma, "todo.md")), QByteArray("keep me"));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewfileWithin(Paths::join(gamma, "Missing"), "x.md"));
        // A folder in the way is a failure, not an empty file.
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewfileWithin(gamma, "Ideas"));
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("climbing") << "../escaped";
        QTest::newRow("nested") << "a/escaped";
        QTest::newRow("backslash") << "..\\escaped";
        QTest::newRow("absolute") << m_documents.path() + "/escaped";
    }

    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, name);
        const QString gamma = Paths::join(workspaces(), "Gamma");
        test::writeTestFile(Paths::join(gamma, "victim.md"), "v");
        const QStringList before = test::filesBelow(m_documents.path());

        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewWorkspaceFolder(name));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewFolderWithin(gamma, name));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewfileWithin(gamma, name));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().renameFileEntity(Paths::join(gamma, "victim.md"), name));

        QCOMPARE(test::filesBelow(m_documents.path()), before);
        QVERIFY(!QFileInfo::exists(Paths::join(m_documents.path(), "escaped")));
        QVERIFY(!QFileInfo::exists(Paths::join(workspaces(), "escaped")));
    }

    void folderSizeOfARelativePathIsZero()
    {
        const QString working = Paths::join(m_documents.path(), "Measured");
        test::writeTestFile(Paths::join(working, "Sub" + Paths::separator() + "a.bin"), QByteArray(5, 'a'));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working));
        const auto restore = qScopeGuard([previous] { QDir::setCurrent(previous); });
        m_console.clear();

        QCOMPARE(QCoro::waitFor(manager().getFolderSize("Sub")), qint64(0));
        QCOMPARE(m_console.lines(),
            QStringList { "Error calculating folder size for Sub: Exception: Not an absolute path: Sub" });
    }

    void renamingAndMoving()
    {
        const QString folder = Paths::join(workspaces(), "Moves");
        test::writeTestFile(Paths::join(folder, "a.md"), "alpha");
        test::writeTestFile(Paths::join(folder, "b.md"), "beta");
        test::writeTestFile(Paths::join(folder, "Sub" + Paths::separator() + "inner.md"), "inner");

        const QString renamed = manager().renameFileEntity(Paths::join(folder, "a.md"), "c.md");
        QCOMPARE(renamed, Paths::join(folder, "c.md"));
        QVERIFY(!QFileInfo::exists(Paths::join(folder, "a.md")));
        QCOMPARE(test::readTestFile(renamed), QByteArray("alpha"));

        // An existing target is never replaced.
        QVERIFY_THROWS_EXCEPTION(Exception, manager().renameFileEntity(renamed, "b.md"));
        QCOMPARE(test::readTestFile(Paths::join(folder, "b.md")), QByteArray("beta"));
        QCOMPARE(test::readTestFile(renamed), QByteArray("alpha"));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().renameFileEntity(Paths::join(folder, "none.md"), "x.md"));

        const QString renamedFolder = manager().renameFileEntity(Paths::join(folder, "Sub"), "Other");
        QCOMPARE(test::readTestFile(Paths::join(renamedFolder, "inner.md")), QByteArray("inner"));

        const QString moved = manager().moveFileEntity(Paths::join(folder, "b.md"), Paths::join(renamedFolder, "b.md"));
        QCOMPARE(moved, Paths::join(renamedFolder, "b.md"));
        QCOMPARE(test::readTestFile(moved), QByteArray("beta"));
        QVERIFY(!QFileInfo::exists(Paths::join(folder, "b.md")));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().moveFileEntity(renamed, moved));
        QCOMPARE(test::readTestFile(moved), QByteArray("beta"));
        // A folder cannot move into itself.
        QVERIFY_THROWS_EXCEPTION(
            Exception, manager().moveFileEntity(renamedFolder, Paths::join(renamedFolder, "Inside")));
    }

    void deleting()
    {
        const QString folder = Paths::join(workspaces(), "Deletes");
        const QString outside = Paths::join(m_documents.path(), "Outside");
        test::writeTestFile(Paths::join(folder, "a.md"), "a");
        test::writeTestFile(Paths::join(folder, "Deep" + Paths::separator() + "x" + Paths::separator() + "y.md"), "y");
        test::writeTestFile(Paths::join(outside, "precious.md"), "p");
        QVERIFY(QFile::link(outside, Paths::join(folder, "linked")));

        manager().deleteFileSynced(Paths::join(folder, "a.md"), folder, Paths::join(folder, "a.md"));
        QVERIFY(!QFileInfo::exists(Paths::join(folder, "a.md")));
        manager().deleteFileSynced(Paths::join(folder, "Deep"), folder, Paths::join(folder, "Deep"));
        QVERIFY(!QFileInfo::exists(Paths::join(folder, "Deep")));
        // Deleting a link to a folder removes the link, never what it points to.
        manager().deleteFileSynced(Paths::join(folder, "linked"), folder, Paths::join(folder, "linked"));
        QVERIFY(!QFileInfo(Paths::join(folder, "linked")).isSymLink());
        QCOMPARE(test::readTestFile(Paths::join(outside, "precious.md")), QByteArray("p"));
        // A folder holding a name that is not UTF-8, and a link out of the workspace, goes whole;
        // the link's target stays.
        const QString odd = Paths::join(folder, "Odd");
        test::writeTestFile(Paths::join(odd, "plain.md"), "x");
        const QByteArray badName = QFile::encodeName(odd) + "/\xff\xfename.txt";
        const int descriptor = ::open(badName.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
        QVERIFY(QFile::link(outside, Paths::join(odd, "out")));
        manager().deleteFileSynced(odd, folder, odd);
        QVERIFY(!pathTaken(odd));
        QCOMPARE(test::readTestFile(Paths::join(outside, "precious.md")), QByteArray("p"));

        QVERIFY_THROWS_EXCEPTION(Exception, manager().deleteFileSynced(Paths::join(folder, "a.md"), folder, QString()));
    }

    void savingWritesUtf8()
    {
        const QString folder = Paths::join(workspaces(), "Saves");
        QVERIFY(QDir().mkpath(folder));
        const QString file = Paths::join(folder, "note.md");
        const QString text = QStringLiteral("# Caf\u00e9 \u2713\nline two");

        QCoro::waitFor(manager().saveFile(file, text));
        QCOMPARE(test::readTestFile(file), text.toUtf8());
        QCoro::waitFor(manager().saveFile(file, "short"));
        QCOMPARE(test::readTestFile(file), QByteArray("short"));

        const QString nowhere = Paths::join(Paths::join(folder, "Missing"), "x.md");
        const std::exception_ptr failure = test::waitForFailure(manager().saveFile(nowhere, "x"));
        QVERIFY(failure);
        QCOMPARE(errorKind(failure), ErrorKind::FileSystem);
        QVERIFY2(errorMessage(failure).startsWith("Cannot write " + nowhere + ": "), qPrintable(errorMessage(failure)));
        QVERIFY(!QFileInfo::exists(nowhere));
    }

    void savingWritesOffTheUiThread()
    {
        const QString file = Paths::join(Paths::join(workspaces(), "Saves"), "later.md");
        QVERIFY(QDir().mkpath(Paths::parentOf(file)));
        test::HeldPool pool;
        QCoro::Task<void> saving = manager().saveFile(file, "written on a pool thread");
        QVERIFY(!QFileInfo::exists(file));
        pool.open();
        QCoro::waitFor(std::move(saving));

        QCOMPARE(test::readTestFile(file), QByteArray("written on a pool thread"));
    }

    // An earlier save still waiting for a pool thread must not land over a later one.
    void aLaterSaveIsNeverOverwrittenByAnEarlierOne()
    {
        const QString file = Paths::join(Paths::join(workspaces(), "Saves"), "order.md");
        QVERIFY(QDir().mkpath(Paths::parentOf(file)));
        test::HeldPool pool;
        QCoro::Task<void> earlier = manager().saveFile(file, "asked first");
        QCoro::Task<void> later = manager().saveFile(file, "asked second");
        manager().saveFileNow(file, "asked last, written at once");
        QCOMPARE(test::readTestFile(file), QByteArray("asked last, written at once"));
        pool.open(); // the two waiting saves run now
        QCoro::waitFor(std::move(later));
        QCoro::waitFor(std::move(earlier));

        QCOMPARE(test::readTestFile(file), QByteArray("asked last, written at once"));
        QCoro::waitFor(manager().saveFile(file, "a save after them all"));
        QCOMPARE(test::readTestFile(file), QByteArray("a save after them all"));
    }

    // A save still waiting for a pool thread when its file, or a folder holding it, is renamed,
    // moved or deleted must never write the old path afterwards: the file would come back there.
    // A rename or move takes the saved text along; a delete lets it go.
    void aWaitingSaveNeverWritesThePathThatWasChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("changed"); // relative to the case's folder
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("savedAt"); // where the saved text must end up, empty for none
        QTest::newRow("file renamed") << "rename"
                                      << "inner/note.md"
                                      << "renamed.md"
                                      << "inner/renamed.md";
        QTest::newRow("folder renamed") << "rename"
                                        << "inner"
                                        << "outer"
                                        << "outer/note.md";
        QTest::newRow("file moved") << "move"
                                    << "inner/note.md"
                                    << "note.md"
                                    << "note.md";
        QTest::newRow("folder moved") << "move"
                                      << "inner"
                                      << "away/inner"
                                      << "away/inner/note.md";
        QTest::newRow("file deleted") << "delete"
                                      << "inner/note.md"
                                      << ""
                                      << "";
        QTest::newRow("folder deleted") << "delete"
                                        << "inner"
                                        << ""
                                        << "";
    }

    void aWaitingSaveNeverWritesThePathThatWasChanged()
    {
        QFETCH(QString, change);
        QFETCH(QString, changed);
        QFETCH(QString, target);
        QFETCH(QString, savedAt);
        const QString folder = Paths::join(Paths::join(workspaces(), "Changed"), QTest::currentDataTag());
        const QString file = Paths::join(folder, "inner/note.md");
        test::writeTestFile(file, "on disk before");
        QVERIFY(QDir().mkpath(Paths::join(folder, "away")));
        const QString entity = Paths::join(folder, changed);

        test::HeldPool pool;
        QCoro::Task<void> saving = manager().saveFile(file, "saved while waiting");
        if (change == "rename") {
            manager().renameFileEntity(entity, target);
        } else if (change == "move") {
            manager().moveFileEntity(entity, Paths::join(folder, target));
        } else {
            manager().deleteFileSynced(entity, folder, entity);
        }
        pool.open();
        const std::exception_ptr failure = test::waitForFailure(std::move(saving));
        QVERIFY2(!failure, qPrintable(errorMessage(failure)));

        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(entity));
        if (!savedAt.isEmpty()) {
            QCOMPARE(test::readTestFile(Paths::join(folder, savedAt)), QByteArray("saved while waiting"));
        }
        if (QFileInfo(Paths::parentOf(file)).isDir()) { // a new save of the old path is not held back
            QCoro::waitFor(manager().saveFile(file, "a later save of the old path"));
            QCOMPARE(test::readTestFile(file), QByteArray("a later save of the old path"));
        }
    }

    void folderSize()
    {
        const QString folder = Paths::join(workspaces(), "Sizes");
        const QString s = Paths::separator();
        test::writeTestFile(Paths::join(folder, "a.bin"), QByteArray(3, 'a'));
        test::writeTestFile(Paths::join(folder, ".hidden"), QByteArray(5, 'h'));
        test::writeTestFile(Paths::join(folder, "one" + s + "two" + s + "b.bin"), QByteArray(7, 'b'));
        QVERIFY(QDir().mkpath(Paths::join(folder, "empty")));
        const QString elsewhere = Paths::join(m_documents.path(), "Elsewhere");
        test::writeTestFile(Paths::join(elsewhere, "c.bin"), QByteArray(11, 'c'));
        QVERIFY(QFile::link(elsewhere, Paths::join(folder, "followed")));

        m_console.clear();
        QCOMPARE(QCoro::waitFor(manager().getFolderSize(folder)), qint64(3 + 5 + 7 + 11));
        QCOMPARE(QCoro::waitFor(manager().getFolderSize(Paths::join(folder, "empty"))), qint64(0));
        QCOMPARE(m_console.lines(), QStringList());

        const QString missing = Paths::join(workspaces(), "NoSuchFolder");
        QCOMPARE(QCoro::waitFor(manager().getFolderSize(missing)), qint64(0));
        QCOMPARE(m_console.lines().size(), 1);
        QVERIFY2(m_console.lines().first().startsWith("Error calculating folder size for " + missing + ": "),
            qPrintable(m_console.lines().first()));
    }

    void folderSizeWithALockedFolderInsideIsZero_data()
    {
        test::addLockedFolderRows(); // given to the folder inside the measured one
    }

    void folderSizeWithALockedFolderInsideIsZero()
    {
        QUILLBAY_SKIP_IF_ROOT();
        QFETCH(int, permissions);
        const QString folder = Paths::join(workspaces(), "LockedSizes");
        const QString locked = Paths::join(folder, "Locked");
        test::writeTestFile(Paths::join(folder, "a.bin"), QByteArray(3, 'a'));
        test::writeTestFile(Paths::join(locked, "b.bin"), QByteArray(7, 'b'));
        QVERIFY(QFile::setPermissions(locked, QFile::Permissions(permissions)));
        const auto unlock = qScopeGuard([locked] { QFile::setPermissions(locked, test::ownerAll); });

        m_console.clear();
        QCOMPARE(QCoro::waitFor(manager().getFolderSize(folder)), qint64(0));
        QCOMPARE(m_console.linesStartingWith("Error calculating folder size for " + folder + ": ").size(), 1);
    }

    void specialCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("special");
        QTest::newRow("ordinary") << "my notes-1.md" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("underscore and dots") << "a_b.c.d" << false;
        QTest::newRow("slash") << "a/b" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("colon") << "a:b" << true;
        QTest::newRow("e acute") << QStringLiteral("caf\u00e9") << true;
        QTest::newRow("non-ASCII digit") << QStringLiteral("\u0663") << true;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("asterisk") << "a*" << true;
    }

    void specialCharacters()
    {
        QFETCH(QString, name);
        QFETCH(bool, special);
        QCOMPARE(FileManager::hasSpecialCharacters(name), special);
    }

    void snackBarWithoutWindowGoesToTheConsole()
    {
        m_console.clear();
        FileManager::showSnackBar("Nothing to show it on", true);
        QCOMPARE(m_console.lines(), QStringList { "SnackBar: Nothing to show it on" });
    }
};

QTEST_GUILESS_MAIN(FileManagerTest)
#include "FileManagerTest.moc"
