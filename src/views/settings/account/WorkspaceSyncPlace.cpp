#include "views/settings/account/WorkspaceSyncPlace.h"

#include <QColor>

namespace quillbay::WorkspaceSyncPlaces {

WorkspaceSyncPlace of(const QString &name, const QStringList &local, const QStringList &server)
{
    const bool here = local.contains(name);
    const bool there = server.contains(name);
    if (here && there) {
        return WorkspaceSyncPlace::Both;
    }
    return here ? WorkspaceSyncPlace::LocalOnly : WorkspaceSyncPlace::ServerOnly;
}

QString statusText(WorkspaceSyncPlace place)
{
    return WorkspaceStatusRow { QString(), place }.statusText();
}

QString statusGlyph(WorkspaceSyncPlace place)
{
    switch (place) {
    case WorkspaceSyncPlace::Both:
        return QStringLiteral("sync");
    case WorkspaceSyncPlace::LocalOnly:
        return QStringLiteral("computer");
    case WorkspaceSyncPlace::ServerOnly:
        break;
    }
    return QStringLiteral("cloud");
}

QString locationText(WorkspaceSyncPlace place)
{
    return WorkspaceStatusRow { QString(), place }.locationText();
}

QRgb color(WorkspaceSyncPlace place)
{
    switch (place) {
    case WorkspaceSyncPlace::Both:
        return green;
    case WorkspaceSyncPlace::LocalOnly:
        return blue;
    case WorkspaceSyncPlace::ServerOnly:
        break;
    }
    return grey600;
}

QRgb tint(WorkspaceSyncPlace place)
{
    QColor faded = QColor::fromRgba(color(place));
    faded.setAlphaF(0.1F);
    return faded.rgba();
}

QStringList rows(const QStringList &local, const QStringList &server)
{
    QStringList names;
    for (const WorkspaceStatusRow &row : WorkspaceSyncStatus::rows(local, server)) {
        names << row.name;
    }
    return names;
}

} // namespace quillbay::WorkspaceSyncPlaces
