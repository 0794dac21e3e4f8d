#include "services/files/WriteOrder.h"

#include "platform/Paths.h"

namespace quillbay {

WriteOrder &WriteOrder::shared()
{
    static auto *order = new WriteOrder;
    return *order;
}

std::shared_ptr<WriteOrder::FileState> WriteOrder::_stateOf(const QString &file)
{
    std::lock_guard lock(m_mutex);
    std::shared_ptr<FileState> &state = m_files[file];
    if (!state) {
        state = std::make_shared<FileState>();
    }
    return state;
}

QList<std::shared_ptr<WriteOrder::FileState>> WriteOrder::_statesWithin(const QString &path)
{
    std::lock_guard lock(m_mutex);
    QList<std::shared_ptr<FileState>> within;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if (Paths::isSameOrInside(it.key(), path)) {
            within << it.value();
        }
    }
    return within;
}

quint64 WriteOrder::take(const QString &file, std::function<void()> write)
{
    const std::shared_ptr<FileState> state = _stateOf(file);
    std::lock_guard lock(m_mutex);
    state->newest = std::move(write);
    return ++state->lastTicket;
}

bool WriteOrder::runInOrder(const QString &file, quint64 ticket, const std::function<void()> &write)
{
    const std::shared_ptr<FileState> state = _stateOf(file);
    std::lock_guard writing(state->writing);
    {
        std::lock_guard lock(m_mutex);
        if (ticket <= state->lastWritten) {
            if (ticket == state->landedTicket && state->landedFailure) {
                std::rethrow_exception(std::exchange(state->landedFailure, nullptr));
            }
            return false;
        }
        // Counted as written even if the write fails: an older text must not land after a newer
        // one that could not be written; the failure is reported to whoever saved.
        state->lastWritten = ticket;
        if (ticket == state->lastTicket) {
            state->newest = nullptr;
        }
    }
    write();
    return true;
}

void WriteOrder::landWritesWithin(const QString &path)
{
    for (const std::shared_ptr<FileState> &state : _statesWithin(path)) {
        std::lock_guard writing(state->writing);
        std::function<void()> waiting;
        quint64 ticket = 0;
        {
            std::lock_guard lock(m_mutex);
            if (state->lastWritten >= state->lastTicket || !state->newest) {
                continue;
            }
            ticket = state->lastTicket;
            state->lastWritten = ticket;
            waiting = std::exchange(state->newest, nullptr);
        }
        try {
            waiting();
        } catch (...) {
            std::lock_guard lock(m_mutex);
            state->landedTicket = ticket;
            state->landedFailure = std::current_exception();
        }
    }
}

void WriteOrder::dropWritesWithin(const QString &path)
{
    for (const std::shared_ptr<FileState> &state : _statesWithin(path)) {
        std::lock_guard writing(state->writing);
        std::lock_guard lock(m_mutex);
        state->lastWritten = state->lastTicket;
        state->newest = nullptr;
    }
}

} // namespace quillbay
