#include "ServerHarness.h"
#include "common/TestSupport.h"

#include <QFileInfo>
#include <QTest>

#include <zip.h>

using namespace quillbay::test;

namespace {

/** One ZIP entry to write: a name ending in "/" is a folder entry. */
struct ZipItem
{
    QByteArray name;
    QByteArray content;
};

QByteArray makeZip(const QString &file, const QList<ZipItem> &items)
{
    int error = 0;
    zip_t *archive = zip_open(file.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return {};
    }
    for (const auto &item : items) {
        if (item.name.endsWith('/')) {
            zip_dir_add(archive, item.name.chopped(1).constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t *source = zip_source_buffer(archive, item.content.constData(), item.content.size(), 0);
        zip_file_add(archive, item.name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return readTestFile(file);
}

} // namespace

Q_DECLARE_METATYPE(QList<ZipItem>)

/**
 * Workspace ZIP uploads: unpacked into the workspace, or refused whole when an entry is unsafe;
 * and the size limits of uploads, with a server started with small ones.
 */
class ServerZipTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_scratch;
    // Small limits, so that the refusals need only small archives.
    ServerHarness m_server { { QStringLiteral("--max-zip-entries"), QStringLiteral("20"),
        QStringLiteral("--max-zip-mib"), QStringLiteral("1"), QStringLiteral("--max-upload-mib"),
        QStringLiteral("1") } };
    int m_users = 0;

    Session freshUser() { return m_server.sessionFor(QStringLiteral("zip%1@example.org").arg(++m_users)); }

    HttpAnswer uploadZip(const Session &session, const QString &workspace, const QByteArray &zip)
    {
        return m_server.sendMultipart(
            QStringLiteral("/api/%1/workspaces/%2").arg(session.repositoryId, ServerHarness::encoded(workspace)),
            session.token, {}, workspace + QStringLiteral(".zip"), zip);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void zipIsUnpackedIntoTheWorkspace()
    {
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("My Notes/a.md"), "old a").status, 200);
        QCOMPARE(m_server.upload(user, QStringLiteral("My Notes/untouched.md"), "stays").status, 200);
        const QByteArray zip = makeZip(m_scratch.filePath(QStringLiteral("good.zip")),
            { { "a.md", "new a" }, { "docs/", {} }, { "docs/b.md", "b" }, { "deep/er/c.txt", "c" }, { "empty/", {} } });
        QCOMPARE(uploadZip(user, QStringLiteral("My Notes"), zip).status, 200);
        const QString workspace = m_server.repositoryFolder(user.repositoryId) + QStringLiteral("/My Notes");
        const QMap<QString, QByteArray> expected { { QStringLiteral("a.md"), "new a" },
            { QStringLiteral("untouched.md"), "stays" }, { QStringLiteral("docs"), "<folder>" },
            { QStringLiteral("docs/b.md"), "b" }, { QStringLiteral("deep"), "<folder>" },
            { QStringLiteral("deep/er"), "<folder>" }, { QStringLiteral("deep/er/c.txt"), "c" },
            { QStringLiteral("empty"), "<folder>" } };
        QCOMPARE(treeBelow(workspace), expected);
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void zipCreatesANewWorkspace()
    {
        const Session user = freshUser();
        const QByteArray zip = makeZip(m_scratch.filePath(QStringLiteral("new.zip")), { { "x/y.md", "y" } });
        QCOMPARE(uploadZip(user, QStringLiteral("Fresh"), zip).status, 200);
        const auto listing = m_server.listing(user, QStringLiteral("Fresh"));
        QVERIFY(listing);
        QCOMPARE(listing->size(), 2);
    }

    void unsafeZipIsRefusedWhole_data()
    {
        QTest::addColumn<QList<ZipItem>>("items");
        QTest::addColumn<int>("status");
        const ZipItem good { "fine.md", "fine" };
        QTest::newRow("parent entry") << QList<ZipItem> { good, { "../evil.md", "e" } } << 400;
        QTest::newRow("nested parent entry") << QList<ZipItem> { good, { "docs/../../evil.md", "e" } } << 400;
        QTest::newRow("absolute entry") << QList<ZipItem> { good, { "/tmp/evil.md", "e" } } << 400;
        QTest::newRow("backslash entry") << QList<ZipItem> { good, { "..\\evil.md", "e" } } << 400;
        QTest::newRow("empty segment") << QList<ZipItem> { good, { "docs//evil.md", "e" } } << 400;
        QTest::newRow("file and folder of one name") << QList<ZipItem> { good, { "fine.md/inner.md", "e" } } << 400;
        QList<ZipItem> many;
        for (int i = 0; i < 21; ++i) {
            many.append({ QByteArray("f") + QByteArray::number(i), "x" });
        }
        QTest::newRow("too many entries") << many << 413;
        // Compresses to a few kilobytes, unpacks past the one-MiB limit.
        QTest::newRow("unpacks too large") << QList<ZipItem> { good, { "bomb.bin", QByteArray(1100000, '\0') } } << 413;
    }
    void unsafeZipIsRefusedWhole()
    {
        QFETCH(QList<ZipItem>, items);
        QFETCH(int, status);
        const Session user = freshUser();
        QCOMPARE(m_server.upload(user, QStringLiteral("W/keep.md"), "keep").status, 200);
        const QString repository = m_server.repositoryFolder(user.repositoryId);
        const auto before = treeBelow(repository);
        const QByteArray zip = makeZip(m_scratch.filePath(QStringLiteral("bad.zip")), items);
        QVERIFY(!zip.isEmpty());
        QCOMPARE(uploadZip(user, QStringLiteral("W"), zip).status, status);
        QCOMPARE(treeBelow(repository), before);
        QVERIFY(!QFileInfo::exists(m_server.dataFolder() + QStringLiteral("/evil.md")));
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void dotSegmentsInTheUrlAreRefused_data()
    {
        QTest::addColumn<QByteArray>("workspace");
        QTest::addColumn<int>("status");
        QTest::newRow("parent") << QByteArray("..") << 400;
        QTest::newRow("encoded parent") << QByteArray("%2E%2E") << 400;
        QTest::newRow("current") << QByteArray(".") << 400;
        QTest::newRow("encoded slash") << QByteArray("a%2F..") << 400;
        // The same request with a plain name is accepted, so the refusals come from the name.
        QTest::newRow("plain name") << QByteArray("Dots%20Ok") << 200;
    }
    void dotSegmentsInTheUrlAreRefused()
    {
        QFETCH(QByteArray, workspace);
        QFETCH(int, status);
        const Session user = freshUser();
        const QByteArray zip = makeZip(m_scratch.filePath(QStringLiteral("dots.zip")), { { "dots-only.md", "a" } });
        const QByteArray body
            = "--qbTestBoundary6f3e\r\nContent-Disposition: form-data; name=\"file\"; filename=\"w.zip\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
            + zip + "\r\n--qbTestBoundary6f3e--\r\n";
        const QByteArray request = "POST /api/" + user.repositoryId.toUtf8() + "/workspaces/" + workspace
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer " + user.token.toUtf8()
            + "\r\nContent-Type: multipart/form-data; boundary=qbTestBoundary6f3e\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QCOMPARE(m_server.rawRequestStatus(request), status);
        const QStringList expected
            = status == 200 ? QStringList { QStringLiteral("Dots Ok/dots-only.md") } : QStringList();
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), expected);
        QCOMPARE(
            filesBelow(m_server.dataFolder() + QStringLiteral("/repositories")).filter(QStringLiteral("dots-only.md")),
            expected.isEmpty() ? QStringList()
                               : QStringList { user.repositoryId + QStringLiteral("/Dots Ok/dots-only.md") });
    }

    void uploadsAboveTheSizeLimitAreRefused_data()
    {
        QTest::addColumn<int>("size");
        // Just above: found while the body streams in. Far above: refused by its declared length.
        QTest::newRow("one byte too many") << 1024 * 1024 + 1;
        QTest::newRow("three times the limit") << 3 * 1024 * 1024;
    }
    void uploadsAboveTheSizeLimitAreRefused()
    {
        QFETCH(int, size);
        const Session user = freshUser();
        const QByteArray tooLarge(size, 'x');
        QCOMPARE(m_server.upload(user, QStringLiteral("W/large.bin"), tooLarge).status, 413);
        QCOMPARE(m_server.upload(user, QStringLiteral("W/fits.bin"), tooLarge.left(1024 * 1024)).status, 200);
        QCOMPARE(
            filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList { QStringLiteral("W/fits.bin") });
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }

    void otherBadZipUploads_data()
    {
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a ZIP") << QStringLiteral("W") << QByteArray("PK but not really");
        QTest::newRow("workspace name with slash") << QStringLiteral("a/b") << QByteArray();
    }
    void otherBadZipUploads()
    {
        QFETCH(QString, workspace);
        QFETCH(QByteArray, content);
        const Session user = freshUser();
        const QByteArray zip
            = content.isEmpty() ? makeZip(m_scratch.filePath(QStringLiteral("ok.zip")), { { "a.md", "a" } }) : content;
        QCOMPARE(uploadZip(user, workspace, zip).status, 400);
        QCOMPARE(filesBelow(m_server.repositoryFolder(user.repositoryId)), QStringList());
        QVERIFY(m_server.temporaryFiles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ServerZipTest)
#include "ServerZipTest.moc"
