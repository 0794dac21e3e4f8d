#include "widgets/fileTree/FileTreeUtils.h"

#include "platform/Paths.h"
#include "services/AppConfigService.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace quillbay::FileTreeUtils {

namespace {

const QString configFolderName = QStringLiteral(".config");

struct SortEntry
{
    QString path;
    QString name;
    bool isFolder = false;
};

// Whether anything below the folder, at any depth, matches the lower-cased query. Stops at the
// first match, and lists every folder once: a search over a big workspace walks it only once.
bool folderHoldsMatch(const QString &folder, const QString &lowerQuery)
{
    QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isReadable()) {
        return false;
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::vector<QString> subfolders;
    while (it.hasNext()) {
        it.next();
        if (it.fileName().toLower().contains(lowerQuery)) {
            return true;
        }
        if (it.fileInfo().isDir()) {
            subfolders.push_back(it.filePath());
        }
    }
    return std::any_of(subfolders.begin(), subfolders.end(),
        [&lowerQuery](const QString &subfolder) { return folderHoldsMatch(subfolder, lowerQuery); });
}

} // namespace

QStringList sortAndFilterEntities(QStringList entities, const QString &query, bool showConfigFiles)
{
    std::vector<SortEntry> entries;
    entries.reserve(static_cast<size_t>(entities.size()));
    for (QString &path : entities) {
        SortEntry entry { std::move(path), {}, false };
        entry.name = Paths::lastSegment(entry.path);
        entry.isFolder = QFileInfo(entry.path).isDir();
        if (entry.isFolder && !showConfigFiles && entry.name == configFolderName) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // QString's operator< compares UTF-16 code units, case-sensitive: "B.md" before "a.md".
    std::sort(entries.begin(), entries.end(), [](const SortEntry &a, const SortEntry &b) {
        if (a.isFolder != b.isFolder) {
            return a.isFolder;
        }
        return a.name < b.name;
    });
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(entries.size()));
    for (SortEntry &entry : entries) {
        sorted.append(std::move(entry.path));
    }
    return query.isEmpty() ? sorted : filterEntitiesRecursively(sorted, query);
}

QStringList sortAndFilterEntities(QStringList entities, const QString &query)
{
    return sortAndFilterEntities(std::move(entities), query, AppConfigService::instance().getShowConfigFiles());
}

QStringList filterEntitiesRecursively(const QStringList &entities, const QString &query)
{
    const QString lowerQuery = query.toLower();
    QStringList kept;
    for (const QString &path : entities) {
        if (Paths::lastSegment(path).toLower().contains(lowerQuery)) {
            kept.append(path);
        } else if (QFileInfo(path).isDir() && folderHoldsMatch(path, lowerQuery)) {
            kept.append(path);
        }
    }
    return kept;
}

bool isSameOrInside(const QString &path, const QString &folder)
{
    if (path == folder) {
        return true;
    }
    const QString prefix = folder.endsWith(Paths::separator()) ? folder : folder + Paths::separator();
    return path.startsWith(prefix);
}

} // namespace quillbay::FileTreeUtils
