#include "services/WorkspaceStats.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

/** Sizes and last-change times of workspace folders, and the list the settings table shows. */
class WorkspaceStatsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &relative) const { return Paths::join(m_dir.path(), relative); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDir(m_dir.path()).removeRecursively());
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    void sumsEveryFileAndTakesTheNewest()
    {
        const QDateTime older(QDate(2024, 5, 1), QTime(9, 30));
        const QDateTime newest(QDate(2025, 2, 3), QTime(23, 59, 58));
        writeTestFile(path("ws/top.md"), QByteArray(1000, 'a'));
        writeTestFile(path("ws/.hidden"), "12345");
        writeTestFile(path("ws/deep/er/still/note.txt"), QByteArray(24, 'b'));
        writeTestFile(path("ws/.config/workspace_image.png"), QByteArray(7, 'c'));
        setModified(path("ws/top.md"), older);
        setModified(path("ws/.hidden"), older);
        setModified(path("ws/deep/er/still/note.txt"), newest);
        setModified(path("ws/.config/workspace_image.png"), older);

        const WorkspaceMeasures measures = WorkspaceStats::measureBlocking(path("ws"));
        QCOMPARE(measures.size, 1000 + 5 + 24 + 7);
        QCOMPARE(measures.lastModified, newest);
    }

    void aFolderWithoutFilesChangedAtTheEpoch()
    {
        QVERIFY(QDir().mkpath(path("empty/only/folders")));
        const WorkspaceMeasures measures = WorkspaceStats::measureBlocking(path("empty"));
        QCOMPARE(measures.size, 0);
        QCOMPARE(measures.lastModified, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(measures.lastModified.timeSpec(), Qt::LocalTime);
    }

    void followsLinks()
    {
        writeTestFile(path("elsewhere/big.bin"), QByteArray(300, 'x'));
        writeTestFile(path("single.txt"), QByteArray(20, 'y'));
        const QDateTime linkedTime(QDate(2025, 8, 8), QTime(8, 8));
        setModified(path("elsewhere/big.bin"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        setModified(path("single.txt"), linkedTime);
        QVERIFY(QDir().mkpath(path("ws")));
        QVERIFY(QFile::link(path("elsewhere"), path("ws/linked folder")));
        QVERIFY(QFile::link(path("single.txt"), path("ws/linked file")));
        const WorkspaceMeasures measures = WorkspaceStats::measureBlocking(path("ws"));
        QCOMPARE(measures.size, 320);
        QCOMPARE(measures.lastModified, linkedTime);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("locked");
        QTest::newRow("missing") << "gone" << false;
        QTest::newRow("a file") << "plain.txt" << false;
        QTest::newRow("not absolute") << QString() << false;
        QTest::newRow("a folder below cannot be listed") << "ws" << true;
    }
    void failures()
    {
        QFETCH(QString, folder);
        QFETCH(bool, locked);
        if (locked) {
            QUILLBAY_SKIP_IF_ROOT();
        }
        writeTestFile(path("plain.txt"), "x");
        writeTestFile(path("ws/locked/inside.txt"), "x");
        const QString target = folder.isEmpty() ? QStringLiteral("relative/ws") : path(folder);
        if (locked) {
            QVERIFY(QFile::setPermissions(path("ws/locked"), QFileDevice::Permissions()));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, WorkspaceStats::measureBlocking(target));

        ConsoleCapture console;
        const std::optional<WorkspaceMeasures> measures = QCoro::waitFor(WorkspaceStats::measure(target));
        if (locked) {
            QVERIFY(QFile::setPermissions(path("ws/locked"), ownerAll));
        }
        QVERIFY(!measures);
        QCOMPARE(console.linesStartingWith("Error measuring workspace " + target + ": Exception: ").size(), 1);
    }

    void measuresOffTheUiThread()
    {
        writeTestFile(path("ws/a.txt"), QByteArray(10, 'a'));
        const std::optional<WorkspaceMeasures> measures = QCoro::waitFor(WorkspaceStats::measure(path("ws")));
        QVERIFY(measures);
        QCOMPARE(measures->size, 10);
    }

    void tableFolders_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("local then imported") << QStringList { "/w/b", "/w/a" } << QStringList { "/x/z", "/x/y" }
                                             << QStringList { "/w/b", "/w/a", "/x/z", "/x/y" };
        QTest::newRow("an imported local folder once") << QStringList { "/w/a",
            "/w/b" } << QStringList { "/x/y", "/w/b" } << QStringList { "/w/a", "/w/b", "/x/y" };
        QTest::newRow("exact texts only")
            << QStringList { "/w/a" } << QStringList { "/w/A", "/w/a/" } << QStringList { "/w/a", "/w/A", "/w/a/" };
        QTest::newRow("an imported path twice")
            << QStringList {} << QStringList { "/x/y", "/x/y" } << QStringList { "/x/y" };
    }
    void tableFolders()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, imported);
        QFETCH(QStringList, expected);
        QCOMPARE(WorkspaceStats::tableFolders(local, imported), expected);
    }
};

QTEST_GUILESS_MAIN(WorkspaceStatsTest)
#include "WorkspaceStatsTest.moc"
