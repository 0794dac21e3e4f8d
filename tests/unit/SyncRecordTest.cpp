#include "services/sync/SyncRecord.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quillbay;

namespace {

const QString T1 = QStringLiteral("2024-05-01T09:30:12.345");
const QString T2 = QStringLiteral("2024-05-02T10:00:00.000");

using Kind = ConfirmedChange::Kind;

/** The record as "path=type@modified" lines, in its order. */
QStringList describe(const SyncRecord &record)
{
    QStringList lines;
    for (auto it = record.entries().cbegin(); it != record.entries().cend(); ++it) {
        lines << QStringLiteral("%1=%2@%3").arg(it.key(), it->type, it->modified);
    }
    return lines;
}

SyncRecord startingRecord()
{
    SyncRecord record;
    record.set(QStringLiteral("docs/a.md"), QStringLiteral("file"), T1);
    record.set(QStringLiteral("docs/sub/b.md"), QStringLiteral("file"), T1);
    record.set(QStringLiteral("docs2/c.md"), QStringLiteral("file"), T1);
    return record;
}

} // namespace

Q_DECLARE_METATYPE(ConfirmedChange)

class SyncRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startingRecordHoldsTheFoldersAboveItsFiles()
    {
        QCOMPARE(describe(startingRecord()),
            (QStringList { "docs=directory@", "docs/a.md=file@" + T1, "docs/sub=directory@", "docs/sub/b.md=file@" + T1,
                "docs2=directory@", "docs2/c.md=file@" + T1 }));
    }

    void confirmedChanges_data()
    {
        QTest::addColumn<ConfirmedChange>("change");
        QTest::addColumn<QStringList>("after");

        const QStringList docs2 { "docs2=directory@", "docs2/c.md=file@" + T1 };
        QTest::newRow("uploaded replaces the time") << ConfirmedChange { Kind::Uploaded, "docs/a.md", {}, T2 }
                                                    << QStringList { "docs=directory@", "docs/a.md=file@" + T2,
                                                           "docs/sub=directory@", "docs/sub/b.md=file@" + T1 }
                + docs2;
        QTest::newRow("downloaded into a new folder records the folder")
            << ConfirmedChange { Kind::Downloaded, "new/deep/d.md", {}, T2 }
            << QStringList { "docs=directory@", "docs/a.md=file@" + T1, "docs/sub=directory@",
                   "docs/sub/b.md=file@" + T1 }
                + docs2 + QStringList { "new=directory@", "new/deep=directory@", "new/deep/d.md=file@" + T2 };
        QTest::newRow("folder created") << ConfirmedChange { Kind::FolderCreated, "empty", {}, {} }
                                        << QStringList { "docs=directory@", "docs/a.md=file@" + T1,
                                               "docs/sub=directory@", "docs/sub/b.md=file@" + T1 }
                + docs2 + QStringList { "empty=directory@" };
        QTest::newRow("renamed folder takes what is below, not its namesake with a longer name")
            << ConfirmedChange { Kind::Renamed, "docs", "papers", {} }
            << docs2
                + QStringList { "papers=directory@", "papers/a.md=file@" + T1, "papers/sub=directory@",
                      "papers/sub/b.md=file@" + T1 };
        QTest::newRow("renamed file") << ConfirmedChange { Kind::Renamed, "docs/a.md", "docs/sub/z.md", {} }
                                      << QStringList { "docs=directory@", "docs/sub=directory@",
                                             "docs/sub/b.md=file@" + T1, "docs/sub/z.md=file@" + T1 }
                + docs2;
        QTest::newRow("deleted folder goes with what is below, not its namesake with a longer name")
            << ConfirmedChange { Kind::Deleted, "docs", {}, {} } << docs2;
        QTest::newRow("deleted file") << ConfirmedChange { Kind::Deleted, "docs/sub/b.md", {},
            {} } << QStringList { "docs=directory@", "docs/a.md=file@" + T1, "docs/sub=directory@" } + docs2;
        QTest::newRow("a file uploaded where a folder was replaces the folder's entries")
            << ConfirmedChange { Kind::Uploaded, "docs/sub", {}, T2 }
            << QStringList { "docs=directory@", "docs/a.md=file@" + T1, "docs/sub=file@" + T2 } + docs2;
    }

    void confirmedChanges()
    {
        QFETCH(ConfirmedChange, change);
        QFETCH(QStringList, after);
        SyncRecord record = startingRecord();
        record.apply(change);
        QCOMPARE(describe(record), after);
        QCOMPARE(SyncRecord::fromJson(record.toJson()), record);
    }

    void savedRecordIsReadBack()
    {
        QTemporaryDir workspace;
        SyncRecord record = startingRecord();
        record.set(QStringLiteral("ünïcode \"quoted\".md"), QStringLiteral("file"), T2);
        record.save(workspace.path());
        QVERIFY(QFile::exists(workspace.filePath(QStringLiteral(".config/.sync-record"))));
        QCOMPARE(SyncRecord::load(workspace.path(), QStringLiteral("Notes")), record);

        test::ConsoleCapture console;
        QVERIFY(SyncRecord::load(workspace.filePath(QStringLiteral("missing")), QStringLiteral("Notes")).isEmpty());
        QVERIFY(console.lines().isEmpty());
    }

    void damagedRecordCountsAsNone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"version\":1,\"entries\":[");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("unknown version") << QByteArray("{\"version\":2,\"entries\":[]}");
        QTest::newRow("entries not a list") << QByteArray("{\"version\":1,\"entries\":{}}");
        QTest::newRow("entry without a path")
            << QByteArray("{\"version\":1,\"entries\":[{\"type\":\"file\",\"modified\":\"x\"}]}");
        QTest::newRow("unknown type") << QByteArray(
            "{\"version\":1,\"entries\":[{\"path\":\"a\",\"type\":\"link\",\"modified\":\"\"}]}");
        QTest::newRow("too deep") << QByteArray(100, '[') + QByteArray(100, ']');
    }

    void damagedRecordCountsAsNone()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir workspace;
        test::writeTestFile(workspace.filePath(QStringLiteral(".config/.sync-record")), content);
        test::ConsoleCapture console;
        QVERIFY(SyncRecord::load(workspace.path(), QStringLiteral("Notes")).isEmpty());
        const QStringList lines
            = console.linesStartingWith(QStringLiteral("Sync record of workspace Notes cannot be used"));
        QCOMPARE(lines.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SyncRecordTest)
#include "SyncRecordTest.moc"
