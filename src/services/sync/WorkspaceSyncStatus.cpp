#include "services/sync/WorkspaceSyncStatus.h"

#include "platform/Paths.h"

#include <QSet>

#include <algorithm>

namespace quillbay {

QString WorkspaceStatusRow::statusText() const
{
    switch (location) {
    case WorkspaceLocation::Both:
        return QStringLiteral("Synced");
    case WorkspaceLocation::LocalOnly:
        return QStringLiteral("Local Only");
    case WorkspaceLocation::ServerOnly:
        break;
    }
    return QStringLiteral("Server Only");
}

QString WorkspaceStatusRow::locationText() const
{
    switch (location) {
    case WorkspaceLocation::Both:
        return QStringLiteral("Local&Server");
    case WorkspaceLocation::LocalOnly:
        return QStringLiteral("Local");
    case WorkspaceLocation::ServerOnly:
        break;
    }
    return QStringLiteral("Server");
}

bool WorkspaceStatusRow::isConfigFolder() const
{
    return name == QLatin1String(WorkspaceSyncStatus::ConfigFolderName);
}

namespace WorkspaceSyncStatus {

namespace {

/** Sorted by UTF-16 code units, repeats removed (QString's operator< compares code units). */
QStringList sortedUnique(QStringList names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

QStringList localWorkspaceNames(const QStringList &fileManagerNames, const QStringList &importedPaths)
{
    QStringList names = fileManagerNames;
    for (const QString &path : importedPaths) {
        names << Paths::lastSegment(path);
    }
    return sortedUnique(names);
}

QList<WorkspaceStatusRow> rows(const QStringList &localNames, const QStringList &serverNames)
{
    const QSet<QString> local(localNames.cbegin(), localNames.cend());
    const QSet<QString> server(serverNames.cbegin(), serverNames.cend());
    QList<WorkspaceStatusRow> result;
    for (const QString &name : sortedUnique(localNames + serverNames)) {
        const bool here = local.contains(name);
        const bool there = server.contains(name);
        const WorkspaceLocation location = here && there ? WorkspaceLocation::Both
            : here                                       ? WorkspaceLocation::LocalOnly
                                                         : WorkspaceLocation::ServerOnly;
        result.append(WorkspaceStatusRow { name, location });
    }
    return result;
}

QStringList syncedNames(const QStringList &localNames, const QStringList &serverNames)
{
    const QSet<QString> server(serverNames.cbegin(), serverNames.cend());
    QStringList synced;
    for (const QString &name : localNames) {
        if (server.contains(name) && !synced.contains(name)) {
            synced << name;
        }
    }
    return synced;
}

} // namespace WorkspaceSyncStatus

} // namespace quillbay
