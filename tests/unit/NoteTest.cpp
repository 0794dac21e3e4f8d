#include "models/Note.h"
#include "platform/Exception.h"

#include <QtTest>

using namespace quillbay;

class NoteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTextThenIcon()
    {
        const Json json = Note { QStringLiteral("Tea \"now\""), QStringLiteral("🍵") }.toJson();
        QCOMPARE(dumpJson(json), QByteArray("{\"text\":\"Tea \\\"now\\\"\",\"icon\":\"🍵\"}"));
        // Empty members are written, not left out.
        QCOMPARE(dumpJson(Note {}.toJson()), QByteArray(R"({"text":"","icon":""})"));
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::newRow("both") << QByteArray(R"({"text":"a\nb","icon":"⭐"})") << "a\nb"
                              << "⭐";
        QTest::newRow("order does not matter") << QByteArray(R"({"icon":"x","text":"y"})") << "y"
                                               << "x";
        QTest::newRow("text only") << QByteArray(R"({"text":"only"})") << "only"
                                   << "";
        QTest::newRow("both null") << QByteArray(R"({"text":null,"icon":null})") << ""
                                   << "";
        QTest::newRow("empty object") << QByteArray("{}") << ""
                                      << "";
        QTest::newRow("other members ignored") << QByteArray(R"({"text":"t","done":true,"tags":[1]})") << "t"
                                               << "";
    }

    void reads()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        const Note note = Note::fromJson(parseJson(json));
        QCOMPARE(note.text, text);
        QCOMPARE(note.icon, icon);
    }

    void refusesOtherTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("number text") << QByteArray(R"({"text":5})")
                                     << "Invalid note: text must be a string, not number";
        QTest::newRow("boolean icon") << QByteArray(R"({"text":"a","icon":false})")
                                      << "Invalid note: icon must be a string, not boolean";
        QTest::newRow("array text") << QByteArray(R"({"text":["a"]})")
                                    << "Invalid note: text must be a string, not array";
        QTest::newRow("object icon") << QByteArray(R"({"icon":{}})")
                                     << "Invalid note: icon must be a string, not object";
        QTest::newRow("not an object") << QByteArray("[]") << "Invalid note: expected a JSON object, not array";
    }

    void refusesOtherTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            Note::fromJson(parseJson(json));
            QFAIL("a member of the wrong type was read");
        } catch (const Exception &error) {
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
            QCOMPARE(error.message(), message);
        }
    }

    void equality()
    {
        QVERIFY((Note { "a", "b" } == Note { "a", "b" }));
        QVERIFY(!(Note { "a", "b" } == Note { "a", "c" }));
        QVERIFY(!(Note { "a", "b" } == Note { "b", "b" }));
    }
};

QTEST_GUILESS_MAIN(NoteTest)
#include "NoteTest.moc"
