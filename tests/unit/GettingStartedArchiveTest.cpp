#include "services/GettingStartedArchive.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <zip.h>

#include <utility>
#include <vector>

using namespace quillbay;

namespace {

using Entries = std::vector<std::pair<QString, QByteArray>>;

// A real archive written by libzip into memory; a name ending in "/" is a folder entry.
// Stored entries keep their data uncompressed, so a test knows where it lies.
QByteArray makeArchive(const Entries &entries, bool stored = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        qFatal("cannot create an archive: %s", zip_error_strerror(&error));
    }
    std::vector<QByteArray> kept; // libzip reads the data when the archive is closed
    kept.reserve(entries.size());
    for (const auto &[name, content] : entries) {
        const QByteArray utf8Name = name.toUtf8();
        if (name.endsWith('/')) {
            zip_dir_add(archive, utf8Name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        kept.push_back(content);
        zip_source_t *data
            = zip_source_buffer(archive, kept.back().constData(), static_cast<zip_uint64_t>(kept.back().size()), 0);
        const zip_int64_t index = zip_file_add(archive, utf8Name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            qFatal("cannot add %s: %s", utf8Name.constData(), zip_strerror(archive));
        }
        if (stored) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(archive) != 0) {
        qFatal("cannot write the archive");
    }
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(static_cast<qsizetype>(stat.size));
        zip_source_read(buffer, bytes.data(), stat.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

} // namespace

class GettingStartedArchiveTest : public QObject
{
    Q_OBJECT

private:
    test::ConsoleCapture m_console;

    QStringList extractionErrors() const
    {
        return m_console.linesStartingWith("Error extracting Getting Started workspace: ");
    }

private Q_SLOTS:
    void init() { m_console.clear(); }

    void unpacksFilesBelowTheFolder()
    {
        QTemporaryDir target;
        const QString s = Paths::separator();
        const QByteArray big(200000, 'z');
        const QByteArray archive = makeArchive({ { "Start/", {} }, { "Start/Welcome.md", "# Welcome\n" },
            { "Start/notes/ideas.ns", "[]" }, { "Start/media/big.bin", big }, { "Start/.config/.workspace", "h" } });

        QVERIFY(QCoro::waitFor(GettingStartedArchive::unpackGettingStartedWorkspace(archive, target.path())));

        QVERIFY2(extractionErrors().isEmpty(), qPrintable(extractionErrors().join('\n')));
        QCOMPARE(test::filesBelow(target.path()),
            (QStringList {
                "Start/.config/.workspace", "Start/Welcome.md", "Start/media/big.bin", "Start/notes/ideas.ns" }));
        QCOMPARE(test::readTestFile(Paths::join(target.path(), "Start" + s + "Welcome.md")), QByteArray("# Welcome\n"));
        QCOMPARE(test::readTestFile(Paths::join(target.path(), "Start" + s + "media" + s + "big.bin")), big);
    }

    void replacesExistingFiles()
    {
        QTemporaryDir target;
        test::writeTestFile(Paths::join(target.path(), "a.md"), "old and longer");
        QVERIFY(QCoro::waitFor(
            GettingStartedArchive::unpackGettingStartedWorkspace(makeArchive({ { "a.md", "new" } }), target.path())));
        QCOMPARE(test::readTestFile(Paths::join(target.path(), "a.md")), QByteArray("new"));
    }

    void damagedArchives_data()
    {
        QTest::addColumn<QByteArray>("archive");
        const QByteArray good = makeArchive({ { "W/a.md", QByteArray(5000, 'a') }, { "W/b.md", "b" } }, true);
        QTest::newRow("not an archive") << QByteArray("this is not a zip file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QByteArray corrupted = good;
        // Inside the first entry's uncompressed data: its checksum no longer matches.
        corrupted[2000] = static_cast<char>(corrupted[2000] ^ 0x5a);
        QTest::newRow("corrupted data") << corrupted;
    }

    void damagedArchives()
    {
        QFETCH(QByteArray, archive);
        QTemporaryDir target;
        QVERIFY(!QCoro::waitFor(GettingStartedArchive::unpackGettingStartedWorkspace(archive, target.path())));
        QCOMPARE(extractionErrors().size(), 1);
        QVERIFY(QFileInfo(target.path()).isDir());
    }

    void readOnlyFolderFails()
    {
        QUILLBAY_SKIP_IF_ROOT();
        QTemporaryDir target;
        QVERIFY(QFile::setPermissions(target.path(), test::ownerReadOnly));
        const auto unlock = qScopeGuard([&target] { QFile::setPermissions(target.path(), test::ownerAll); });
        const QByteArray archive = makeArchive({ { "W/a.md", "a" } });
        QVERIFY(!QCoro::waitFor(GettingStartedArchive::unpackGettingStartedWorkspace(archive, target.path())));
        QCOMPARE(extractionErrors().size(), 1);
        QCOMPARE(test::filesBelow(target.path()), QStringList());
    }

    void entriesOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../escaped.md";
        QTest::newRow("climbing from inside") << "W/../../escaped.md";
        QTest::newRow("backslashes") << "..\\escaped.md";
        QTest::newRow("absolute") << "/ABSOLUTE/escaped.md";
        QTest::newRow("drive") << "C:/escaped.md";
    }

    void entriesOutsideTheFolderAreRefused()
    {
        QFETCH(QString, name);
        QTemporaryDir outer;
        const QString target = Paths::join(outer.path(), "target");
        QVERIFY(QDir().mkpath(target));
        // An absolute entry is aimed at a folder this test owns.
        name.replace("/ABSOLUTE", outer.path());

        const QByteArray archive = makeArchive({ { "W/first.md", "1" }, { name, "evil" }, { "W/last.md", "2" } });
        QVERIFY(!QCoro::waitFor(GettingStartedArchive::unpackGettingStartedWorkspace(archive, target)));

        QCOMPARE(extractionErrors().size(), 1);
        QVERIFY2(extractionErrors().first().contains(name), qPrintable(extractionErrors().first()));
        // What came before stays; the refused entry and everything after it are not written.
        QCOMPARE(test::filesBelow(outer.path()), QStringList { "target/W/first.md" });
    }

    void bundledArchiveUnpacks()
    {
        QTemporaryDir target;
        const QByteArray archive = GettingStartedArchive::bundledArchive();
        QVERIFY(!archive.isEmpty());
        const bool unpacked
            = QCoro::waitFor(GettingStartedArchive::unpackGettingStartedWorkspace(archive, target.path()));
        QVERIFY2(extractionErrors().isEmpty(), qPrintable(extractionErrors().join('\n')));
        QVERIFY(unpacked);
        QVERIFY(!test::filesBelow(target.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(GettingStartedArchiveTest)
#include "GettingStartedArchiveTest.moc"
