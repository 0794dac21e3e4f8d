#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quillbay::fuzz {

/** The input as a QByteArray that owns a copy (the fuzzer's buffer outlives no call). */
inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

/**
 * Stops the process when a property of a reader does not hold. abort() is what libFuzzer (and
 * the replay test) report as a failure, with the input that caused it.
 */
inline void require(bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: property violated: %s\n", property);
        std::fflush(stderr);
        std::abort();
    }
}

/** `require` with the text involved, for properties about strings. */
inline void require(bool holds, const char *property, const QString &detail)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: while checking: %s\n", detail.toUtf8().constData());
    }
    require(holds, property);
}

} // namespace quillbay::fuzz
