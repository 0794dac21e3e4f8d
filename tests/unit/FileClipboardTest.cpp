#include "services/desktop/FileClipboard.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "utils/Json.h"

#include <QClipboard>
#include <QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtTest>

using namespace quillbay;

/** Copy and paste of files and folders through the system clipboard, with their messages. */
class FileClipboardTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    test::ConsoleCapture m_console;
    test::MessageCapture m_snackBar;
    QString m_folder;

    FileManager &manager() { return FileManager::instance(); }
    QString path(const QString &name) const { return Paths::join(m_folder, name); }

    void setClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }

private Q_SLOTS:
    void initTestCase()
    {
        QCoro::waitFor(manager().initialize());
        m_folder = Paths::join(m_documents.workspacesFolder(), "Copies");
    }

    void init()
    {
        QVERIFY(QDir(m_folder).removeRecursively());
        QVERIFY(QDir().mkpath(m_folder));
        m_snackBar.clear();
        m_console.clear();
    }

    void pastingTwiceIntoItsOwnFolder()
    {
        test::writeTestFile(path("a.txt"), "payload");
        QCoro::waitFor(FileClipboard::copyFileToClipboard(path("a.txt")));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("File copied to clipboard: a.txt"));
        QVERIFY(!m_snackBar.last().isError);

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("Successfully pasted 1 file(s)"));
        QVERIFY(!m_snackBar.last().isError);
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));

        QCOMPARE(test::readTestFile(path("a_copy1.txt")), QByteArray("payload"));
        QCOMPARE(test::readTestFile(path("a_copy2.txt")), QByteArray("payload"));
        QVERIFY(!QFileInfo::exists(path("a_copy.txt")));
    }

    void pastingIntoAnotherFolderKeepsTheName()
    {
        test::writeTestFile(path("b.txt"), "b");
        QVERIFY(QDir().mkpath(path("Target")));
        QCoro::waitFor(FileClipboard::copyFileToClipboard(path("b.txt")));
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));
        QCOMPARE(test::readTestFile(Paths::join(path("Target"), "b.txt")), QByteArray("b"));
    }

    void pastingPlainTextPathsCountsFailures()
    {
        const QString s = Paths::separator();
        test::writeTestFile(path("Source" + s + "inner" + s + "x.md"), "x");
        test::writeTestFile(path("Source" + s + "y.md"), "y");
        QVERIFY(QDir().mkpath(path("Target")));
        setClipboard(path("Source") + "\n" + path("missing.md") + "\n");

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));

        QCOMPARE(test::treeBelow(Paths::join(path("Target"), "Source")), test::treeBelow(path("Source")));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("Successfully pasted 1 file(s) (1 failed)"));
        QVERIFY(!m_snackBar.last().isError);
    }

    void pastingOnlyMissingPathsFails()
    {
        setClipboard(path("gone.md") + "\r\n" + path("GoneFolder"));
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("Failed to paste any files"));
        QVERIFY(m_snackBar.last().isError);
        QCOMPARE(test::treeBelow(m_folder), (QMap<QString, QByteArray>()));
    }

    void pastingProseReportsNoFileData()
    {
        setClipboard("Just a sentence someone copied.");
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("No file data in clipboard"));
        QVERIFY(m_snackBar.last().isError);
    }

    void pastingAPayloadWithoutEntries()
    {
        setClipboard(R"({"type":"multiple_files","files":[]})");
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("No valid file data in clipboard"));
        QVERIFY(m_snackBar.last().isError);
    }

    void pastingAPayloadWithABadEntry()
    {
        setClipboard(R"({"type":"multiple_files","files":[42]})");
        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));
        QCOMPARE(m_snackBar.last().text,
            QStringLiteral("Failed to paste files: Exception: Invalid clipboard data: entry 1 of files must be an "
                           "object, not number"));
        QVERIFY(m_snackBar.last().isError);
    }

    void pastingDecidesTheKindFromTheDiskWhenNotGiven()
    {
        const QString s = Paths::separator();
        test::writeTestFile(path("Dir" + s + "f.md"), "f");
        test::writeTestFile(path("plain.md"), "p");
        QVERIFY(QDir().mkpath(path("Target")));
        JsonValue files = JsonValue::array();
        files.push_back({ { "path", toStd(path("Dir")) }, { "name", "Dir" } });
        files.push_back({ { "path", toStd(path("plain.md")) }, { "name", "plain.md" }, { "isDirectory", false } });
        // Claimed to be a folder, but it is a file: nothing of that kind exists there.
        files.push_back({ { "path", toStd(path("plain.md")) }, { "name", "wrong.md" }, { "isDirectory", true } });
        setClipboard(QString::fromUtf8(dumpJson({ { "type", "multiple_files" }, { "files", files } })));

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));

        QCOMPARE(test::readTestFile(path("Target" + s + "Dir" + s + "f.md")), QByteArray("f"));
        QCOMPARE(test::readTestFile(path("Target" + s + "plain.md")), QByteArray("p"));
        QVERIFY(!QFileInfo::exists(path("Target" + s + "wrong.md")));
        QCOMPARE(m_snackBar.last().text, QStringLiteral("Successfully pasted 2 file(s) (1 failed)"));
    }

    void pastedNamesCannotLeaveTheTargetFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("climbing") << "../escaped.md";
        QTest::newRow("nested") << "sub/escaped.md";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }

    void pastedNamesCannotLeaveTheTargetFolder()
    {
        QFETCH(QString, name);
        test::writeTestFile(path("source.md"), "s");
        QVERIFY(QDir().mkpath(path("Target" + Paths::separator() + "sub")));
        const JsonValue payload = { { "type", "file" }, { "path", toStd(path("source.md")) }, { "name", toStd(name) },
            { "isDirectory", false } };
        setClipboard(QString::fromUtf8(dumpJson(payload)));

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));

        QCOMPARE(m_snackBar.last().text, QStringLiteral("Failed to paste any files"));
        QCOMPARE(m_console.linesStartingWith("Error pasting file: ").size(), 1);
        QVERIFY(!QFileInfo::exists(path("escaped.md")));
        QVERIFY(!QFileInfo::exists(path("Target" + Paths::separator() + "sub" + Paths::separator() + "escaped.md")));
    }

    void pastingAFolderIntoItsOwnSubfolderStops()
    {
        const QString s = Paths::separator();
        test::writeTestFile(path("Loop" + s + "Inside" + s + "i.md"), "i");
        test::writeTestFile(path("Loop" + s + "top.md"), "t");
        const QMap<QString, QByteArray> original = test::treeBelow(path("Loop"));
        QCoro::waitFor(FileClipboard::copyFileToClipboard(path("Loop")));

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Loop" + s + "Inside")));

        QCOMPARE(m_snackBar.last().text, QStringLiteral("Successfully pasted 1 file(s)"));
        QCOMPARE(test::treeBelow(path("Loop" + s + "Inside" + s + "Loop")), original);
    }

    void copyingSomethingMissingToTheClipboardFails()
    {
        setClipboard("unchanged");
        QCoro::waitFor(FileClipboard::copyFileToClipboard(path("ghost.md")));
        // The lead-in once, then the reason as raised.
        QCOMPARE(m_snackBar.last().text,
            "Failed to copy file to clipboard: Exception: Cannot read " + path("ghost.md")
                + ": no such file or folder");
        QVERIFY(m_snackBar.last().isError);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
    }
    void theKindAnEntryGives_data()
    {
        QTest::addColumn<QByteArray>("isDirectory"); // the member's JSON, empty when missing
        QTest::addColumn<bool>("sourceIsFolder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("consoleError"); // empty when none

        QTest::newRow("null is false: a file") << QByteArray("null") << false << "Successfully pasted 1 file(s)"
                                               << "";
        QTest::newRow("null is false: not a folder") << QByteArray("null") << true << "Failed to paste any files"
                                                     << "";
        QTest::newRow("missing: the disk decides on a file") << QByteArray() << false << "Successfully pasted 1 file(s)"
                                                             << "";
        QTest::newRow("missing: the disk decides on a folder")
            << QByteArray() << true << "Successfully pasted 1 file(s)"
            << "";
        QTest::newRow("true for a folder") << QByteArray("true") << true << "Successfully pasted 1 file(s)"
                                           << "";
        QTest::newRow("a text fails the entry")
            << QByteArray("\"yes\"") << false << "Failed to paste any files"
            << "Error pasting file: Exception: Invalid clipboard entry: isDirectory must be a boolean, not string";
        QTest::newRow("a number fails the entry")
            << QByteArray("1") << true << "Failed to paste any files"
            << "Error pasting file: Exception: Invalid clipboard entry: isDirectory must be a boolean, not number";
    }

    void theKindAnEntryGives()
    {
        QFETCH(QByteArray, isDirectory);
        QFETCH(bool, sourceIsFolder);
        QFETCH(QString, message);
        QFETCH(QString, consoleError);
        const QString source = sourceIsFolder ? path("Folder") : path("file.md");
        if (sourceIsFolder) {
            test::writeTestFile(Paths::join(source, "inner.md"), "i");
        } else {
            test::writeTestFile(source, "f");
        }
        QVERIFY(QDir().mkpath(path("Target")));
        JsonValue entry = { { "path", toStd(source) }, { "name", "pasted" } };
        if (!isDirectory.isEmpty()) {
            entry["isDirectory"] = parseJson(isDirectory);
        }
        setClipboard(
            QString::fromUtf8(dumpJson({ { "type", "multiple_files" }, { "files", JsonValue::array({ entry }) } })));

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));

        QCOMPARE(m_snackBar.last().text, message);
        QCOMPARE(m_console.linesStartingWith("Error pasting file: "),
            consoleError.isEmpty() ? QStringList() : QStringList { consoleError });
        const QString pasted = Paths::join(path("Target"), "pasted");
        QCOMPARE(QFileInfo::exists(pasted), message.startsWith("Successfully"));
    }

    void aFolderLineWithATrailingSlashKeepsItsName()
    {
        const QString s = Paths::separator();
        test::writeTestFile(path("Notes" + s + "a.md"), "a");
        QVERIFY(QDir().mkpath(path("Target")));
        setClipboard(path("Notes") + s + "\n");

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(path("Target")));

        QCOMPARE(m_snackBar.last().text, QStringLiteral("Successfully pasted 1 file(s)"));
        QCOMPARE(test::readTestFile(path("Target" + s + "Notes" + s + "a.md")), QByteArray("a"));
    }

    void aPayloadNestedTooDeepIsNoFileData()
    {
        test::writeTestFile(path("x.md"), "x");
        const QString deep = QString("[").repeated(100000) + QString("]").repeated(100000);
        setClipboard(
            QString::fromUtf8(dumpJson({ { "type", "file" }, { "path", toStd(path("x.md")) }, { "name", "x.md" } }))
                .replace("\"name\"", "\"extra\":" + deep + ",\"name\""));

        QCoro::waitFor(FileClipboard::pasteFilesFromClipboard(m_folder));

        QCOMPARE(m_snackBar.last().text, QStringLiteral("No file data in clipboard"));
        QVERIFY(m_snackBar.last().isError);
    }
};

QTEST_MAIN(FileClipboardTest)
#include "FileClipboardTest.moc"
