#include "utils/TimeFormat.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace quillbay::TimeFormat {

namespace {

struct ParsedTime
{
    QDateTime time; // to the millisecond
    int microseconds = 0; // below the millisecond
};

std::optional<ParsedTime> parse(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
                       R"(\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Six digits of fraction: milliseconds and microseconds; more digits are dropped.
    const QString fraction = (match.captured(7) + QStringLiteral("000000")).left(6);
    const QTime time(number(4), number(5), number(6), fraction.left(3).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    ParsedTime parsed;
    parsed.microseconds = fraction.mid(3).toInt();
    if (!match.captured(8).isEmpty()) {
        parsed.time = QDateTime(date, time, QTimeZone::utc());
    } else if (!match.captured(9).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
        parsed.time = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    } else {
        parsed.time = QDateTime(date, time);
    }
    if (!parsed.time.isValid()) {
        return std::nullopt;
    }
    // Times are written back in local time with a four-digit year; an instant whose local date
    // leaves the years 1 to 9999 ("9999-12-31T23:59:59-12:00") would be written as a text that
    // no longer reads as a time.
    const int localYear = parsed.time.toLocalTime().date().year();
    if (localYear < 1 || localYear > 9999) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

QString listingTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString hashFileTime(const QDateTime &time, int microseconds)
{
    QString text = listingTime(time);
    if (microseconds > 0 && microseconds < 1000) {
        text += QStringLiteral("%1").arg(microseconds, 3, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<QDateTime> parseIso(const QString &text)
{
    const std::optional<ParsedTime> parsed = parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->time;
}

std::optional<qint64> parseIsoMicroseconds(const QString &text)
{
    const std::optional<ParsedTime> parsed = parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->time.toMSecsSinceEpoch() * 1000 + parsed->microseconds;
}

} // namespace quillbay::TimeFormat
