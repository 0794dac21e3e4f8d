#include "views/workspacePanel/SyncBadge.h"
#include "FileTreeFixture.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceListing.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "views/workspacePanel/SyncStatus.h"
#include "views/workspacePanel/WorkspaceHeader.h"
#include "views/workspacePanel/WorkspacePanel.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** Writes the workspace's hash file as a sync writes it, with the given time. */
void writeHashFile(const QString &workspace, const QDateTime &generatedAt)
{
    writeTestFile(Paths::join(workspace, ".config/.workspace"),
        WorkspaceListings::encodeHashFile(QStringLiteral("W10="), Paths::lastSegment(workspace), generatedAt, 0));
}

/** How far each channel of two colours lies apart, at most. */
int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
}

QColor blend(const QColor &over, qreal opacity, const QColor &under)
{
    const auto mix = [opacity](int top, int bottom) { return qRound(top * opacity + bottom * (1 - opacity)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

} // namespace

/** The sync badge in the workspace header: what it says, in which colour, and its tap. */
class SyncBadgeTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;
    ConsoleCapture m_console;

    QString workspaces() const { return m_documents.workspacesFolder(); }

    QString syncedWorkspace(const QString &name)
    {
        const QString folder = makeWorkspace(workspaces(), name, { "note.md" });
        AppConfigService::instance().addSyncedWorkspace(name);
        return folder;
    }

private Q_SLOTS:
    void initTestCase() { QCoro::waitFor(FileManager::instance().initialize()); }
    void init() { m_console.clear(); }

    void theBadgeSaysHowLongAgoTheLastSyncWas_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("59 seconds") << qint64(59) << "Just synced" << SyncStatus::green;
        QTest::newRow("4 minutes") << qint64(4 * 60) << "4m ago" << SyncStatus::green;
        QTest::newRow("5 minutes") << qint64(5 * 60) << "5m ago" << SyncStatus::lightGreen;
        QTest::newRow("30 minutes") << qint64(30 * 60) << "30m ago" << SyncStatus::lightGreen;
        QTest::newRow("61 minutes") << qint64(61 * 60) << "1h ago" << SyncStatus::orange;
        QTest::newRow("6 hours") << qint64(6 * 3600) << "6h ago" << SyncStatus::deepOrange;
        QTest::newRow("23 hours 59 minutes") << qint64(23 * 3600 + 59 * 60) << "23h ago" << SyncStatus::deepOrange;
        QTest::newRow("24 hours") << qint64(24 * 3600) << "1d ago" << SyncStatus::red;
        QTest::newRow("3 days") << qint64(3 * 86400 + 7200) << "3d ago" << SyncStatus::red;
    }

    void theBadgeSaysHowLongAgoTheLastSyncWas()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        QFETCH(QRgb, color);
        const QString folder = syncedWorkspace(QStringLiteral("Fresh"));
        writeHashFile(folder, QDateTime::currentDateTime().addSecs(-secondsAgo));
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(folder);

        SyncBadge *badge = ui.panel->header()->syncBadge();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), text);
        QCOMPARE(badge->color(), QColor::fromRgba(color));
        QVERIFY(!badge->isShowingProgress());

        // As drawn: a 1-pixel border in the colour around a fill of the colour at 20 % over the
        // panel.
        const QImage shot = ui.panel->grab().toImage();
        const QRect box = badge->geometry().translated(badge->parentWidget()->mapTo(ui.panel, QPoint(0, 0)));
        QVERIFY2(channelDistance(shot.pixelColor(box.center().x(), box.top()), QColor::fromRgba(color)) <= 3,
            "the border is drawn in the status colour");
        const QColor fill = shot.pixelColor(box.left() + 3, box.center().y());
        const QColor expected = blend(QColor::fromRgba(color), 0.2, customColors().containerColor);
        QVERIFY2(channelDistance(fill, expected) <= 3,
            qPrintable(QStringLiteral("fill %1, expected %2").arg(fill.name(), expected.name())));
    }

    void aWorkspaceThatIsNotSyncedShowsNoBadge()
    {
        const QString folder = makeWorkspace(workspaces(), QStringLiteral("Local only"), { "note.md" });
        writeHashFile(folder, QDateTime::currentDateTime());
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(folder);
        QVERIFY(!ui.panel->header()->isSynced());
        QVERIFY(!ui.panel->header()->syncBadge()->isVisible());
        QCOMPARE(ui.panel->header()->_getSyncStatusText(), QStringLiteral("Not synced"));
        QCOMPARE(ui.panel->header()->_getSyncStatusColor(), QColor::fromRgba(SyncStatus::grey));

        // Synced from elsewhere (the account page): the next redraw of the panel shows the badge.
        AppConfigService::instance().addSyncedWorkspace(QStringLiteral("Local only"));
        ui.panel->reloadWorkSpace();
        QVERIFY(ui.panel->header()->syncBadge()->isVisible());
        QCOMPARE(ui.panel->header()->syncBadge()->text(), QStringLiteral("Just synced"));
    }

    void anUnknownSyncTimeIsGreyAndSaysSo_data()
    {
        QTest::addColumn<QByteArray>("hashFile"); // empty: none
        QTest::addColumn<QString>("logged");
        QTest::newRow("no hash file yet") << QByteArray() << "";
        // The older form held only the hash text; its time reads "unknown".
        QTest::newRow("older hash file") << QByteArray("W10=\n")
                                         << "Error getting sync status: Exception: Invalid date format: unknown";
    }

    void anUnknownSyncTimeIsGreyAndSaysSo()
    {
        QFETCH(QByteArray, hashFile);
        QFETCH(QString, logged);
        const QString folder = syncedWorkspace(QStringLiteral("Old form"));
        if (!hashFile.isEmpty()) {
            writeTestFile(Paths::join(folder, ".config/.workspace"), hashFile);
        }
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(folder);
        SyncBadge *badge = ui.panel->header()->syncBadge();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("Sync status unknown"));
        QCOMPARE(badge->color(), QColor::fromRgba(SyncStatus::grey));
        const QStringList lines = m_console.linesStartingWith(QStringLiteral("Error getting sync status: "));
        if (logged.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        } else {
            QVERIFY(!lines.isEmpty());
            QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()), QSet<QString> { logged });
        }
    }

    void anotherWorkspaceDoesNotShowThePreviousOnesTime()
    {
        const QString first = syncedWorkspace(QStringLiteral("First"));
        writeHashFile(first, QDateTime::currentDateTime().addSecs(-4 * 60));
        const QString second = syncedWorkspace(QStringLiteral("Second"));
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(first);
        QCOMPARE(ui.panel->header()->syncBadge()->text(), QStringLiteral("4m ago"));
        // The second workspace was never synced here: its time is not known.
        ui.panel->loadWorkSpaceFolders(second);
        QCOMPARE(ui.panel->header()->syncBadge()->text(), QStringLiteral("Sync status unknown"));
        QCOMPARE(ui.panel->header()->syncBadge()->color(), QColor::fromRgba(SyncStatus::grey));
    }

    void theBadgeFollowsASyncThatFinished()
    {
        const QString folder = syncedWorkspace(QStringLiteral("Followed"));
        writeHashFile(folder, QDateTime::currentDateTime().addSecs(-2 * 3600));
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(folder);
        QCOMPARE(ui.panel->header()->syncBadge()->text(), QStringLiteral("2h ago"));

        // A sync of another workspace leaves it alone; one of this workspace refreshes it.
        writeHashFile(folder, QDateTime::currentDateTime());
        Q_EMIT FileSyncService::instance().syncFinished(QStringLiteral("Fresh"));
        QCOMPARE(ui.panel->header()->syncBadge()->text(), QStringLiteral("2h ago"));
        Q_EMIT FileSyncService::instance().syncFinished(QStringLiteral("Followed"));
        QCOMPARE(ui.panel->header()->syncBadge()->text(), QStringLiteral("Just synced"));
        QCOMPARE(ui.panel->header()->syncBadge()->color(), QColor::fromRgba(SyncStatus::green));
    }

    void tappingTwiceStartsOneSync()
    {
        const QString folder = syncedWorkspace(QStringLiteral("Tapped"));
        writeHashFile(folder, QDateTime::currentDateTime().addSecs(-3600));
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(folder);
        WorkspaceHeader *header = ui.panel->header();
        SyncBadge *badge = header->syncBadge();
        const QString started = QStringLiteral("Server hash not available for workspace Tapped");
        {
            // The comparison lists the workspace on the pool first: held, the first sync is still
            // running when the second tap comes. (The taps go through the button's click: a
            // mouse press paints at once, and painting needs the pool too.)
            HeldPool pool;
            badge->click();
            QVERIFY(header->isSyncRunning());
            QVERIFY(badge->isShowingProgress());
            badge->click();
            QVERIFY(header->isSyncRunning());
        }
        QTRY_VERIFY(!header->isSyncRunning());
        QVERIFY(!badge->isShowingProgress());
        // Logged out, each comparison ends without the server's listing and says so once.
        QCOMPARE(m_console.lines().count(started), 1);

        // Once it is over, a tap starts the next one.
        QTest::mouseClick(badge, Qt::LeftButton);
        QTRY_VERIFY(!header->isSyncRunning());
        QCOMPARE(m_console.lines().count(started), 2);
    }
};

QTEST_MAIN(SyncBadgeTest)
#include "SyncBadgeTest.moc"
