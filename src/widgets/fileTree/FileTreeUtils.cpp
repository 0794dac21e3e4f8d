#include "widgets/fileTree/FileTreeUtils.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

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
    bool isOther = false; // neither folder nor regular file: a pipe, a device, a broken link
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

// Whether the search keeps the entry: its name matches, or it is a folder holding a match.
bool keeps(const SortEntry &entry, const QString &lowerQuery)
{
    return entry.name.toLower().contains(lowerQuery) || (entry.isFolder && folderHoldsMatch(entry.path, lowerQuery));
}

// Every entry's name and kind, read once. Telling folders from files costs a file-system call per
// entry, which dominates sorting a big listing; such listings read them on several threads.
void readKinds(std::vector<SortEntry> &entries)
{
    const auto read = [](SortEntry &entry) {
        entry.name = Paths::lastSegment(entry.path);
        const EntryKind kind = entryKind(entry.path);
        entry.isFolder = kind == EntryKind::Folder;
        entry.isOther = kind == EntryKind::Other;
    };
    constexpr size_t parallelFrom = 4096;
    if (entries.size() < parallelFrom) {
        std::for_each(entries.begin(), entries.end(), read);
    } else {
        QtConcurrent::blockingMap(entries, read);
    }
}

void sortAndHide(std::vector<SortEntry> &entries, bool showConfigFiles)
{
    if (!showConfigFiles) {
        std::erase_if(entries, [](const SortEntry &entry) { return entry.isFolder && entry.name == configFolderName; });
    }
    // QString's operator< compares UTF-16 code units, case-sensitive: "B.md" before "a.md".
    std::sort(entries.begin(), entries.end(), [](const SortEntry &a, const SortEntry &b) {
        if (a.isFolder != b.isFolder) {
            return a.isFolder;
        }
        return a.name < b.name;
    });
}

} // namespace

std::optional<QList<ListedEntry>> searchedListing(
    const TreeSearch::Result &search, const QString &folder, bool showConfigFiles)
{
    const QList<TreeSearch::Entry> *found = search.within(folder);
    if (found == nullptr) {
        return std::nullopt;
    }
    std::vector<SortEntry> entries;
    entries.reserve(static_cast<size_t>(found->size()));
    for (const TreeSearch::Entry &entry : *found) {
        entries.push_back(SortEntry { entry.path, Paths::lastSegment(entry.path),
            entry.kind == TreeSearch::EntryKind::folder, entry.kind == TreeSearch::EntryKind::other });
    }
    sortAndHide(entries, showConfigFiles);
    QList<ListedEntry> sorted;
    sorted.reserve(static_cast<qsizetype>(entries.size()));
    for (SortEntry &entry : entries) {
        sorted.append(ListedEntry { std::move(entry.path), entry.isFolder, entry.isOther });
    }
    return sorted;
}

QStringList pathsOf(const QList<ListedEntry> &entries)
{
    QStringList paths;
    paths.reserve(entries.size());
    for (const ListedEntry &entry : entries) {
        paths.append(entry.path);
    }
    return paths;
}

QStringList sortAndFilterEntities(QStringList entities, const QString &query, bool showConfigFiles)
{
    return pathsOf(sortAndFilterListing(std::move(entities), query, showConfigFiles));
}

QList<ListedEntry> sortAndFilterListing(QStringList entities, const QString &query, bool showConfigFiles)
{
    std::vector<SortEntry> entries;
    entries.reserve(static_cast<size_t>(entities.size()));
    for (QString &path : entities) {
        entries.push_back(SortEntry { std::move(path), {}, false, false });
    }
    readKinds(entries);
    sortAndHide(entries, showConfigFiles);
    const QString lowerQuery = query.toLower();
    QList<ListedEntry> sorted;
    sorted.reserve(static_cast<qsizetype>(entries.size()));
    for (SortEntry &entry : entries) {
        // The kind is known here already: the search reads the disk only below folders.
        if (query.isEmpty() || keeps(entry, lowerQuery)) {
            sorted.append(ListedEntry { std::move(entry.path), entry.isFolder, entry.isOther });
        }
    }
    return sorted;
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
        if (Paths::lastSegment(path).toLower().contains(lowerQuery)
            || (QFileInfo(path).isDir() && folderHoldsMatch(path, lowerQuery))) {
            kept.append(path);
        }
    }
    return kept;
}

} // namespace quillbay::FileTreeUtils
