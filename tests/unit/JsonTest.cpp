#include "utils/Json.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "utils/JsonReader.h"

#include <QtTest>

using namespace quillbay;

namespace {

// `depth` arrays or objects inside each other, closed or left open.
QByteArray nested(int depth, bool objects, bool closed = true)
{
    const QByteArray open = objects ? QByteArray(R"({"a":)") : QByteArray("[");
    QByteArray text = open.repeated(depth) + "0";
    if (closed) {
        text += QByteArray(objects ? "}" : "]").repeated(depth);
    }
    return text;
}

QString messageOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Exception &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// What one reader call gives, as text, so one table can hold every accessor.
QString readWith(const QString &accessor, const JsonReader &reader)
{
    if (accessor == "text") {
        return reader.text("m");
    }
    if (accessor == "optionalText") {
        return reader.optionalText("m");
    }
    if (accessor == "nullableText") {
        return reader.nullableText("m").value_or(QStringLiteral("(null)"));
    }
    if (accessor == "boolean") {
        return reader.boolean("m") ? "true" : "false";
    }
    if (accessor == "optionalBool") {
        return reader.optionalBool("m") ? "true" : "false";
    }
    if (accessor == "optionalTextList") {
        return reader.optionalTextList("m").join('|');
    }
    if (accessor == "colour") {
        return QString::number(reader.colour("m"), 16);
    }
    if (accessor == "integer") {
        return QString::number(reader.integer("m"));
    }
    if (accessor == "nullableInteger") {
        const std::optional<qint64> value = reader.nullableInteger("m");
        return value ? QString::number(*value) : QStringLiteral("(null)");
    }
    if (accessor == "list") {
        return QString::number(reader.list("m").size());
    }
    if (accessor == "child") {
        return reader.child("m").text("n");
    }
    if (accessor == "contains") {
        return reader.contains("m") ? "true" : "false";
    }
    qFatal("unknown accessor");
}

} // namespace

/** Parsing with its limits and messages, and the typed member reader. */
class JsonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notJsonInOurOwnWords_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "Not valid JSON: the text is empty";
        QTest::newRow("blank") << QByteArray(" \n\t") << "Not valid JSON: the text is empty";
        QTest::newRow("unquoted key") << QByteArray("{a:1}") << "Not valid JSON: syntax error at byte 2";
        QTest::newRow("trailing comma") << QByteArray("[1,]") << "Not valid JSON: syntax error at byte 4";
        QTest::newRow("cut short") << QByteArray(R"({"a":)") << "Not valid JSON: syntax error at byte 6";
        QTest::newRow("two values") << QByteArray("1 2") << "Not valid JSON: syntax error at byte 3";
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xff\"") << "Not valid JSON: syntax error at byte 2";
        QTest::newRow("number beyond a double") << QByteArray("[1e999]") << "Not valid JSON: a number is too large";
        QTest::newRow("one array too deep")
            << nested(MaxJsonDepth + 1, false) << "Not valid JSON: nested deeper than 64 levels at byte 65";
        QTest::newRow("one object too deep")
            << nested(MaxJsonDepth + 1, true) << "Not valid JSON: nested deeper than 64 levels at byte 321";
        QTest::newRow("100,000 arrays") << nested(100000, false)
                                        << "Not valid JSON: nested deeper than 64 levels at byte 65";
        QTest::newRow("100,000 objects") << nested(100000, true)
                                         << "Not valid JSON: nested deeper than 64 levels at byte 321";
        QTest::newRow("100,000 open arrays")
            << nested(100000, false, false) << "Not valid JSON: nested deeper than 64 levels at byte 65";
        // A closing bracket inside a string does not end the nesting.
        QTest::newRow("brackets in strings do not close") << QByteArray("[\"]]]\",").repeated(MaxJsonDepth + 1)
                                                          << "Not valid JSON: nested deeper than 64 levels at byte 449";
    }

    void notJsonInOurOwnWords()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            parseJson(text);
            QFAIL("parsing should have failed");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), message);
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
        }
    }

    void accepted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("compact");
        QTest::newRow("deepest arrays") << nested(MaxJsonDepth, false) << nested(MaxJsonDepth, false);
        QTest::newRow("deepest objects") << nested(MaxJsonDepth, true) << nested(MaxJsonDepth, true);
        QTest::newRow("side by side is not deeper")
            << QByteArray("[" + nested(MaxJsonDepth - 1, false) + "," + nested(MaxJsonDepth - 1, false) + "]")
            << QByteArray("[" + nested(MaxJsonDepth - 1, false) + "," + nested(MaxJsonDepth - 1, false) + "]");
        QTest::newRow("brackets in a string") << QByteArray("[\"" + QByteArray(100000, '[') + "\"]")
                                              << QByteArray("[\"" + QByteArray(100000, '[') + "\"]");
        QTest::newRow("escaped quote in a string")
            << QByteArray("[\"\\\"[[[[\", \"\\\\\"]") << QByteArray("[\"\\\"[[[[\",\"\\\\\"]");
        QTest::newRow("repeated member: the last wins")
            << QByteArray(R"({"a":1,"b":2,"a":3})") << QByteArray(R"({"a":3,"b":2})");
        QTest::newRow("non-ASCII unescaped") << QByteArray("{\"é\":\"\\u00e9\"}") << QByteArray("{\"é\":\"é\"}");
    }

    void accepted()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, compact);
        QCOMPARE(dumpJson(parseJson(text)), compact);
    }

    void tooLargeIsNotRead()
    {
        QByteArray text = "\"" + QByteArray(MaxJsonBytes - 2, 'x') + "\"";
        QCOMPARE(parseJson(text).get_ref<const std::string &>().size(), size_t(MaxJsonBytes - 2));
        text.append(' ');
        QCOMPARE(messageOf([&text] { parseJson(text); }),
            QStringLiteral("The JSON text is too large to read (%1 bytes)").arg(MaxJsonBytes + 1));

        QTemporaryDir folder;
        const QString path = folder.filePath("big.json");
        test::writeTestFile(path, text);
        QCOMPARE(messageOf([&path] { readJsonFile(path); }),
            QStringLiteral("%1 is too large to read (%2 bytes)").arg(path).arg(MaxJsonBytes + 1));
    }

    // Each reader has its own bound, and the writer of a file never writes what the reader with
    // the same bound would refuse: it throws and leaves the file as it was.
    void writerKeepsWithinItsReadersBound()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("bounded.json");
        const Json fits = std::string(100 - 2, 'x');
        writeJsonFile(path, fits, 100);
        QCOMPARE(readJsonFile(path, 100).get_ref<const std::string &>().size(), size_t(98));
        QCOMPARE(messageOf([&path] { readJsonFile(path, 99); }),
            QStringLiteral("%1 is too large to read (100 bytes)").arg(path));

        const Json tooLarge = std::string(100 - 1, 'x');
        QCOMPARE(messageOf([&] { writeJsonFile(path, tooLarge, 100); }),
            QStringLiteral("%1 is too large to save (101 bytes, at most 100 can be read back)").arg(path));
        QCOMPARE(test::readTestFile(path).size(), 100);

        const QByteArray large = "\"" + QByteArray(MaxJsonBytes, 'x') + "\"";
        QCOMPARE(parseJson(large, MaxJsonBytes + 2).get_ref<const std::string &>().size(), size_t(MaxJsonBytes));
    }

    void readingAFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("a.json");
        Json written = Json::object();
        written["z"] = 1;
        written["a"] = "Été";
        writeJsonFile(path, written);
        QCOMPARE(test::readTestFile(path), QByteArray(R"({"z":1,"a":"Été"})"));
        const JsonValue read = readJsonFile(path);
        QCOMPARE(read.at("a").get<std::string>(), std::string("Été"));
        QCOMPARE(read.at("z").get<int>(), 1);

        QVERIFY(messageOf([&folder] { readJsonFile(folder.filePath("missing.json")); }).startsWith("Cannot read "));
    }

    void readerMembers_data()
    {
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("result"); // the value read, or the message

        QTest::newRow("text") << "text" << QByteArray(R"({"m":"Été"})") << "Été";
        QTest::newRow("text missing") << "text" << QByteArray("{}") << "Invalid thing: m is missing";
        QTest::newRow("text null") << "text" << QByteArray(R"({"m":null})")
                                   << "Invalid thing: m must be a string, not null";
        QTest::newRow("text number") << "text" << QByteArray(R"({"m":1})")
                                     << "Invalid thing: m must be a string, not number";
        QTest::newRow("optionalText") << "optionalText" << QByteArray(R"({"m":"x"})") << "x";
        QTest::newRow("optionalText missing") << "optionalText" << QByteArray("{}") << "";
        QTest::newRow("optionalText null") << "optionalText" << QByteArray(R"({"m":null})") << "";
        QTest::newRow("optionalText object")
            << "optionalText" << QByteArray(R"({"m":{}})") << "Invalid thing: m must be a string, not object";
        QTest::newRow("nullableText") << "nullableText" << QByteArray(R"({"m":"x"})") << "x";
        QTest::newRow("nullableText null") << "nullableText" << QByteArray(R"({"m":null})") << "(null)";
        QTest::newRow("nullableText missing") << "nullableText" << QByteArray("{}") << "Invalid thing: m is missing";
        QTest::newRow("nullableText false") << "nullableText" << QByteArray(R"({"m":false})")
                                            << "Invalid thing: m must be a string or null, not boolean";
        QTest::newRow("boolean") << "boolean" << QByteArray(R"({"m":true})") << "true";
        QTest::newRow("boolean null") << "boolean" << QByteArray(R"({"m":null})")
                                      << "Invalid thing: m must be a boolean, not null";
        QTest::newRow("boolean text") << "boolean" << QByteArray(R"({"m":"true"})")
                                      << "Invalid thing: m must be a boolean, not string";
        QTest::newRow("optionalBool") << "optionalBool" << QByteArray(R"({"m":true})") << "true";
        QTest::newRow("optionalBool missing") << "optionalBool" << QByteArray("{}") << "false";
        QTest::newRow("optionalBool null") << "optionalBool" << QByteArray(R"({"m":null})") << "false";
        QTest::newRow("optionalBool number")
            << "optionalBool" << QByteArray(R"({"m":1})") << "Invalid thing: m must be a boolean, not number";
        QTest::newRow("optionalTextList") << "optionalTextList" << QByteArray(R"({"m":["a","b","a"]})") << "a|b|a";
        QTest::newRow("optionalTextList null") << "optionalTextList" << QByteArray(R"({"m":null})") << "";
        QTest::newRow("optionalTextList text")
            << "optionalTextList" << QByteArray(R"({"m":"a"})") << "Invalid thing: m must be a list, not string";
        QTest::newRow("optionalTextList element") << "optionalTextList" << QByteArray(R"({"m":["a",[]]})")
                                                  << "Invalid thing: every element of m must be a string, not array";
        QTest::newRow("colour") << "colour" << QByteArray(R"({"m":4294967295})") << "ffffffff";
        QTest::newRow("colour zero") << "colour" << QByteArray(R"({"m":0})") << "0";
        QTest::newRow("colour negative") << "colour" << QByteArray(R"({"m":-1})")
                                         << "Invalid thing: m must be a colour from 0 to 4294967295, not number";
        QTest::newRow("colour above 32 bits") << "colour" << QByteArray(R"({"m":4294967296})")
                                              << "Invalid thing: m must be a colour from 0 to 4294967295, not number";
        QTest::newRow("colour fraction") << "colour" << QByteArray(R"({"m":1.5})")
                                         << "Invalid thing: m must be a colour from 0 to 4294967295, not number";
        QTest::newRow("colour text") << "colour" << QByteArray(R"({"m":"0xFF000000"})")
                                     << "Invalid thing: m must be a colour from 0 to 4294967295, not string";
        QTest::newRow("integer") << "integer" << QByteArray(R"({"m":-12})") << "-12";
        QTest::newRow("integer largest") << "integer" << QByteArray(R"({"m":9223372036854775807})")
                                         << "9223372036854775807";
        QTest::newRow("integer beyond 63 bits") << "integer" << QByteArray(R"({"m":9223372036854775808})")
                                                << "Invalid thing: m must be an integer, not number";
        QTest::newRow("integer fraction")
            << "integer" << QByteArray(R"({"m":2.5})") << "Invalid thing: m must be an integer, not number";
        QTest::newRow("integer null") << "integer" << QByteArray(R"({"m":null})")
                                      << "Invalid thing: m must be an integer, not null";
        QTest::newRow("nullableInteger") << "nullableInteger" << QByteArray(R"({"m":5})") << "5";
        QTest::newRow("nullableInteger null") << "nullableInteger" << QByteArray(R"({"m":null})") << "(null)";
        QTest::newRow("nullableInteger text") << "nullableInteger" << QByteArray(R"({"m":"5"})")
                                              << "Invalid thing: m must be an integer or null, not string";
        QTest::newRow("list") << "list" << QByteArray(R"({"m":[1,{},null]})") << "3";
        QTest::newRow("list object") << "list" << QByteArray(R"({"m":{}})")
                                     << "Invalid thing: m must be a list, not object";
        QTest::newRow("child") << "child" << QByteArray(R"({"m":{"n":"inner"}})") << "inner";
        QTest::newRow("child member missing") << "child" << QByteArray(R"({"m":{}})") << "Invalid thing: n is missing";
        QTest::newRow("child list") << "child" << QByteArray(R"({"m":[]})")
                                    << "Invalid thing: m must be an object, not array";
        QTest::newRow("contains null") << "contains" << QByteArray(R"({"m":null})") << "true";
        QTest::newRow("contains missing") << "contains" << QByteArray(R"({"n":1})") << "false";
        // Messages name the type, never the value: a secret in the wrong place stays out of them.
        QTest::newRow("value not in the message")
            << "boolean" << QByteArray(R"({"m":"hunter2"})") << "Invalid thing: m must be a boolean, not string";
    }

    void readerMembers()
    {
        QFETCH(QString, accessor);
        QFETCH(QByteArray, object);
        QFETCH(QString, result);
        const JsonValue json = parseJson(object);
        const JsonReader reader(json, QStringLiteral("thing"));
        QString got;
        try {
            got = readWith(accessor, reader);
        } catch (const Exception &error) {
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
            got = error.message();
        }
        QCOMPARE(got, result);
    }

    void readerNeedsAnObject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("type");
        QTest::newRow("array") << QByteArray("[]") << "array";
        QTest::newRow("null") << QByteArray("null") << "null";
        QTest::newRow("text") << QByteArray(R"("{}")") << "string";
        QTest::newRow("number") << QByteArray("7") << "number";
    }

    void readerNeedsAnObject()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, type);
        const JsonValue json = parseJson(text);
        QCOMPARE(messageOf([&json] { JsonReader(json, QStringLiteral("listing")); }),
            "Invalid listing: expected a JSON object, not " + type);
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "JsonTest.moc"
