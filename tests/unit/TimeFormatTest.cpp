#include "utils/TimeFormat.h"

#include <QTimeZone>
#include <QtTest>

using namespace quillbay;

class TimeFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenForms()
    {
        const QDateTime local(QDate(2024, 5, 1), QTime(9, 30, 12, 345));
        QCOMPARE(TimeFormat::listingTime(local), QStringLiteral("2024-05-01T09:30:12.345"));
        QCOMPARE(TimeFormat::hashFileTime(local), QStringLiteral("2024-05-01T09:30:12.345"));
        QCOMPARE(TimeFormat::hashFileTime(local, 678), QStringLiteral("2024-05-01T09:30:12.345678"));
        QCOMPARE(TimeFormat::hashFileTime(local, 7), QStringLiteral("2024-05-01T09:30:12.345007"));

        const QDateTime early(QDate(987, 1, 2), QTime(3, 4, 5, 6));
        QCOMPARE(TimeFormat::listingTime(early), QStringLiteral("0987-01-02T03:04:05.006"));

        // A time given in another zone is written as the local time of the same instant.
        const QDateTime utc = local.toUTC();
        QCOMPARE(TimeFormat::listingTime(utc), QStringLiteral("2024-05-01T09:30:12.345"));
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<qint64>("extraMicroseconds");

        const QDate day(2024, 5, 1);
        QTest::newRow("listing form is local") << "2024-05-01T09:30:12.345" << QDateTime(day, QTime(9, 30, 12, 345)) << qint64(0);
        QTest::newRow("microseconds") << "2024-05-01T09:30:12.345678" << QDateTime(day, QTime(9, 30, 12, 345)) << qint64(678);
        QTest::newRow("nanoseconds dropped") << "2024-05-01T09:30:12.345678999" << QDateTime(day, QTime(9, 30, 12, 345)) << qint64(678);
        QTest::newRow("short fraction") << "2024-05-01T09:30:12.5" << QDateTime(day, QTime(9, 30, 12, 500)) << qint64(0);
        QTest::newRow("no seconds") << "2024-05-01T09:30" << QDateTime(day, QTime(9, 30)) << qint64(0);
        QTest::newRow("date only") << "2024-05-01" << QDateTime(day, QTime(0, 0)) << qint64(0);
        QTest::newRow("space separator") << "2024-05-01 09:30:12" << QDateTime(day, QTime(9, 30, 12)) << qint64(0);
        QTest::newRow("UTC") << "2024-05-01T09:30:12Z" << QDateTime(day, QTime(9, 30, 12), QTimeZone::utc()) << qint64(0);
        QTest::newRow("offset") << "2024-05-01T11:30:12+02:00" << QDateTime(day, QTime(9, 30, 12), QTimeZone::utc()) << qint64(0);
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
        QCOMPARE(TimeFormat::parseIsoMicroseconds(text).value(), expected.toMSecsSinceEpoch() * 1000 + extraMicroseconds);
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
