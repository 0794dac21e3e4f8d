#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

namespace quillbay {

/** The family every emoji is drawn with, so they look the same on every desktop. */
inline constexpr const char *emojiFontFamily = "Noto Color Emoji";

/** The emoji font at `pixelSize` logical pixels. */
QFont emojiFont(int pixelSize);

/**
 * The emoji as a square picture of `size` logical pixels at the given device pixel ratio,
 * drawn once and then taken from a cache: pickers show well over a hundred at a time and the
 * colour font's bitmaps are costly to scale.
 */
QPixmap emojiPixmap(const QString &emoji, int size, qreal devicePixelRatio);

/** Draws the emoji's picture centred in `area`. */
void paintEmoji(QPainter &painter, const QRect &area, const QString &emoji, int size);

} // namespace quillbay
