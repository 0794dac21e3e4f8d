#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/FileSyncService.h"

#include <QCoroTask>
#include <QDir>
#include <QtTest>

using namespace quillbay;

/** How the sync client finds a workspace's folder and turns local paths into server paths. */
class FileSyncPathsTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;
    QString m_imported;

    static FileSyncService &client() { return FileSyncService::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        QCoro::waitFor(FileManager::instance().initialize());
        QVERIFY(QDir().mkpath(Paths::join(m_documents.workspacesFolder(), "Notes")));
        QVERIFY(QDir().mkpath(Paths::join(m_documents.workspacesFolder(), "Notes2")));
        // Two imported folders with the same last name, and one named like a workspace of our own.
        m_imported = Paths::join(m_documents.path(), "elsewhere/Shared");
        AppConfigService::instance().addWorkspacePath(m_imported);
        AppConfigService::instance().addWorkspacePath(Paths::join(m_documents.path(), "other/Shared"));
        AppConfigService::instance().addWorkspacePath(Paths::join(m_documents.path(), "other/Notes"));
    }

    void workspaceFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        const QString root = m_documents.workspacesFolder();
        QTest::newRow("own, before an imported one of that name") << "Notes" << Paths::join(root, "Notes");
        QTest::newRow("imported, first of two") << "Shared" << m_imported;
        QTest::newRow("unknown") << "Nowhere" << QString();
        QTest::newRow("case matters") << "notes" << QString();
    }

    void workspaceFolders()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        const std::optional<QString> found = client().getWorkspaceDirectory(name);
        QCOMPARE(found.value_or(QString()), folder);
    }

    void workspaceMadeSinceIsFound()
    {
        // The list is read again on each call: a workspace made after the start is found.
        QVERIFY(QDir().mkpath(Paths::join(m_documents.workspacesFolder(), "Later")));
        QCOMPARE(client().getWorkspaceDirectory("Later").value_or(QString()),
            Paths::join(m_documents.workspacesFolder(), "Later"));
    }

    void serverPaths_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("serverPath");
        const QString notes = Paths::join(m_documents.workspacesFolder(), "Notes");
        QTest::newRow("nested") << Paths::join(notes, "docs/a.md") << "Notes"
                                << "Notes/docs/a.md";
        QTest::newRow("top level") << Paths::join(notes, "a b&c#1.md") << "Notes"
                                   << "Notes/a b&c#1.md";
        QTest::newRow("outside the workspace") << Paths::join(m_documents.path(), "loose/x.md") << "Notes"
                                               << "Notes/x.md";
        // Starting with the folder's text is not being inside it.
        QTest::newRow("sibling with a longer name")
            << Paths::join(m_documents.workspacesFolder(), "Notes2/docs/b.md") << "Notes"
            << "Notes/b.md";
        QTest::newRow("imported") << Paths::join(m_imported, "in/c.md") << "Shared"
                                  << "Shared/in/c.md";
        QTest::newRow("unknown workspace") << Paths::join(notes, "d.md") << "Nowhere"
                                           << "Nowhere/d.md";
    }

    void serverPaths()
    {
        QFETCH(QString, localPath);
        QFETCH(QString, workspace);
        QFETCH(QString, serverPath);
        QCOMPARE(client()._calculateServerPath(localPath, workspace), serverPath);
        QCOMPARE(client()._getRelativePath(localPath, workspace), serverPath.mid(workspace.size() + 1));
    }

    void separatorsFollowThePlatform()
    {
        const QString native = QStringLiteral("docs") + Paths::separator() + QStringLiteral("a.md");
        QCOMPARE(FileSyncService::_normalizePathForServer(native), QStringLiteral("docs/a.md"));
        QCOMPARE(FileSyncService::_normalizePathFromServer(QStringLiteral("docs/a.md")), native);
#ifndef Q_OS_WIN
        // Here a backslash is part of a name, not a separator.
        QCOMPARE(FileSyncService::_normalizePathForServer(QStringLiteral("a\\b.md")), QStringLiteral("a\\b.md"));
#endif
    }
};

QTEST_GUILESS_MAIN(FileSyncPathsTest)
#include "FileSyncPathsTest.moc"
