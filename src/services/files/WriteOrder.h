#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace quillbay {

/**
 * Keeps the saves of one file in the order they were asked for. Saves run on the thread pool and
 * an editor may save again before its last save has finished; two writes of one file could then
 * land in either order, and the older text would win. Each save takes a ticket when it is asked
 * for; writes of one file never overlap, and a write whose ticket is older than one already
 * written is skipped, since the newer text replaces it anyway.
 */
class WriteOrder
{
public:
    /** A ticket for a write of `file` asked for now. */
    quint64 take(const QString &file);

    /**
     * Runs `write` once no other write of `file` runs, unless a write with a newer ticket has
     * already run; returns whether it ran. What `write` throws reaches the caller.
     */
    bool runInOrder(const QString &file, quint64 ticket, const std::function<void()> &write);

private:
    struct FileState
    {
        std::mutex writing;
        quint64 lastTicket = 0;
        quint64 lastWritten = 0;
    };

    std::shared_ptr<FileState> _stateOf(const QString &file);

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<FileState>> m_files;
};

} // namespace quillbay
