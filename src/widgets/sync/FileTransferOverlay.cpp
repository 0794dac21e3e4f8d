#include "widgets/sync/FileTransferOverlay.h"

#include "platform/Console.h"
#include "widgets/sync/TransferCard.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace quillbay {

namespace {
// The soft shadow around each card: rings of faint black, a little lower than the card.
constexpr int kShadowRings = 8;
constexpr int kShadowDrop = 2;
constexpr int kShadowAlpha = 12;

QRect withShadow(const QRect &card)
{
    return card.adjusted(-kShadowRings, -kShadowRings + kShadowDrop, kShadowRings, kShadowRings + kShadowDrop);
}
} // namespace

FileTransferOverlay::FileTransferOverlay(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("FileTransferOverlay"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    hide();

    Console::log(QStringLiteral("FileTransferOverlay: initState called"));
    FileTransferOverlayController::setOverlayState(this);
}

FileTransferOverlay::~FileTransferOverlay() = default;

void FileTransferOverlay::addTransfer(
    const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize)
{
    Console::log(QStringLiteral("FileTransferOverlay: Adding transfer - %1 %2 (%3 bytes)")
                     .arg(type, fileName, QString::number(totalSize)));
    // A known id keeps its place in the column; its entry starts over.
    if (!m_transfers.contains(transferId)) {
        m_order.append(transferId);
    }
    m_transfers.insert(transferId, _TransferInfo { type, fileName, 0, totalSize, 0 });
    _showCard(transferId);
    _redraw();
    Console::log(QStringLiteral("FileTransferOverlay: Active transfers count: %1").arg(m_order.size()));
}

void FileTransferOverlay::updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize)
{
    const auto found = m_transfers.find(transferId);
    if (found == m_transfers.end()) {
        Console::log(QStringLiteral("FileTransferOverlay: Transfer not found for id: %1").arg(transferId));
        return;
    }
    found->bytesTransferred = bytesTransferred;
    found->totalSize = totalSize;
    // Nothing to measure against yet: the bar stays where it was.
    if (totalSize != 0) {
        found->progress = progressPercent(bytesTransferred, totalSize);
    }
    Console::log(
        QStringLiteral("FileTransferOverlay: Updated progress for %1 - %2%").arg(transferId).arg(found->progress));
    _showCard(transferId);
}

void FileTransferOverlay::removeTransfer(const QString &transferId)
{
    Console::log(QStringLiteral("FileTransferOverlay: Removing transfer %1").arg(transferId));
    m_order.removeOne(transferId);
    m_transfers.remove(transferId);
    if (TransferCard *card = m_cards.take(transferId)) {
        // Later: the press on its close icon may be what brought us here.
        card->hide();
        card->deleteLater();
    }
    _redraw();
    Console::log(QStringLiteral("FileTransferOverlay: Active transfers count: %1").arg(m_order.size()));
}

void FileTransferOverlay::clearAllTransfers()
{
    Console::log(QStringLiteral("FileTransferOverlay: Clearing all transfers"));
    m_order.clear();
    m_transfers.clear();
    for (TransferCard *card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    _redraw();
}

std::optional<FileTransferOverlay::_TransferInfo> FileTransferOverlay::transfer(const QString &transferId) const
{
    const auto found = m_transfers.constFind(transferId);
    if (found == m_transfers.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

int FileTransferOverlay::progressPercent(qint64 bytesTransferred, qint64 totalSize)
{
    if (totalSize <= 0) {
        return 0;
    }
    const qint64 bytes = std::clamp<qint64>(bytesTransferred, 0, totalSize);
    // In whole numbers, so a half is a half and not a binary fraction just below it; bytes are
    // held to the total first, which also keeps bytes × 200 far from overflowing.
    return static_cast<int>((bytes * 200 + totalSize) / (2 * totalSize));
}

void FileTransferOverlay::_showCard(const QString &transferId)
{
    const _TransferInfo &info = m_transfers[transferId];
    TransferCard *card = m_cards.value(transferId);
    if (!card) {
        card = new TransferCard(transferId, this);
        connect(card, &TransferCard::closeRequested, this, &FileTransferOverlay::removeTransfer);
        m_cards.insert(transferId, card);
        card->show();
    }
    card->setContent(TransferCardContent {
        info.type == QLatin1String("upload"), info.fileName, info.bytesTransferred, info.totalSize, info.progress });
}

void FileTransferOverlay::_redraw()
{
    if (m_order.isEmpty()) {
        hide();
        return;
    }
    const int width = std::min(TransferCard::maximumWidth, this->width() - 2 * edgeMargin);
    const int right = this->width() - edgeMargin;
    int bottom = height() - edgeMargin;
    QRegion area;
    // From the last card up, so the column ends 16 pixels above the window's bottom edge.
    for (auto id = m_order.crbegin(); id != m_order.crend(); ++id) {
        TransferCard *card = m_cards.value(*id);
        const int cardHeight
            = card->heightForWidth(width) > 0 ? card->heightForWidth(width) : card->sizeHint().height();
        card->setGeometry(right - width, bottom - cardHeight, width, cardHeight);
        area += withShadow(card->geometry());
        bottom -= cardHeight + cardSpacing;
    }
    // Presses outside the cards and their shadows fall through to the panels below.
    setMask(area);
    show();
    update();
}

bool FileTransferOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _redraw();
    }
    return QWidget::eventFilter(watched, event);
}

void FileTransferOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const TransferCard *card : std::as_const(m_cards)) {
        const QRectF shape(card->geometry());
        for (int ring = kShadowRings; ring >= 1; --ring) {
            QPainterPath path;
            path.addRoundedRect(shape.adjusted(-ring, -ring + kShadowDrop, ring, ring + kShadowDrop),
                TransferCard::cornerRadius + ring, TransferCard::cornerRadius + ring);
            painter.fillPath(path, QColor(0, 0, 0, kShadowAlpha - ring));
        }
    }
}

} // namespace quillbay
