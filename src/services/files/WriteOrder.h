#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace quillbay {

/**
 * Keeps the saves of one file in the order they were asked for. Saves run on the thread pool and
 * an editor may save again before its last save has finished; two writes of one file could then
 * land in either order, and the older text would win. Each save takes a ticket when it is asked
 * for; writes of one file never overlap, and a write whose ticket is not newer than one already
 * written is skipped, since the newer text replaces it anyway.
 *
 * One order serves the whole process (`shared`), whoever saves, so that a rename, move or delete
 * can settle every write of the paths it changes before it touches the disk: a write still
 * waiting for a pool thread would otherwise land after it and bring the old path back.
 */
class WriteOrder
{
public:
    /** The order of every save of the application; never destroyed, since a write on the thread
     *  pool may still use it while the process ends. */
    static WriteOrder &shared();

    /**
     * A ticket for a write of `file` asked for now; `write` is what that write does, kept until
     * it has run so that `landWritesWithin` can run it first.
     */
    quint64 take(const QString &file, std::function<void()> write);

    /**
     * Runs `write` once no other write of `file` runs, unless a write with a newer ticket has
     * already run, or this one was run or dropped already by `landWritesWithin` or
     * `dropWritesWithin`; returns whether it ran here. What `write` throws reaches the caller,
     * and so does the failure of this very write when `landWritesWithin` ran it.
     */
    bool runInOrder(const QString &file, quint64 ticket, const std::function<void()> &write);

    /**
     * Before `path` (a file, or a folder with files below it) is renamed or moved: waits for a
     * write of those files that is running and writes, on the calling thread, the newest text
     * still waiting for each of them; the older waiting ones give way. Nothing asked for so far
     * writes the old paths after this returns. A failure is kept for the save that asked.
     */
    void landWritesWithin(const QString &path);

    /**
     * Before `path` (a file, or a folder with files below it) is deleted: waits for a write of
     * those files that is running and makes the waiting ones give way without writing.
     */
    void dropWritesWithin(const QString &path);

private:
    struct FileState
    {
        std::mutex writing;
        quint64 lastTicket = 0;
        quint64 lastWritten = 0;
        /** What the newest ticket writes, until it has run or given way. */
        std::function<void()> newest;
        /** The failure of a write `landWritesWithin` ran, for the save that holds `landedTicket`. */
        quint64 landedTicket = 0;
        std::exception_ptr landedFailure;
    };

    std::shared_ptr<FileState> _stateOf(const QString &file);
    QList<std::shared_ptr<FileState>> _statesWithin(const QString &path);

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<FileState>> m_files;
};

} // namespace quillbay
