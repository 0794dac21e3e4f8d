#include "services/sync/ChannelPending.h"

#include <utility>

namespace quillbay {

PendingTransfer::PendingTransfer(QString targetPath)
    : m_targetPath(std::move(targetPath))
{
}

void PendingTransfer::deliver(WebSocketTransferResult result)
{
    if (isSettled()) {
        return;
    }
    m_result = std::move(result);
    Q_EMIT settled();
}

void PendingTransfer::fail(std::exception_ptr failure)
{
    if (isSettled()) {
        return;
    }
    m_failure = std::move(failure);
    Q_EMIT settled();
}

WebSocketTransferResult PendingTransfer::take()
{
    if (m_failure) {
        std::rethrow_exception(m_failure);
    }
    return std::move(*m_result);
}

void ChannelTurn::grant()
{
    if (isDecided()) {
        return;
    }
    m_granted = true;
    Q_EMIT decided();
}

void ChannelTurn::fail(std::exception_ptr failure)
{
    if (isDecided()) {
        return;
    }
    m_failure = std::move(failure);
    Q_EMIT decided();
}

} // namespace quillbay
