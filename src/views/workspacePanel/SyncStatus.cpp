#include "views/workspacePanel/SyncStatus.h"

namespace quillbay::SyncStatus {

namespace {

struct Elapsed
{
    qint64 minutes = 0;
    qint64 hours = 0;
    qint64 days = 0;
};

Elapsed elapsedBetween(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = then.secsTo(now);
    return { seconds / 60, seconds / 3600, seconds / 86400 };
}

} // namespace

QString text(bool synced, const std::optional<QDateTime> &generatedAt, const QDateTime &now)
{
    if (!synced) {
        return QStringLiteral("Not synced");
    }
    if (!generatedAt) {
        return QStringLiteral("Sync status unknown");
    }
    const Elapsed elapsed = elapsedBetween(*generatedAt, now);
    if (elapsed.minutes < 1) {
        return QStringLiteral("Just synced");
    }
    if (elapsed.minutes < 60) {
        return QStringLiteral("%1m ago").arg(elapsed.minutes);
    }
    if (elapsed.hours >= 24) {
        return QStringLiteral("%1d ago").arg(elapsed.days);
    }
    return QStringLiteral("%1h ago").arg(elapsed.hours);
}

QRgb color(bool synced, const std::optional<QDateTime> &generatedAt, const QDateTime &now)
{
    if (!synced || !generatedAt) {
        return grey;
    }
    const Elapsed elapsed = elapsedBetween(*generatedAt, now);
    if (elapsed.minutes < 5) {
        return green;
    }
    if (elapsed.hours < 1) {
        return lightGreen;
    }
    if (elapsed.hours < 6) {
        return orange;
    }
    if (elapsed.days > 0) {
        return red;
    }
    return deepOrange;
}

} // namespace quillbay::SyncStatus
