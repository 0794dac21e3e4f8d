#include "services/sync/WorkspaceListing.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "utils/TimeFormat.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDirIterator>
#endif

namespace quillbay::WorkspaceListings {

namespace {

const QString FileType = QStringLiteral("file");
const QString DirectoryType = QStringLiteral("directory");

// Editors' swap files and the temporary files of transfers and of other programs.
bool hasIgnoredExtension(const QString &name)
{
    static const std::array<QLatin1String, 4> extensions { QLatin1String(".tmp"), QLatin1String(".temp"),
        QLatin1String(".swp"), QLatin1String(".swo") };
    const QString extension = Paths::extension(name).toLower();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool hasIgnoredName(const QString &name)
{
    static const std::array<QLatin1String, 6> names { QLatin1String(".git"), QLatin1String("node_modules"),
        QLatin1String(".vscode"), QLatin1String(".idea"), QLatin1String(HashFileName),
        QLatin1String(SyncRecordFileName) };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Anywhere in the path, case-sensitive: this also leaves out ".github" and ".gitignore".
bool containsIgnoredPart(const QString &path)
{
    static const std::array<QLatin1String, 4> parts { QLatin1String(".git"), QLatin1String("node_modules"),
        QLatin1String(".vscode"), QLatin1String(".idea") };
    return std::any_of(parts.begin(), parts.end(), [&path](QLatin1String part) { return path.contains(part); });
}

QString withoutTrailingSeparators(const QString &folder)
{
    QString result = folder;
    while (result.size() > 1 && result.endsWith(Paths::separator())) {
        result.chop(Paths::separator().size());
    }
    return result;
}

QString listingPath(const QString &relative)
{
    // Only the platform's separator divides parts: on Linux a backslash is part of a name.
    return Paths::separator() == QLatin1String("/")
        ? relative
        : QString(relative).replace(Paths::separator(), QStringLiteral("/"));
}

ListingEntry makeEntry(const QString &relative, bool regularFile, const QDateTime &modified, qint64 size, bool withSize)
{
    ListingEntry entry;
    entry.path = listingPath(relative);
    entry.type = regularFile ? FileType : DirectoryType;
    entry.modified = TimeFormat::listingTime(modified);
    if (withSize) {
        entry.size = regularFile ? size : 0;
    }
    return entry;
}

[[noreturn]] void refuseListing(const QString &folder, const QString &reason)
{
    throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list %1: %2").arg(folder, reason));
}

#ifdef Q_OS_UNIX

// The walk by folder descriptors: one status read per entry (two for a link), each relative to
// its folder, so the kernel never resolves the whole path again. A workspace of 100,000 files
// is listed in about half the time of a walk by paths.

QDateTime modificationTime(const struct stat &status)
{
    return QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(status.st_mtim.tv_sec) * 1000 + static_cast<qint64>(status.st_mtim.tv_nsec) / 1000000);
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

class FolderWalk
{
public:
    FolderWalk(const QString &root, bool withSize, WorkspaceListing &listing)
        : m_root(root)
        , m_withSize(withSize)
        , m_listing(listing)
    {
    }

    void walk(int folder, const QString &relativeFolder)
    {
        DIR *stream = ::fdopendir(folder);
        if (stream == nullptr) {
            const QString reason = systemReason();
            ::close(folder);
            refuseListing(fullPath(relativeFolder), reason);
        }
        const std::unique_ptr<DIR, int (*)(DIR *)> closer(stream, &::closedir);
        while (const dirent *item = ::readdir(stream)) {
            if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) {
                continue;
            }
            const QString name = QFile::decodeName(item->d_name);
            const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + Paths::separator() + name;
            visit(::dirfd(stream), item->d_name, relative, relativeFolder);
        }
    }

private:
    QString fullPath(const QString &relative) const
    {
        return relative.isEmpty() ? m_root : m_root + Paths::separator() + relative;
    }

    void visit(int folder, const char *name, const QString &relative, const QString &relativeFolder)
    {
        struct stat status
        {
        };
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                return; // deleted since the folder was read
            }
            refuseListing(fullPath(relativeFolder), systemReason());
        }
        // Everything below a folder whose path holds ".git", "node_modules", ".vscode" or ".idea"
        // holds it too and is left out: walking it would change nothing. Other ignored folders
        // (cache.tmp) are entered, and their entries tested one by one.
        const bool ignoredWithAllBelow = containsIgnoredPart(relative);
        if (!ignoredWithAllBelow && !shouldIgnorePath(relative)) {
            m_listing.append(entryFor(folder, name, relative, status));
        }
        if (!S_ISDIR(status.st_mode) || ignoredWithAllBelow) {
            return;
        }
        // A folder that cannot be read would list as if its files had been deleted here.
        if (::faccessat(folder, name, R_OK | X_OK, 0) != 0) {
            refuseListing(fullPath(relative), QStringLiteral("permission denied"));
        }
        // O_NOFOLLOW: a folder swapped for a link since the status was read is not entered.
        const int child = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            refuseListing(fullPath(relative), systemReason());
        }
        walk(child, relative);
    }

    ListingEntry entryFor(int folder, const char *name, const QString &relative, const struct stat &status) const
    {
        if (S_ISLNK(status.st_mode)) {
            // A link to a regular file is listed as that file, whose bytes an upload reads; any
            // other link with its own time, and never entered.
            struct stat target
            {
            };
            if (::fstatat(folder, name, &target, 0) == 0 && S_ISREG(target.st_mode)) {
                return makeEntry(relative, true, modificationTime(target), target.st_size, m_withSize);
            }
            return makeEntry(relative, false, modificationTime(status), 0, m_withSize);
        }
        // Folders, pipes, sockets and devices are all "directory".
        return makeEntry(relative, S_ISREG(status.st_mode), modificationTime(status), status.st_size, m_withSize);
    }

    QString m_root;
    bool m_withSize;
    WorkspaceListing &m_listing;
};

void walkFolder(const QString &root, bool withSize, WorkspaceListing &listing)
{
    const int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        refuseListing(root, systemReason());
    }
    FolderWalk(root, withSize, listing).walk(folder, QString());
}

#else

void walkFolder(const QString &root, bool withSize, WorkspaceListing &listing)
{
    const qsizetype prefixLength = root.size() + Paths::separator().size();
    // Without FollowSymlinks: a link to a folder elsewhere must not bring that folder's files
    // into the workspace's listing (and from there to the server).
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = info.filePath().mid(prefixLength);
        // The iterator passes over a folder it cannot open without a word.
        if (info.isDir() && !info.isSymLink() && !containsIgnoredPart(relative)) {
            requireListableFolder(info);
        }
        // An ignored folder is not pruned: its entries are tested one by one.
        if (shouldIgnorePath(relative)) {
            continue;
        }
        // isFile looks through links: a link to a regular file is listed as that file.
        listing.append(makeEntry(relative, info.isFile(), info.lastModified(), info.size(), withSize));
    }
}

#endif

} // namespace

bool shouldIgnorePath(const QString &fullPath)
{
    const QString name = Paths::lastSegment(fullPath);
    return hasIgnoredExtension(name) || hasIgnoredName(name) || containsIgnoredPart(fullPath);
}

bool shouldIgnoreInWorkspace(const QString &workspaceFolder, const QString &fullPath)
{
    const QString folder = withoutTrailingSeparators(workspaceFolder);
    const QString prefix = folder + Paths::separator();
    return shouldIgnorePath(fullPath.startsWith(prefix) ? fullPath.mid(prefix.size()) : fullPath);
}

WorkspaceListing collect(const QString &workspaceFolder, bool withSize)
{
    const QString root = withoutTrailingSeparators(workspaceFolder);
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is not an existing folder").arg(root));
    }
    requireListableFolder(rootInfo);
    WorkspaceListing listing;
    walkFolder(root, withSize, listing);
    sortByPath(listing);
    return listing;
}

void sortByPath(WorkspaceListing &listing)
{
    // QString compares UTF-16 code units, and a prefix sorts before its longer texts. Stable, so
    // that entries a server listed twice keep one order through encoding and decoding.
    std::stable_sort(
        listing.begin(), listing.end(), [](const ListingEntry &a, const ListingEntry &b) { return a.path < b.path; });
}

} // namespace quillbay::WorkspaceListings
