#include "views/settings/SettingsResizeHandle.h"

#include "widgets/common/IconGlyph.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillbay {

SettingsResizeHandle::SettingsResizeHandle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsResizeHandle"));
    setFixedSize(side, side);
    setCursor(Qt::SizeFDiagCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SettingsResizeHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The glyph's two bars, turned a quarter towards the corner, read as a corner grip.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(-45);
    const QPixmap glyph = glyphPixmap(QStringLiteral("drag_handle"), QColor(Qt::gray), glyphSize);
    painter.drawPixmap(QRectF(-glyphSize / 2.0, -glyphSize / 2.0, glyphSize, glyphSize), glyph, glyph.rect());
}

void SettingsResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_last = event->globalPosition().toPoint();
    event->accept();
}

void SettingsResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        return;
    }
    const QPoint now = event->globalPosition().toPoint();
    const QPoint delta = now - m_last;
    m_last = now;
    if (!delta.isNull()) {
        Q_EMIT dragged(delta);
    }
    event->accept();
}

void SettingsResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

} // namespace quillbay
