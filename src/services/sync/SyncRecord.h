#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace quillbay {

/**
 * A fact the server confirmed about one path of a synced workspace: the request that made it
 * succeeded. Only such facts go into the workspace's record of the last agreed server state,
 * which the synchronisation reads to tell "deleted on the server" from "new here".
 */
struct ConfirmedChange
{
    enum class Kind
    {
        Uploaded, ///< a file now holds on the server what it holds here (`modified` is its time)
        FolderCreated,
        Renamed, ///< `path` became `newPath` (and everything below it)
        Deleted, ///< `path` and everything below it are gone from the server
        Downloaded, ///< the local file was written from the server's copy (`modified` is the server's)
    };

    Kind kind = Kind::Uploaded;
    /** Relative to the workspace folder, with "/". */
    QString path;
    QString newPath;
    QString modified;
};

/**
 * The record of the server state last agreed on for one workspace: each path with its type and
 * the "modified" text that both sides held when they last agreed. It lives in
 * "{workspace}/.config/.sync-record" and is written only from confirmed facts, so an entry means
 * "the server had exactly this, and so did we". The synchronisation reads it to tell which side
 * changed since.
 */
class SyncRecord
{
public:
    struct Entry
    {
        /** "file" or "directory", as in listings. */
        QString type;
        /** Empty for folders, which are compared by existence only. */
        QString modified;

        bool isDirectory() const { return type != QLatin1String("file"); }
        bool operator==(const Entry &) const = default;
    };

    /** "{workspace folder}/.config/.sync-record". */
    static QString filePath(const QString &workspaceFolder);

    /**
     * The workspace's record; empty when there is none. A record that cannot be read or is
     * damaged counts as no record (and says so on the console): the synchronisation then keeps
     * both sides of every difference instead of deleting anything.
     */
    static SyncRecord load(const QString &workspaceFolder, const QString &workspaceName);

    /** Writes the record atomically, creating ".config" when needed; throws `Exception`. */
    void save(const QString &workspaceFolder) const;

    /** The record's file form, and back; `fromJson` throws `Exception` on a damaged text. */
    QByteArray toJson() const;
    static SyncRecord fromJson(const QByteArray &json);

    void apply(const ConfirmedChange &change);

    /** Records a file (with its time) or a folder, and the folders above it, which the server
     *  then holds as well. */
    void set(const QString &path, const QString &type, const QString &modified);
    /** Forgets the path and everything below it. */
    void removeWithin(const QString &path);
    /** Moves the path and everything below it to `newPath`, replacing what was recorded there. */
    void moveWithin(const QString &path, const QString &newPath);

    std::optional<Entry> find(const QString &path) const;
    /** Whether the path, or anything below it, is recorded: the server held that folder. */
    bool knowsWithin(const QString &path) const;

    const QMap<QString, Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool operator==(const SyncRecord &) const = default;

private:
    /** Keys ordered by UTF-16 code units, so everything below "a" follows "a/" in one run. */
    QMap<QString, Entry> m_entries;
};

} // namespace quillbay
