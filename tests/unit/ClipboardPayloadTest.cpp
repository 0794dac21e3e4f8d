#include "services/desktop/ClipboardPayload.h"
#include "platform/Exception.h"

#include <QtTest>

using namespace quillbay;

namespace {

QString typeOf(const std::optional<JsonValue> &payload)
{
    return payload ? fromStd(payload->at("type").get<std::string>()) : QStringLiteral("(none)");
}

// `depth` arrays inside each other around a zero.
QString deepArrays(int depth)
{
    return QString("[").repeated(depth) + "0" + QString("]").repeated(depth);
}

QString deepObjects(int depth)
{
    return QString(R"({"a":)").repeated(depth) + "0" + QString("}").repeated(depth);
}

} // namespace

/** What a clipboard text means to the paste, without any clipboard. */
class ClipboardPayloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatATextHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type"); // of the payload, "(none)" for none
        QTest::addColumn<int>("entries");

        QTest::newRow("empty") << ""
                               << "(none)" << 0;
        QTest::newRow("prose") << "Remember to buy milk."
                               << "(none)" << 0;
        QTest::newRow("own file payload") << R"({"type":"file","path":"/x","name":"x"})"
                                          << "file" << 1;
        QTest::newRow("own multiple payload") << R"({"type":"multiple_files","files":[{"path":"/a","name":"a"}]})"
                                              << "multiple_files" << 1;
        QTest::newRow("two paths") << "/a/b.md\n/c"
                                   << "system_files" << 2;
        QTest::newRow("system_files JSON read as a line") << R"({"type":"system_files","files":[]})"
                                                          << "(none)" << 0;
        QTest::newRow("type not a string") << R"({"type":1,"files":[]})"
                                           << "(none)" << 0;
        QTest::newRow("JSON text with a backslash is a line") << R"({"type":"x","p":"C:\\a"})"
                                                              << "system_files" << 1;
        // Nested far beyond anything real: refused before a value is built, so the text is
        // only a line without a path.
        QTest::newRow("file payload with 100,000 nested arrays")
            << R"({"type":"file","path":"/x","name":"x","extra":)" + deepArrays(100000) + "}"
            << "(none)" << 0;
        QTest::newRow("file payload with 100,000 nested objects")
            << R"({"type":"file","path":"/x","name":"x","extra":)" + deepObjects(100000) + "}"
            << "(none)" << 0;
        QTest::newRow("multiple_files entry 100,000 deep")
            << R"({"type":"multiple_files","files":[)" + deepArrays(100000) + "]}"
            << "(none)" << 0;
        QTest::newRow("file payload at the deepest accepted")
            << R"({"type":"file","path":"/x","name":"x","extra":)" + deepArrays(MaxJsonDepth - 1) + "}"
            << "file" << 1;
        QTest::newRow("too large to look at") << "/" + QString(MaxJsonBytes, 'a') << "(none)" << 0;
        QTest::newRow("too large once UTF-8") << "/" + QString(MaxJsonBytes / 2, QChar(0xE9)) << "(none)" << 0;
    }

    void whatATextHolds()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(int, entries);
        const std::optional<JsonValue> payload = ClipboardPayload::fromText(text);
        QCOMPARE(typeOf(payload), type);
        QCOMPARE(ClipboardPayload::hasFileData(text), payload.has_value());
        QCOMPARE(ClipboardPayload::entriesOf(payload).size(), size_t(entries));
    }

    void namesOfPlainTextPaths_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("file") << "/home/u/a.md"
                              << "/home/u/a.md"
                              << "a.md";
        QTest::newRow("folder with a trailing slash") << "/home/u/Notes/"
                                                      << "/home/u/Notes/"
                                                      << "Notes";
        QTest::newRow("several trailing slashes") << "/home/u/Notes//"
                                                  << "/home/u/Notes//"
                                                  << "Notes";
        QTest::newRow("file URI of a folder") << "file:///tmp/Notes/"
                                              << "/tmp/Notes/"
                                              << "Notes";
        QTest::newRow("top folder") << "/srv/"
                                    << "/srv/"
                                    << "srv";
    }

    void namesOfPlainTextPaths()
    {
        QFETCH(QString, line);
        QFETCH(QString, path);
        QFETCH(QString, name);
        const std::vector<JsonValue> entries = ClipboardPayload::entriesOf(ClipboardPayload::fromText(line));
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(fromStd(entries[0].at("path")), path);
        QCOMPARE(fromStd(entries[0].at("name")), name);
        QCOMPARE(entries[0].at("isDirectory"), false);
    }

    void anEntryThatIsNotAnObject_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << R"({"type":"multiple_files","files":[{"path":"/a","name":"a"},"secret-looking"]})"
                              << "Invalid clipboard data: entry 2 of files must be an object, not string";
        QTest::newRow("deep array") << R"({"type":"multiple_files","files":[)" + deepArrays(MaxJsonDepth - 2) + "]}"
                                    << "Invalid clipboard data: entry 1 of files must be an object, not array";
    }

    void anEntryThatIsNotAnObject()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const std::optional<JsonValue> payload = ClipboardPayload::fromText(text);
        QVERIFY(ClipboardPayload::hasFileData(text));
        try {
            ClipboardPayload::entriesOf(payload);
            QFAIL("an entry that is not an object should fail");
        } catch (const Exception &error) {
            // The entry is described by its type, never written into the message.
            QCOMPARE(error.message(), message);
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
        }
    }

    void entriesKeepTheirMembers()
    {
        const std::vector<JsonValue> entries = ClipboardPayload::entriesOf(ClipboardPayload::fromText(
            R"({"type":"multiple_files","files":[{"path":"/a","name":"a","isDirectory":null},{"path":"/b","name":"b","isDirectory":true}]})"));
        QCOMPARE(entries.size(), size_t(2));
        QVERIFY(entries[0].at("isDirectory").is_null());
        QCOMPARE(entries[1].at("isDirectory"), true);
        QVERIFY(ClipboardPayload::entriesOf(std::nullopt).empty());
        QVERIFY(ClipboardPayload::entriesOf(JsonValue::array()).empty());
    }
};

QTEST_GUILESS_MAIN(ClipboardPayloadTest)
#include "ClipboardPayloadTest.moc"
