#include "services/files/WriteOrder.h"

namespace quillbay {

std::shared_ptr<WriteOrder::FileState> WriteOrder::_stateOf(const QString &file)
{
    std::lock_guard lock(m_mutex);
    std::shared_ptr<FileState> &state = m_files[file];
    if (!state) {
        state = std::make_shared<FileState>();
    }
    return state;
}

quint64 WriteOrder::take(const QString &file)
{
    const std::shared_ptr<FileState> state = _stateOf(file);
    std::lock_guard lock(m_mutex);
    return ++state->lastTicket;
}

bool WriteOrder::runInOrder(const QString &file, quint64 ticket, const std::function<void()> &write)
{
    const std::shared_ptr<FileState> state = _stateOf(file);
    std::lock_guard writing(state->writing);
    {
        std::lock_guard lock(m_mutex);
        if (ticket < state->lastWritten) {
            return false;
        }
        // Counted as written even if the write fails: an older text must not land after a newer
        // one that could not be written; the failure is reported to whoever saved.
        state->lastWritten = ticket;
    }
    write();
    return true;
}

} // namespace quillbay
