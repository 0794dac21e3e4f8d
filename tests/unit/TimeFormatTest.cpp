#include "utils/TimeFormat.h"

#include <QTimeZone>
#include <QtTest>

using namespace quillbay;

namespace {
// The zone the test environment sets (tests/CMakeLists.txt); the expected local texts below are
// written for it: UTC-3:30 in winter, UTC-2:30 in summer (from 2024-03-10 02:00 local).
const QByteArray TestZone = "America/St_Johns";

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc());
}
} // namespace

class TimeFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // In UTC a missing conversion to local time goes unnoticed, so the zone must be in force.
        QVERIFY2(QTimeZone::systemTimeZoneId() == TestZone,
            qPrintable("run with TZ=" + TestZone + " (ctest sets it), not " + QTimeZone::systemTimeZoneId()));
    }

    void writtenForms()
    {
        const QDateTime local(QDate(2024, 5, 1), QTime(9, 30, 12, 345));
        QCOMPARE(TimeFormat::listingTime(local), QStringLiteral("2024-05-01T09:30:12.345"));
        QCOMPARE(TimeFormat::hashFileTime(local), QStringLiteral("2024-05-01T09:30:12.345"));
        QCOMPARE(TimeFormat::hashFileTime(local, 678), QStringLiteral("2024-05-01T09:30:12.345678"));
        QCOMPARE(TimeFormat::hashFileTime(local, 7), QStringLiteral("2024-05-01T09:30:12.345007"));

        const QDateTime early(QDate(987, 1, 2), QTime(3, 4, 5, 6));
        QCOMPARE(TimeFormat::listingTime(early), QStringLiteral("0987-01-02T03:04:05.006"));
    }

    void otherZonesAreWrittenInLocalTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("listing");
        QTest::newRow("winter, previous local day") << utc(2024, 1, 15, 2, 10, 0, 250) << "2024-01-14T22:40:00.250";
        QTest::newRow("summer, previous local day") << utc(2024, 7, 15, 2, 10, 0, 250) << "2024-07-14T23:40:00.250";
        QTest::newRow("last instant of winter time") << utc(2024, 3, 10, 5, 29, 59, 999) << "2024-03-10T01:59:59.999";
        QTest::newRow("first instant of summer time") << utc(2024, 3, 10, 5, 30) << "2024-03-10T03:00:00.000";
        QTest::newRow("fixed offset east of UTC")
            << QDateTime(QDate(2024, 7, 15), QTime(8, 0), QTimeZone(5 * 3600 + 1800)) << "2024-07-15T00:00:00.000";
        QTest::newRow("named zone") << QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone("Europe/Berlin"))
                                    << "2024-01-15T07:30:00.000";
    }

    void otherZonesAreWrittenInLocalTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, listing);
        QCOMPARE(TimeFormat::listingTime(time), listing);
        QCOMPARE(TimeFormat::hashFileTime(time), listing);
        QCOMPARE(TimeFormat::hashFileTime(time, 42), listing + "042");
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<qint64>("extraMicroseconds");

        const QDate day(2024, 5, 1);
        QTest::newRow("listing form is local")
            << "2024-05-01T09:30:12.345" << QDateTime(day, QTime(9, 30, 12, 345)) << qint64(0);
        QTest::newRow("local winter time") << "2024-01-14T22:40:00.250" << utc(2024, 1, 15, 2, 10, 0, 250) << qint64(0);
        QTest::newRow("local summer time") << "2024-07-14T23:40:00" << utc(2024, 7, 15, 2, 10) << qint64(0);
        QTest::newRow("microseconds") << "2024-05-01T09:30:12.345678" << QDateTime(day, QTime(9, 30, 12, 345))
                                      << qint64(678);
        QTest::newRow("nanoseconds dropped")
            << "2024-05-01T09:30:12.345678999" << QDateTime(day, QTime(9, 30, 12, 345)) << qint64(678);
        QTest::newRow("short fraction") << "2024-05-01T09:30:12.5" << QDateTime(day, QTime(9, 30, 12, 500))
                                        << qint64(0);
        QTest::newRow("no seconds") << "2024-05-01T09:30" << QDateTime(day, QTime(9, 30)) << qint64(0);
        QTest::newRow("date only") << "2024-05-01" << QDateTime(day, QTime(0, 0)) << qint64(0);
        QTest::newRow("space separator") << "2024-05-01 09:30:12" << QDateTime(day, QTime(9, 30, 12)) << qint64(0);
        QTest::newRow("UTC") << "2024-05-01T09:30:12Z" << QDateTime(day, QTime(9, 30, 12), QTimeZone::utc())
                             << qint64(0);
        QTest::newRow("offset") << "2024-05-01T11:30:12+02:00" << QDateTime(day, QTime(9, 30, 12), QTimeZone::utc())
                                << qint64(0);
        QTest::newRow("negative offset without colon")
            << "2024-05-01T04:00:12-0530" << QDateTime(day, QTime(9, 30, 12), QTimeZone::utc()) << qint64(0);
    }

    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(qint64, extraMicroseconds);

        const std::optional<QDateTime> parsed = TimeFormat::parseIso(text);
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(
            TimeFormat::parseIsoMicroseconds(text).value(), expected.toMSecsSinceEpoch() * 1000 + extraMicroseconds);
    }

    void rejected_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("prose") << "yesterday";
        QTest::newRow("bad month") << "2024-13-01T00:00:00";
        QTest::newRow("bad day") << "2024-02-30";
        QTest::newRow("bad hour") << "2024-05-01T25:00:00";
        QTest::newRow("bad zone") << "2024-05-01T09:30:12+25:00";
        QTest::newRow("trailing text") << "2024-05-01T09:30:12 tomorrow";
        // Instants whose local date leaves the four-digit years, so their text could not be read back.
        QTest::newRow("after the year 9999 here") << "9999-12-31T23:59:59-12:00";
        QTest::newRow("before the year 1 here") << "0001-01-01T00:00:00+14:00";
    }

    void rejected()
    {
        QFETCH(QString, text);
        QVERIFY(!TimeFormat::parseIso(text).has_value());
        QVERIFY(!TimeFormat::parseIsoMicroseconds(text).has_value());
    }

    void writtenTextsParseBack()
    {
        const QDateTime local(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
        const QString hashForm = TimeFormat::hashFileTime(local, 1);
        QCOMPARE(TimeFormat::parseIsoMicroseconds(hashForm).value(), local.toMSecsSinceEpoch() * 1000 + 1);
        QCOMPARE(TimeFormat::parseIso(TimeFormat::listingTime(local)).value(), local);
    }
};

QTEST_GUILESS_MAIN(TimeFormatTest)
#include "TimeFormatTest.moc"
