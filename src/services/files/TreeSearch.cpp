#include "services/files/TreeSearch.h"

#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quillbay::TreeSearch {

namespace {

std::atomic_int g_walksStarted { 0 };

// Names are compared in lower case. Most names and queries are plain ASCII: those are compared
// byte by byte, without making a string of every name in the tree.
class NameMatcher
{
public:
    explicit NameMatcher(const QString &lowerQuery)
        : m_lowerQuery(lowerQuery)
    {
        m_asciiQuery = lowerQuery.toLatin1();
        m_asciiOnly = std::all_of(lowerQuery.begin(), lowerQuery.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    bool matches(const char *name, size_t length) const
    {
        if (m_asciiOnly && isAscii(name, length)) {
            return containsAscii(name, length);
        }
        return QString::fromUtf8(name, static_cast<qsizetype>(length)).toLower().contains(m_lowerQuery);
    }

private:
    static bool isAscii(const char *name, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(name[i]) >= 0x80) {
                return false;
            }
        }
        return true;
    }
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    bool containsAscii(const char *name, size_t length) const
    {
        const auto needle = static_cast<size_t>(m_asciiQuery.size());
        if (needle > length) {
            return false;
        }
        for (size_t start = 0; start + needle <= length; ++start) {
            size_t i = 0;
            while (i < needle && lower(name[start + i]) == m_asciiQuery[static_cast<qsizetype>(i)]) {
                ++i;
            }
            if (i == needle) {
                return true;
            }
        }
        return false;
    }

    QString m_lowerQuery;
    QByteArray m_asciiQuery;
    bool m_asciiOnly = false;
};

struct FolderId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId &) const = default;
};

struct Subfolder
{
    QByteArray name;
    bool nameMatches = false;
    bool throughLink = false;
    FolderId id;
};

// A name that is not valid UTF-8 has no QString that leads back to it: the plain listing cannot
// show it, and a path made from it would open an empty editor and save into a second file.
bool nameRoundTrips(const char *name, size_t length)
{
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(name, name + length, isAscii)) {
        return true;
    }
    const QByteArray bytes = QByteArray::fromRawData(name, static_cast<qsizetype>(length));
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QString childPath(const QString &folder, const QByteArray &name)
{
    return Paths::join(folder, QFile::decodeName(name));
}

class Walker
{
public:
    Walker(const NameMatcher &matcher, const Cancel &cancel, std::vector<FolderId> ancestors = {})
        : m_matcher(matcher)
        , m_cancel(cancel)
        , m_ancestors(std::move(ancestors))
    {
    }

    /**
     * Reads the folder open at `fd` (and closes it) and everything below it; records its kept
     * entries when anything is kept or `keepAnyway`. Returns whether anything below it is kept.
     */
    bool walk(int fd, const QString &path, bool keepAnyway, bool inParallel = false)
    {
        if (m_cancel.isCancelled()) {
            ::close(fd);
            m_cancelled = true;
            return false;
        }
        struct stat self
        {
        };
        if (::fstat(fd, &self) == 0) {
            m_ancestors.push_back(FolderId { self.st_dev, self.st_ino });
        } else {
            m_ancestors.push_back(FolderId {});
        }
        DIR *dir = ::fdopendir(fd);
        if (dir == nullptr) {
            ::close(fd);
            m_ancestors.pop_back();
            return false;
        }
        QList<Entry> kept;
        std::vector<Subfolder> subfolders;
        readEntries(dir, path, kept, subfolders);
        if (inParallel && subfolders.size() > 1) {
            walkInParallel(::dirfd(dir), path, subfolders, kept);
        } else {
            for (const Subfolder &subfolder : subfolders) {
                if (m_cancelled) {
                    break;
                }
                const QString subPath = childPath(path, subfolder.name);
                if (walkSubfolder(::dirfd(dir), subfolder, subPath) || subfolder.nameMatches) {
                    kept.append(Entry { subPath, EntryKind::folder });
                }
            }
        }
        ::closedir(dir);
        m_ancestors.pop_back();
        const bool holds = !kept.isEmpty();
        if (holds || keepAnyway) {
            m_kept.insert(path, std::move(kept));
        }
        return holds;
    }

    QHash<QString, QList<Entry>> takeKept() { return std::move(m_kept); }
    bool wasCancelled() const { return m_cancelled; }

private:
    void readEntries(DIR *dir, const QString &path, QList<Entry> &kept, std::vector<Subfolder> &subfolders) const
    {
        const int fd = ::dirfd(dir);
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            const size_t length = std::strlen(name);
            if (!nameRoundTrips(name, length)) {
                continue;
            }
            const bool matches = m_matcher.matches(name, length);
            EntryKind kind = EntryKind::other;
            Subfolder subfolder;
            switch (entry->d_type) {
            case DT_DIR:
                kind = EntryKind::folder;
                break;
            case DT_REG:
                kind = EntryKind::file;
                break;
            case DT_LNK:
            case DT_UNKNOWN: {
                // Links are followed; a link that leads nowhere is neither folder nor file.
                struct stat target
                {
                };
                if (::fstatat(fd, name, &target, 0) == 0) {
                    kind = S_ISDIR(target.st_mode) ? EntryKind::folder
                        : S_ISREG(target.st_mode)  ? EntryKind::file
                                                   : EntryKind::other;
                    subfolder.throughLink = entry->d_type == DT_LNK;
                    subfolder.id = FolderId { target.st_dev, target.st_ino };
                }
                break;
            }
            default: // pipes, sockets, devices
                break;
            }
            if (kind == EntryKind::folder) {
                subfolder.name = QByteArray(name, static_cast<qsizetype>(length));
                subfolder.nameMatches = matches;
                subfolders.push_back(std::move(subfolder));
            } else if (matches) {
                kept.append(Entry { childPath(path, QByteArray(name, static_cast<qsizetype>(length))), kind });
            }
        }
    }

    bool walkSubfolder(int parentFd, const Subfolder &subfolder, const QString &subPath)
    {
        if (subfolder.throughLink
            && std::find(m_ancestors.begin(), m_ancestors.end(), subfolder.id) != m_ancestors.end()) {
            // A link back up: its contents are being read already. Kept by its name, it shows as
            // empty rather than sending its list down the loop.
            if (subfolder.nameMatches) {
                m_kept.insert(subPath, {});
            }
            return false;
        }
        const int fd = ::openat(parentFd, subfolder.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return false; // cannot be read: kept by its name only, and its list says why
        }
        return walk(fd, subPath, subfolder.nameMatches);
    }

    // The root's folders are read on several threads, each with a walker of its own.
    void walkInParallel(int parentFd, const QString &path, const std::vector<Subfolder> &subfolders, QList<Entry> &kept)
    {
        struct Part
        {
            const Subfolder *subfolder = nullptr;
            QString path;
            bool keep = false;
            bool cancelled = false;
            QHash<QString, QList<Entry>> kept;
        };
        std::vector<Part> parts;
        parts.reserve(subfolders.size());
        for (const Subfolder &subfolder : subfolders) {
            parts.push_back(Part { &subfolder, childPath(path, subfolder.name), false, false, {} });
        }
        QtConcurrent::blockingMap(parts, [this, parentFd](Part &part) {
            Walker walker(m_matcher, m_cancel, m_ancestors);
            part.keep = walker.walkSubfolder(parentFd, *part.subfolder, part.path) || part.subfolder->nameMatches;
            part.cancelled = walker.wasCancelled();
            part.kept = walker.takeKept();
        });
        for (Part &part : parts) {
            m_cancelled = m_cancelled || part.cancelled;
            if (part.keep) {
                kept.append(Entry { part.path, EntryKind::folder });
            }
            m_kept.insert(std::move(part.kept));
        }
    }

    const NameMatcher &m_matcher;
    const Cancel &m_cancel;
    std::vector<FolderId> m_ancestors;
    QHash<QString, QList<Entry>> m_kept;
    bool m_cancelled = false;
};

bool narrowFolder(const Result &wider, const QString &folder, bool keepAnyway, Result &narrowed)
{
    const QList<Entry> *entries = wider.within(folder);
    if (entries == nullptr) {
        return false;
    }
    QList<Entry> kept;
    for (const Entry &entry : *entries) {
        const bool matches = Paths::lastSegment(entry.path).toLower().contains(narrowed.lowerQuery);
        if (entry.kind == EntryKind::folder) {
            if (narrowFolder(wider, entry.path, matches, narrowed) || matches) {
                kept.append(entry);
            }
        } else if (matches) {
            kept.append(entry);
        }
    }
    const bool holds = !kept.isEmpty();
    if (holds || keepAnyway) {
        narrowed.keptWithin.insert(folder, std::move(kept));
    }
    return holds;
}

} // namespace

const QList<Entry> *Result::within(const QString &folder) const
{
    const auto found = keptWithin.constFind(folder);
    return found == keptWithin.constEnd() ? nullptr : &found.value();
}

std::optional<Result> search(const QString &root, const QString &query, const Cancel &cancel)
{
    g_walksStarted.fetch_add(1, std::memory_order_relaxed);
    Result result { root, query.toLower(), {} };
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list folder %1").arg(root));
    }
    const NameMatcher matcher(result.lowerQuery);
    Walker walker(matcher, cancel);
    walker.walk(fd, root, true, true);
    if (walker.wasCancelled() || cancel.isCancelled()) {
        return std::nullopt;
    }
    result.keptWithin = walker.takeKept();
    return result;
}

bool canNarrow(const Result &wider, const QString &query)
{
    return !wider.lowerQuery.isEmpty() && query.toLower().contains(wider.lowerQuery);
}

Result narrow(const Result &wider, const QString &query)
{
    Result narrowed { wider.root, query.toLower(), {} };
    narrowFolder(wider, wider.root, true, narrowed);
    return narrowed;
}

int walksStarted()
{
    return g_walksStarted.load(std::memory_order_relaxed);
}

} // namespace quillbay::TreeSearch
