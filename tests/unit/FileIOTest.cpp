#include "platform/FileIO.h"
#include "common/PipeWatchdog.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <future>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillbay;

namespace {

// A second name for the same file: after an atomic replace it still holds the old bytes, after
// a write in place it shows the new ones.
void hardLink(const QString &existing, const QString &link)
{
    QCOMPARE(::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()), 0);
}

bool isPipe(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// The operations that read or write a whole file, by the name the tables use.
void runFileOperation(const QString &operation, const QString &path, const QString &other)
{
    if (operation == "read") {
        readWholeFile(path);
    } else if (operation == "copy from") {
        copyFileAtomically(path, other);
    } else if (operation == "copy onto") {
        copyFileAtomically(other, path);
    } else {
        writeFileAtomically(path, "typed text");
    }
}

// The refusal's message, or "no refusal".
QString refusalOf(const QString &operation, const QString &path, const QString &other)
{
    try {
        runFileOperation(operation, path, other);
    } catch (const Exception &error) {
        return error.message();
    }
    return QStringLiteral("no refusal");
}

} // namespace

class FileIOTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;
    QString m_folder;

    QString path(const QString &name) const { return Paths::join(m_folder, name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_documents.workspacesFolder()));
        QCoro::waitFor(FileManager::instance().initialize());
        m_folder = Paths::join(m_documents.path(), "Files");
    }

    void init()
    {
        QFile::setPermissions(m_folder, test::ownerAll);
        QVERIFY(QDir(m_folder).removeRecursively());
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup() { QFile::setPermissions(m_folder, test::ownerAll); }

    void writingReplacesTheFile()
    {
        test::writeTestFile(path("note.md"), "old");
        hardLink(path("note.md"), path("link.md"));

        writeFileAtomically(path("note.md"), "new content");

        QCOMPARE(test::readTestFile(path("note.md")), QByteArray("new content"));
        QCOMPARE(test::readTestFile(path("link.md")), QByteArray("old"));
    }

    void copyingReplacesTheFileInOneStep()
    {
        test::writeTestFile(path("video.mp4"), QByteArray(600 * 1024, 'v')); // several pieces
        test::writeTestFile(path("target.mp4"), "old");
        hardLink(path("target.mp4"), path("link.mp4"));

        copyFileAtomically(path("video.mp4"), path("target.mp4"));
        QCOMPARE(test::readTestFile(path("target.mp4")), QByteArray(600 * 1024, 'v'));
        QCOMPARE(test::readTestFile(path("link.mp4")), QByteArray("old"));

        // A copy that cannot read its source leaves the target as it was.
        QVERIFY_THROWS_EXCEPTION(Exception, copyFileAtomically(path("missing.mp4"), path("link.mp4")));
        QCOMPARE(test::readTestFile(path("link.mp4")), QByteArray("old"));
        QCOMPARE(test::filesBelow(m_folder), (QStringList { "link.mp4", "target.mp4", "video.mp4" }));
    }

    void savingTheConfigurationReplacesTheFile()
    {
        AppConfigService &config = AppConfigService::instance();
        AppConfig record = config.getConfig();
        const QByteArray before = test::readTestFile(config.configFilePath());
        QVERIFY(!before.isEmpty());
        const QString link = Paths::join(m_folder, "config-link.json");
        hardLink(config.configFilePath(), link);

        record.selectedTheme = record.selectedTheme + " changed";
        config.saveConfig(record);

        QCOMPARE(test::readTestFile(link), before);
        QCOMPARE(config.getConfig().selectedTheme, record.selectedTheme);
    }

    void writingInAReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("written");
        // Nowhere to put a temporary file, but the file itself may be written: in place.
        QTest::newRow("writable file") << true << true << true;
        QTest::newRow("read-only file") << true << false << false;
        QTest::newRow("missing file") << false << false << false;
    }

    void writingInAReadOnlyFolder()
    {
        QUILLBAY_SKIP_IF_ROOT();
        QFETCH(bool, fileExists);
        QFETCH(bool, fileWritable);
        QFETCH(bool, written);
        if (fileExists) {
            test::writeTestFile(path("note.md"), "old");
            hardLink(path("note.md"), path("link.md"));
            QVERIFY(QFile::setPermissions(
                path("note.md"), fileWritable ? QFile::ReadOwner | QFile::WriteOwner : QFile::ReadOwner));
        }
        QVERIFY(QFile::setPermissions(m_folder, test::ownerReadOnly));

        bool threw = false;
        try {
            writeFileAtomically(path("note.md"), "new content");
        } catch (const Exception &error) {
            threw = true;
            QCOMPARE(error.kind(), ErrorKind::FileSystem);
            QVERIFY2(error.message().startsWith("Cannot write " + path("note.md") + ": "), qPrintable(error.message()));
        }

        QCOMPARE(threw, !written);
        QCOMPARE(QFileInfo::exists(path("note.md")), fileExists);
        if (fileExists) {
            const QByteArray expected = written ? "new content" : "old";
            QCOMPARE(test::readTestFile(path("note.md")), expected);
            // Written into the very file: its other name shows the new content too.
            QCOMPARE(test::readTestFile(path("link.md")), expected);
        }
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
            fileExists ? 2 : 0);
    }

    void writingAReadOnlyFileInAWritableFolderFails()
    {
        QUILLBAY_SKIP_IF_ROOT();
        test::writeTestFile(path("note.md"), "old");
        QVERIFY(QFile::setPermissions(path("note.md"), QFile::ReadOwner));
        QVERIFY_THROWS_EXCEPTION(Exception, writeFileAtomically(path("note.md"), "new"));
        QCOMPARE(test::readTestFile(path("note.md")), QByteArray("old"));
    }

    // Opening a pipe for reading waits for a writer, maybe forever; a device may never end.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        for (const char *operation : { "read", "copy from" }) {
            const QString prefix = QString::fromLatin1(operation) + ", ";
            QTest::newRow(qPrintable(prefix + "a named pipe")) << operation << "pipe"
                                                               << "not a regular file";
            QTest::newRow(qPrintable(prefix + "a link to a pipe")) << operation << "pipe-link"
                                                                   << "not a regular file";
            QTest::newRow(qPrintable(prefix + "a link to a device")) << operation << "null"
                                                                     << "not a regular file";
            QTest::newRow(qPrintable(prefix + "a broken link")) << operation << "broken.md"
                                                                << "a link to something that does not exist";
        }
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QCOMPARE(mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(path("pipe"), path("pipe-link")));
        QVERIFY(QFile::link("/dev/null", path("null")));
        QVERIFY(QFile::link(path("gone.md"), path("broken.md")));
        const QString copy = path("copy.md");
        test::PipeWatchdog watchdog(path("pipe"));

        auto refusal = std::async(std::launch::async, [&] { return refusalOf(operation, path(name), copy); });
        QVERIFY(refusal.wait_for(std::chrono::seconds(30)) == std::future_status::ready);

        QVERIFY2(!watchdog.hadToRelease(), "the pipe was opened and waited on");
        QCOMPARE(refusal.get(), "Cannot read " + path(name) + ": " + reason);
        QVERIFY(!quillbay::pathTaken(copy));
        QVERIFY(isPipe(path("pipe")));
    }

    // A save through a broken link would create its target wherever it points, far outside
    // the folder; one over a pipe or device would replace it with a plain file.
    void nothingIsWrittenThroughABrokenLinkOrOverASpecialFile_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        for (const char *operation : { "write", "copy onto" }) {
            const QString prefix = QString::fromLatin1(operation) + ", ";
            QTest::newRow(qPrintable(prefix + "a broken link")) << operation << "broken.md"
                                                                << "a link to something that does not exist";
            QTest::newRow(qPrintable(prefix + "a named pipe")) << operation << "pipe"
                                                               << "not a regular file";
            QTest::newRow(qPrintable(prefix + "a link to a pipe")) << operation << "pipe-link"
                                                                   << "not a regular file";
        }
    }

    void nothingIsWrittenThroughABrokenLinkOrOverASpecialFile()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString outside = Paths::join(m_documents.path(), "Outside");
        QVERIFY(QDir(outside).removeRecursively());
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QFile::link(Paths::join(outside, "created.md"), path("broken.md")));
        QCOMPARE(mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(path("pipe"), path("pipe-link")));
        test::writeTestFile(path("source.md"), "copied text");
        test::PipeWatchdog watchdog(path("pipe"));

        QCOMPARE(refusalOf(operation, path(name), path("source.md")), "Cannot write " + path(name) + ": " + reason);

        QVERIFY(!watchdog.hadToRelease());
        QCOMPARE(test::filesBelow(outside), QStringList());
        QVERIFY(QFileInfo(path("broken.md")).isSymLink());
        QVERIFY(isPipe(path("pipe")));
        QVERIFY(QFileInfo(path("pipe-link")).isSymLink());
    }

    // An editor of a linked file saves into that file; the link stays a link.
    void writingThroughALinkToAFileKeepsTheLink()
    {
        const QString outside = Paths::join(m_documents.path(), "Outside");
        QVERIFY(QDir(outside).removeRecursively());
        QVERIFY(QDir().mkpath(outside));
        test::writeTestFile(Paths::join(outside, "real.md"), "old");
        QVERIFY(QFile::link(Paths::join(outside, "real.md"), path("linked.md")));

        writeFileAtomically(path("linked.md"), "new");

        QCOMPARE(test::readTestFile(Paths::join(outside, "real.md")), QByteArray("new"));
        QVERIFY(QFileInfo(path("linked.md")).isSymLink());
        QCOMPARE(readWholeFile(path("linked.md")), QByteArray("new"));
    }

    void pathTaken_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("file") << "file.md" << true;
        QTest::newRow("folder") << "Folder" << true;
        QTest::newRow("link to a file") << "link.md" << true;
        QTest::newRow("dangling link") << "dangling.md" << true;
        QTest::newRow("pipe") << "pipe" << true;
        QTest::newRow("nothing") << "free.md" << false;
    }

    void pathTaken()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        test::writeTestFile(path("file.md"), "x");
        QVERIFY(QDir().mkpath(path("Folder")));
        QVERIFY(QFile::link(path("file.md"), path("link.md")));
        QVERIFY(QFile::link(path("gone.md"), path("dangling.md")));
        QCOMPARE(mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);

        QCOMPARE(quillbay::pathTaken(path(name)), taken);
        QCOMPARE(FileManager::pathTaken(path(name)), taken);
    }
};

QTEST_GUILESS_MAIN(FileIOTest)
#include "FileIOTest.moc"
