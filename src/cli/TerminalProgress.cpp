#include "cli/TerminalProgress.h"

#include "utils/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace quillbay {

namespace {

constexpr int BarWidth = 30;

void writeToStandardError(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace

TerminalProgress::TerminalProgress(Writer write)
    : m_write(write ? std::move(write) : Writer(writeToStandardError))
{
}

TerminalProgress::~TerminalProgress()
{
    endLine();
}

bool TerminalProgress::standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

QString TerminalProgress::progressLine(const QString &fileName, const QString &type, qint64 transferred, qint64 total)
{
    const QString direction
        = type == QLatin1String("download") ? QStringLiteral("download") : QStringLiteral("upload  ");
    if (total <= 0) {
        // A download learns its size only from its first data.
        return QStringLiteral("%1 %2  %3").arg(direction, fileName, FileUtils::formatFileSize(transferred));
    }
    const qint64 done = std::clamp<qint64>(transferred, 0, total);
    const int percent = static_cast<int>(done * 100 / total);
    const int filled = static_cast<int>(done * BarWidth / total);
    const QString bar = QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char(' '));
    return QStringLiteral("%1 %2  [%3] %4%  %5 of %6")
        .arg(direction, fileName, bar)
        .arg(percent, 3)
        .arg(FileUtils::formatFileSize(done), FileUtils::formatFileSize(total));
}

void TerminalProgress::addTransfer(
    const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize)
{
    Transfer &transfer = m_transfers[transferId];
    transfer.fileName = fileName;
    transfer.type = type;
    transfer.total = totalSize;
    transfer.transferred = 0;
    transfer.shownPercent = -1;
    draw(transfer);
}

void TerminalProgress::updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize)
{
    const auto found = m_transfers.find(transferId);
    if (found == m_transfers.end()) {
        return;
    }
    found->transferred = bytesTransferred;
    if (totalSize > 0) {
        found->total = totalSize;
    }
    draw(*found);
}

void TerminalProgress::removeTransfer(const QString &transferId)
{
    if (m_transfers.remove(transferId) > 0) {
        endLine();
    }
}

void TerminalProgress::clearAllTransfers()
{
    m_transfers.clear();
    endLine();
}

void TerminalProgress::draw(Transfer &transfer)
{
    // Redrawn only when the shown figure changes: a frame of data arrives every few milliseconds.
    const int percent = transfer.total > 0 ? static_cast<int>(transfer.transferred * 100 / transfer.total) : -1;
    if (percent >= 0 && percent == transfer.shownPercent) {
        return;
    }
    transfer.shownPercent = percent;
    // "\x1b[K" clears what a longer line drawn before left at the end.
    m_write("\r" + progressLine(transfer.fileName, transfer.type, transfer.transferred, transfer.total).toUtf8()
        + "\x1b[K");
    m_lineOpen = true;
}

void TerminalProgress::endLine()
{
    if (m_lineOpen) {
        m_write("\n");
        m_lineOpen = false;
    }
}

} // namespace quillbay
