#pragma once

#include "services/sync/WebSocketFileService.h"

#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace quillbay {

/**
 * A transfer's request that waits for the server's answer: settled once, with a result or a
 * failure, and `settled` is emitted then. A download request also knows where its file goes.
 */
class PendingTransfer : public QObject
{
    Q_OBJECT

public:
    explicit PendingTransfer(QString targetPath = {});

    bool isSettled() const { return m_result.has_value() || m_failure; }
    void deliver(WebSocketTransferResult result);
    void fail(std::exception_ptr failure);
    /** The result, or the failure thrown; only once settled. */
    WebSocketTransferResult take();
    QString targetPath() const { return m_targetPath; }

Q_SIGNALS:
    void settled();

private:
    QString m_targetPath;
    std::optional<WebSocketTransferResult> m_result;
    std::exception_ptr m_failure;
};

/** A transfer's place in the queue for the channel: granted, or failed with the channel. */
class ChannelTurn : public QObject
{
    Q_OBJECT

public:
    bool isDecided() const { return m_granted || m_failure; }
    bool isGranted() const { return m_granted; }
    std::exception_ptr failure() const { return m_failure; }
    void grant();
    void fail(std::exception_ptr failure);

Q_SIGNALS:
    void decided();

private:
    bool m_granted = false;
    std::exception_ptr m_failure;
};

} // namespace quillbay
