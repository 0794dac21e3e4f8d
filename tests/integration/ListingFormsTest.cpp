#include "SyncTestEnvironment.h"

#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceListing.h"
#include "unit/ListingFixture.h"

#include <QTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

FileSyncService &client()
{
    return FileSyncService::instance();
}

WorkspaceListing filesOf(const WorkspaceListing &listing)
{
    WorkspaceListing files;
    for (const ListingEntry &entry : listing) {
        if (!entry.isDirectory()) {
            files.append(entry);
        }
    }
    return files;
}

QStringList foldersOf(const WorkspaceListing &listing)
{
    QStringList folders;
    for (const ListingEntry &entry : listing) {
        if (entry.isDirectory()) {
            folders << entry.path;
        }
    }
    return folders;
}

} // namespace

/**
 * The client's listing and the server's, of the same workspace, over real HTTP: the fixture
 * workspace of the golden files is sent with the client's uploads and folder creations, and the
 * server then lists it as the client does.
 */
class ListingFormsTest : public QObject
{
    Q_OBJECT

    SyncTestEnvironment m_env;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.start());
        QVERIFY(m_env.login());
    }

    void serverListsTheWorkspaceAsTheClientDoes()
    {
        makeFixtureWorkspace(m_env.makeSyncedWorkspace("Fixture"));
        const std::optional<WorkspaceListing> local
            = m_env.await(client()._collectWorkspaceMetadataWithSize("Fixture"));
        QVERIFY(local);
        // The golden file holds the sized listing of this workspace.
        QCOMPARE(*local,
            WorkspaceListings::decodeMetadata(QString::fromLatin1(fixture("sync/listing-sized.json").toBase64())));

        for (const ListingEntry &entry : *local) {
            const QString path = m_env.localPath("Fixture", entry.path);
            if (entry.isDirectory()) {
                QVERIFY2(m_env.await(client().createDirectory(path, "Fixture")), qPrintable(m_env.lastFailure()));
            } else {
                QVERIFY2(m_env.await(client().uploadFile(path, "Fixture")), qPrintable(m_env.lastFailure()));
            }
        }

        const auto text = m_env.await(client().getServerWorkspaceHash("Fixture"));
        QVERIFY(text && *text);
        const WorkspaceListing server = WorkspaceListings::decompressJson(**text);
        // Files carry the time the client sent, so both sides agree to the millisecond; folders
        // get the server's own times and are compared by existence.
        QCOMPARE(filesOf(server), filesOf(*local));
        QCOMPARE(foldersOf(server), foldersOf(*local));
    }
};

QTEST_GUILESS_MAIN(ListingFormsTest)
#include "ListingFormsTest.moc"
