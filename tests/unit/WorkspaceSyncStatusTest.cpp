// The sync state of every workspace, as the account page and quillbay-sync show it.

#include "services/sync/WorkspaceSyncStatus.h"

#include <QtTest>

using namespace quillbay;

class WorkspaceSyncStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAreTheSortedUnionWithTheirStatus()
    {
        const QList<WorkspaceStatusRow> rows = WorkspaceSyncStatus::rows(
            { QStringLiteral("b"), QStringLiteral(".config"), QStringLiteral("Both"), QStringLiteral("b") },
            { QStringLiteral("Both"), QStringLiteral("a"), QStringLiteral("Z") });
        QStringList shown;
        for (const WorkspaceStatusRow &row : rows) {
            shown << QStringLiteral("%1|%2|%3").arg(row.name, row.statusText(), row.locationText());
        }
        // Character-code order: "." before capitals before small letters.
        QCOMPARE(shown,
            (QStringList { QStringLiteral(".config|Local Only|Local"), QStringLiteral("Both|Synced|Local&Server"),
                QStringLiteral("Z|Server Only|Server"), QStringLiteral("a|Server Only|Server"),
                QStringLiteral("b|Local Only|Local") }));
        QVERIFY(rows.first().isConfigFolder());
        QVERIFY(!rows.at(1).isConfigFolder());
        QVERIFY(rows.at(1).isLocal() && rows.at(1).isOnServer());
        QVERIFY(!rows.at(2).isLocal() && rows.at(2).isOnServer());
    }

    void noNamesGiveNoRows() { QVERIFY(WorkspaceSyncStatus::rows({}, {}).isEmpty()); }

    void localNamesTakeImportedFoldersByTheirLastSegment()
    {
        const QStringList names
            = WorkspaceSyncStatus::localWorkspaceNames({ QStringLiteral("Notes"), QStringLiteral("a") },
                { QStringLiteral("/home/me/Projects/Work"), QStringLiteral("/elsewhere/Notes") });
        QCOMPARE(names, (QStringList { QStringLiteral("Notes"), QStringLiteral("Work"), QStringLiteral("a") }));
    }

    void syncedNamesKeepTheLocalOrder()
    {
        QCOMPARE(WorkspaceSyncStatus::syncedNames({ QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b") },
                     { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("x") }),
            (QStringList { QStringLiteral("c"), QStringLiteral("a") }));
    }
};

QTEST_GUILESS_MAIN(WorkspaceSyncStatusTest)
#include "WorkspaceSyncStatusTest.moc"
