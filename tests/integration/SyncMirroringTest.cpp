#include "SyncTestEnvironment.h"

#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/SyncMirroring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

constexpr int ServerBoundMs = 15000;

FileManager &files()
{
    return FileManager::instance();
}

} // namespace

/**
 * Changes made through the file manager reach the real server while logged in and only for
 * synced workspaces, each under the name of the workspace that holds it.
 */
class SyncMirroringTest : public QObject
{
    Q_OBJECT

private:
    SyncTestEnvironment m_env;
    ConsoleCapture m_console;

    bool onServer(const QString &serverRelative) const { return QFileInfo::exists(m_env.serverPath(serverRelative)); }
    QByteArray serverBytes(const QString &serverRelative) const
    {
        QFile file(m_env.serverPath(serverRelative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    /** Makes a file through the file manager in a synced workspace and waits until the server
     *  holds it: what was sent before it has had its chance to arrive. */
    bool barrier(const QString &workspace, const QString &name)
    {
        files().addNewfileWithin(Paths::join(m_env.workspacesFolder(), workspace), name);
        return QTest::qWaitFor([&] { return onServer(workspace + "/" + name); }, ServerBoundMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.start());
        SyncMirroring::instance();
    }

    // First: once logged in, a process stays logged in.
    void nothingIsSentWhileLoggedOut()
    {
        // The configuration still holds an account from an earlier run; only a login in this
        // run counts.
        AppConfigService::instance().setAccountSettings(
            m_env.email(), m_env.password(), QStringLiteral("some-repository"), m_env.serverUrl(), "a stored token");
        const QString notes = m_env.makeSyncedWorkspace(QStringLiteral("Offline"));
        m_console.clear();
        files().addNewfileWithin(notes, QStringLiteral("draft.md"));
        files().addNewFolderWithin(notes, QStringLiteral("Ideas"));
        QVERIFY(m_env.await(files().saveFile(Paths::join(notes, "draft.md"), "typed offline")));
        files().renameFileEntity(Paths::join(notes, "draft.md"), QStringLiteral("kept.md"));
        // The sync client refuses every request while logged out, with a console line: none
        // may have been made.
        QCoreApplication::processEvents();
        QCOMPARE(m_console.linesStartingWith(QStringLiteral("Error in ")), QStringList());
        QCOMPARE(m_console.linesStartingWith(QStringLiteral("Unhandled error: ")), QStringList());

        QVERIFY(m_env.login());
        // Logged in now, the next change goes; the earlier ones never went.
        QVERIFY(barrier(QStringLiteral("Offline"), QStringLiteral("online.md")));
        QVERIFY(!onServer(QStringLiteral("Offline/kept.md")));
        QVERIFY(!onServer(QStringLiteral("Offline/draft.md")));
        QVERIFY(!onServer(QStringLiteral("Offline/Ideas")));
    }

    void changesInASyncedWorkspaceReachTheServer()
    {
        const QString notes = m_env.makeSyncedWorkspace(QStringLiteral("Notes"));
        const QString inbox = Paths::join(notes, "Inbox");

        files().addNewFolderWithin(notes, QStringLiteral("Inbox"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_env.serverPath("Notes/Inbox")).isDir(), ServerBoundMs);

        files().addNewfileWithin(inbox, QStringLiteral("a b&c#1.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Notes/Inbox/a b&c#1.md"), ServerBoundMs);
        QCOMPARE(serverBytes("Notes/Inbox/a b&c#1.md"), QByteArray());

        const QString note = Paths::join(inbox, "a b&c#1.md");
        QVERIFY(m_env.await(files().saveFile(note, QStringLiteral("first line\n"))));
        QTRY_COMPARE_WITH_TIMEOUT(serverBytes("Notes/Inbox/a b&c#1.md"), QByteArray("first line\n"), ServerBoundMs);

        const QString renamed = files().renameFileEntity(note, QStringLiteral("plan.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Notes/Inbox/plan.md"), ServerBoundMs);
        QVERIFY(!onServer("Notes/Inbox/a b&c#1.md"));
        QCOMPARE(serverBytes("Notes/Inbox/plan.md"), QByteArray("first line\n"));

        // A move to the workspace's top.
        files().moveFileEntity(renamed, Paths::join(notes, "plan.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Notes/plan.md"), ServerBoundMs);
        QVERIFY(!onServer("Notes/Inbox/plan.md"));

        // A folder with something in it, renamed and then deleted with its content.
        files().addNewfileWithin(inbox, QStringLiteral("inside.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Notes/Inbox/inside.md"), ServerBoundMs);
        const QString archive = files().renameFileEntity(inbox, QStringLiteral("Archive"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Notes/Archive/inside.md"), ServerBoundMs);
        QVERIFY(!onServer("Notes/Inbox"));
        files().deleteFileSynced(archive, notes, archive);
        QTRY_VERIFY_WITH_TIMEOUT(!onServer("Notes/Archive"), ServerBoundMs);

        const QString plan = Paths::join(notes, "plan.md");
        files().deleteFileSynced(plan, notes, plan);
        QTRY_VERIFY_WITH_TIMEOUT(!onServer("Notes/plan.md"), ServerBoundMs);
        QVERIFY2(m_console.linesStartingWith(QStringLiteral("Unhandled error: ")).isEmpty(),
            qPrintable(m_console.lines().join('\n')));
    }

    void aCopyGoesAsANewFile()
    {
        const QString notes = m_env.makeSyncedWorkspace(QStringLiteral("Copies"), { "one.md" });
        QVERIFY(m_env.await(files().saveFile(Paths::join(notes, "one.md"), "copied bytes")));
        QVERIFY(m_env.await(files().duplicateFile(Paths::join(notes, "one.md"))));
        QTRY_COMPARE_WITH_TIMEOUT(serverBytes("Copies/one_copy.md"), QByteArray("copied bytes"), ServerBoundMs);
    }

    void aLargeCopyTakesTheTransferChannel_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("way");
        QTest::newRow("exactly 9.5 MiB") << qint64(9961472) << QStringLiteral("HTTP");
        QTest::newRow("one byte more") << qint64(9961473) << QStringLiteral("WebSocket");
    }
    void aLargeCopyTakesTheTransferChannel()
    {
        QFETCH(qint64, size);
        QFETCH(QString, way);
        const QString name = QStringLiteral("Large%1").arg(size);
        const QString folder = m_env.makeSyncedWorkspace(name);
        const QString original = Paths::join(folder, "big.bin");
        writeTestFile(original, QByteArray(size, 'b'));
        m_console.clear();
        QVERIFY(m_env.await(files().duplicateFile(original), 60000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_env.serverPath(name + "/big_copy.bin")).size() == size, 60000);
        if (way == QLatin1String("WebSocket")) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_console.linesStartingWith(QStringLiteral("Uploaded file via WebSocket: ")).isEmpty(), 60000);
        } else {
            QVERIFY(m_console.linesStartingWith(QStringLiteral("Uploaded file via WebSocket: ")).isEmpty());
        }
    }

    void nothingIsSentForAWorkspaceThatIsNotSynced()
    {
        const QString local = Paths::join(m_env.workspacesFolder(), "Private");
        QVERIFY(QDir().mkpath(local));
        files().fillWorkspaces();
        m_env.makeSyncedWorkspace(QStringLiteral("Shared"));

        files().addNewfileWithin(local, QStringLiteral("secret.md"));
        QVERIFY(m_env.await(files().saveFile(Paths::join(local, "secret.md"), "not for the server")));
        files().addNewFolderWithin(local, QStringLiteral("Folder"));
        QVERIFY(barrier(QStringLiteral("Shared"), QStringLiteral("after.md")));
        QVERIFY(!onServer("Private"));
        QVERIFY(!onServer("Shared/secret.md"));
        QVERIFY(!onServer("Shared/Folder"));
    }

    void theSyncClientsOwnFilesAreNotSent_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("hash file") << ".config/.workspace";
        QTest::newRow("sync record") << ".config/.sync-record";
        QTest::newRow("transfer file") << "big.bin.download.tmp";
    }

    void theSyncClientsOwnFilesAreNotSent()
    {
        QFETCH(QString, relative);
        const QString workspace = QStringLiteral("Kept");
        const QString folder = m_env.makeSyncedWorkspace(workspace, { ".config/" });
        QVERIFY(m_env.await(files().saveFile(m_env.localPath(workspace, relative), "bookkeeping")));
        QVERIFY(barrier(workspace, QStringLiteral("marker.md")));
        QVERIFY(!onServer(workspace + "/" + relative));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void aWorkspaceFolderItselfIsNotSent()
    {
        // Renaming a synced workspace's folder (the rail's "Rename") is not a change inside it.
        const QString before = m_env.makeSyncedWorkspace(QStringLiteral("Before"), { "a.md" });
        AppConfigService::instance().addSyncedWorkspace(QStringLiteral("After"));
        m_console.clear();
        const QString after = files().renameFileEntity(before, QStringLiteral("After"));
        QVERIFY(QFileInfo(after).isDir());
        QVERIFY(barrier(QStringLiteral("Shared"), QStringLiteral("after-rename.md")));
        QCOMPARE(m_console.linesStartingWith(QStringLiteral("Error in ")), QStringList());
        QVERIFY(!onServer("After"));
    }

    void anImportedWorkspaceIsSentUnderItsOwnName()
    {
        const QString imported = Paths::join(Paths::parentOf(m_env.workspacesFolder()), "Elsewhere/Journal");
        QVERIFY(QDir().mkpath(imported));
        AppConfigService::instance().addWorkspacePath(imported);
        AppConfigService::instance().addSyncedWorkspace(QStringLiteral("Journal"));
        files().addNewfileWithin(imported, QStringLiteral("today.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Journal/today.md"), ServerBoundMs);
    }

    void aWorkspaceThatSharesItsNameWithAnotherIsNotSent()
    {
        // The sync client knows a workspace by its name and takes the local one of that name:
        // a change in the imported "Twin" would land in the local Twin's place on the server.
        const QString local = m_env.makeSyncedWorkspace(QStringLiteral("Twin"));
        const QString imported = Paths::join(Paths::parentOf(m_env.workspacesFolder()), "Elsewhere/Twin");
        QVERIFY(QDir().mkpath(imported));
        AppConfigService::instance().addWorkspacePath(imported);
        m_console.clear();
        files().addNewfileWithin(imported, QStringLiteral("imported.md"));
        QCOMPARE(m_console.linesStartingWith(QStringLiteral("Not mirroring ")).size(), 1);
        files().addNewfileWithin(local, QStringLiteral("local.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("Twin/local.md"), ServerBoundMs);
        QVERIFY(!onServer("Twin/imported.md"));
    }

    void whatASyncWritesIsNotSentBack()
    {
        // A file that only the server has comes down; the file manager hears nothing of it, so
        // nothing goes back up as a change.
        const QString folder = m_env.makeSyncedWorkspace(QStringLiteral("Down"), { "local.md" });
        QCOMPARE(
            m_env.server().upload(m_env.session(), QStringLiteral("Down/from server.md"), "server bytes").status, 200);
        QSignalSpy created(&files(), &FileManager::fileCreated);
        QSignalSpy saved(&files(), &FileManager::fileSaved);
        QSignalSpy renamed(&files(), &FileManager::fileRenamed);
        QSignalSpy deleted(&files(), &FileManager::fileDeleted);
        QVERIFY(m_env.await(FileSyncService::instance().compareWorkspaceHashes(QStringLiteral("Down"))).has_value());
        QCOMPARE(readTestFile(Paths::join(folder, "from server.md")), QByteArray("server bytes"));
        QCOMPARE(created.count() + saved.count() + renamed.count() + deleted.count(), 0);
    }

    void aMoveBetweenWorkspacesIsADeletionAndANewFile()
    {
        const QString from = m_env.makeSyncedWorkspace(QStringLiteral("From"));
        const QString to = m_env.makeSyncedWorkspace(QStringLiteral("To"));
        files().addNewfileWithin(from, QStringLiteral("moving.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("From/moving.md"), ServerBoundMs);

        files().moveFileEntity(Paths::join(from, "moving.md"), Paths::join(to, "moving.md"));
        QTRY_VERIFY_WITH_TIMEOUT(onServer("To/moving.md"), ServerBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!onServer("From/moving.md"), ServerBoundMs);
    }
};

QTEST_GUILESS_MAIN(SyncMirroringTest)
#include "SyncMirroringTest.moc"
