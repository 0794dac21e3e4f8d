#pragma once

#include <QColor>

namespace quillbay {

/**
 * The six colours of the application's own that panels, dialogs and editors read, beside the
 * toolkit's palette roles. Built from the current theme by `AppTheme`.
 */
struct CustomColors
{
    QColor containerColor;
    QColor containerColor1;
    QColor containerColor2;
    QColor buttonBackgroundColor;
    QColor iconColor;
    QColor textSecondary;

    /**
     * Each colour moved channel by channel towards `other` by the fraction t (0 to 1); a t
     * outside that range extrapolates, with every channel held within 0 to 255.
     */
    CustomColors lerp(const CustomColors &other, double t) const;

    bool operator==(const CustomColors &) const = default;
};

} // namespace quillbay
