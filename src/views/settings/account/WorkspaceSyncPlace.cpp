#include "views/settings/account/WorkspaceSyncPlace.h"

#include <QColor>

#include <algorithm>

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
    switch (place) {
    case WorkspaceSyncPlace::Both:
        return QStringLiteral("Synced");
    case WorkspaceSyncPlace::LocalOnly:
        return QStringLiteral("Local Only");
    case WorkspaceSyncPlace::ServerOnly:
        break;
    }
    return QStringLiteral("Server Only");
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
    switch (place) {
    case WorkspaceSyncPlace::Both:
        return QStringLiteral("Local&Server");
    case WorkspaceSyncPlace::LocalOnly:
        return QStringLiteral("Local");
    case WorkspaceSyncPlace::ServerOnly:
        break;
    }
    return QStringLiteral("Server");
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
    QStringList names = local + server;
    // QString's operator< compares UTF-16 code units: character-code order, letter case kept.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace quillbay::WorkspaceSyncPlaces
