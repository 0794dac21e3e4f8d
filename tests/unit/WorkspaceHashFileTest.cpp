#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/FileSyncService.h"
#include "unit/ListingFixture.h"
#include "utils/TimeFormat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <chrono>

using namespace quillbay;
using namespace quillbay::test;

namespace {

qint64 nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

/** The sync client's listings of a workspace found by its name, and the workspace's hash file. */
class WorkspaceHashFileTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;

    QString workspace(const QString &name) const { return Paths::join(m_documents.workspacesFolder(), name); }
    QString hashFile(const QString &name) const { return workspace(name) + "/.config/.workspace"; }

private Q_SLOTS:
    void initTestCase() { QCoro::waitFor(FileSyncService::instance().initialize()); }

    void init()
    {
        for (const char *name : { "Fixture", "W", "Bare" }) {
            QVERIFY(QDir(workspace(name)).removeRecursively());
        }
    }

    void hashFileIsWrittenInItsForm()
    {
        makeFixtureWorkspace(workspace("Fixture"));
        ConsoleCapture console;
        const qint64 before = nowMicroseconds();
        QCoro::waitFor(FileSyncService::instance().updateWorkspaceHash("Fixture"));
        const qint64 after = nowMicroseconds();
        QVERIFY2(console.lines().contains("Generated and saved workspace hash for Fixture"),
            qPrintable(console.lines().join("\n")));

        QByteArray text = readTestFile(hashFile("Fixture"));
        static const QRegularExpression generatedAt(
            QStringLiteral(R"re("generatedAt":"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(?:\d{3})?)")re"));
        const QRegularExpressionMatch match = generatedAt.match(QString::fromUtf8(text));
        QVERIFY2(match.hasMatch(), text.constData());
        // Local time, to the microsecond when that is not zero, of the moment of writing.
        const std::optional<qint64> written = TimeFormat::parseIsoMicroseconds(match.captured(1));
        QVERIFY(written);
        QVERIFY2(*written >= before / 1000 * 1000 && *written <= after, qPrintable(match.captured(1)));
        text.replace(match.captured(1).toUtf8(), "2024-05-01T09:30:12.345678");
        QUILLBAY_COMPARE_GOLDEN(text, "sync/hash-file.json");

        const std::optional<QVariantMap> data = FileSyncService::instance().getWorkspaceHashData("Fixture");
        QVERIFY(data);
        QCOMPARE(data->value("hash").toString(), QString::fromLatin1(fixture("sync/listing-hash.txt")));
        QCOMPARE(data->value("workspaceName").toString(), QStringLiteral("Fixture"));
        QCOMPARE(data->value("generatedAt").toString(), match.captured(1));
        QCOMPARE(data->value("version").toString(), QStringLiteral("1.0"));
    }

    void missingConfigFolderIsCreated()
    {
        makeTree(workspace("Bare"), { "a.md" });
        QCoro::waitFor(FileSyncService::instance().updateWorkspaceHash("Bare"));
        const std::optional<QVariantMap> data = FileSyncService::instance().getWorkspaceHashData("Bare");
        QVERIFY(data);
        // The folder the hash file made is listed from then on; the hash was taken before it existed.
        const WorkspaceListing listing = WorkspaceListings::decodeMetadata(data->value("hash").toString());
        QCOMPARE(listing.size(), 1);
        QCOMPARE(listing.first().path, QStringLiteral("a.md"));
        QVERIFY(QFileInfo(workspace("Bare") + "/.config").isDir());
    }

    void listingsByWorkspaceName()
    {
        makeFixtureWorkspace(workspace("Fixture"));
        const WorkspaceListing plain = QCoro::waitFor(FileSyncService::instance()._collectWorkspaceMetadata("Fixture"));
        QCOMPARE(plain, WorkspaceListings::decodeMetadata(QString::fromLatin1(fixture("sync/listing-hash.txt"))));
        const WorkspaceListing sized
            = QCoro::waitFor(FileSyncService::instance()._collectWorkspaceMetadataWithSize("Fixture"));
        QCOMPARE(WorkspaceListings::encodeMetadata(sized).toLatin1(), fixture("sync/listing-sized.json").toBase64());
        QCOMPARE(QCoro::waitFor(FileSyncService::instance().generateWorkspaceHash("Fixture")).toLatin1(),
            fixture("sync/listing-hash.txt"));
    }

    // The walk of a large workspace must not hold the window: it runs on the thread pool, so
    // with the pool held it cannot finish inside the call.
    void theWalkRunsOffTheCallingThread()
    {
        makeTree(workspace("W"), { "a.md" });
        QCoro::Task<QString> task;
        {
            HeldPool pool;
            task = FileSyncService::instance().generateWorkspaceHash("W");
            QCoreApplication::processEvents();
            QVERIFY(!task.isReady());
        }
        const QString hash = QCoro::waitFor(std::move(task));
        QCOMPARE(WorkspaceListings::decodeMetadata(hash).size(), 1);
    }

    void unknownWorkspaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not a workspace") << "Nope";
        // Named in the configuration, but its folder is gone: listing it as empty would read as
        // if everything in it had been deleted here.
        QTest::newRow("imported folder that is gone") << "Gone";
    }

    void unknownWorkspaces()
    {
        QFETCH(QString, name);
        const QString gone = Paths::join(m_documents.path(), "elsewhere/Gone");
        AppConfigService::instance().addWorkspacePath(gone);
        const QString expected = "Workspace directory not found: " + name;
        ConsoleCapture console;
        std::exception_ptr failure = waitForFailure(FileSyncService::instance().generateWorkspaceHash(name));
        QCOMPARE(errorMessage(failure), expected);
        QCOMPARE(console.lines(),
            QStringList(
                { QStringLiteral("Error in generating workspace hash for %1: Exception: %2").arg(name, expected) }));

        console.clear();
        failure = waitForFailure(FileSyncService::instance().updateWorkspaceHash(name));
        QCOMPARE(errorMessage(failure), expected);
        QCOMPARE(
            console.linesStartingWith("Error saving workspace hash for " + name + ": Exception: " + expected).size(),
            1);
        QVERIFY(!FileSyncService::instance().getWorkspaceHashData(name));
        QVERIFY(!QFileInfo::exists(gone));
        AppConfigService::instance().removeWorkspacePath(gone);
    }

    void aHashFileThatCannotBeWrittenFails()
    {
        // A file where the .config folder should be.
        makeTree(workspace("W"), { "a.md", ".config" });
        ConsoleCapture console;
        const std::exception_ptr failure = waitForFailure(FileSyncService::instance().updateWorkspaceHash("W"));
        QVERIFY(failure);
        QCOMPARE(console.linesStartingWith("Error saving workspace hash for W: Exception: ").size(), 1);
        QVERIFY(console.linesStartingWith("Generated and saved").isEmpty());
    }

    void hashData_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("generatedAt");
        QTest::addColumn<QString>("version");
        QTest::newRow("the current form") << QByteArray(
            R"({"hash":"W10=","workspaceName":"W","generatedAt":"2024-05-01T09:30:12.345678","version":"1.0"})")
                                          << "W10="
                                          << "2024-05-01T09:30:12.345678"
                                          << "1.0";
        QTest::newRow("older form: the bare hash")
            << QByteArray("  W3sibW9kaWZpZWQiOiIyMDI0In1d\n") << "W3sibW9kaWZpZWQiOiIyMDI0In1d"
            << "unknown"
            << "legacy";
        QTest::newRow("JSON but not an object") << QByteArray("[1,2]") << "[1,2]"
                                                << "unknown"
                                                << "legacy";
        QTest::newRow("empty") << QByteArray("") << ""
                               << "unknown"
                               << "legacy";
    }

    void hashData()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, hash);
        QFETCH(QString, generatedAt);
        QFETCH(QString, version);
        writeTestFile(hashFile("W"), content);
        const std::optional<QVariantMap> data = FileSyncService::instance().getWorkspaceHashData("W");
        QVERIFY(data);
        QCOMPARE(data->value("hash").toString(), hash);
        QCOMPARE(data->value("workspaceName").toString(), QStringLiteral("W"));
        QCOMPARE(data->value("generatedAt").toString(), generatedAt);
        QCOMPARE(data->value("version").toString(), version);
    }

    // What was read is kept while the file stays the same; a new file, even of the same size, is
    // read again.
    void aRewrittenHashFileIsReadAgain()
    {
        const QByteArray first
            = R"({"hash":"W10=","workspaceName":"W","generatedAt":"2024-05-01T09:30:12.345","version":"1.0"})";
        const QByteArray second
            = R"({"hash":"W10=","workspaceName":"W","generatedAt":"2024-05-01T09:30:12.999","version":"1.0"})";
        QCOMPARE(first.size(), second.size());
        writeTestFile(hashFile("W"), first);
        setModified(hashFile("W"), local(2024, 5, 1, 9, 30, 12, 345));
        QCOMPARE(FileSyncService::instance().getWorkspaceHashData("W")->value("generatedAt").toString(),
            QStringLiteral("2024-05-01T09:30:12.345"));
        QCOMPARE(FileSyncService::instance().getWorkspaceHashData("W")->value("generatedAt").toString(),
            QStringLiteral("2024-05-01T09:30:12.345"));
        writeTestFile(hashFile("W"), second);
        setModified(hashFile("W"), local(2024, 5, 1, 9, 30, 13, 0));
        QCOMPARE(FileSyncService::instance().getWorkspaceHashData("W")->value("generatedAt").toString(),
            QStringLiteral("2024-05-01T09:30:12.999"));
        QVERIFY(QFile::remove(hashFile("W")));
        QVERIFY(!FileSyncService::instance().getWorkspaceHashData("W"));
    }

    void noHashData_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("no hash file") << "";
        QTest::newRow("a folder in its place") << "Error reading workspace file for W: Exception: ";
        QTest::newRow("too large to read") << "Error reading workspace file for W: Exception: ";
    }

    void noHashData()
    {
        QFETCH(QString, problem);
        makeTree(workspace("W"), { ".config/" });
        if (QByteArray(QTest::currentDataTag()) == "a folder in its place") {
            QVERIFY(QDir().mkpath(hashFile("W")));
        } else if (QByteArray(QTest::currentDataTag()) == "too large to read") {
            // Sparse: as large as that on paper, without the disk space.
            QFile file(hashFile("W"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(WorkspaceListings::MaxHashFileBytes + 1));
        }
        ConsoleCapture console;
        QVERIFY(!FileSyncService::instance().getWorkspaceHashData("W"));
        if (problem.isEmpty()) {
            QCOMPARE(console.lines(), QStringList());
        } else {
            QCOMPARE(console.linesStartingWith(problem).size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(WorkspaceHashFileTest)
#include "WorkspaceHashFileTest.moc"
