#include "ChannelTestSupport.h"
#include "FixedAnswerServer.h"

#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/FileSyncService.h"
#include "utils/TimeFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

using namespace quillbay;
using namespace quillbay::test;

namespace {

constexpr qint64 MiB = 1048576;

FileSyncService &client()
{
    return FileSyncService::instance();
}

/** The names of a ZIP file's entries, in the archive's order, read with the library itself. */
QStringList zipEntryNames(const QString &zipFile)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        return { QStringLiteral("<not a zip: %1>").arg(error) };
    }
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    }
    zip_discard(archive);
    return names;
}

QStringList pathsOf(const WorkspaceListing &listing)
{
    QStringList paths;
    for (const ListingEntry &entry : listing) {
        paths << entry.path;
    }
    return paths;
}

QStringList pathsOf(const QList<LargeFileRecord> &records)
{
    QStringList paths;
    for (const LargeFileRecord &record : records) {
        paths << record.path;
    }
    return paths;
}

/** A listing in the server's form (base64 of gzip), for a server that answers what it likes. */
QByteArray serverForm(const QByteArray &json)
{
    return gzipThenBase64(json);
}

/** The tree without the workspace's own ".config" folder (hash file, sync record). */
QMap<QString, QByteArray> contentBelow(const QString &folder)
{
    QMap<QString, QByteArray> tree = treeBelow(folder);
    tree.removeIf([](const auto &entry) { return entry.key().startsWith(QLatin1String(".config")); });
    return tree;
}

} // namespace

/**
 * Whole workspaces against the real server: the ZIP of at most 9 MiB with the large files sent
 * apart over the channel, the download of a workspace entry by entry, the choice between HTTP and
 * the channel by size, and the fallbacks to HTTP when the channel fails.
 */
class WholeWorkspaceTest : public ChannelTestBase
{
    Q_OBJECT

private:
    // The system's temporary folder for this process, so a ZIP left behind shows.
    QTemporaryDir m_temporary;
    int m_zipWorkspaces = 0;

    QStringList zipFoldersLeft() const
    {
        return QDir(m_temporary.path())
            .entryList({ QStringLiteral("workspace_zip_*") }, QDir::Dirs | QDir::Files | QDir::Hidden);
    }

    /** The account pointed at another server; `restoreServer` points it back. */
    void pointAt(const QString &url)
    {
        AppConfigService::instance().setAccountSettings(
            m_env.email(), m_env.password(), m_env.repositoryId(), url, m_env.token());
    }
    void restoreServer() { pointAt(m_env.serverUrl()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_temporary.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
        QVERIFY(setUpChannel());
    }
    void init() { resetChannel(); }
    void cleanup() { QCOMPARE(zipFoldersLeft(), QStringList()); }

    void theZipTakesFilesInListingOrderWhileTheyFit_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QStringList>("zipped");
        QTest::addColumn<QStringList>("large");
        QTest::newRow("5, 5 and 1 MiB: a later smaller file still goes in") << QList<qint64> { 5 * MiB, 5 * MiB,
            1 * MiB } << QStringList { "f0.bin", "f2.bin" } << QStringList { "f1.bin" };
        QTest::newRow("exactly 9 MiB together")
            << QList<qint64> { 4 * MiB, 5 * MiB } << QStringList { "f0.bin", "f1.bin" } << QStringList();
        QTest::newRow("one byte over 9 MiB")
            << QList<qint64> { 4 * MiB, 5 * MiB + 1 } << QStringList { "f0.bin" } << QStringList { "f1.bin" };
        QTest::newRow("above the channel's threshold, alone")
            << QList<qint64> { 9961473, 10 } << QStringList { "f1.bin" } << QStringList { "f0.bin" };
        QTest::newRow("only large files: an empty zip")
            << QList<qint64> { 9961473 } << QStringList() << QStringList { "f0.bin" };
    }

    void theZipTakesFilesInListingOrderWhileTheyFit()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(QStringList, zipped);
        QFETCH(QStringList, large);
        const QString name = QStringLiteral("Zip%1").arg(++m_zipWorkspaces);
        const QString folder = m_env.makeSyncedWorkspace(name, { QStringLiteral("empty/") });
        for (int i = 0; i < sizes.size(); ++i) {
            writeTestFile(folder + QStringLiteral("/f%1.bin").arg(i), patterned(sizes[i], i));
        }
        ConsoleCapture console;
        const auto zip = m_env.await(client()._createWorkspaceZipWithSizeLimit(folder, name));
        QVERIFY2(zip, qPrintable(m_env.lastFailure()));
        const WorkspaceZip made = *zip;
        QVERIFY(QFileInfo(made.folder).fileName().startsWith(QLatin1String("workspace_zip_")));
        QCOMPARE(QFileInfo(made.zipFile).fileName(), name + QStringLiteral(".zip"));
        QCOMPARE(zipEntryNames(made.zipFile), zipped);
        WorkspaceZips::remove(made);
        QVERIFY(!QFileInfo::exists(made.folder));
        QCOMPARE(pathsOf(made.zipped), zipped);
        QCOMPARE(pathsOf(made.largeFiles), large);
        for (const LargeFileRecord &record : made.largeFiles) {
            QCOMPARE(record.localPath, folder + QLatin1Char('/') + record.path);
            QCOMPARE(record.size, QFileInfo(record.localPath).size());
            QVERIFY(
                console.lines().contains(QStringLiteral("Excluded large file from zip: %1 (%2 MB)")
                                             .arg(record.path, QString::number(double(record.size) / MiB, 'f', 2))));
        }
        QVERIFY(console.lines().contains(QStringLiteral("Large files to upload separately: %1").arg(large.size())));
    }

    void aNameTheServerCouldNotTakeIsLeftOutOfTheZip()
    {
#ifdef Q_OS_WIN
        QSKIP("a backslash separates folders here");
#endif
        // A backslash is an ordinary character in a name here, and a separator elsewhere.
        const QString folder = m_env.makeSyncedWorkspace(QStringLiteral("OddNames"));
        writeTestFile(folder + QStringLiteral("/odd\\name.md"), "odd");
        writeTestFile(folder + QStringLiteral("/plain.md"), "plain");
        ConsoleCapture console;
        const auto zip = m_env.await(client()._createWorkspaceZipWithSizeLimit(folder, QStringLiteral("OddNames")));
        QVERIFY2(zip, qPrintable(m_env.lastFailure()));
        const QStringList entries = zipEntryNames(zip->zipFile);
        WorkspaceZips::remove(*zip);
        QCOMPARE(entries, QStringList { "plain.md" });
        QCOMPARE(pathsOf(zip->largeFiles), QStringList());
        QVERIFY(console.lines().contains(QStringLiteral(
            "Left out of the zip: odd\\name.md: Exception: Refused a path that leaves the workspace: odd\\name.md")));
    }

    void aWorkspaceGoesUpAsAZipWithItsLargeFilesApart()
    {
        const QString folder = m_env.makeSyncedWorkspace(QStringLiteral("Split"));
        writeTestFile(folder + QStringLiteral("/a.bin"), patterned(5 * MiB, 1));
        writeTestFile(folder + QStringLiteral("/b.bin"), patterned(5 * MiB, 2));
        writeTestFile(folder + QStringLiteral("/c.bin"), patterned(1 * MiB, 3));
        ConsoleCapture console;
        QVERIFY2(m_env.await(client().uploadWorkspaceAsZip(QStringLiteral("Split")), 120000),
            qPrintable(m_env.lastFailure()));
        for (const QString &file : QStringList { "a.bin", "b.bin", "c.bin" }) {
            QCOMPARE(readTestFile(m_env.serverPath(QStringLiteral("Split/") + file)),
                readTestFile(folder + QLatin1Char('/') + file));
        }
        const QStringList lines = console.lines();
        QVERIFY(lines.contains(QStringLiteral("Added file to zip: a.bin (5.00 MB)")));
        QVERIFY(lines.contains(QStringLiteral("Excluded large file from zip: b.bin (5.00 MB)")));
        QVERIFY(lines.contains(QStringLiteral("Added file to zip: c.bin (1.00 MB)")));
        QVERIFY(lines.contains(QStringLiteral("Workspace Split zip uploaded successfully")));
        QVERIFY(lines.contains(QStringLiteral("Uploading 1 large files via WebSocket...")));
        QVERIFY(lines.contains(QStringLiteral("Uploading large file via WebSocket: b.bin (5.00 MB)")));
        QVERIFY(lines.contains(QStringLiteral("Successfully uploaded large file via WebSocket: b.bin")));
        QVERIFY(lines.contains(QStringLiteral("Workspace Split uploaded completely")));
        // Only the second one travelled over the channel.
        QVERIFY(m_layer.has(QStringLiteral("add"), QStringLiteral("upload_Split/b.bin")));
        QVERIFY(!m_layer.has(QStringLiteral("add"), QStringLiteral("upload_Split/a.bin")));
        QVERIFY(!m_layer.has(QStringLiteral("add"), QStringLiteral("upload_Split/c.bin")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/.config/.workspace")));
    }

    void aWorkspaceOfOnlyLargeFilesSendsAnEmptyZipFirst()
    {
        const QString folder = m_env.makeSyncedWorkspace(QStringLiteral("OnlyLarge"));
        writeTestFile(folder + QStringLiteral("/huge.bin"), patterned(9961473, 4));
        QVERIFY2(m_env.await(client().uploadWorkspaceAsZip(QStringLiteral("OnlyLarge")), 120000),
            qPrintable(m_env.lastFailure()));
        QVERIFY(readTestFile(m_env.serverPath(QStringLiteral("OnlyLarge/huge.bin"))) == patterned(9961473, 4));
    }

    void aWorkspaceComesBackWholeOnAnEmptyMachine()
    {
        const QString name = QStringLiteral("Round Trip");
        const QString folder = m_env.makeSyncedWorkspace(name);
        writeTestFile(folder + QStringLiteral("/notes/a b&c#1.md"), "# note\n");
        writeTestFile(folder + QStringLiteral("/notes/deeper/ünïcode.txt"), "text");
        writeTestFile(folder + QStringLiteral("/movie.bin"), patterned(12 * MiB, 5));
        writeTestFile(folder + QStringLiteral("/empty.txt"), QByteArray());
        writeTestFile(folder + QStringLiteral("/z.bin"), patterned(3 * MiB, 6));
        const QMap<QString, QByteArray> before = contentBelow(folder);
        QVERIFY2(m_env.await(client().uploadWorkspaceAsZip(name), 120000), qPrintable(m_env.lastFailure()));

        // Nothing of it is left here.
        QVERIFY(QDir(folder).removeRecursively());
        FileManager::instance().fillWorkspaces();
        m_layer.events.clear();
        ConsoleCapture console;
        QVERIFY2(m_env.await(client().downloadWorkspace(name), 120000), qPrintable(m_env.lastFailure()));
        QCOMPARE(contentBelow(folder), before);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/.config/.workspace")));
        QVERIFY(console.lines().contains(QStringLiteral("Workspace Round Trip downloaded successfully")));
        QVERIFY(m_layer.has(QStringLiteral("add"), QStringLiteral("download_Round Trip/movie.bin")));
        QCOMPARE(temporaryFilesIn(folder), QStringList());
        // Each file has the time the server lists for it, so the next comparison finds nothing.
        const auto listing = m_env.server().listing(m_env.session(), name);
        QVERIFY(listing);
        for (const auto &value : *listing) {
            const QJsonObject entry = value.toObject();
            if (entry.value("type").toString() == QLatin1String("file")) {
                const QString path = entry.value("path").toString();
                QCOMPARE(TimeFormat::listingTime(QFileInfo(folder + QLatin1Char('/') + path).lastModified()),
                    entry.value("modified").toString());
            }
        }
    }

    void aDownloadKeepsLocalBytesThatMayDifferAsAConflictCopy()
    {
        const QString name = QStringLiteral("Edited");
        const QString listed = QStringLiteral("2024-05-01T09:30:12.345");
        const Session session = m_env.session();
        QCOMPARE(m_env.server().upload(session, name + QStringLiteral("/a.md"), "server a", listed).status, 200);
        QCOMPARE(m_env.server().upload(session, name + QStringLiteral("/b.md"), "same", listed).status, 200);
        QCOMPARE(m_env.server().upload(session, name + QStringLiteral("/c.md"), "server c", listed).status, 200);
        const QString folder = m_env.makeSyncedWorkspace(name);
        writeTestFile(folder + QStringLiteral("/a.md"), "edited here");
        writeTestFile(folder + QStringLiteral("/b.md"), "same");
        // The time the server lists: these bytes are the server's as far as anyone can tell.
        writeTestFile(folder + QStringLiteral("/c.md"), "older c");
        QFile c(folder + QStringLiteral("/c.md"));
        QVERIFY(c.open(QIODevice::ReadWrite));
        QVERIFY(c.setFileTime(*TimeFormat::parseIso(listed), QFileDevice::FileModificationTime));
        c.close();

        QVERIFY2(m_env.await(client().downloadWorkspace(name)), qPrintable(m_env.lastFailure()));
        QStringList files = filesBelow(folder).filter(QRegularExpression(QStringLiteral("^[^.]")));
        QCOMPARE(files.size(), 4);
        QCOMPARE(readTestFile(folder + QStringLiteral("/a.md")), QByteArray("server a"));
        QCOMPARE(readTestFile(folder + QStringLiteral("/b.md")), QByteArray("same"));
        QCOMPARE(readTestFile(folder + QStringLiteral("/c.md")), QByteArray("server c"));
        files.removeAll(QStringLiteral("a.md"));
        files.removeAll(QStringLiteral("b.md"));
        files.removeAll(QStringLiteral("c.md"));
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^a \(conflict \d{4}-\d\d-\d\d \d{6}\)\.md$)"))
                     .match(files.value(0))
                     .hasMatch(),
            qPrintable(files.value(0)));
        QCOMPARE(readTestFile(folder + QLatin1Char('/') + files.value(0)), QByteArray("edited here"));
    }

    void downloadsChooseTheChannelByTheServersSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("overTheChannel");
        QTest::addColumn<QString>("line");
        QTest::newRow("20,000,000 bytes")
            << qint64(20000000) << true << "File big.bin is 19.07 MB, using WebSocket for download";
        QTest::newRow("exactly 9,961,472 bytes") << qint64(9961472) << false << "Downloading file via HTTP: big.bin";
    }

    void downloadsChooseTheChannelByTheServersSize()
    {
        QFETCH(qint64, size);
        QFETCH(bool, overTheChannel);
        QFETCH(QString, line);
        const QString name = QStringLiteral("Sized%1").arg(size);
        const QByteArray content = patterned(size, 7);
        QVERIFY(putOnServer(m_env.server(), name + QStringLiteral("/big.bin"), content));
        ConsoleCapture console;
        QVERIFY2(m_env.await(client().downloadWorkspace(name), 120000), qPrintable(m_env.lastFailure()));
        QVERIFY2(console.lines().contains(line), qPrintable(console.lines().join('\n')));
        QCOMPARE(m_layer.has(QStringLiteral("add"), QStringLiteral("download_%1/big.bin").arg(name)), overTheChannel);
        QVERIFY(
            readTestFile(m_env.workspacesFolder() + QLatin1Char('/') + name + QStringLiteral("/big.bin")) == content);
    }

    void uploadsOfDuplicatesAndPastesChooseByTheSizeOnDisk_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("overTheChannel");
        QTest::newRow("exactly 9,961,472 bytes") << qint64(9961472) << false;
        QTest::newRow("9,961,473 bytes") << qint64(9961473) << true;
    }

    void uploadsOfDuplicatesAndPastesChooseByTheSizeOnDisk()
    {
        QFETCH(qint64, size);
        QFETCH(bool, overTheChannel);
        const QString fileName = QStringLiteral("pasted%1.bin").arg(size);
        const QString file = writeLocal(fileName, patterned(size, 8));
        QVERIFY2(
            m_env.await(client().uploadBySize(file, QStringLiteral("W")), 120000), qPrintable(m_env.lastFailure()));
        QCOMPARE(m_layer.has(QStringLiteral("add"), QStringLiteral("upload_W/") + fileName), overTheChannel);
        QVERIFY(readTestFile(m_env.serverPath(QStringLiteral("W/") + fileName)) == readTestFile(file));
    }

    void aFailedChannelUploadFallsBackToHttp()
    {
        const QString file = writeLocal(QStringLiteral("unconfirmed.bin"), patterned(100000, 9));
        const WebSocketFileService::TimeLimits defaults = channel().timeLimits();
        // No time at all for the confirmation: the channel gives up as a silent server makes it.
        channel().setTimeLimits({ std::chrono::milliseconds(0), defaults.download });
        MessageCapture messages;
        const bool uploaded = m_env.await(client().uploadFileWithWebSocket(file, QStringLiteral("W")), 60000);
        channel().setTimeLimits(defaults);
        QVERIFY2(uploaded, qPrintable(m_env.lastFailure()));
        QCOMPARE(messages.last().text,
            QStringLiteral("WebSocket upload failed for %1, falling back to HTTP: Exception: Upload timeout for "
                           "W/unconfirmed.bin")
                .arg(file));
        QVERIFY(messages.last().isError);
        QVERIFY(readTestFile(m_env.serverPath(QStringLiteral("W/unconfirmed.bin"))) == patterned(100000, 9));
    }

    void aZipUploadAnswered500FailsAndLeavesNoZip()
    {
        const QString name = QStringLiteral("My Notes#1");
        const QString folder = m_env.makeSyncedWorkspace(name);
        writeTestFile(folder + QStringLiteral("/a.md"), "a");
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(500, "Internal Server Error", "boom"));
        pointAt(fixed.baseUrl());
        ConsoleCapture console;
        const std::exception_ptr failure = m_env.awaitFailure(client().uploadWorkspaceAsZip(name));
        restoreServer();
        QVERIFY(failure);
        QCOMPARE(errorMessage(failure), QStringLiteral("Server returned 500: boom"));
        QVERIFY(console.lines().contains(
            QStringLiteral("Error uploading workspace as zip: Exception: Server returned 500: boom")));
        QCOMPARE(zipFoldersLeft(), QStringList());
        QCOMPARE(fixed.requests().size(), 1);
        // The name is one percent-encoded path segment.
        QVERIFY(fixed.requests().first().startsWith(
            "POST /api/" + m_env.repositoryId().toUtf8() + "/workspaces/My%20Notes%231 HTTP/1.1"));
        QVERIFY(fixed.requests().first().contains("filename=\"My Notes#1.zip\""));
    }

    void aWorkspaceTheServerDoesNotKnowFailsBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("folderMade");
        QTest::newRow("unknown") << "Nowhere"
                                 << "The server has no listing for the workspace Nowhere" << true;
        QTest::newRow("a name that leaves the workspaces folder")
            << "../Outside"
            << "Invalid name: \"../Outside\" must not be empty, \".\", \"..\" or contain a path separator" << false;
        QTest::newRow("the configuration folder") << ".config"
                                                  << ".config cannot be a workspace folder" << true;
    }

    void aWorkspaceTheServerDoesNotKnowFailsBeforeAnythingIsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, failure);
        QFETCH(bool, folderMade);
        const QMap<QString, QByteArray> configBefore = treeBelow(m_env.workspacesFolder() + QStringLiteral("/.config"));
        ConsoleCapture console;
        const std::exception_ptr error = m_env.awaitFailure(client().downloadWorkspace(name));
        QVERIFY(error);
        QCOMPARE(errorMessage(error), failure);
        QVERIFY(console.lines().contains(QStringLiteral("Error in downloading workspace: Exception: ") + failure));
        const QString target = m_env.workspacesFolder() + QLatin1Char('/') + name;
        QCOMPARE(QFileInfo(target).isDir(), folderMade);
        if (name != QLatin1String(".config")) {
            QCOMPARE(treeBelow(target), (QMap<QString, QByteArray>()));
        }
        QCOMPARE(treeBelow(m_env.workspacesFolder() + QStringLiteral("/.config")), configBefore);
        QVERIFY(!QFileInfo::exists(QFileInfo(m_env.workspacesFolder()).path() + QStringLiteral("/Outside")));
    }

    void aDownloadedWorkspaceNeverWritesOutsideItsFolder()
    {
        // A server that lists paths the real one never would.
        const QString name = QStringLiteral("Hostile");
        const QString folder = m_env.workspacesFolder() + QLatin1Char('/') + name;
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(elsewhere.path(), folder + QStringLiteral("/linked")));
        const QByteArray listing = R"([{"path":"../escaped.md","type":"file","modified":"2024-05-01T09:30:12.345"},)"
                                   R"({"path":"/absolute.md","type":"file","modified":"2024-05-01T09:30:12.345"},)"
                                   R"({"path":"linked/through.md","type":"file","modified":"2024-05-01T09:30:12.345"},)"
                                   R"({"path":"../outside","type":"directory","modified":"2024-05-01T09:30:12.345"},)"
                                   R"({"path":"kept.md","type":"file","modified":"2024-05-01T09:30:12.345"}])";
        const QByteArray answer = serverForm(listing);
        FixedAnswerServer fixed(FixedAnswerServer::httpAnswer(200, "OK", answer));
        pointAt(fixed.baseUrl());
        ConsoleCapture console;
        const bool downloaded = m_env.await(client().downloadWorkspace(name));
        restoreServer();
        QVERIFY2(downloaded, qPrintable(m_env.lastFailure()));
        for (const QString &path : QStringList { "../escaped.md", "/absolute.md", "linked/through.md", "../outside" }) {
            QVERIFY2(console.lines().contains(QStringLiteral("Error in downloading %1: Exception: Refused a path that "
                                                             "leaves the workspace: %2")
                                                  .arg(path,
                                                      path == QLatin1String("linked/through.md")
                                                          ? folder + QStringLiteral("/linked/through.md")
                                                          : path)),
                qPrintable(path));
        }
        QCOMPARE(filesBelow(elsewhere.path()), QStringList());
        QVERIFY(!QFileInfo::exists(m_env.workspacesFolder() + QStringLiteral("/escaped.md")));
        QVERIFY(!QFileInfo::exists(m_env.workspacesFolder() + QStringLiteral("/outside")));
        // Only the entry inside was asked for, and it is written.
        QCOMPARE(fixed.requests().size(), 2);
        QCOMPARE(readTestFile(folder + QStringLiteral("/kept.md")), answer);
    }

    // Last: the server still sends the abandoned download after the channel gave up on it.
    void aFailedChannelDownloadIsFetchedAgainOverHttp()
    {
        const QByteArray content = patterned(300000, 10);
        QVERIFY(putOnServer(m_env.server(), QStringLiteral("W/docs/big.bin"), content));
        const QString modified = QStringLiteral("2024-05-01T09:30:12.345");
        const WebSocketFileService::TimeLimits defaults = channel().timeLimits();
        channel().setTimeLimits({ defaults.uploadConfirmation, std::chrono::milliseconds(0) });
        ConsoleCapture console;
        const bool fetched = m_env.await(
            client()._downloadFileWithWebSocket(QStringLiteral("W"), QStringLiteral("docs/big.bin"), {}, modified));
        channel().setTimeLimits(defaults);
        QVERIFY2(fetched, qPrintable(m_env.lastFailure()));
        QVERIFY(console.lines().contains(QStringLiteral("WebSocket download failed for docs/big.bin, falling back to "
                                                        "HTTP: Exception: Download timeout for W/docs/big.bin")));
        QVERIFY(console.lines().contains(QStringLiteral("Successfully downloaded file: docs/big.bin (300000 bytes)")));
        const QString target = m_folder + QStringLiteral("/docs/big.bin");
        QVERIFY(readTestFile(target) == content);
        QCOMPARE(TimeFormat::listingTime(QFileInfo(target).lastModified()), modified);
        QCOMPARE(temporaryFilesIn(m_folder + QStringLiteral("/docs")), QStringList());
    }
};

QTEST_GUILESS_MAIN(WholeWorkspaceTest)
#include "WholeWorkspaceTest.moc"
