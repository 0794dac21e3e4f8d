#include "widgets/common/IconGlyph.h"

#include <QFont>
#include <QPainter>

namespace quillbay {

QPixmap glyphPixmap(const QString &name, const QColor &color, int size)
{
    constexpr qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QFont font(QString::fromLatin1(iconFontFamily));
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::PreferAntialias);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}

QIcon glyphIcon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(glyphPixmap(name, color, size), QIcon::Normal);
    QColor dimmed = color;
    dimmed.setAlphaF(color.alphaF() * 0.38);
    icon.addPixmap(glyphPixmap(name, dimmed, size), QIcon::Disabled);
    return icon;
}

} // namespace quillbay
