#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillbay {

/**
 * The application's time texts: ISO-8601 in local time without a zone designator, date and
 * time separated by "T".
 */
namespace TimeFormat {

/** Listing form, to the millisecond: "2024-05-01T09:30:12.345". */
QString listingTime(const QDateTime &time);

/**
 * Hash-file form: the listing form followed by three digits of microseconds when
 * `microseconds` (0 to 999, the part below the millisecond) is not zero:
 * "2024-05-01T09:30:12.345678". QDateTime keeps milliseconds only, so callers pass the
 * sub-millisecond part when they know it.
 */
QString hashFileTime(const QDateTime &time, int microseconds = 0);

/**
 * An ISO-8601 date or date-time ("2024-05-01", "2024-05-01T09:30", "2024-05-01 09:30:12.345678Z",
 * "...+02:00"). A text without a zone designator is local time. Fractions beyond the
 * microsecond are dropped. None when the text is not such a time.
 */
std::optional<QDateTime> parseIso(const QString &text);

/** Like `parseIso`, as microseconds since the epoch, so that times differing below the
 *  millisecond still compare as different instants. */
std::optional<qint64> parseIsoMicroseconds(const QString &text);

} // namespace TimeFormat

} // namespace quillbay
