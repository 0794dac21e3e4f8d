#pragma once

#include <QDateTime>
#include <QRgb>
#include <QString>

#include <optional>

namespace quillbay {

/**
 * What the sync badge says about a workspace, from whether it is synced and when its hash file
 * was last written. Units are whole minutes, hours and days of the time since then, remainders
 * dropped.
 */
namespace SyncStatus {

inline constexpr QRgb grey = 0xFF9E9E9E;
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb lightGreen = 0xFF8BC34A;
inline constexpr QRgb orange = 0xFFFF9800;
inline constexpr QRgb deepOrange = 0xFFFF5722;
inline constexpr QRgb red = 0xFFF44336;

/** "Not synced", "Sync status unknown", "Just synced", "{m}m ago", "{h}h ago" or "{d}d ago". */
QString text(bool synced, const std::optional<QDateTime> &generatedAt, const QDateTime &now);

/** Grey while unknown, green under 5 minutes, light green under an hour, orange under 6 hours,
 *  deep orange under a day, red from a day on. */
QRgb color(bool synced, const std::optional<QDateTime> &generatedAt, const QDateTime &now);

} // namespace SyncStatus

} // namespace quillbay
