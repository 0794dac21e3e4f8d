#include "services/desktop/ClipboardService.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <chrono>
#include <filesystem>

using namespace quillbay;

class ClipboardServiceTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;

    ClipboardService &service() { return ClipboardService::instance(); }
    static void setClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

private Q_SLOTS:
    void oneInstance() { QCOMPARE(&ClipboardService::instance(), &service()); }

    void copyingAFolder()
    {
        const QString folder = Paths::join(m_documents.path(), "Ideas");
        QVERIFY(QDir().mkpath(folder));

        service().copyFile(folder);

        const QString text = clipboardText();
        QVERIFY(!text.contains('\n'));
        const JsonValue payload = parseJson(text.toUtf8());
        // Reading sorts members; the insertion-ordered form shows the order written.
        const Json ordered = Json::parse(text.toStdString());
        QStringList keys;
        for (const auto &[key, value] : ordered.items()) {
            keys << QString::fromStdString(key);
        }
        QCOMPARE(keys, (QStringList { "type", "path", "name", "isDirectory", "size", "modified" }));
        QCOMPARE(payload["type"], "file");
        QCOMPARE(fromStd(payload["path"]), folder);
        QCOMPARE(payload["name"], "Ideas");
        QCOMPARE(payload["isDirectory"], true);
        QVERIFY(payload["size"].is_null());
        QVERIFY(text.contains(R"("isDirectory":true,"size":null)"));

        QVERIFY(service().hasFileData());
        const std::vector<JsonValue> entries = service().getMultipleFilesData();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front(), payload);
    }

    void copyingAFile_data()
    {
        QTest::addColumn<int>("microseconds"); // below the millisecond of the modification time
        QTest::addColumn<QString>("modified");
        QTest::newRow("whole milliseconds") << 0 << "2024-05-01T09:30:15.250";
        QTest::newRow("microseconds") << 123 << "2024-05-01T09:30:15.250123";
        QTest::newRow("one microsecond") << 1 << "2024-05-01T09:30:15.250001";
    }

    void copyingAFile()
    {
        QFETCH(int, microseconds);
        QFETCH(QString, modified);
        const QString file = Paths::join(m_documents.path(), "b.txt");
        test::writeTestFile(file, "12345");
        const QDateTime local(QDate(2024, 5, 1), QTime(9, 30, 15, 250));
        const std::chrono::sys_time<std::chrono::microseconds> when { std::chrono::microseconds(
            local.toMSecsSinceEpoch() * 1000 + microseconds) };
        std::filesystem::last_write_time(
            std::filesystem::path(file.toStdU16String()), std::chrono::file_clock::from_sys(when));

        service().copyFile(file);

        const JsonValue payload = parseJson(clipboardText().toUtf8());
        QCOMPARE(payload["isDirectory"], false);
        QCOMPARE(payload["size"], 5);
        QCOMPARE(fromStd(payload["modified"]), modified);
    }

    void copyingSomethingMissingFails()
    {
        setClipboard("before");
        const QString ghost = Paths::join(m_documents.path(), "ghost.md");
        try {
            service().copyFile(ghost);
            QFAIL("copyFile did not fail");
        } catch (const Exception &error) {
            // Only the reason: the caller that shows it adds its own lead-in once.
            QCOMPARE(error.message(), "Cannot read " + ghost + ": no such file or folder");
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
        }
        QCOMPARE(clipboardText(), QStringLiteral("before"));
    }

    void plainTextPaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("drive paths around a blank line")
            << "C:\\a\\b.txt\n\nD:\\c.md" << QStringList { "C:\\a\\b.txt", "D:\\c.md" }
            << QStringList { "C:\\a\\b.txt", "D:\\c.md" };
        QTest::newRow("carriage returns and spaces trimmed")
            << "\r\n  C:\\x.txt \t\r\n\r\n"
            << QStringList { "C:\\x.txt" } << QStringList { "C:\\x.txt" };
        QTest::newRow("network path") << "\\\\server\\share" << QStringList { "\\\\server\\share" }
                                      << QStringList { "\\\\server\\share" };
        QTest::newRow("relative with backslash")
            << "notes\\list.txt" << QStringList { "notes\\list.txt" } << QStringList { "notes\\list.txt" };
        QTest::newRow("quoted path kept with quotes")
            << "\"C:\\a b\\c.txt\"" << QStringList { "\"C:\\a b\\c.txt\"" } << QStringList { "\"C:\\a b\\c.txt\"" };
        QTest::newRow("absolute path here")
            << "/home/user/notes.md" << QStringList { "/home/user/notes.md" } << QStringList { "notes.md" };
        QTest::newRow("file URI") << "file:///tmp/a%20b.txt" << QStringList { "/tmp/a b.txt" }
                                  << QStringList { "a b.txt" };
        QTest::newRow("file URI with a raw space")
            << "file:///tmp/my notes.md" << QStringList { "/tmp/my notes.md" } << QStringList { "my notes.md" };
        QTest::newRow("file URI for localhost")
            << "file://localhost/tmp/c.md" << QStringList { "/tmp/c.md" } << QStringList { "c.md" };
        QTest::newRow("valid lines among prose")
            << "copied these:\n/srv/x.md\nhttps://example.invalid\\y\n/srv/z" << QStringList { "/srv/x.md", "/srv/z" }
            << QStringList { "x.md", "z" };
        QTest::newRow("a system_files object is tested as a path")
            << R"({"type":"system_files","files":[{"path":"C:\\a"}]})"
            << QStringList { R"({"type":"system_files","files":[{"path":"C:\\a"}]})" }
            << QStringList { R"({"type":"system_files","files":[{"path":"C:\\a"}]})" };
    }

    void plainTextPaths()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        setClipboard(text);

        QVERIFY(service().hasFileData());
        const std::optional<JsonValue> payload = service().getFileData();
        QVERIFY(payload.has_value());
        QCOMPARE((*payload)["type"], "system_files");
        QStringList foundPaths;
        QStringList foundNames;
        for (const JsonValue &entry : service().getMultipleFilesData()) {
            QCOMPARE(entry["isDirectory"], false);
            foundPaths << fromStd(entry["path"]);
            foundNames << fromStd(entry["name"]);
        }
        QCOMPARE(foundPaths, paths);
        QCOMPARE(foundNames, names);
    }

    void nothingToPaste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("only line breaks") << "\r\n\n\r";
        QTest::newRow("prose") << "Remember to buy milk.";
        QTest::newRow("http with backslashes") << "http://host\\a\\b";
        QTest::newRow("https") << "https://host\\a";
        QTest::newRow("ftp") << "ftp://host\\a";
        QTest::newRow("forward slashes after a drive") << "C:/a/b.txt";
        QTest::newRow("single backslash") << "\\";
        QTest::newRow("single slash") << "/";
        QTest::newRow("file URI with a remote host") << "file://server/share/x.md";
        QTest::newRow("JSON without a known type") << R"({"type":"folder","path":"x"})";
        QTest::newRow("JSON array") << R"(["a","b"])";
    }

    void nothingToPaste()
    {
        QFETCH(QString, text);
        setClipboard(text);
        QVERIFY(!service().hasFileData());
        QVERIFY(!service().getFileData().has_value());
        QVERIFY(service().getMultipleFilesData().empty());
    }

    void ownPayloadsAreTakenAsTheyAre()
    {
        const QString multiple
            = R"({"type":"multiple_files","files":[{"path":"/a","name":"a"},{"path":"/b","name":"b","isDirectory":true}],"extra":1})";
        setClipboard(multiple);
        QVERIFY(service().hasFileData());
        QCOMPARE(service().getFileData().value(), parseJson(multiple.toUtf8()));
        const std::vector<JsonValue> entries = service().getMultipleFilesData();
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[1]["isDirectory"], true);

        // A "file" payload is its own single entry, whatever else it holds.
        const QString file = R"({"type":"file","path":"/x","name":"x"})";
        setClipboard(file);
        QCOMPARE(service().getMultipleFilesData(), std::vector<JsonValue> { parseJson(file.toUtf8()) });

        setClipboard(R"({"type":"multiple_files","files":"not an array"})");
        QVERIFY(service().hasFileData());
        QVERIFY(service().getMultipleFilesData().empty());
    }

    void anEntryThatIsNotAnObjectFails()
    {
        setClipboard(R"({"type":"multiple_files","files":[{"path":"/a","name":"a"},"oops"]})");
        QVERIFY(service().hasFileData());
        QVERIFY_THROWS_EXCEPTION(Exception, service().getMultipleFilesData());
    }
};

QTEST_MAIN(ClipboardServiceTest)
#include "ClipboardServiceTest.moc"
