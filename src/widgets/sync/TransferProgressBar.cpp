#include "widgets/sync/TransferProgressBar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillbay {

TransferProgressBar::TransferProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TransferProgressBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TransferProgressBar::setProgress(int percent)
{
    const int held = std::clamp(percent, 0, 100);
    if (held != m_progress) {
        m_progress = held;
        update();
    }
}

void TransferProgressBar::setColors(const QColor &fill, const QColor &track)
{
    m_fill = fill;
    m_track = track;
    update();
}

void TransferProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(rect());
    const qreal radius = whole.height() / 2;

    QPainterPath track;
    track.addRoundedRect(whole, radius, radius);
    painter.fillPath(track, m_track);

    if (m_progress == 0) {
        return;
    }
    // The fill is the track's shape cut at the progress, so its left end stays round and its
    // right end is round only once it reaches the end of the track.
    painter.setClipRect(QRectF(whole.left(), whole.top(), whole.width() * m_progress / 100.0, whole.height()));
    painter.fillPath(track, m_fill);
}

} // namespace quillbay
