#pragma once

#include <QString>

namespace quillbay {

/**
 * What the window's transfer overlay does with the events of the transfer channel. The overlay
 * widget implements it and registers itself with `FileTransferOverlayController`; the sync
 * library never sees the widget. A layer that is destroyed lets go of its registration itself,
 * so the controller never forwards to a window that is gone.
 */
class TransferOverlayLayer
{
public:
    TransferOverlayLayer() = default;
    TransferOverlayLayer(const TransferOverlayLayer &) = delete;
    TransferOverlayLayer &operator=(const TransferOverlayLayer &) = delete;
    virtual ~TransferOverlayLayer();

    /** `type` is "upload" or "download"; an id already shown is replaced in place. */
    virtual void addTransfer(const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize)
        = 0;
    virtual void updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize) = 0;
    virtual void removeTransfer(const QString &transferId) = 0;
    virtual void clearAllTransfers() = 0;
};

/**
 * The one place the transfer service reports its transfers to: forwards each event to the
 * registered overlay layer, and only logs it while none is registered (before the window exists,
 * in tools and tests without a window). Every call returns at once. UI thread only.
 */
class FileTransferOverlayController
{
public:
    FileTransferOverlayController() = delete;

    /** Registers the layer, replacing the one registered before. */
    static void setOverlayState(TransferOverlayLayer *layer);
    /** The registered layer, or none. */
    static TransferOverlayLayer *overlayState();

    static void addTransfer(const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize);
    static void updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize);
    static void removeTransfer(const QString &transferId);
    static void clearAllTransfers();

private:
    friend class TransferOverlayLayer;
    /** Called by a layer that goes away: forgets it when it is the registered one. */
    static void forgetOverlayState(const TransferOverlayLayer *layer);
};

} // namespace quillbay
