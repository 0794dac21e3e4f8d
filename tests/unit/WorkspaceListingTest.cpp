#include "services/sync/WorkspaceListing.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "unit/ListingFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>


#include <algorithm>

#include <sys/stat.h>

using namespace quillbay;
using namespace quillbay::test;

namespace {

QStringList pathsOf(const WorkspaceListing &listing)
{
    QStringList paths;
    for (const ListingEntry &entry : listing) {
        paths << entry.path;
    }
    return paths;
}

const ListingEntry *entryAt(const WorkspaceListing &listing, const QString &path)
{
    for (const ListingEntry &entry : listing) {
        if (entry.path == path) {
            return &entry;
        }
    }
    return nullptr;
}

/** What the server sends: gzip (with its wrapper) of the bytes, then base64. */
QString serverForm(const QByteArray &json)
{
    return QString::fromLatin1(gzipThenBase64(json));
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

/** The message of what `work` throws; empty when it throws nothing. */
template<typename Work> QString failureOf(Work work)
{
    try {
        work();
    } catch (const Exception &error) {
        return error.message();
    }
    return QString();
}

} // namespace

/** Listings of a workspace folder, their hash text, and the server's compressed form. */
class WorkspaceListingTest : public QObject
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

    void listingsAndHashMatchTheGoldenFiles()
    {
        const QString root = makeFixtureWorkspace(path("Fixture"));
        const QString hash = WorkspaceListings::encodeMetadata(WorkspaceListings::collect(root, false));
        QUILLBAY_COMPARE_GOLDEN(hash.toLatin1(), "sync/listing-hash.txt");
        QUILLBAY_COMPARE_GOLDEN(QByteArray::fromBase64(hash.toLatin1()), "sync/listing.json");
        const WorkspaceListing sized = WorkspaceListings::collect(root, true);
        QUILLBAY_COMPARE_GOLDEN(
            QByteArray::fromBase64(WorkspaceListings::encodeMetadata(sized).toLatin1()), "sync/listing-sized.json");
    }

    void hashFileTextMatchesTheGoldenFile()
    {
        const QByteArray hash = fixture("sync/listing-hash.txt");
        const QByteArray text = WorkspaceListings::encodeHashFile(
            QString::fromLatin1(hash), "Fixture", local(2024, 5, 1, 9, 30, 12, 345), 678);
        QUILLBAY_COMPARE_GOLDEN(text, "sync/hash-file.json");
    }

    void ignoreRules_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("listed");
        QTest::newRow("extension .TMP in capitals") << "notes.TMP" << false;
        QTest::newRow("a transfer's temporary file") << "a.md.download.tmp" << false;
        QTest::newRow(".temp") << "draft.temp" << false;
        QTest::newRow("vim swap .swp") << "x.swp" << false;
        QTest::newRow("vim swap .swo") << "x.swo" << false;
        QTest::newRow(".gitignore (contains .git)") << ".gitignore" << false;
        QTest::newRow(".github folder") << ".github/workflows/ci.yml" << false;
        QTest::newRow("node_modules below") << "web/node_modules/pkg/index.js" << false;
        QTest::newRow(".vscode settings") << ".vscode/settings.json" << false;
        QTest::newRow(".idea folder and below") << ".idea/workspace.xml" << false;
        QTest::newRow("the hash file") << ".config/.workspace" << false;
        QTest::newRow("the sync record") << ".config/.sync-record" << false;
        QTest::newRow(".DS_Store is listed") << ".DS_Store" << true;
        QTest::newRow("only dot first: no extension") << ".tmp" << true;
        QTest::newRow("only dot first, other name") << ".swp" << true;
        QTest::newRow("the workspace picture") << ".config/workspace_image.png" << true;
        QTest::newRow("a name that only starts like the hash file") << ".workspace-notes.md" << true;
        QTest::newRow("upper-case .GIT is not the substring") << "NOTES.GIT.md" << true;
        QTest::newRow("inside an ignored folder that is not pruned") << "cache.tmp/inner.md" << true;
        QTest::newRow("tmp only in the middle") << "x.tmp.md" << true;
    }

    // Through a real walk: the rule applies to each entry, and an ignored folder's entries are
    // still visited one by one.
    void ignoreRules()
    {
        QFETCH(QString, entry);
        QFETCH(bool, listed);
        const QString root = path("W");
        writeTestFile(root + "/" + entry, "x");
        writeTestFile(root + "/kept.md", "x");
        const QStringList paths = pathsOf(WorkspaceListings::collect(root, false));
        QVERIFY2(paths.contains("kept.md"), qPrintable(paths.join(", ")));
        QVERIFY2(paths.contains(entry) == listed, qPrintable(paths.join(", ")));
        QCOMPARE(WorkspaceListings::shouldIgnorePath(root + "/" + entry), !listed);
    }

    void ignoredFolderItselfIsLeftOut()
    {
        const QString root = path("W");
        makeTree(root, { ".idea/", "cache.tmp/inner.md", "docs/.git/HEAD" });
        QCOMPARE(pathsOf(WorkspaceListings::collect(root, false)), QStringList({ "cache.tmp/inner.md", "docs" }));
    }

    // The rules look at the path below the workspace folder: a workspace kept inside a folder
    // whose name holds ".idea" or ".git" is listed like any other.
    void workspaceBelowAFolderNamedLikeAnIgnoredOne()
    {
        const QString root = path(".idea-notes/my.git.stuff/W");
        makeTree(root, { "a.md", "docs/b.md" });
        QCOMPARE(pathsOf(WorkspaceListings::collect(root, false)), QStringList({ "a.md", "docs", "docs/b.md" }));
        QVERIFY(!WorkspaceListings::shouldIgnoreInWorkspace(root, root + "/a.md"));
        QVERIFY(WorkspaceListings::shouldIgnoreInWorkspace(root, root + "/.idea/a.xml"));
        QVERIFY(WorkspaceListings::shouldIgnoreInWorkspace(root + "/", root + "/.config/.workspace"));
    }

    void sortOrder_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("a prefix before its children, / before 2")
            << QStringList { "docs2", "docs/a.md", "docs" } << QStringList { "docs", "docs/a.md", "docs2" };
        QTest::newRow("- sorts before /")
            << QStringList { "docs/a.md", "docs-x", "docs" } << QStringList { "docs", "docs-x", "docs/a.md" };
        QTest::newRow("capitals before small letters")
            << QStringList { "b", "a", "B" } << QStringList { "B", "a", "b" };
        // In UTF-16 a character beyond U+FFFF (two code units from U+D800) sorts before U+E000
        // to U+FFFF, unlike in code-point order.
        QTest::newRow("UTF-16 code units, not code points") << QStringList {
            QStringLiteral("\uFF21.md"), QStringLiteral("\U0001F600.md"), QStringLiteral("\u00E9.md")
        } << QStringList { QStringLiteral("\u00E9.md"), QStringLiteral("\U0001F600.md"), QStringLiteral("\uFF21.md") };
    }

    void sortOrder()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, sorted);
        WorkspaceListing listing;
        for (const QString &entryPath : paths) {
            listing.append({ entryPath, "file", "2024-05-01T09:30:12.345", std::nullopt });
        }
        WorkspaceListings::sortByPath(listing);
        QCOMPARE(pathsOf(listing), sorted);

        // The walk gives the same order, whatever the file system's own.
        const QString root = path("W");
        for (const QString &entryPath : paths) {
            const bool holdsOthers = std::any_of(paths.begin(), paths.end(),
                [&entryPath](const QString &other) { return other.startsWith(entryPath + "/"); });
            makeTree(root, { holdsOthers ? entryPath + "/" : entryPath });
        }
        QStringList walked = pathsOf(WorkspaceListings::collect(root, false));
        walked.removeIf([&sorted](const QString &walkedPath) { return !sorted.contains(walkedPath); });
        QCOMPARE(walked, sorted);
    }

    void emptyWorkspaceHashesToAnEmptyArray()
    {
        QVERIFY(QDir().mkpath(path("Empty")));
        const QString hash = WorkspaceListings::encodeMetadata(WorkspaceListings::collect(path("Empty"), false));
        QCOMPARE(hash, QStringLiteral("W10="));
        QCOMPARE(QByteArray::fromBase64(hash.toLatin1()), QByteArray("[]"));
        QCOMPARE(WorkspaceListings::decodeMetadata(hash), WorkspaceListing());
    }

    void singleFileEncodesKeysInAscendingOrder()
    {
        const QString root = path("One");
        writeTestFile(root + "/a.md", "x");
        setModified(root + "/a.md", local(2024, 5, 1, 9, 30, 12, 345));
        const WorkspaceListing listing = WorkspaceListings::collect(root, false);
        const QString hash = WorkspaceListings::encodeMetadata(listing);
        QCOMPARE(QByteArray::fromBase64(hash.toLatin1()),
            QByteArray(R"([{"modified":"2024-05-01T09:30:12.345","path":"a.md","type":"file"}])"));
        QCOMPARE(WorkspaceListings::decodeMetadata(hash), listing);
    }

    void decodingGivesTheEncodedListingBack()
    {
        // Unsorted on purpose, with a character beyond ASCII, a slash, quotes and a size.
        const WorkspaceListing listing {
            { QStringLiteral("z/\u00FC \"q\".md"), "file", "2024-05-01T09:30:12.345", std::nullopt },
            { "a b&c#1.md", "file", "2023-01-02T03:04:05.006", std::nullopt },
            { "empty+dir", "directory", "2022-12-31T23:59:59.999", std::nullopt },
            { "big.bin", "file", "2022-12-31T23:59:59.999", qint64(5'000'000'000) },
        };
        const QString hash = WorkspaceListings::encodeMetadata(listing);
        const QByteArray json = QByteArray::fromBase64(hash.toLatin1());
        QVERIFY2(json.contains("z/\xC3\xBC \\\"q\\\".md"), json.constData()); // "/" and "ü" as they are
        WorkspaceListing sorted = listing;
        WorkspaceListings::sortByPath(sorted);
        QCOMPARE(WorkspaceListings::decodeMetadata(hash), sorted);
    }

    void badHashesFailToDecode_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not base64") << "not*base64!"
                                    << "not base64";
        QTest::newRow("not JSON") << base64("[{\"path\":") << "Not valid JSON";
        QTest::newRow("empty") << ""
                               << "the text is empty";
        QTest::newRow("an object") << base64("{}") << "expected a JSON array, not object";
        QTest::newRow("an array of numbers") << base64("[1]") << "expected a JSON object, not number";
        QTest::newRow("path not text") << base64(R"([{"path":1,"type":"file","modified":"x"}])")
                                       << "path must be a string";
        QTest::newRow("type missing") << base64(R"([{"path":"a","modified":"x"}])") << "type is missing";
        QTest::newRow("not UTF-8") << base64("[{\"path\":\"\xFF\",\"type\":\"file\",\"modified\":\"x\"}]")
                                   << "Not valid JSON";
    }

    void badHashesFailToDecode()
    {
        QFETCH(QString, hash);
        QFETCH(QString, reason);
        ConsoleCapture console;
        const QString message = failureOf([&hash] { WorkspaceListings::decodeMetadata(hash); });
        QVERIFY2(message.startsWith("Failed to decode metadata: Exception: "), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        const QStringList lines = console.linesStartingWith("Error decoding metadata: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
    }

    void serverListingIsUnpacked()
    {
        // The server's own form: keys with "size", in its order, and a key the client ignores.
        const QByteArray json
            = R"([{"modified":"2024-05-01T09:30:12.345","path":"docs","size":0,"type":"directory"},)"
              R"({"modified":"2024-05-01T09:30:13.000","path":"docs/r\u00e9sum\u00e9 +1.md","size":1234,"type":"file","owner":"x"},)"
              R"({"modified":"2024-05-01T09:30:14.000","path":"nosize.md","type":"file"}])";
        const WorkspaceListing listing = WorkspaceListings::decompressJson(serverForm(json));
        const WorkspaceListing expected {
            { "docs", "directory", "2024-05-01T09:30:12.345", qint64(0) },
            { QStringLiteral("docs/r\u00E9sum\u00E9 +1.md"), "file", "2024-05-01T09:30:13.000", qint64(1234) },
            { "nosize.md", "file", "2024-05-01T09:30:14.000", std::nullopt },
        };
        QCOMPARE(listing, expected);
        QCOMPARE(WorkspaceListings::decompressJson(serverForm("[]")), WorkspaceListing());
    }

    void badServerListingsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString gzipped = serverForm(R"([{"path":"a","type":"file","modified":"x"}])");
        const QByteArray compressed = QByteArray::fromBase64(gzipped.toLatin1());
        QTest::newRow("not base64") << "%%%%"
                                    << "not base64";
        QTest::newRow("base64 of plain JSON, not gzip") << base64(R"([{"path":"a"}])") << "not gzip data";
        QTest::newRow("gzip cut short") << base64(compressed.left(compressed.size() / 2)) << "ends too early";
        QTest::newRow("not JSON") << serverForm("[{") << "Not valid JSON";
        QTest::newRow("not an array") << serverForm(R"({"path":"a"})") << "expected a JSON array, not object";
        QTest::newRow("an array of texts") << serverForm(R"(["a"])") << "expected a JSON object, not string";
        QTest::newRow("modified not text")
            << serverForm(R"([{"path":"a","type":"file","modified":5}])") << "modified must be a string";
        QTest::newRow("size as text") << serverForm(R"([{"path":"a","type":"file","modified":"x","size":"12"}])")
                                      << "size must be";
        QTest::newRow("size with a fraction")
            << serverForm(R"([{"path":"a","type":"file","modified":"x","size":1.5}])") << "size must be";
        // Some 64 KiB of gzip that would unpack to more than the bound.
        QTest::newRow("too large once unpacked")
            << serverForm(QByteArray(WorkspaceListings::MaxListingBytes + 1, ' ')) << "once unpacked";
    }

    void badServerListingsAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        try {
            WorkspaceListings::decompressJson(text);
            QFAIL("the listing was read");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
            QCOMPARE(error.kind(), ErrorKind::ServerAnswer);
        }
    }

    void linksAreListedButNeverEntered()
    {
        const QString outside = path("Outside");
        makeTree(outside, { "foreign/secret.md", "target.md" });
        writeTestFile(outside + "/target.md", "1234567");
        setModified(outside + "/target.md", local(2024, 5, 1, 9, 30, 12, 345));
        const QString root = path("W");
        makeTree(root, { "own.md" });
        QVERIFY(QFile::link(outside + "/foreign", root + "/folderLink"));
        QVERIFY(QFile::link(outside + "/target.md", root + "/fileLink.md"));
        QVERIFY(QFile::link(outside + "/nowhere", root + "/broken.md"));

        const WorkspaceListing listing = WorkspaceListings::collect(root, true);
        QCOMPARE(pathsOf(listing), QStringList({ "broken.md", "fileLink.md", "folderLink", "own.md" }));
        QCOMPARE(entryAt(listing, "folderLink")->type, QStringLiteral("directory"));
        QCOMPARE(entryAt(listing, "folderLink")->size, qint64(0));
        QCOMPARE(entryAt(listing, "broken.md")->type, QStringLiteral("directory"));
        QVERIFY(!entryAt(listing, "broken.md")->modified.isEmpty());
        // A link to a file stands for the file: its bytes are what an upload sends.
        QCOMPARE(entryAt(listing, "fileLink.md")->type, QStringLiteral("file"));
        QCOMPARE(entryAt(listing, "fileLink.md")->size, qint64(7));
        QCOMPARE(entryAt(listing, "fileLink.md")->modified, QStringLiteral("2024-05-01T09:30:12.345"));
    }

    // A pipe is neither a file nor a folder: listed as "directory", never opened (which would
    // wait for a writer).
    void aPipeIsListedAsADirectory()
    {
        const QString root = path("W");
        makeTree(root, { "a.md" });
        QVERIFY(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600) == 0);
        const WorkspaceListing listing = WorkspaceListings::collect(root, true);
        QCOMPARE(pathsOf(listing), QStringList({ "a.md", "pipe" }));
        QCOMPARE(entryAt(listing, "pipe")->type, QStringLiteral("directory"));
        QCOMPARE(entryAt(listing, "pipe")->size, qint64(0));
    }

    void aMissingWorkspaceFolderFails()
    {
        const QString message = failureOf([this] { WorkspaceListings::collect(path("Gone"), false); });
        QVERIFY2(message.contains("is not an existing folder"), qPrintable(message));
    }

    void lockedFolders_data() { addLockedFolderRows(); }

    // A folder the walk cannot read would otherwise look as if its files had been deleted here.
    void lockedFolders()
    {
        QUILLBAY_SKIP_IF_ROOT();
        QFETCH(int, permissions);
        const QString root = path("W");
        makeTree(root, { "a.md", "locked/b.md" });
        QVERIFY(QFile::setPermissions(root + "/locked", QFileDevice::Permissions(permissions)));
        const QString message = failureOf([&root] { WorkspaceListings::collect(root, false); });
        QVERIFY(QFile::setPermissions(root + "/locked", ownerAll));
        QVERIFY2(message.contains("Cannot list") && message.contains("locked"), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(WorkspaceListingTest)
#include "WorkspaceListingTest.moc"
