#include "views/sideRail/GlyphButton.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QPixmap>

namespace quillbay {

QFont glyphFont(int pixelSize)
{
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QIcon glyphIcon(char16_t glyph, int pixelSize, const QColor &color)
{
    QIcon icon;
    for (const qreal ratio : { 1.0, 2.0 }) {
        QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(color);
        painter.setFont(glyphFont(pixelSize));
        painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, QString(QChar(glyph)));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

GlyphButton::GlyphButton(char16_t glyph, int glyphSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_glyphSize(glyphSize)
{
    // The usual icon button: the glyph with 8 pixels of room all round.
    setFixedSize(glyphSize + 16, glyphSize + 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor icon = customColors().iconColor;
    if (isDown() || underMouse()) {
        QColor highlight = icon;
        highlight.setAlpha(isDown() ? 48 : 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawEllipse(QRectF(rect()));
    }
    painter.setPen(icon);
    painter.setFont(glyphFont(m_glyphSize));
    painter.drawText(rect(), Qt::AlignCenter, QString(QChar(m_glyph)));
}

void GlyphButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void GlyphButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace quillbay
