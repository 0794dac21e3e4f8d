#include "common/TestSupport.h"
#include "platform/NavigatorKey.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using namespace quillbay;

/** The shared test helpers report what they promise: other tests rely on their failures. */
class TestSupportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describeDifference_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("description");
        const QByteArray head = "(- expected, + actual):\n";
        QTest::newRow("equal") << QByteArray("same\n") << QByteArray("same\n") << QByteArray();
        QTest::newRow("one byte of one line") << QByteArray("abc") << QByteArray("abd")
                                              << "first difference at line 1, column 3 " + head + "- abc\n+ abd\n";
        QTest::newRow("middle line only") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n")
                                          << "first difference at line 2, column 1 " + head + "- b\n+ B\n";
        QTest::newRow("lines added") << QByteArray("a\nz\n") << QByteArray("a\nb\nc\nz\n")
                                     << "first difference at line 2, column 1 " + head + "+ b\n+ c\n";
        QTest::newRow("final line break missing") << QByteArray("a\n") << QByteArray("a")
                                                  << "first difference at line 2, column 1 " + head
                + "- \nthe expected bytes end with a line break, the actual ones do not\n";
        QTest::newRow("carriage return shows") << QByteArray("a\nb") << QByteArray("a\r\nb")
                                               << "first difference at line 1, column 2 " + head + "- a\n+ a\\x0d\n";

        const QByteArray x49(49, 'x');
        const QByteArray x50(50, 'x');
        const QByteArray x200(200, 'x');
        QTest::newRow("long line cut around the difference")
            << x200 + "A" + QByteArray(99, 'x') << x200 + "B" + QByteArray(99, 'x')
            << "first difference at line 1, column 201 " + head + "- ..." + x50 + "A" + x49 + "...\n+ ..." + x50 + "B"
                + x49 + "...\n";

        QByteArray twenty;
        QByteArray twelveShown;
        for (int i = 1; i <= 20; ++i) {
            twenty += "line " + QByteArray::number(i) + (i < 20 ? "\n" : "");
            twelveShown += i <= 12 ? "- line " + QByteArray::number(i) + "\n" : QByteArray();
        }
        QTest::newRow("many lines shortened")
            << twenty << QByteArray("other")
            << "first difference at line 1, column 1 " + head + twelveShown + "- (8 more lines)\n+ other\n";
    }

    void describeDifference()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, description);
        QCOMPARE(test::describeDifference(expected, actual), description);
    }

    void goldenFileComparison()
    {
        const QByteArray golden = test::fixture("config-default.json");
        QVERIFY(golden.startsWith(R"({"selectedTheme":"Dark",)"));
        QVERIFY(test::compareWithGolden(golden, "config-default.json", __FILE__, __LINE__));

        // Each mismatch must fail the test once, as an expected failure. Had it not been reported,
        // the check after it would meet the pending expected failure and fail as an unexpected pass.
        QEXPECT_FAIL("", "other bytes fail the test", Continue);
        const bool different = test::compareWithGolden(golden + "\n", "config-default.json", __FILE__, __LINE__);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!different);

        QEXPECT_FAIL("", "a missing golden file fails the test", Continue);
        const bool missing = test::compareWithGolden(golden, "no-such-golden.json", __FILE__, __LINE__);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!missing);
    }

    void filesBelowListsFilesOnly()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        test::writeTestFile(dir.filePath("b.txt"), "b");
        test::writeTestFile(dir.filePath(".hidden"), "h");
        test::writeTestFile(dir.filePath("sub/deeper/c.md"), "c");
        test::writeTestFile(dir.filePath("sub/.config/x"), "x");
        QVERIFY(QDir().mkpath(dir.filePath("empty")));
        test::writeTestFile(outside.filePath("not listed.txt"), "o");
        QVERIFY(QFile::link(outside.path(), dir.filePath("linked folder")));
        QVERIFY(QFile::link(dir.filePath("b.txt"), dir.filePath("a link.txt")));

        QCOMPARE(test::filesBelow(dir.path()),
            (QStringList { ".hidden", "a link.txt", "b.txt", "sub/.config/x", "sub/deeper/c.md" }));
        QCOMPARE(test::filesBelow(dir.filePath("empty")), QStringList());
    }

    void treeBelowHoldsFoldersAndContents()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        test::writeTestFile(dir.filePath("a.md"), "a");
        test::writeTestFile(dir.filePath(".config/.workspace"), QByteArray("h\0sh", 4));
        test::writeTestFile(dir.filePath("sub/deeper/b.bin"), "b");
        QVERIFY(QDir().mkpath(dir.filePath("empty")));
        test::writeTestFile(outside.filePath("not listed.txt"), "o");
        QVERIFY(QFile::link(outside.path(), dir.filePath("linked folder")));
        QVERIFY(QFile::link(dir.filePath("a.md"), dir.filePath("a link.md")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

        const QMap<QString, QByteArray> expected {
            { ".config", "<folder>" },
            { ".config/.workspace", QByteArray("h\0sh", 4) },
            { "a link.md", "a" },
            { "a.md", "a" },
            { "empty", "<folder>" },
            { "linked folder", "<folder>" },
            { "sub", "<folder>" },
            { "sub/deeper", "<folder>" },
            { "sub/deeper/b.bin", "b" },
        };
        QCOMPARE(test::treeBelow(dir.path()), expected);
        // The same tree below a path written with a final separator.
        QCOMPARE(test::treeBelow(dir.path() + "/"), expected);
        QCOMPARE(test::treeBelow(dir.filePath("empty")), (QMap<QString, QByteArray>()));
    }

    void messageCaptureCollectsWhileItLives()
    {
        QVERIFY(!navigatorKey().hasPresenter());
        {
            test::MessageCapture capture;
            QVERIFY(navigatorKey().hasPresenter());
            QCOMPARE(capture.last().text, QString());
            QVERIFY(!capture.last().isError);

            QVERIFY(navigatorKey().showMessage("saved", false));
            QVERIFY(navigatorKey().showMessage("failed", true));
            QCOMPARE(capture.messages().size(), 2);
            QCOMPARE(capture.messages()[0].text, QStringLiteral("saved"));
            QVERIFY(!capture.messages()[0].isError);
            QCOMPARE(capture.last().text, QStringLiteral("failed"));
            QVERIFY(capture.last().isError);

            capture.clear();
            QVERIFY(capture.messages().isEmpty());
            QCOMPARE(capture.last().text, QString());
        }
        // Gone, it leaves no presenter behind to call into.
        QVERIFY(!navigatorKey().hasPresenter());
        QVERIFY(!navigatorKey().showMessage("unseen", false));
    }

    void permissionsProbe()
    {
        if (geteuid() == 0) {
            QVERIFY(!test::permissionsAreEnforced());
            return;
        }
        // Another way to see it: whether a file without any permission can be read.
        QTemporaryDir dir;
        const QString path = dir.filePath("closed");
        test::writeTestFile(path, "x");
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
        QFile file(path);
        const bool opened = file.open(QIODevice::ReadOnly);
        QCOMPARE(test::permissionsAreEnforced(), !opened);
    }
};

QTEST_GUILESS_MAIN(TestSupportTest)
#include "TestSupportTest.moc"
