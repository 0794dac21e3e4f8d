#include "services/sync/SyncPlan.h"
#include "services/sync/SyncPaths.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quillbay;

namespace {

const QString T1 = QStringLiteral("2024-05-01T09:30:12.345");
const QString T2 = QStringLiteral("2024-05-02T10:00:00.000");
const QString T3 = QStringLiteral("2024-05-03T11:15:00.500");

/**
 * Entries written short: "a.md@T1" is a file with that time (T1 to T3 above), "docs/" a folder.
 * Listings are sorted by path, as collected listings are.
 */
ListingEntry entryOf(const QString &shortForm)
{
    if (shortForm.endsWith(QLatin1Char('/'))) {
        return ListingEntry { shortForm.chopped(1), QStringLiteral("directory"), T3, std::nullopt };
    }
    const QString path = shortForm.section(QLatin1Char('@'), 0, 0);
    const QString time = shortForm.section(QLatin1Char('@'), 1);
    const QString modified = time == QLatin1String("T1") ? T1 : time == QLatin1String("T2") ? T2 : T3;
    return ListingEntry { path, QStringLiteral("file"), modified, std::nullopt };
}

WorkspaceListing listingOf(const QStringList &shortForms)
{
    WorkspaceListing listing;
    for (const QString &shortForm : shortForms) {
        listing.append(entryOf(shortForm));
    }
    std::sort(listing.begin(), listing.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
    return listing;
}

SyncRecord recordOf(const QStringList &shortForms)
{
    SyncRecord record;
    for (const ListingEntry &entry : listingOf(shortForms)) {
        record.set(entry.path, entry.type, entry.modified);
    }
    return record;
}

/** The plan as one line per step, in the order the synchronisation takes them. */
QStringList describe(const SyncPlan &plan)
{
    QStringList steps;
    for (const auto &entry : plan.deletions) {
        steps << QStringLiteral("trash ") + entry.path;
    }
    for (const auto &entry : plan.downloads) {
        steps << QStringLiteral("download ") + entry.path;
    }
    for (const auto &change : plan.changes) {
        const char *what = change.resolution == SyncPlan::Resolution::Upload ? "newer here "
            : change.resolution == SyncPlan::Resolution::Download            ? "newer there "
                                                                             : "compare ";
        steps << QString::fromLatin1(what) + change.local.path;
    }
    for (const auto &entry : plan.uploads) {
        steps << QStringLiteral("upload ") + entry.path;
    }
    for (const auto &clash : plan.typeClashes) {
        steps << QStringLiteral("clash ") + clash.local.path;
    }
    for (const auto &refusal : plan.refused) {
        steps << QStringLiteral("refuse ") + refusal.path;
    }
    return steps;
}

QStringList agreedPaths(const SyncPlan &plan)
{
    QStringList paths;
    for (const auto &entry : plan.agreed) {
        paths << entry.path;
    }
    return paths;
}

} // namespace

class SyncPlanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decisions_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("agreed");

        const QStringList none;
        QTest::newRow("new on the server")
            << none << QStringList { "b.md@T1" } << none << QStringList { "download b.md" } << none;
        QTest::newRow("deleted here while nothing told the server comes back")
            << none << QStringList { "b.md@T1" } << QStringList { "b.md@T1" } << QStringList { "download b.md" }
            << none;
        QTest::newRow("new here, never on the server")
            << QStringList { "n.md@T1" } << none << none << QStringList { "upload n.md" } << none;
        QTest::newRow("deleted on the server, unchanged here")
            << QStringList { "a.md@T1" } << none << QStringList { "a.md@T1" } << QStringList { "trash a.md" } << none;
        QTest::newRow("deleted on the server, changed here")
            << QStringList { "a.md@T2" } << none << QStringList { "a.md@T1" } << QStringList { "upload a.md" } << none;
        QTest::newRow("an empty folder deleted on the server")
            << QStringList { "a/" } << none << QStringList { "a/" } << QStringList { "trash a" } << none;
        QTest::newRow("same time on both sides")
            << QStringList { "a.md@T1" } << QStringList { "a.md@T1" } << none << none << QStringList { "a.md" };
        QTest::newRow("changed on the server only")
            << QStringList { "a.md@T1" } << QStringList { "a.md@T2" } << QStringList { "a.md@T1" }
            << QStringList { "newer there a.md" } << none;
        QTest::newRow("changed on the server only, even to an older time")
            << QStringList { "a.md@T2" } << QStringList { "a.md@T1" } << QStringList { "a.md@T2" }
            << QStringList { "newer there a.md" } << none;
        QTest::newRow("changed here only") << QStringList { "a.md@T2" } << QStringList { "a.md@T1" }
                                           << QStringList { "a.md@T1" } << QStringList { "newer here a.md" } << none;
        QTest::newRow("changed on both sides") << QStringList { "a.md@T2" } << QStringList { "a.md@T3" }
                                               << QStringList { "a.md@T1" } << QStringList { "compare a.md" } << none;
        QTest::newRow("different times and no record")
            << QStringList { "a.md@T2" } << QStringList { "a.md@T1" } << none << QStringList { "compare a.md" } << none;
        QTest::newRow("folders with different times agree")
            << QStringList { "docs/" } << QStringList { "docs/" } << none << none << QStringList { "docs" };
        QTest::newRow("a folder deleted on the server goes whole")
            << QStringList { "docs/", "docs/a.md@T1", "docs/sub/", "docs/sub/b.md@T2" } << none
            << QStringList { "docs/a.md@T1", "docs/sub/b.md@T2" } << QStringList { "trash docs" } << none;
        QTest::newRow("a folder deleted on the server keeps what is new here")
            << QStringList { "docs/", "docs/new.md@T2", "docs/old.md@T1" } << none
            << QStringList { "docs/", "docs/old.md@T1" }
            << QStringList { "trash docs/old.md", "upload docs", "upload docs/new.md" } << none;
        QTest::newRow("a folder deleted on the server keeps what changed here")
            << QStringList { "docs/", "docs/sub/", "docs/sub/a.md@T2" } << none << QStringList { "docs/sub/a.md@T1" }
            << QStringList { "upload docs", "upload docs/sub", "upload docs/sub/a.md" } << none;
        QTest::newRow("an empty folder new here")
            << QStringList { "empty/" } << none << none << QStringList { "upload empty" } << none;
        QTest::newRow("a file here, a folder on the server")
            << QStringList { "x@T1" } << QStringList { "x/", "x/y.md@T1" } << QStringList { "x@T1" }
            << QStringList { "download x/y.md", "clash x" } << none;
        QTest::newRow("a path recorded as a folder does not vouch for a file")
            << QStringList { "x@T1" } << none << QStringList { "x/" } << QStringList { "upload x" } << none;
        QTest::newRow("every row at once")
            << QStringList { "agreed.md@T1", "both.md@T2", "gone.md@T1", "here.md@T2", "new.md@T1" }
            << QStringList { "agreed.md@T1", "both.md@T3", "here.md@T1", "there.md@T1" }
            << QStringList { "agreed.md@T1", "both.md@T1", "gone.md@T1", "here.md@T1" }
            << QStringList { "trash gone.md", "download there.md", "compare both.md", "newer here here.md",
                   "upload new.md" }
            << QStringList { "agreed.md" };
    }

    void decisions()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, server);
        QFETCH(QStringList, record);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, agreed);

        // A file both sides keep: a server that lists no file at all stops every deletion.
        const QString kept = QStringLiteral("zz kept.md@T1");
        local << kept;
        server << kept;
        record << kept;
        agreed << QStringLiteral("zz kept.md");

        const SyncPlan plan = planSync(listingOf(local), listingOf(server), recordOf(record));
        QCOMPARE(describe(plan), steps);
        QCOMPARE(agreedPaths(plan), agreed);
        QVERIFY(!plan.deletesTooMuch());
    }

    void serverPathsThatLeaveTheWorkspaceAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("parent") << "../x"
                                << "the path leads out of its folder";
        QTest::newRow("parent inside") << "a/../../x"
                                       << "the path leads out of its folder";
        QTest::newRow("absolute") << "/abs"
                                  << "the path is absolute";
        QTest::newRow("drive") << "C:/Windows/x"
                               << "the path is absolute";
        QTest::newRow("backslash") << "a\\b"
                                   << "the path holds a backslash";
        QTest::newRow("backslash parent") << "..\\x"
                                          << "the path holds a backslash";
        QTest::newRow("NUL") << QStringLiteral("a%1b").arg(QChar(u'\0')) << "the path holds a NUL character";
        QTest::newRow("empty") << ""
                               << "the path is empty";
        QTest::newRow("empty part") << "a//b"
                                    << "the path has an empty part";
        QTest::newRow("trailing slash") << "a/"
                                        << "the path has an empty part";
        QTest::newRow("dot") << "a/./b"
                             << "the path has a \".\" part";
        QTest::newRow("plain") << "docs/a b&c#1.md"
                               << "";
        QTest::newRow("dots inside a name") << "a..b/..c"
                                            << "";
    }

    void serverPathsThatLeaveTheWorkspaceAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QCOMPARE(SyncPaths::refusalOf(path), reason);

        // A refused entry is neither downloaded nor counted; the rest of the listing goes on.
        const WorkspaceListing server { ListingEntry { path, QStringLiteral("file"), T1, std::nullopt },
            ListingEntry { QStringLiteral("ok.md"), QStringLiteral("file"), T1, std::nullopt } };
        const SyncPlan plan = planSync({}, server, {});
        if (reason.isEmpty()) {
            QCOMPARE(plan.downloads.size(), 2);
            QVERIFY(plan.refused.isEmpty());
        } else {
            QCOMPARE(
                describe(plan), (QStringList { QStringLiteral("download ok.md"), QStringLiteral("refuse ") + path }));
            QCOMPARE(plan.refused.first().reason, reason);
            QCOMPARE(plan.serverFiles, 1);
        }
    }

    void massDeleteGuard_data()
    {
        QTest::addColumn<int>("keptFiles");
        QTest::addColumn<int>("deletedFiles");
        QTest::addColumn<int>("deletedFolders");
        QTest::addColumn<int>("deletedConfigFiles");
        QTest::addColumn<bool>("stops");

        QTest::newRow("ten of twenty") << 10 << 10 << 0 << 0 << false;
        QTest::newRow("eleven of twenty-one") << 10 << 11 << 0 << 0 << true;
        QTest::newRow("exactly half of twenty-two") << 11 << 11 << 0 << 0 << false;
        QTest::newRow("eleven of thirty") << 19 << 11 << 0 << 0 << false;
        QTest::newRow("all of three: the server lists no file") << 0 << 3 << 0 << 0 << true;
        QTest::newRow("three of four") << 1 << 3 << 0 << 0 << false;
        QTest::newRow("ten files and many folders") << 5 << 10 << 30 << 0 << false;
        QTest::newRow("folders do not lower the share") << 10 << 11 << 20 << 0 << true;
        QTest::newRow("the config folder does not count") << 20 << 5 << 0 << 40 << false;
        QTest::newRow("deleting only config files") << 1 << 0 << 0 << 20 << false;
    }

    void massDeleteGuard()
    {
        QFETCH(int, keptFiles);
        QFETCH(int, deletedFiles);
        QFETCH(int, deletedFolders);
        QFETCH(int, deletedConfigFiles);
        QFETCH(bool, stops);

        QStringList local;
        QStringList server;
        QStringList record;
        for (int i = 0; i < keptFiles; ++i) {
            local << QStringLiteral("kept%1.md@T1").arg(i);
        }
        server = local;
        // Folders that are kept make the folder count of the workspace large without changing the result.
        for (int i = 0; i < 50; ++i) {
            local << QStringLiteral("keptFolder%1/").arg(i);
            server << QStringLiteral("keptFolder%1/").arg(i);
        }
        for (int i = 0; i < deletedFiles; ++i) {
            local << QStringLiteral("gone%1.md@T1").arg(i);
        }
        for (int i = 0; i < deletedFolders; ++i) {
            local << QStringLiteral("goneFolder%1/").arg(i);
        }
        for (int i = 0; i < deletedConfigFiles; ++i) {
            local << QStringLiteral(".config/picture%1.png@T1").arg(i);
        }
        local << QStringLiteral(".config/");
        server << QStringLiteral(".config/");
        record = local;

        const SyncPlan plan = planSync(listingOf(local), listingOf(server), recordOf(record));
        QCOMPARE(plan.filesToDelete, deletedFiles);
        QCOMPARE(plan.localFiles, keptFiles + deletedFiles);
        QCOMPARE(plan.deletions.size(), deletedFiles + deletedFolders + deletedConfigFiles);
        QCOMPARE(plan.deletesTooMuch(), stops);
    }

    void conflictCopyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        QTest::newRow("note") << "notes.md"
                              << "notes (conflict 2024-05-01 093012).md";
        QTest::newRow("last dot") << "x.tar.gz"
                                  << "x.tar (conflict 2024-05-01 093012).gz";
        QTest::newRow("no dot") << "README"
                                << "README (conflict 2024-05-01 093012)";
        QTest::newRow("only a leading dot") << ".bashrc"
                                            << ".bashrc (conflict 2024-05-01 093012)";
        QTest::newRow("spaces") << "my note.ns"
                                << "my note (conflict 2024-05-01 093012).ns";
    }

    void conflictCopyNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, copy);
        const QDateTime time(QDate(2024, 5, 1), QTime(9, 30, 12, 345));
        QCOMPARE(SyncPaths::conflictCopyName(name, time), copy);
    }

    void writesStayInsideTheWorkspaceOnDisk()
    {
        QTemporaryDir root;
        const QString workspace = root.filePath(QStringLiteral("Notes"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(workspace + QStringLiteral("/docs")));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QFile::link(outside, workspace + QStringLiteral("/escape")));
        QVERIFY(QFile::link(workspace + QStringLiteral("/docs"), workspace + QStringLiteral("/inner")));

        QVERIFY(SyncPaths::staysInside(workspace, workspace + QStringLiteral("/a.md")));
        QVERIFY(SyncPaths::staysInside(workspace, workspace + QStringLiteral("/docs/new/deeper/a.md")));
        QVERIFY(SyncPaths::staysInside(workspace, workspace + QStringLiteral("/inner/a.md")));
        // The link itself may be trashed or replaced: that changes nothing outside.
        QVERIFY(SyncPaths::staysInside(workspace, workspace + QStringLiteral("/escape")));
        QVERIFY(!SyncPaths::staysInside(workspace, workspace + QStringLiteral("/escape/a.md")));
        QVERIFY(!SyncPaths::staysInside(workspace, workspace + QStringLiteral("/escape/new/a.md")));
        QVERIFY(!SyncPaths::staysInside(workspace, outside + QStringLiteral("/a.md")));
        QVERIFY(!SyncPaths::staysInside(workspace, workspace));

        // A link to a file outside may be moved, but nothing is written through it.
        QVERIFY(QFile::link(outside + QStringLiteral("/target.md"), workspace + QStringLiteral("/linked.md")));
        test::writeTestFile(outside + QStringLiteral("/target.md"), "outside");
        QVERIFY(SyncPaths::staysInside(workspace, workspace + QStringLiteral("/linked.md")));
        QVERIFY(!SyncPaths::staysInside(workspace, workspace + QStringLiteral("/linked.md"), true));
        QVERIFY(SyncPaths::staysInside(workspace, workspace + QStringLiteral("/docs/plain.md"), true));
    }
};

QTEST_GUILESS_MAIN(SyncPlanTest)
#include "SyncPlanTest.moc"
