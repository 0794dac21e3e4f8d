#include "services/FileManager.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillbay;

namespace {

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    return files;
}

// One file operation, run to its end; gives what it threw (null when it succeeded).
using Attempt = std::function<std::exception_ptr()>;

template<typename Function> std::exception_ptr failureOf(Function operation)
{
    try {
        operation();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Attempt)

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
            QVERIFY2(!filesBelow(folder).isEmpty(), qPrintable(folder));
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
        QCOMPARE(filesBelow(workspaces()), QStringList());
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
        const QStringList before = filesBelow(m_documents.path());

        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewWorkspaceFolder(name));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewFolderWithin(gamma, name));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().addNewfileWithin(gamma, name));
        QVERIFY_THROWS_EXCEPTION(Exception, manager().renameFileEntity(Paths::join(gamma, "victim.md"), name));

        QCOMPARE(filesBelow(m_documents.path()), before);
        QVERIFY(!QFileInfo::exists(Paths::join(m_documents.path(), "escaped")));
        QVERIFY(!QFileInfo::exists(Paths::join(workspaces(), "escaped")));
    }

    void workspaceNameTakenByAFileIsAFailure()
    {
        const QString taken = Paths::join(workspaces(), "Taken");
        test::writeTestFile(taken, "a file, not a workspace");
        QSignalSpy created(&manager(), &FileManager::fileCreated);

        const std::exception_ptr failure = failureOf([] { FileManager::instance().addNewWorkspaceFolder("Taken"); });

        QVERIFY(failure);
        QCOMPARE(errorKind(failure), ErrorKind::FileSystem);
        QCOMPARE(
            errorMessage(failure), "Cannot create folder " + taken + ": something that is not a folder has that name");
        QVERIFY(QFileInfo(taken).isFile());
        QCOMPARE(test::readTestFile(taken), QByteArray("a file, not a workspace"));
        QCOMPARE(created.count(), 0);
    }

    void relativePathsAreRefused_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<QString>("refused"); // the path named in the error
        FileManager *files = &manager();
        const QString target = Paths::join(workspaces(), "Relative");
        const QString file = Paths::join(target, "absolute.md");
        QTest::newRow("save") << Attempt([files] { return test::waitForFailure(files->saveFile("notes.md", "x")); })
                              << "notes.md";
        QTest::newRow("save, empty path")
            << Attempt([files] { return test::waitForFailure(files->saveFile("", "x")); }) << "";
        QTest::newRow("rename") << Attempt([files] {
            return failureOf([files] { files->renameFileEntity("notes.md", "quillbay-probe-renamed.md"); });
        }) << "notes.md";
        QTest::newRow("move from") << Attempt([files, target] {
            return failureOf([files, target] { files->moveFileEntity("notes.md", Paths::join(target, "moved.md")); });
        }) << "notes.md";
        QTest::newRow("move to") << Attempt([files, file] {
            return failureOf([files, file] { files->moveFileEntity(file, "quillbay-probe-moved.md"); });
        }) << "quillbay-probe-moved.md";
        QTest::newRow("delete") << Attempt([files] {
            return failureOf([files] { files->deleteFileSynced("notes.md", "Sub", "notes.md"); });
        }) << "notes.md";
        QTest::newRow("folder within") << Attempt([files] {
            return failureOf([files] { files->addNewFolderWithin("Sub", "quillbay-probe-folder"); });
        }) << "Sub";
        QTest::newRow("file within") << Attempt([files] {
            return failureOf([files] { files->addNewfileWithin("./Sub", "quillbay-probe.md"); });
        }) << "./Sub";
        QTest::newRow("paste source") << Attempt([files, target] {
            return test::waitForFailure(files->pasteEntry(target, "notes.md", "pasted.md", false));
        }) << "notes.md";
        QTest::newRow("paste folder") << Attempt([files, file] {
            return test::waitForFailure(files->pasteEntry("Sub", file, "quillbay-probe-pasted.md", false));
        }) << "Sub";
    }

    void relativePathsAreRefused()
    {
        QFETCH(Attempt, attempt);
        QFETCH(QString, refused);
        // A working folder holding what the relative paths name, so that resolving them would
        // find something to change.
        const QString working = Paths::join(m_documents.path(), "Working");
        test::writeTestFile(Paths::join(working, "notes.md"), "notes");
        test::writeTestFile(Paths::join(working, "Sub" + Paths::separator() + "inner.md"), "inner");
        test::writeTestFile(Paths::join(Paths::join(workspaces(), "Relative"), "absolute.md"), "absolute");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working));
        const auto restore = qScopeGuard([previous] { QDir::setCurrent(previous); });
        const QStringList before = filesBelow(m_documents.path());
        QSignalSpy created(&manager(), &FileManager::fileCreated);
        QSignalSpy renamed(&manager(), &FileManager::fileRenamed);
        QSignalSpy deleted(&manager(), &FileManager::fileDeleted);
        QSignalSpy saved(&manager(), &FileManager::fileSaved);

        const std::exception_ptr failure = attempt();

        QVERIFY(failure);
        QCOMPARE(errorKind(failure), ErrorKind::InvalidInput);
        QCOMPARE(errorMessage(failure), "Not an absolute path: " + refused);
        QCOMPARE(filesBelow(m_documents.path()), before);
        QCOMPARE(filesBelow(working).size(), 2);
        for (const char *probe :
            { "quillbay-probe-renamed.md", "quillbay-probe-moved.md", "quillbay-probe-pasted.md" }) {
            QVERIFY2(!QFileInfo::exists(Paths::separator() + probe), probe);
        }
        QCOMPARE(created.count() + renamed.count() + deleted.count() + saved.count(), 0);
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

    void changesEmitTheirSignal_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<QString>("signal"); // empty: no signal at all
        QTest::addColumn<QStringList>("arguments");
        FileManager *files = &manager();
        const QString folder = Paths::join(workspaces(), "Signals");
        const QString a = Paths::join(folder, "a.md");
        const QString b = Paths::join(folder, "b.md");
        const QString sub = Paths::join(folder, "Sub");
        const QString workspace = Paths::join(workspaces(), "Signalled");
        const auto run
            = [](std::function<void()> operation) { return Attempt([operation] { return failureOf(operation); }); };

        QTest::newRow("workspace folder")
            << run([files] { files->addNewWorkspaceFolder("Signalled"); }) << "created" << QStringList { workspace };
        QTest::newRow("folder within") << run([files, folder] { files->addNewFolderWithin(folder, "New"); })
                                       << "created" << QStringList { Paths::join(folder, "New") };
        QTest::newRow("file within") << run([files, folder] { files->addNewfileWithin(folder, "new.md"); }) << "created"
                                     << QStringList { Paths::join(folder, "new.md") };
        QTest::newRow("save") << Attempt([files, a] { return test::waitForFailure(files->saveFile(a, "saved")); })
                              << "saved" << QStringList { a };
        QTest::newRow("save, new file") << Attempt([files, folder] {
            return test::waitForFailure(files->saveFile(Paths::join(folder, "c.md"), "c"));
        }) << "saved" << QStringList { Paths::join(folder, "c.md") };
        QTest::newRow("rename") << run([files, a] { files->renameFileEntity(a, "renamed.md"); }) << "renamed"
                                << QStringList { a, Paths::join(folder, "renamed.md") };
        QTest::newRow("move") << run([files, a, sub] { files->moveFileEntity(a, Paths::join(sub, "a.md")); })
                              << "renamed" << QStringList { a, Paths::join(sub, "a.md") };
        QTest::newRow("delete") << run([files, a, folder] { files->deleteFileSynced(a, folder, a); }) << "deleted"
                                << QStringList { a };
        QTest::newRow("duplicate") << Attempt([files, a] { return test::waitForFailure(files->duplicateFile(a)); })
                                   << "created" << QStringList { Paths::join(folder, "a_copy.md") };
        QTest::newRow("paste") << Attempt([files, a, sub] {
            return test::waitForFailure(files->pasteEntry(sub, a, "a.md", false));
        }) << "created" << QStringList { Paths::join(sub, "a.md") };

        // Nothing changed on disk: nothing to announce.
        QTest::newRow("existing folder within")
            << run([files, folder] { files->addNewFolderWithin(folder, "Sub"); }) << "" << QStringList();
        QTest::newRow("existing file within")
            << run([files, folder] { files->addNewfileWithin(folder, "a.md"); }) << "" << QStringList();
        QTest::newRow("rename to its own name")
            << run([files, a] { files->renameFileEntity(a, "a.md"); }) << "" << QStringList();
    }

    void changesEmitTheirSignal()
    {
        QFETCH(Attempt, attempt);
        QFETCH(QString, signal);
        QFETCH(QStringList, arguments);
        const QString folder = Paths::join(workspaces(), "Signals");
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir(Paths::join(workspaces(), "Signalled")).removeRecursively());
        test::writeTestFile(Paths::join(folder, "a.md"), "alpha");
        test::writeTestFile(Paths::join(folder, "b.md"), "beta");
        QVERIFY(QDir().mkpath(Paths::join(folder, "Sub")));
        const QMap<QString, QSignalSpy *> spies {
            { "created", new QSignalSpy(&manager(), &FileManager::fileCreated) },
            { "saved", new QSignalSpy(&manager(), &FileManager::fileSaved) },
            { "renamed", new QSignalSpy(&manager(), &FileManager::fileRenamed) },
            { "deleted", new QSignalSpy(&manager(), &FileManager::fileDeleted) },
        };
        const auto release = qScopeGuard([&spies] { qDeleteAll(spies); });

        const std::exception_ptr failure = attempt();

        QVERIFY2(!failure, failure ? qPrintable(errorText(failure)) : "");
        for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
            QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
        }
        if (!signal.isEmpty()) {
            QStringList emitted;
            for (const QVariant &argument : spies[signal]->first()) {
                emitted << argument.toString();
            }
            QCOMPARE(emitted, arguments);
            // The signal comes after the change: what it names is there.
            QVERIFY(signal == "deleted" ? !FileManager::pathTaken(arguments.last())
                                        : FileManager::pathTaken(arguments.last()));
        }
    }

    void failedChangesEmitNothing_data()
    {
        QTest::addColumn<Attempt>("attempt");
        FileManager *files = &manager();
        const QString folder = Paths::join(workspaces(), "Signals");
        const QString a = Paths::join(folder, "a.md");
        const QString missing = Paths::join(folder, "missing.md");
        const auto run
            = [](std::function<void()> operation) { return Attempt([operation] { return failureOf(operation); }); };

        QTest::newRow("workspace folder over a file") << run([files] { files->addNewWorkspaceFolder("Signals file"); });
        QTest::newRow("folder within a missing folder")
            << run([files, missing] { files->addNewFolderWithin(missing, "x"); });
        QTest::newRow("file where a folder is") << run([files, folder] { files->addNewfileWithin(folder, "Sub"); });
        QTest::newRow("save into a missing folder") << Attempt(
            [files, missing] { return test::waitForFailure(files->saveFile(Paths::join(missing, "x.md"), "x")); });
        QTest::newRow("rename onto an existing file") << run([files, a] { files->renameFileEntity(a, "b.md"); });
        QTest::newRow("move something missing")
            << run([files, missing, folder] { files->moveFileEntity(missing, Paths::join(folder, "x.md")); });
        QTest::newRow("delete something missing")
            << run([files, missing, folder] { files->deleteFileSynced(missing, folder, missing); });
        QTest::newRow("paste something missing") << Attempt([files, missing, folder] {
            return test::waitForFailure(files->pasteEntry(folder, missing, "x.md", false));
        });
        // Reading a pipe would wait for a writer for ever.
        QTest::newRow("paste a pipe") << Attempt([files, folder] {
            return test::waitForFailure(files->pasteEntry(folder, Paths::join(folder, "pipe"), "x.md", false));
        });
    }

    void failedChangesEmitNothing()
    {
        QFETCH(Attempt, attempt);
        const QString folder = Paths::join(workspaces(), "Signals");
        QVERIFY(QDir(folder).removeRecursively());
        test::writeTestFile(Paths::join(folder, "a.md"), "alpha");
        test::writeTestFile(Paths::join(folder, "b.md"), "beta");
        QVERIFY(QDir().mkpath(Paths::join(folder, "Sub")));
        test::writeTestFile(Paths::join(workspaces(), "Signals file"), "x");
        QCOMPARE(mkfifo(QFile::encodeName(Paths::join(folder, "pipe")).constData(), 0600), 0);
        QSignalSpy created(&manager(), &FileManager::fileCreated);
        QSignalSpy renamed(&manager(), &FileManager::fileRenamed);
        QSignalSpy deleted(&manager(), &FileManager::fileDeleted);
        QSignalSpy saved(&manager(), &FileManager::fileSaved);

        QVERIFY(attempt());

        QCOMPARE(created.count() + renamed.count() + deleted.count() + saved.count(), 0);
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
        // With the pool's one thread held, work handed to the pool cannot have run yet, while
        // work done in the call itself already has.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore started;
        QSemaphore gate;
        QFuture<void> holder = QtConcurrent::run([&started, &gate] {
            started.release();
            gate.acquire();
        });
        started.acquire();
        bool opened = false;
        const auto open = [&] {
            if (!opened) {
                opened = true;
                gate.release();
                holder.waitForFinished();
                pool->setMaxThreadCount(threads);
            }
        };
        const auto reopen = qScopeGuard(open);

        QCoro::Task<void> saving = manager().saveFile(file, "written on a pool thread");
        QVERIFY(!QFileInfo::exists(file));
        open();
        QCoro::waitFor(std::move(saving));

        QCOMPARE(test::readTestFile(file), QByteArray("written on a pool thread"));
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
        QTest::addColumn<int>("permissions"); // of the folder inside the measured one
        QTest::newRow("cannot be listed") << int(QFile::WriteOwner | QFile::ExeOwner);
        QTest::newRow("cannot be entered") << int(QFile::ReadOwner | QFile::WriteOwner);
    }

    void folderSizeWithALockedFolderInsideIsZero()
    {
        if (geteuid() == 0) {
            QSKIP("root lists and enters every folder");
        }
        QFETCH(int, permissions);
        const QString folder = Paths::join(workspaces(), "LockedSizes");
        const QString locked = Paths::join(folder, "Locked");
        test::writeTestFile(Paths::join(folder, "a.bin"), QByteArray(3, 'a'));
        test::writeTestFile(Paths::join(locked, "b.bin"), QByteArray(7, 'b'));
        QVERIFY(QFile::setPermissions(locked, QFile::Permissions(permissions)));
        const auto unlock = qScopeGuard(
            [locked] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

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
