#pragma once

#include "services/sync/FileTransferOverlayController.h"

#include <QHash>
#include <QString>

#include <functional>

namespace quillbay {

/**
 * The transfer overlay of the command line: one bar on a terminal line for the transfer under
 * way, redrawn in place ("\r") as its progress arrives, ended with a line break when it is done.
 * Register it only when standard error is a terminal: a scheduled job's log gets no bars.
 */
class TerminalProgress : public TransferOverlayLayer
{
public:
    using Writer = std::function<void(const QByteArray &text)>;

    /** `write` receives the terminal text; the default writes to standard error. */
    explicit TerminalProgress(Writer write = {});
    ~TerminalProgress() override;

    /** True when standard error is a terminal. */
    static bool standardErrorIsTerminal();

    void addTransfer(
        const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize) override;
    void updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize) override;
    void removeTransfer(const QString &transferId) override;
    void clearAllTransfers() override;

    /** The line of one transfer: "upload  Notes/big.bin  [#####     ]  50%  5.0 MB of 10.0 MB". */
    static QString progressLine(const QString &fileName, const QString &type, qint64 transferred, qint64 total);

private:
    struct Transfer
    {
        QString fileName;
        QString type;
        qint64 transferred = 0;
        qint64 total = 0;
        int shownPercent = -1;
    };

    void draw(Transfer &transfer);
    void endLine();

    Writer m_write;
    QHash<QString, Transfer> m_transfers;
    /** A bar is drawn on the current line and no line break has followed it yet. */
    bool m_lineOpen = false;
};

} // namespace quillbay
