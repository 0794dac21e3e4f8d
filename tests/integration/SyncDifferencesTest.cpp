#include "SyncTestEnvironment.h"

#include "platform/Paths.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/SyncRecord.h"
#include "utils/TimeFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <zlib.h>

#include <algorithm>

using namespace quillbay;
using namespace quillbay::test;

namespace {

FileSyncService &client()
{
    return FileSyncService::instance();
}

// The times the sides are given, so that every change shows in the listings whatever the clock.
const QDateTime AgreedTime(QDate(2024, 1, 10), QTime(8, 0));
const QDateTime LocalEditTime(QDate(2024, 3, 1), QTime(12, 0, 0, 125));
const QString ServerEditTime = QStringLiteral("2024-04-01T12:00:00.250");

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QString listingTimeOf(const QString &path)
{
    return TimeFormat::listingTime(QFileInfo(path).lastModified());
}

/** A tree as sorted "path=content" lines ("docs/" for folders), without ".config", and with the
 *  time in conflict copies' names written as "*". */
QStringList linesOf(const QString &folder)
{
    static const QRegularExpression conflictTime(QStringLiteral(R"(\(conflict \d{4}-\d\d-\d\d \d{6}\))"));
    QStringList lines;
    if (!QFileInfo(folder).isDir()) {
        return lines;
    }
    const QMap<QString, QByteArray> tree = treeBelow(folder);
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.key() == QLatin1String(".config") || it.key().startsWith(QLatin1String(".config/"))) {
            continue;
        }
        QString path = it.key();
        path.replace(conflictTime, QStringLiteral("(conflict *)"));
        lines << (it.value() == "<folder>" ? path + QLatin1Char('/')
                                           : path + QLatin1Char('=') + QString::fromUtf8(it.value()));
    }
    lines.sort();
    return lines;
}

QByteArray gzip(const QByteArray &data)
{
    z_stream stream {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

/** A server listing text as the by-name endpoint sends it. */
QString serverTextOf(const QJsonArray &entries)
{
    return QString::fromLatin1(gzip(QJsonDocument(entries).toJson(QJsonDocument::Compact)).toBase64());
}

} // namespace

/** The difference synchronisation against the real server. */
class SyncDifferencesTest : public QObject
{
    Q_OBJECT

private:
    SyncTestEnvironment m_env;
    QTemporaryDir m_dataHome;
    int m_workspaces = 0;

    QString trashFolder() const { return m_dataHome.filePath(QStringLiteral("Trash/files")); }
    QStringList trashed() const
    {
        QStringList names = QDir(trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort();
        return names;
    }

    QString repo() const { return QStringLiteral("/api/") + m_env.repositoryId(); }

    bool compare(const QString &workspace)
    {
        const std::optional<bool> equal = m_env.await(client().compareWorkspaceHashes(workspace));
        return equal.has_value();
    }

    /** A synced workspace whose entries ("path=content", "folder/") are on both sides and in the
     *  record, as mirroring leaves them: made here with the agreed time, then uploaded. */
    QString agreedWorkspace(const QString &name, const QStringList &entries)
    {
        const QString folder = m_env.makeSyncedWorkspace(name);
        for (const QString &entry : entries) {
            const QString path = Paths::join(folder, entry.section(QLatin1Char('='), 0, 0));
            if (entry.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(path);
                if (!m_env.await(client().createDirectory(path.chopped(1), name))) {
                    qWarning("createDirectory: %s", qPrintable(m_env.lastFailure()));
                }
                continue;
            }
            writeTestFile(path, entry.section(QLatin1Char('='), 1).toUtf8());
            setModified(path, AgreedTime);
            if (!m_env.await(client().uploadFile(path, name))) {
                qWarning("uploadFile: %s", qPrintable(m_env.lastFailure()));
            }
        }
        return folder;
    }

    void applyLocal(const QString &folder, const QStringList &changes)
    {
        for (const QString &change : changes) {
            if (change.startsWith(QLatin1Char('-'))) {
                const QString path = Paths::join(folder, change.mid(1));
                QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
                continue;
            }
            const QString path = Paths::join(folder, change.section(QLatin1Char('='), 0, 0));
            writeTestFile(path, change.section(QLatin1Char('='), 1).toUtf8());
            setModified(path, LocalEditTime);
        }
    }

    void applyServer(const QString &workspace, const QStringList &changes)
    {
        for (const QString &change : changes) {
            if (change.startsWith(QLatin1Char('-'))) {
                const QString serverPath = workspace + QLatin1Char('/') + change.mid(1);
                const bool folder = QFileInfo(m_env.serverPath(serverPath)).isDir();
                const QString query = QStringLiteral("%1/%2?path=%3&device=windows")
                                          .arg(repo(), folder ? QStringLiteral("directories") : QStringLiteral("files"),
                                              ServerHarness::encoded(serverPath));
                QCOMPARE(m_env.server().authorized(m_env.session(), "DELETE", query).status, 200);
                continue;
            }
            const QString serverPath = workspace + QLatin1Char('/') + change.section(QLatin1Char('='), 0, 0);
            QCOMPARE(
                m_env.server()
                    .upload(m_env.session(), serverPath, change.section(QLatin1Char('='), 1).toUtf8(), ServerEditTime)
                    .status,
                200);
        }
    }

    QString nextWorkspaceName() { return QStringLiteral("Sync%1").arg(++m_workspaces); }

private Q_SLOTS:
    void initTestCase()
    {
        // Trashed entries land in this folder's Trash, on the same disk as the documents folder.
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        QVERIFY(m_env.start());
        QVERIFY(m_env.login());
    }

    void init() { QDir(m_dataHome.filePath(QStringLiteral("Trash"))).removeRecursively(); }

    void decisionTable_data()
    {
        QTest::addColumn<QStringList>("agreed");
        QTest::addColumn<QStringList>("localChanges");
        QTest::addColumn<QStringList>("serverChanges");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("expectedTrash");

        const QStringList none;
        QTest::newRow("nothing changed") << QStringList { "a.md=one" } << none << none << QStringList { "a.md=one" }
                                         << none;
        QTest::newRow("new on the server is downloaded")
            << QStringList { "a.md=one" } << none << QStringList { "docs/b.md=two" }
            << QStringList { "a.md=one", "docs/", "docs/b.md=two" } << none;
        QTest::newRow("new here is uploaded") << QStringList { "a.md=one" } << QStringList { "docs/new.md=new" } << none
                                              << QStringList { "a.md=one", "docs/", "docs/new.md=new" } << none;
        QTest::newRow("deleted on the server goes to the trash")
            << QStringList { "a.md=one", "b.md=two" } << none << QStringList { "-b.md" } << QStringList { "a.md=one" }
            << QStringList { "b.md" };
        QTest::newRow("a folder deleted on the server goes to the trash whole")
            << QStringList { "keep.md=k", "docs/", "docs/x.md=x", "docs/y.md=y" } << none << QStringList { "-docs" }
            << QStringList { "keep.md=k" } << QStringList { "docs" };
        QTest::newRow("a folder deleted on the server keeps a note new here")
            << QStringList { "keep.md=k", "docs/", "docs/x.md=x" } << QStringList { "docs/new.md=new" }
            << QStringList { "-docs" } << QStringList { "docs/", "docs/new.md=new", "keep.md=k" }
            << QStringList { "x.md" };
        QTest::newRow("changed here, deleted on the server, is uploaded again")
            << QStringList { "a.md=one", "keep.md=k" } << QStringList { "a.md=mine" } << QStringList { "-a.md" }
            << QStringList { "a.md=mine", "keep.md=k" } << none;
        QTest::newRow("deleted here while nothing told the server comes back")
            << QStringList { "a.md=one", "keep.md=k" } << QStringList { "-a.md" } << none
            << QStringList { "a.md=one", "keep.md=k" } << none;
        QTest::newRow("changed here is uploaded")
            << QStringList { "a.md=one" } << QStringList { "a.md=mine" } << none << QStringList { "a.md=mine" } << none;
        QTest::newRow("changed on the server is downloaded")
            << QStringList { "a.md=one" } << none << QStringList { "a.md=theirs" } << QStringList { "a.md=theirs" }
            << none;
        QTest::newRow("changed on both sides leaves a conflict copy")
            << QStringList { "a.md=one" } << QStringList { "a.md=mine" } << QStringList { "a.md=theirs" }
            << QStringList { "a (conflict *).md=mine", "a.md=theirs" } << none;
        QTest::newRow("the same change on both sides makes no copy")
            << QStringList { "a.md=one" } << QStringList { "a.md=same" } << QStringList { "a.md=same" }
            << QStringList { "a.md=same" } << none;
        QTest::newRow("new on both sides with different bytes")
            << QStringList { "keep.md=k" } << QStringList { "x.tar.gz=mine" } << QStringList { "x.tar.gz=theirs" }
            << QStringList { "keep.md=k", "x.tar (conflict *).gz=mine", "x.tar.gz=theirs" } << none;
    }

    void decisionTable()
    {
        QFETCH(QStringList, agreed);
        QFETCH(QStringList, localChanges);
        QFETCH(QStringList, serverChanges);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, expectedTrash);

        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, agreed);
        QVERIFY(compare(name));
        QCOMPARE(linesOf(m_env.serverPath(name)), linesOf(folder));
        applyLocal(folder, localChanges);
        applyServer(name, serverChanges);

        QVERIFY(compare(name));
        QCOMPARE(linesOf(folder), expected);
        QCOMPARE(linesOf(m_env.serverPath(name)), expected);
        QCOMPARE(trashed(), expectedTrash);

        // Every side now agrees with the record: another run finds nothing to do.
        ConsoleCapture console;
        QVERIFY(compare(name));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Uploaded file via HTTP")), QStringList());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Downloaded file via HTTP")), QStringList());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Deleted directory from server")), QStringList());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Both sides changed")), QStringList());
        QCOMPARE(linesOf(folder), expected);
    }

    void aSecondSynchronisationTransfersNothing()
    {
        const QString name = nextWorkspaceName();
        const QString folder = m_env.makeSyncedWorkspace(name);
        applyServer(name, { QStringLiteral("from server.md=s"), QStringLiteral("deep/er/b.md=b") });
        makeTree(folder, { QStringLiteral("here.md"), QStringLiteral("empty/"), QStringLiteral("docs/c.md") });
        QSignalSpy started(&client(), &FileSyncService::syncStarted);
        QSignalSpy finished(&client(), &FileSyncService::syncFinished);

        {
            ConsoleCapture console;
            QVERIFY(compare(name));
            QVERIFY(console.lines().contains(QStringLiteral("Starting detailed sync for workspace: ") + name));
            QVERIFY(console.lines().contains(QStringLiteral("Sync completed for workspace: ") + name));
            QVERIFY(console.lines().contains(QStringLiteral("Downloaded: 4 items")));
            QVERIFY(console.lines().contains(QStringLiteral("Resolved conflicts: 0 items")));
            QCOMPARE(console.linesStartingWith(QStringLiteral("Uploaded file via HTTP")).size(), 2);
        }
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(started.first().first().toString(), name);
        // A download takes the server's time, so the listings agree afterwards.
        const auto listing = m_env.server().listing(m_env.session(), name);
        QVERIFY(listing);
        for (const QJsonValue &value : *listing) {
            const QJsonObject entry = value.toObject();
            if (entry.value(QStringLiteral("type")).toString() == QLatin1String("file")) {
                QCOMPARE(listingTimeOf(Paths::join(folder, entry.value(QStringLiteral("path")).toString())),
                    entry.value(QStringLiteral("modified")).toString());
            }
        }
        QVERIFY(QFile::exists(folder + QStringLiteral("/.config/.workspace")));
        const QStringList serverBefore = linesOf(m_env.serverPath(name));
        const QByteArray serverLogBefore = m_env.server().serverLog();

        ConsoleCapture console;
        QVERIFY(compare(name));
        QVERIFY(console.lines().contains(QStringLiteral("Downloaded: 0 items")));
        QVERIFY(console.lines().contains(QStringLiteral("Resolved conflicts: 0 items")));
        QVERIFY(console.lines().contains(QStringLiteral("Uploaded: 0 items")));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Uploaded file via HTTP")), QStringList());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Created directory")), QStringList());
        QCOMPARE(linesOf(m_env.serverPath(name)), serverBefore);
        QCOMPARE(linesOf(folder), serverBefore);
    }

    void aLargeServerFileComesOverTheTransferChannel()
    {
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one") });
        QVERIFY(compare(name));
        QByteArray large(9961473, 'L');
        large[4242] = 'x';
        QCOMPARE(m_env.server().upload(m_env.session(), name + QStringLiteral("/big.bin"), large, ServerEditTime).status,
            200);
        {
            ConsoleCapture console;
            QVERIFY(compare(name));
            QVERIFY2(console.lines().contains(QStringLiteral("File big.bin is 9.50 MB, using WebSocket for download")),
                qPrintable(console.lines().join('\n')));
            QCOMPARE(console.linesStartingWith(QStringLiteral("WebSocket download failed")), QStringList());
        }
        QCOMPARE(readTestFile(Paths::join(folder, QStringLiteral("big.bin"))), large);
        // It took the server's time, so the next run finds nothing to fetch.
        ConsoleCapture console;
        QVERIFY(compare(name));
        QVERIFY(console.lines().contains(QStringLiteral("Downloaded: 0 items")));
        QVERIFY(console.lines().contains(QStringLiteral("Resolved conflicts: 0 items")));
    }

    void aNoteMadeWhileTheServerWasDownReachesIt()
    {
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one"), QStringLiteral("b.md=two") });
        QVERIFY(compare(name));

        m_env.server().stop();
        const QString note = Paths::join(folder, QStringLiteral("offline.md"));
        writeTestFile(note, "written offline");
        // Mirroring tried and got no confirmation: nothing about the note is recorded.
        QVERIFY(!m_env.await(client().uploadFile(note, name)));
        QVERIFY(!SyncRecord::load(folder, name).find(QStringLiteral("offline.md")));
        QVERIFY(m_env.server().start());
        QVERIFY(m_env.login());

        QVERIFY(compare(name));
        QCOMPARE(readTestFile(note), QByteArray("written offline"));
        QCOMPARE(readTestFile(m_env.serverPath(name + QStringLiteral("/offline.md"))), QByteArray("written offline"));
        QVERIFY(SyncRecord::load(folder, name).find(QStringLiteral("offline.md")));
        QCOMPARE(trashed(), QStringList());
    }

    void aFileTheTrashCannotTakeStaysInPlace()
    {
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one"), QStringLiteral("b.md=two") });
        QVERIFY(compare(name));
        applyServer(name, { QStringLiteral("-b.md") });

        // A data folder below a plain file: no trash can be made there.
        const QString blocker = m_dataHome.filePath(QStringLiteral("not a folder"));
        writeTestFile(blocker, "x");
        qputenv("XDG_DATA_HOME", (blocker + QStringLiteral("/data")).toLocal8Bit());
        {
            ConsoleCapture console;
            const bool ran = compare(name);
            qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
            QVERIFY(ran);
            QVERIFY2(
                QFile::exists(Paths::join(folder, QStringLiteral("b.md"))), qPrintable(console.lines().join('\n')));
            QCOMPARE(readTestFile(Paths::join(folder, QStringLiteral("b.md"))), QByteArray("two"));
            const QStringList failures = console.linesStartingWith(QStringLiteral("Error deleting b.md from server: "));
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures.first().endsWith(QStringLiteral("so it stays in place")), qPrintable(failures.first()));
            QVERIFY(console.lines().contains(QStringLiteral("Moved to the trash: 0 items")));
        }

        // The record still vouches for it, so the next run with a trash finishes the job.
        QVERIFY(compare(name));
        QVERIFY(!QFile::exists(Paths::join(folder, QStringLiteral("b.md"))));
        QCOMPARE(trashed(), QStringList { QStringLiteral("b.md") });
    }

    void aDataFolderNotMadeYetGetsItsTrash()
    {
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one"), QStringLiteral("b.md=two") });
        QVERIFY(compare(name));
        applyServer(name, { QStringLiteral("-b.md") });

        // A fresh account has no data folder yet; the trash inside it must still take the file.
        const QString fresh = m_dataHome.filePath(QStringLiteral("fresh/share"));
        qputenv("XDG_DATA_HOME", fresh.toLocal8Bit());
        ConsoleCapture console;
        const bool ran = compare(name);
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        QVERIFY(ran);
        QVERIFY2(!QFile::exists(Paths::join(folder, QStringLiteral("b.md"))), qPrintable(console.lines().join('\n')));
        QVERIFY(QFile::exists(fresh + QStringLiteral("/Trash/files/b.md")));
        QVERIFY(console.lines().contains(QStringLiteral("Moved to the trash: 1 items")));
        QDir(m_dataHome.filePath(QStringLiteral("fresh"))).removeRecursively();
    }

    void aFileEditedDuringTheSyncKeepsItsBytes_data()
    {
        QTest::addColumn<QStringList>("serverChanges");
        QTest::newRow("changed on the server") << QStringList { "a.md=theirs" };
        QTest::newRow("deleted on the server") << QStringList { "-a.md" };
    }

    void aFileEditedDuringTheSyncKeepsItsBytes()
    {
        QFETCH(QStringList, serverChanges);
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one"), QStringLiteral("keep.md=k") });
        QVERIFY(compare(name));
        applyServer(name, serverChanges);

        // The listing is taken before the edit lands, as when the user types while a sync runs.
        const std::optional<QString> localHash = m_env.await(client().generateWorkspaceHash(name));
        const std::optional<std::optional<QString>> serverText = m_env.await(client().getServerWorkspaceHash(name));
        QVERIFY(localHash && serverText && *serverText);
        const QString note = Paths::join(folder, QStringLiteral("a.md"));
        writeTestFile(note, "typed meanwhile");
        setModified(note, LocalEditTime);

        QVERIFY(m_env.await(client()._syncWorkspaceDifferences(name, *localHash, **serverText)));
        QCOMPARE(readTestFile(note), QByteArray("typed meanwhile"));
        QCOMPARE(trashed(), QStringList());

        // The next run sees the edit and keeps it on both sides (as a conflict copy where the
        // server changed the file as well).
        QVERIFY(compare(name));
        const QStringList lines = linesOf(folder);
        QCOMPARE(linesOf(m_env.serverPath(name)), lines);
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                     [](const QString &line) { return line.endsWith(QLatin1String("=typed meanwhile")); }),
            qPrintable(lines.join(QLatin1Char(' '))));
    }

    void massDeletionStopsBeforeDeletingAnything_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("deletedOnServer");
        QTest::addColumn<QString>("message");
        QTest::newRow("eleven of twelve") << 12 << 11 << "Sync stopped: it would delete 11 of 12 files";
        QTest::newRow("an emptied workspace") << 3 << 3 << "Sync stopped: it would delete 3 of 3 files";
    }

    void massDeletionStopsBeforeDeletingAnything()
    {
        QFETCH(int, files);
        QFETCH(int, deletedOnServer);
        QFETCH(QString, message);

        const QString name = nextWorkspaceName();
        QStringList entries;
        QStringList deletions;
        for (int i = 0; i < files; ++i) {
            entries << QStringLiteral("n%1.md=%1").arg(i);
            if (i < deletedOnServer) {
                deletions << QStringLiteral("-n%1.md").arg(i);
            }
        }
        const QString folder = agreedWorkspace(name, entries);
        QVERIFY(compare(name));
        applyServer(name, deletions);
        const QStringList before = linesOf(folder);

        MessageCapture messages;
        ConsoleCapture console;
        QVERIFY(compare(name));
        QCOMPARE(linesOf(folder), before);
        QCOMPARE(trashed(), QStringList());
        QCOMPARE(messages.last().text, message);
        QVERIFY(messages.last().isError);
        QCOMPARE(
            console.linesStartingWith(QStringLiteral("Sync of workspace ") + name + QStringLiteral(" stopped")).size(),
            1);
    }

    void aWorkspaceTheServerLostIsNotEmptiedHere()
    {
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one") });
        QVERIFY(compare(name));
        QCOMPARE(m_env.server()
                     .authorized(m_env.session(), "DELETE",
                         repo() + QStringLiteral("/directories?path=%1&device=windows").arg(name))
                     .status,
            200);

        ConsoleCapture console;
        QVERIFY(compare(name));
        QVERIFY(console.lines().contains(QStringLiteral("Server hash not available for workspace ") + name));
        QCOMPARE(linesOf(folder), QStringList { QStringLiteral("a.md=one") });
        QCOMPARE(trashed(), QStringList());
    }

    void aComparisonThatFailsSaysSoAndEnds()
    {
        QSignalSpy finished(&client(), &FileSyncService::syncFinished);
        ConsoleCapture console;
        const std::optional<bool> equal = m_env.await(client().compareWorkspaceHashes(QStringLiteral("Nowhere")));
        QCOMPARE(equal, std::optional<bool>(false));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Error comparing workspace hashes for Nowhere: ")).size(), 1);
        QCOMPARE(finished.size(), 1);

        // A listing that is not in the server's form ends the synchronisation with its own line.
        const QString name = nextWorkspaceName();
        m_env.makeSyncedWorkspace(name, { QStringLiteral("a.md") });
        const std::optional<QString> localHash = m_env.await(client().generateWorkspaceHash(name));
        QVERIFY(localHash);
        QVERIFY(m_env.await(client()._syncWorkspaceDifferences(name, *localHash, QStringLiteral("not a listing"))));
        QCOMPARE(
            console.linesStartingWith(QStringLiteral("Error syncing workspace differences for ") + name).size(), 1);
        QVERIFY(QFile::exists(m_env.localPath(name, QStringLiteral("a.md"))));
    }

    void serverPathsThatLeaveTheWorkspaceAreRefused()
    {
        const QString name = nextWorkspaceName();
        const QString folder = m_env.makeSyncedWorkspace(name, { QStringLiteral("a.md") });
        const QString outsideName = QStringLiteral("escaped-%1").arg(name);
        const QString absolute = m_dataHome.filePath(outsideName);
        QJsonArray entries;
        for (const QString &path : { QStringLiteral("../") + outsideName, absolute,
                 QStringLiteral("..\\") + outsideName, QStringLiteral("a\\b"), QStringLiteral("docs//x.md") }) {
            entries.append(QJsonObject { { QStringLiteral("path"), path },
                { QStringLiteral("type"), QStringLiteral("file") }, { QStringLiteral("modified"), ServerEditTime } });
        }
        // A local "a.md" the server does not list, and no record: it is kept and uploaded.
        const std::optional<QString> localHash = m_env.await(client().generateWorkspaceHash(name));
        QVERIFY(localHash);

        ConsoleCapture console;
        QVERIFY(m_env.await(client()._syncWorkspaceDifferences(name, *localHash, serverTextOf(entries))));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Refused server path")).size(), 5);
        QVERIFY(!QFile::exists(Paths::join(m_env.workspacesFolder(), outsideName)));
        QVERIFY(!QFile::exists(absolute));
        QCOMPARE(linesOf(folder).size(), 1);
        QVERIFY(QFile::exists(m_env.serverPath(name + QStringLiteral("/a.md"))));
    }

    void aLinkOutOfTheWorkspaceCarriesNoDownload()
    {
        const QString name = nextWorkspaceName();
        const QString folder = agreedWorkspace(name, { QStringLiteral("a.md=one") });
        QTemporaryDir outside;
        QVERIFY(QFile::link(outside.path(), Paths::join(folder, QStringLiteral("link"))));
        applyServer(name, { QStringLiteral("link/evil.md=evil") });

        ConsoleCapture console;
        QVERIFY(compare(name));
        QVERIFY(!QFile::exists(outside.filePath(QStringLiteral("evil.md"))));
        QCOMPARE(console
                     .linesStartingWith(
                         QStringLiteral("Error downloading item link/evil.md: Exception: Refused server path"))
                     .size(),
            1);
    }
};

QTEST_GUILESS_MAIN(SyncDifferencesTest)
#include "SyncDifferencesTest.moc"
