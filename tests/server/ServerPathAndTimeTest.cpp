#include "ListingCodec.h"
#include "ListingTime.h"
#include "RepoPath.h"
#include "ServerError.h"

#include <QTest>

using namespace quillbayserver;

/** The checks every client path passes, and the listing's time text both ways. */
class ServerPathAndTimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptedPaths_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("segments");
        QTest::newRow("workspace") << QByteArray("Notes") << 1;
        QTest::newRow("nested file") << QByteArray("Notes/docs/a.md") << 3;
        QTest::newRow("dots inside names") << QByteArray("Notes/..hidden/a..b/.config") << 4;
        QTest::newRow("spaces and symbols") << QByteArray("My Notes/a & b #1?.md") << 2;
        QTest::newRow("non-ASCII") << QByteArray("Notizen/Übersicht ✓.md") << 2;
    }
    void acceptedPaths()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, segments);
        const RepoPath path = RepoPath::parse(text.toStdString());
        QCOMPARE(static_cast<int>(path.segments().size()), segments);
        QCOMPARE(QByteArray::fromStdString(path.text()), text);
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("parent") << QByteArray("..");
        QTest::newRow("parent inside") << QByteArray("Notes/../../etc/passwd");
        QTest::newRow("current") << QByteArray("Notes/./a.md");
        QTest::newRow("absolute") << QByteArray("/etc/passwd");
        QTest::newRow("backslash") << QByteArray("Notes\\..\\a.md");
        QTest::newRow("NUL") << QByteArray("Notes/a\0b.md", 12);
        QTest::newRow("empty segment") << QByteArray("Notes//a.md");
        QTest::newRow("trailing slash") << QByteArray("Notes/");
        QTest::newRow("cut UTF-8 sequence") << QByteArray("Notes/\xC3");
        QTest::newRow("overlong UTF-8") << QByteArray("Notes/\xC0\xAF");
        QTest::newRow("stray continuation byte") << QByteArray("Notes/\x80.md");
    }
    void refusedPaths()
    {
        QFETCH(QByteArray, text);
        try {
            RepoPath::parse(text.toStdString());
            QFAIL("the path was accepted");
        } catch (const ServerError &error) {
            QCOMPARE(error.status(), 400);
        }
    }

    void segmentRefusesSlashes()
    {
        QCOMPARE(RepoPath::parseSegment("Notes").text(), std::string("Notes"));
        QVERIFY_THROWS_EXCEPTION(ServerError, RepoPath::parseSegment("Notes/sub"));
        QVERIFY_THROWS_EXCEPTION(ServerError, RepoPath::parseSegment(".."));
    }

    void withinAndJoined()
    {
        const RepoPath folder = RepoPath::parse("W/dir");
        QVERIFY(RepoPath::parse("W/dir/sub").isWithin(folder));
        QVERIFY(folder.isWithin(folder));
        QVERIFY(!RepoPath::parse("W/dir2").isWithin(folder));
        QVERIFY(!RepoPath::parse("W").isWithin(folder));
        QCOMPARE(folder.joined(RepoPath::parse("a/b")).text(), std::string("W/dir/a/b"));
    }

    void listingPathOrder_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("shorter prefix first") << QByteArray("docs") << QByteArray("docs/a.md");
        QTest::newRow("slash before digit") << QByteArray("docs/a.md") << QByteArray("docs2");
        QTest::newRow("ASCII before Latin-1") << QByteArray("z.md") << QByteArray("\xC3\xA9.md");
        QTest::newRow("U+D7FF before U+10000") << QByteArray("\xED\x9F\xBF") << QByteArray("\xF0\x90\x80\x80");
        QTest::newRow("U+10000 before U+E000") << QByteArray("\xF0\x90\x80\x80") << QByteArray("\xEE\x80\x80");
        QTest::newRow("U+1F600 before U+FFFF") << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xEF\xBF\xBF");
        // Names put there by hand need not be UTF-8; their bytes still sort.
        QTest::newRow("cut sequence at the end") << QByteArray("a\xC3")
                                                 << QByteArray("a\xC3\xA9"
                                                               "b");
        QTest::newRow("stray continuation byte") << QByteArray("a\x80") << QByteArray("a\x81");
    }
    void listingPathOrder()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QVERIFY(listingPathLess(first.toStdString(), second.toStdString()));
        QVERIFY(!listingPathLess(second.toStdString(), first.toStdString()));
        QVERIFY(!listingPathLess(first.toStdString(), first.toStdString()));
    }

    // The tests run in St. John's, half an hour off any whole-hour zone and with summer time.
    void listingTimesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("formatted");
        QTest::newRow("winter") << QByteArray("2024-01-15T23:59:58.123") << QByteArray("2024-01-15T23:59:58.123");
        QTest::newRow("summer") << QByteArray("2024-07-01T00:30:00.007") << QByteArray("2024-07-01T00:30:00.007");
        QTest::newRow("no fraction") << QByteArray("2024-05-01T09:30:12") << QByteArray("2024-05-01T09:30:12.000");
        QTest::newRow("microseconds") << QByteArray("2024-05-01T09:30:12.345678")
                                      << QByteArray("2024-05-01T09:30:12.345");
        QTest::newRow("one digit") << QByteArray("2024-05-01T09:30:12.5") << QByteArray("2024-05-01T09:30:12.500");
    }
    void listingTimesRoundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, formatted);
        const auto time = parseListingTime(text.toStdString());
        QVERIFY(time);
        QCOMPARE(QByteArray::fromStdString(formatListingTime(*time)), formatted);
    }

    void listingTimeIsLocal()
    {
        // 2024-01-15T12:00:00 in St. John's (UTC-3:30) is 15:30 UTC.
        const auto time = parseListingTime("2024-01-15T12:00:00.000");
        QVERIFY(time);
        QCOMPARE(std::chrono::duration_cast<std::chrono::seconds>(time->time_since_epoch()).count(), 1705332600);
    }

    void badListingTimes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("words") << QByteArray("yesterday");
        QTest::newRow("date only") << QByteArray("2024-05-01");
        QTest::newRow("space instead of T") << QByteArray("2024-05-01 09:30:12.345");
        QTest::newRow("month 13") << QByteArray("2024-13-01T09:30:12.345");
        QTest::newRow("hour 24") << QByteArray("2024-05-01T24:00:00.000");
        QTest::newRow("zone designator") << QByteArray("2024-05-01T09:30:12.345Z");
        QTest::newRow("seven fraction digits") << QByteArray("2024-05-01T09:30:12.1234567");
        QTest::newRow("dot without digits") << QByteArray("2024-05-01T09:30:12.");
    }
    void badListingTimes()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!parseListingTime(text.toStdString()));
    }
};

QTEST_GUILESS_MAIN(ServerPathAndTimeTest)
#include "ServerPathAndTimeTest.moc"
