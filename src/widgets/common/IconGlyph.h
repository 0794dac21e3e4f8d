#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quillbay {

/** The family of the icon font whose ligature names ("play_arrow", "save") draw its glyphs. */
inline constexpr const char *iconFontFamily = "Material Icons";

/**
 * One glyph of the icon font, named by its ligature, drawn in the colour into a square pixmap
 * of `size` logical pixels at twice the resolution, so it stays crisp on dense screens.
 */
QPixmap glyphPixmap(const QString &name, const QColor &color, int size);

/** The glyph as an icon, with a dimmed variant for the disabled state. */
QIcon glyphIcon(const QString &name, const QColor &color, int size);

} // namespace quillbay
