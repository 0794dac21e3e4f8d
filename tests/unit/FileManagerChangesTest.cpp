#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

using namespace quillbay;

namespace {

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

/** What the file manager's changes accept and what they announce. */
class FileManagerChangesTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;

    FileManager &manager() { return FileManager::instance(); }
    QString workspaces() const { return m_documents.workspacesFolder(); }

private Q_SLOTS:
    void initTestCase()
    {
        // An existing workspaces folder: nothing to unpack.
        QVERIFY(QDir().mkpath(workspaces()));
        QCoro::waitFor(manager().initialize());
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
        const QStringList before = test::filesBelow(m_documents.path());
        QSignalSpy created(&manager(), &FileManager::fileCreated);
        QSignalSpy renamed(&manager(), &FileManager::fileRenamed);
        QSignalSpy deleted(&manager(), &FileManager::fileDeleted);
        QSignalSpy saved(&manager(), &FileManager::fileSaved);

        const std::exception_ptr failure = attempt();

        QVERIFY(failure);
        QCOMPARE(errorKind(failure), ErrorKind::InvalidInput);
        QCOMPARE(errorMessage(failure), "Not an absolute path: " + refused);
        QCOMPARE(test::filesBelow(m_documents.path()), before);
        QCOMPARE(test::filesBelow(working).size(), 2);
        for (const char *probe :
            { "quillbay-probe-renamed.md", "quillbay-probe-moved.md", "quillbay-probe-pasted.md" }) {
            QVERIFY2(!QFileInfo::exists(Paths::separator() + probe), probe);
        }
        QCOMPARE(created.count() + renamed.count() + deleted.count() + saved.count(), 0);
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
        QTest::newRow("save now") << run([files, a] { files->saveFileNow(a, "saved"); }) << "saved"
                                  << QStringList { a };
        QTest::newRow("rename") << run([files, a] { files->renameFileEntity(a, "renamed.md"); }) << "renamed"
                                << QStringList { a, Paths::join(folder, "renamed.md") };
        QTest::newRow("move") << run([files, a, sub] { files->moveFileEntity(a, Paths::join(sub, "a.md")); })
                              << "renamed" << QStringList { a, Paths::join(sub, "a.md") };
        // The sync mirroring tells a deleted folder from a deleted file by the second argument.
        QTest::newRow("delete") << run([files, a, folder] { files->deleteFileSynced(a, folder, a); }) << "deleted"
                                << QStringList { a, "false" };
        QTest::newRow("delete a folder") << run([files, sub, folder] { files->deleteFileSynced(sub, folder, sub); })
                                         << "deleted" << QStringList { sub, "true" };
        const QString link = Paths::join(folder, "link");
        QTest::newRow("delete a link to a folder") << run([files, sub, link, folder] {
            if (!QFile::link(sub, link)) {
                throw std::runtime_error("cannot make the link");
            }
            files->deleteFileSynced(link, folder, link);
            if (!QFileInfo(sub).isDir()) {
                throw std::runtime_error("deleting the link emptied the folder it points to");
            }
        }) << "deleted" << QStringList { link, "false" };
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
            const QString path = signal == "renamed" ? arguments.last() : arguments.first();
            QVERIFY(signal == "deleted" ? !FileManager::pathTaken(path) : FileManager::pathTaken(path));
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
        QTest::newRow("save now into a missing folder")
            << run([files, missing] { files->saveFileNow(Paths::join(missing, "x.md"), "x"); });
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
};

QTEST_GUILESS_MAIN(FileManagerChangesTest)
#include "FileManagerChangesTest.moc"
