#include "app/WindowLayers.h"

#include "platform/FileIO.h"

#include <QPainter>

namespace quillbay {

BackgroundImageLayer::BackgroundImageLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundImageLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackgroundImageLayer::setImage(const QString &path, const QColor &background)
{
    // Read on the UI thread: only a regular file, never a pipe that would hold the window.
    m_image = isRegularFile(path) ? QImage(path) : QImage();
    m_background = background;
    setVisible(!m_image.isNull());
    update();
}

void BackgroundImageLayer::paintEvent(QPaintEvent *)
{
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cover: scale to fill the whole window, keep the aspect ratio, crop what overflows.
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(
        (width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
    painter.drawImage(target, m_image);
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    painter.fillRect(rect(), m_background);
}

MainLayer::MainLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainLayer"));
}

void MainLayer::paintEvent(QPaintEvent *)
{
    if (m_fill.isValid()) {
        QPainter(this).fillRect(rect(), m_fill);
    }
}

} // namespace quillbay
