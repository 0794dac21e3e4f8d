#pragma once

#include "services/sync/FileTransferOverlayController.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace quillbay {

class TransferCard;

/**
 * The window's layer of transfer cards: one card per transfer on the transfer channel, stacked
 * in the bottom-right corner above everything the window shows. It covers the window but takes
 * presses only on its cards, and hides itself while there is no transfer, so the panels below
 * work as before. It registers itself with `FileTransferOverlayController` when it is made;
 * the transfer service reaches it only through that controller.
 */
class FileTransferOverlay : public QWidget, public TransferOverlayLayer
{
    Q_OBJECT

public:
    static constexpr int edgeMargin = 16;
    static constexpr int cardSpacing = 8;

    /** One transfer shown. `progress` is a percentage, 0 to 100. */
    struct _TransferInfo
    {
        QString type;
        QString fileName;
        qint64 bytesTransferred = 0;
        qint64 totalSize = 0;
        int progress = 0;
    };

    /** Covers `window` and follows its size. */
    explicit FileTransferOverlay(QWidget *window);
    ~FileTransferOverlay() override;

    void addTransfer(
        const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize) override;
    void updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize) override;
    void removeTransfer(const QString &transferId) override;
    void clearAllTransfers() override;

    /** The ids shown, in the order they were first added. */
    QList<QString> transferIds() const { return m_order; }
    /** The transfer under the id; none when it is not shown. */
    std::optional<_TransferInfo> transfer(const QString &transferId) const;
    /** The card of the transfer; null when it is not shown. */
    TransferCard *card(const QString &transferId) const { return m_cards.value(transferId); }

    /** bytes × 100 ÷ total, to the nearest whole number with halves rounded up, held to 0..100. */
    static int progressPercent(qint64 bytesTransferred, qint64 totalSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _showCard(const QString &transferId);
    /** Places the cards, sets the area that takes presses, and shows or hides the layer. */
    void _redraw();

    QList<QString> m_order;
    QHash<QString, _TransferInfo> m_transfers;
    QHash<QString, TransferCard *> m_cards;
};

} // namespace quillbay
