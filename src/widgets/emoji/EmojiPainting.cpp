#include "widgets/emoji/EmojiPainting.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <cmath>

namespace quillbay {

QFont emojiFont(int pixelSize)
{
    QFont font(QString::fromLatin1(emojiFontFamily));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPixmap emojiPixmap(const QString &emoji, int size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1|%2|%3").arg(emoji).arg(size).arg(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        return *found;
    }
    const int side = int(std::ceil(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The colour glyphs are wider than their em square; a slightly smaller font keeps the
        // whole picture inside the square.
        painter.setFont(emojiFont(int(side * 0.82)));
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, emoji);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, pixmap);
    return pixmap;
}

void paintEmoji(QPainter &painter, const QRect &area, const QString &emoji, int size)
{
    if (emoji.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap picture = emojiPixmap(emoji, size, ratio);
    const QRect target(area.x() + (area.width() - size) / 2, area.y() + (area.height() - size) / 2, size, size);
    painter.drawPixmap(target, picture);
}

} // namespace quillbay
