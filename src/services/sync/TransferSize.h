#pragma once

#include <QString>
#include <QtGlobal>

namespace quillbay::TransferSize {

/** Files above this size (9.5 MiB) belong on the WebSocket transfer channel, the rest on HTTP. */
inline constexpr qint64 WebSocketThresholdBytes = 9961472;

inline bool goesOverWebSocket(qint64 size)
{
    return size > WebSocketThresholdBytes;
}

/** A size in MiB with two decimals, as console lines give it ("12.40"). */
inline QString mebibytes(qint64 size)
{
    return QString::number(static_cast<double>(size) / 1048576.0, 'f', 2);
}

} // namespace quillbay::TransferSize
