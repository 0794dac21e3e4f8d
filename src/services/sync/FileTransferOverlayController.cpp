#include "services/sync/FileTransferOverlayController.h"

#include "platform/Console.h"

namespace quillbay {

namespace {

TransferOverlayLayer *&registeredLayer()
{
    static TransferOverlayLayer *layer = nullptr;
    return layer;
}

} // namespace

TransferOverlayLayer::~TransferOverlayLayer()
{
    FileTransferOverlayController::forgetOverlayState(this);
}

void FileTransferOverlayController::setOverlayState(TransferOverlayLayer *layer)
{
    Console::log(QStringLiteral("FileTransferOverlayController: Setting overlay state"));
    registeredLayer() = layer;
}

TransferOverlayLayer *FileTransferOverlayController::overlayState()
{
    return registeredLayer();
}

void FileTransferOverlayController::forgetOverlayState(const TransferOverlayLayer *layer)
{
    if (registeredLayer() == layer) {
        registeredLayer() = nullptr;
    }
}

void FileTransferOverlayController::addTransfer(
    const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize)
{
    Console::log(QStringLiteral("FileTransferOverlayController: addTransfer called - %1 %2").arg(type, fileName));
    if (TransferOverlayLayer *layer = registeredLayer()) {
        layer->addTransfer(fileName, transferId, type, totalSize);
    } else {
        Console::log(QStringLiteral("FileTransferOverlayController: Overlay state is null!"));
    }
}

void FileTransferOverlayController::updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize)
{
    if (TransferOverlayLayer *layer = registeredLayer()) {
        layer->updateProgress(bytesTransferred, transferId, totalSize);
    } else {
        Console::log(QStringLiteral("FileTransferOverlayController: Overlay state is null for updateProgress!"));
    }
}

void FileTransferOverlayController::removeTransfer(const QString &transferId)
{
    Console::log(QStringLiteral("FileTransferOverlayController: removeTransfer called - %1").arg(transferId));
    if (TransferOverlayLayer *layer = registeredLayer()) {
        layer->removeTransfer(transferId);
    } else {
        Console::log(QStringLiteral("FileTransferOverlayController: Overlay state is null for removeTransfer!"));
    }
}

void FileTransferOverlayController::clearAllTransfers()
{
    Console::log(QStringLiteral("FileTransferOverlayController: clearAllTransfers called"));
    if (TransferOverlayLayer *layer = registeredLayer()) {
        layer->clearAllTransfers();
    } else {
        Console::log(QStringLiteral("FileTransferOverlayController: Overlay state is null for clearAllTransfers!"));
    }
}

} // namespace quillbay
