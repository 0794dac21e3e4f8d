#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace quillbay {

/**
 * The search of a folder's whole tree by name, in one walk. A file is kept when its name holds
 * the query (case-insensitively); a folder when its name does or anything below it is kept. The
 * walk reads each folder once and takes each entry's kind from the listing itself, asking the
 * file system only for links (which are followed) and for entries whose kind the listing does not
 * give. Blocking: run it off the UI thread.
 */
namespace TreeSearch {

enum class EntryKind
{
    folder,
    file,
    other
};

struct Entry
{
    QString path;
    EntryKind kind = EntryKind::other;
};

/** What one search keeps. */
struct Result
{
    QString root;
    /** The query in lower case. */
    QString lowerQuery;
    /**
     * For the root and for every kept folder that could be read: its kept direct entries, in
     * listing order (".config" folders are not removed here). A folder kept by its name alone
     * maps to an empty list; a folder that could not be read has no entry.
     */
    QHash<QString, QList<Entry>> keptWithin;

    const QList<Entry> *within(const QString &folder) const;
};

/** Set from any thread to stop a walk; the walk looks at it before each folder. */
class Cancel
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic_bool m_cancelled { false };
};

/**
 * Walks `root` and everything below it. Nothing when `cancel` was set before the walk ended.
 * Throws when the root itself cannot be read. Links to folders are followed, except into a
 * folder the walk is already inside (a link loop).
 */
std::optional<Result> search(const QString &root, const QString &query, const Cancel &cancel);

/**
 * What a search for `query` keeps, computed from the result of a search whose query `query`
 * contains: such a search keeps a subset, so nothing needs to be read again.
 */
bool canNarrow(const Result &wider, const QString &query);
Result narrow(const Result &wider, const QString &query);

/** Walks started in this process so far (for tests and benchmarks). */
int walksStarted();

} // namespace TreeSearch

} // namespace quillbay
