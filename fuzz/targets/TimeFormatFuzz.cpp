// Time texts from outside: modification times in clipboard payloads and hash files. Properties:
// parseIso and parseIsoMicroseconds accept the same texts and agree on the instant; a parsed
// time written in the listing form parses again to the same millisecond, and in the hash-file
// form with its microseconds to the same microsecond.

#include "FuzzSupport.h"

#include "utils/TimeFormat.h"

#include <ctime>

using namespace quillbay;

namespace {

// The written forms carry no offset, so they name one instant only where local time has no
// repeated hour. The run pins a zone with a fixed offset that is not a whole number of hours:
// texts with their own offset then really are converted, and none is ambiguous.
void pinTimeZone()
{
    static const bool pinned = [] {
        qputenv("TZ", "QBT-05:30");
        tzset();
        return true;
    }();
    Q_UNUSED(pinned);
}

qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    pinTimeZone();
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    const std::optional<QDateTime> time = TimeFormat::parseIso(text);
    const std::optional<qint64> micros = TimeFormat::parseIsoMicroseconds(text);
    fuzz::require(time.has_value() == micros.has_value(), "both readers accept the same texts", text);
    if (!time) {
        return 0;
    }
    fuzz::require(time->isValid(), "a parsed time is valid", text);
    const qint64 millis = time->toMSecsSinceEpoch();
    fuzz::require(floorDiv(*micros, 1000) == millis, "both readers give the same instant", text);

    const QString listed = TimeFormat::listingTime(*time);
    const std::optional<QDateTime> listedAgain = TimeFormat::parseIso(listed);
    fuzz::require(listedAgain.has_value(), "the listing form parses", listed);
    fuzz::require(listedAgain->toMSecsSinceEpoch() == millis, "the listing form keeps the millisecond", listed);

    const int belowMillisecond = static_cast<int>(*micros - millis * 1000);
    const QString hashed = TimeFormat::hashFileTime(*time, belowMillisecond);
    const std::optional<qint64> hashedAgain = TimeFormat::parseIsoMicroseconds(hashed);
    fuzz::require(hashedAgain.has_value(), "the hash-file form parses", hashed);
    fuzz::require(*hashedAgain == *micros, "the hash-file form keeps the microsecond", hashed);
    return 0;
}
