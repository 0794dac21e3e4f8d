#pragma once

#include "theme/ThemeInks.h"

#include <QColor>
#include <QString>

namespace quillbay {

/** The colours the theme page paints with, taken from the theme that is current right now. */
struct ThemePageLook
{
    QColor primary;
    QColor onPrimary;
    QColor textPrimary;
    QColor textSecondary;
    QColor divider;
    QColor iconColor;
    QColor containerColor;
    QColor containerColor1;
    QColor containerColor2;
    /** The theme's colours, to pick one that reads on a fill. */
    ThemeInks inks;

    static constexpr QRgb saveGreen = 0xFF4CAF50;
    static constexpr QRgb cancelRed = 0xFFF44336;

    /** From the theme store's current theme, in the brightness the window uses. */
    static ThemePageLook current();
};

/** A colour as a style sheet value, alpha included. */
QString cssColor(const QColor &color);

} // namespace quillbay
