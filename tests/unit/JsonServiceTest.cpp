#include "services/JsonService.h"

#include "common/TestSupport.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

Q_DECLARE_METATYPE(QList<Note>)

namespace {

const QString Escaping = QStringLiteral("Say \"hi\" \\ a/b");
const QString Controls = QStringLiteral("\n\r\t\b\f\u0001\u001f");

/** The message of what `read` throws; fails the test (through an empty text) when nothing is. */
template<typename Read> QString failureOf(Read read, ErrorKind *kind = nullptr)
{
    try {
        read();
    } catch (const Exception &error) {
        if (kind != nullptr) {
            *kind = error.kind();
        }
        return error.message();
    }
    return QString();
}

JsonService &service()
{
    return JsonService::instance();
}

} // namespace

class JsonServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isOneInstance() { QCOMPARE(&JsonService::instance(), &JsonService::instance()); }

    void encodesExactly_data()
    {
        QTest::addColumn<QList<Note>>("notes");
        QTest::addColumn<QString>("golden");
        QTest::newRow("empty") << QList<Note> {} << "notes-empty.ns";
        QTest::newRow("one") << QList<Note> { { "Buy milk", "🥛" } } << "notes-one.ns";
        QTest::newRow("several") << QList<Note> { { "First", "📌" }, { "", "" }, { "Line one\nLine two", "✅" } }
                                 << "notes-several.ns";
        QTest::newRow("escaping and non-ASCII") << QList<Note> { { Escaping, "" }, { Controls, "" },
            { QStringLiteral("Été, 日本語 and \u007f"), QStringLiteral("👩\u200d💻") },
            { QStringLiteral("🇫🇷 😀"), QStringLiteral("🏳\ufe0f\u200d🌈") } }
                                                << "notes-escaping.ns";
    }

    void encodesExactly()
    {
        QFETCH(QList<Note>, notes);
        QFETCH(QString, golden);
        QUILLBAY_COMPARE_GOLDEN(service().notesToJson(notes), golden);
        // And the file form reads back to the same stream, order included.
        QCOMPARE(service().notesFromJson(fixture(golden)), notes);
    }

    void readsTolerantly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<Note>>("notes");
        QTest::newRow("text only") << QByteArray(R"([{"text":"a"}])") << QList<Note> { { "a", "" } };
        QTest::newRow("both null") << QByteArray(R"([{"text":null,"icon":null}])") << QList<Note> { { "", "" } };
        QTest::newRow("other members") << QByteArray(R"([{"icon":"x","id":7,"text":"y"}])")
                                       << QList<Note> { { "y", "x" } };
        QTest::newRow("whitespace and final newline")
            << QByteArray("[\n  {\"text\": \"a\",\n   \"icon\": \"b\"},\n  {}\n]\n")
            << QList<Note> { { "a", "b" }, {} };
        QTest::newRow("escaped slash and \\u forms") << QByteArray(R"([{"text":"a\/b \u00e9 \ud83d\ude00","icon":""}])")
                                                     << QList<Note> { { QStringLiteral("a/b é 😀"), "" } };
    }

    void readsTolerantly()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<Note>, notes);
        QCOMPARE(service().notesFromJson(text), notes);
    }

    void refusesBadStreams_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        const QString lead = QStringLiteral("Failed to parse notes from JSON: ");
        QTest::newRow("object") << QByteArray(R"({"text":"a"})") << lead + "JSON must contain a list of notes";
        QTest::newRow("string") << QByteArray(R"("notes")") << lead + "JSON must contain a list of notes";
        QTest::newRow("number element") << QByteArray("[1]") << lead + "Invalid JSON format for Note";
        QTest::newRow("later bad element")
            << QByteArray(R"([{"text":"a"},"b"])") << lead + "Invalid JSON format for Note";
        QTest::newRow("number text") << QByteArray(R"([{"text":5}])")
                                     << lead + "Invalid note: text must be a string, not number";
        QTest::newRow("boolean icon") << QByteArray(R"([{"text":"a","icon":true}])")
                                      << lead + "Invalid note: icon must be a string, not boolean";
    }

    void refusesBadStreams()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        ErrorKind kind = ErrorKind::Internal;
        QCOMPARE(failureOf([&] { service().notesFromJson(text); }, &kind), message);
        QCOMPARE(kind, ErrorKind::InvalidInput);
    }

    void refusesWhatIsNotJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("spaces only") << QByteArray("   ");
        QTest::newRow("cut short") << QByteArray(R"([{"text":"a")");
        QTest::newRow("trailing comma") << QByteArray(R"([{"text":"a"},])");
    }

    void refusesWhatIsNotJson()
    {
        QFETCH(QByteArray, text);
        const QString inner = failureOf([&] { service().fromJson(text); });
        QVERIFY2(inner.startsWith("Failed to parse JSON: ") && inner.size() > 22, qPrintable(inner));
        QCOMPARE(failureOf([&] { service().notesFromJson(text); }), "Failed to parse notes from JSON: " + inner);
    }

    // A stream grows with what is typed into it: whatever the service writes, it reads again,
    // also past the bound of other JSON; what it could not read, it does not write.
    void readsBackEveryStreamItWrites()
    {
        QList<Note> notes;
        const QString text = QString(1000, QLatin1Char('n'));
        while (qsizetype(notes.size()) * 1000 <= MaxJsonBytes) {
            notes.append(Note { text, QStringLiteral("\U0001F4DD") });
        }
        const QByteArray bytes = service().notesToJson(notes);
        QVERIFY(bytes.size() > MaxJsonBytes);
        QCOMPARE(service().notesFromJson(bytes), notes);

        notes = { Note { QString(MaxNoteStreamBytes, QLatin1Char('n')), QString() } };
        const QString message = failureOf([&] { service().notesToJson(notes); });
        QVERIFY2(message.startsWith("Failed to convert notes to JSON: The note stream is too large to save ("),
            qPrintable(message));
    }

    void fromJsonGivesTheValue()
    {
        const JsonValue value = service().fromJson(R"({"a":[1,"b"]})");
        QVERIFY(value.is_object());
        QCOMPARE(value["a"][1].get<std::string>(), std::string("b"));
    }

    void readsYaml_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<Note>>("notes");
        QTest::newRow("list of notes") << QByteArray(
            "- text: Buy milk\n  icon: \"🥛\"\n- text: Call Ann\n  icon: ''\n")
                                       << QList<Note> { { "Buy milk", "🥛" }, { "Call Ann", "" } };
        QTest::newRow("flow form") << QByteArray(R"([{text: a, icon: b}, {icon: c, text: d}])")
                                   << QList<Note> { { "a", "b" }, { "d", "c" } };
        QTest::newRow("block text keeps line breaks")
            << QByteArray("- text: |\n    one\n    two\n  icon: x\n") << QList<Note> { { "one\ntwo\n", "x" } };
        QTest::newRow("quoted number is text")
            << QByteArray("- text: \"5\"\n  icon: !!str 7\n") << QList<Note> { { "5", "7" } };
        QTest::newRow("null and missing") << QByteArray("- text: ~\n- icon:\n- {}\n") << QList<Note> { {}, {}, {} };
        QTest::newRow("keys other than text and icon")
            << QByteArray("- title: a\n  done: true\n") << QList<Note> { {} };
        QTest::newRow("empty sequence") << QByteArray("[]") << QList<Note> {};
        QTest::newRow("non-ASCII") << QByteArray("- text: Été 日本\n  icon: 🇫🇷\n")
                                   << QList<Note> { { QStringLiteral("Été 日本"), QStringLiteral("🇫🇷") } };
    }

    void readsYaml()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<Note>, notes);
        QCOMPARE(service().notesFromYaml(text), notes);
    }

    void refusesBadYaml_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        const QString lead = QStringLiteral("Failed to parse notes from YAML: ");
        QTest::newRow("mapping") << QByteArray("text: a\nicon: b\n") << lead + "YAML must contain a list of notes";
        QTest::newRow("scalar") << QByteArray("hello") << lead + "YAML must contain a list of notes";
        QTest::newRow("empty") << QByteArray() << lead + "YAML must contain a list of notes";
        QTest::newRow("scalar item") << QByteArray("- text: a\n- 1\n") << lead + "Invalid YAML format for Note";
        QTest::newRow("sequence item") << QByteArray("- [a, b]\n") << lead + "Invalid YAML format for Note";
        QTest::newRow("number text") << QByteArray("- text: 5\n")
                                     << lead + "Invalid note: text must be a string, not number";
        QTest::newRow("float icon") << QByteArray("- text: a\n  icon: 1.5e3\n")
                                    << lead + "Invalid note: icon must be a string, not number";
        QTest::newRow("boolean text") << QByteArray("- text: True\n")
                                      << lead + "Invalid note: text must be a string, not boolean";
        QTest::newRow("list text") << QByteArray("- text: [a]\n")
                                   << lead + "Invalid note: text must be a string, not array";
        QTest::newRow("list key") << QByteArray("- [a]: b\n")
                                  << lead + "Invalid note: a key must be a string, not array";
        QTest::newRow("number key") << QByteArray("- 5: b\n")
                                    << lead + "Invalid note: a key must be a string, not number";
    }

    void refusesBadYaml()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&] { service().notesFromYaml(text); }), message);
    }

    void yamlSyntaxError()
    {
        const QString message = failureOf([] { service().notesFromYaml("- text: [a\n- icon: b\n"); });
        QVERIFY2(message.startsWith("Failed to parse notes from YAML: Failed to parse YAML: "), qPrintable(message));
        QVERIFY2(message.contains("line "), qPrintable(message));
    }

    void migratesAFolderTree()
    {
        TestDocuments documents;
        const QString root = documents.path() + "/work";
        writeTestFile(root + "/notes.yaml", "- text: top\n  icon: \"⭐\"\n");
        writeTestFile(root + "/sub/A.YAML", "- text: upper\n");
        writeTestFile(root + "/sub/deep/er/mixed.Yaml", "- text: deep\n  icon: x\n");
        writeTestFile(root + "/sub/x.yml", "- text: short extension\n");
        writeTestFile(root + "/.config/hidden.yaml", "[]");
        writeTestFile(root + "/plain.txt", "text");
        // An existing target is replaced.
        writeTestFile(root + "/sub/A.ns", "old");

        const QStringList written = service().migrateYamlToJson(root);

        QStringList expected { root + "/notes.ns", root + "/sub/A.ns", root + "/sub/deep/er/mixed.ns",
            root + "/.config/hidden.ns" };
        QStringList sorted = written;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
        const QMap<QString, QByteArray> tree = treeBelow(root);
        const QMap<QString, QByteArray> expectedTree { { ".config", "<folder>" }, { ".config/hidden.ns", "[]" },
            { "notes.ns", R"([{"text":"top","icon":"⭐"}])" }, { "plain.txt", "text" }, { "sub", "<folder>" },
            { "sub/A.ns", R"([{"text":"upper","icon":""}])" }, { "sub/deep", "<folder>" },
            { "sub/deep/er", "<folder>" }, { "sub/deep/er/mixed.ns", R"([{"text":"deep","icon":"x"}])" },
            { "sub/x.yml", "- text: short extension\n" } };
        QCOMPARE(tree, expectedTree);
    }

    void migrationKeepsFilesThatFail_data()
    {
        QTest::addColumn<QByteArray>("yaml");
        QTest::addColumn<QString>("error");
        QTest::newRow("mapping") << QByteArray("text: a\nicon: b\n")
                                 << "Failed to parse notes from YAML: YAML must contain a list of notes";
        QTest::newRow("number text") << QByteArray(
            "- text: 5\n") << "Failed to parse notes from YAML: Invalid note: text must be a string, not number";
    }

    void migrationKeepsFilesThatFail()
    {
        QFETCH(QByteArray, yaml);
        QFETCH(QString, error);
        TestDocuments documents;
        const QString root = documents.path() + "/work";
        writeTestFile(root + "/bad/bad.yaml", yaml);
        writeTestFile(root + "/good.yaml", "- text: fine\n");
        ConsoleCapture console;

        const QStringList written = service().migrateYamlToJson(root);

        QCOMPARE(written, QStringList { root + "/good.ns" });
        QCOMPARE(console.lines(), QStringList { "Failed to convert " + root + "/bad/bad.yaml: " + error });
        QCOMPARE(readTestFile(root + "/bad/bad.yaml"), yaml);
        QVERIFY(!QFileInfo::exists(root + "/bad/bad.ns"));
        QVERIFY(!QFileInfo::exists(root + "/good.yaml"));
    }

    void migrationLogsAYamlSyntaxError()
    {
        TestDocuments documents;
        const QString path = documents.path() + "/broken.yaml";
        writeTestFile(path, "- text: [a\n");
        ConsoleCapture console;
        QCOMPARE(service().migrateYamlToJson(documents.path()), QStringList {});
        QCOMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines().first().startsWith(
                     "Failed to convert " + path + ": Failed to parse notes from YAML: Failed to parse YAML: "),
            qPrintable(console.lines().first()));
        QCOMPARE(readTestFile(path), QByteArray("- text: [a\n"));
    }

    void migrationFollowsLinksOnce()
    {
        TestDocuments documents;
        const QString root = documents.path() + "/work";
        writeTestFile(documents.path() + "/elsewhere/linked.yaml", "- text: linked\n");
        writeTestFile(root + "/own.yaml", "- text: own\n");
        QVERIFY(QFile::link(documents.path() + "/elsewhere", root + "/link"));
        // A link back up the tree must not walk in circles.
        QVERIFY(QFile::link(root, root + "/loop"));

        QStringList written = service().migrateYamlToJson(root);
        written.sort();
        QCOMPARE(written, (QStringList { root + "/link/linked.ns", root + "/own.ns" }));
        QCOMPARE(
            readTestFile(documents.path() + "/elsewhere/linked.ns"), QByteArray(R"([{"text":"linked","icon":""}])"));
    }

    void migrationRefusesAMissingFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "/no/such/folder"
                                 << "Failed to migrate YAML files: Folder does not exist: /no/such/folder";
        QTest::newRow("relative") << "work"
                                  << "Failed to migrate YAML files: Not an absolute path: work";
    }

    void migrationRefusesAMissingFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&] { service().migrateYamlToJson(folder); }), message);
    }

    void migrationStopsWhereTheWalkFails_data() { addLockedFolderRows(); }

    void migrationStopsWhereTheWalkFails()
    {
        if (!permissionsAreEnforced()) {
            QSKIP("file permissions do not stop this process");
        }
        QFETCH(int, permissions);
        TestDocuments documents;
        const QString root = documents.path() + "/work";
        writeTestFile(root + "/locked/inside.yaml", "- text: a\n");
        writeTestFile(root + "/top.yaml", "- text: b\n");
        QVERIFY(QFile::setPermissions(root + "/locked", QFileDevice::Permissions(permissions)));
        const QString message = failureOf([&] { service().migrateYamlToJson(root); });
        QVERIFY(QFile::setPermissions(root + "/locked", ownerAll));
        QVERIFY2(message.startsWith("Failed to migrate YAML files: Cannot "), qPrintable(message));
        // Nothing was converted: the walk is finished before the first file is.
        QCOMPARE(readTestFile(root + "/top.yaml"), QByteArray("- text: b\n"));
    }

    void migrationKeepsAFileItCannotWriteBeside()
    {
        if (!permissionsAreEnforced()) {
            QSKIP("file permissions do not stop this process");
        }
        TestDocuments documents;
        const QString folder = documents.path() + "/readonly";
        writeTestFile(folder + "/notes.yaml", "- text: a\n");
        QVERIFY(QFile::setPermissions(folder, ownerReadOnly));
        ConsoleCapture console;
        const QStringList written = service().migrateYamlToJson(documents.path());
        QVERIFY(QFile::setPermissions(folder, ownerAll));
        QCOMPARE(written, QStringList {});
        QCOMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines().first().startsWith("Failed to convert " + folder + "/notes.yaml: "),
            qPrintable(console.lines().first()));
        QCOMPARE(readTestFile(folder + "/notes.yaml"), QByteArray("- text: a\n"));
    }
};

QTEST_GUILESS_MAIN(JsonServiceTest)
#include "JsonServiceTest.moc"
