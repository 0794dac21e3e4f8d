#include "theme/CustomColors.h"

#include <algorithm>
#include <cmath>

namespace quillbay {

namespace {
// Clamped, since easing curves that overshoot pass fractions outside 0 to 1, and QColor turns
// a channel outside 0 to 255 into an invalid colour.
int mix(int from, int to, double t)
{
    return std::clamp(static_cast<int>(std::lround(from + (to - from) * t)), 0, 255);
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor(mix(from.red(), to.red(), t), mix(from.green(), to.green(), t), mix(from.blue(), to.blue(), t),
        mix(from.alpha(), to.alpha(), t));
}
} // namespace

CustomColors CustomColors::lerp(const CustomColors &other, double t) const
{
    return CustomColors { mix(containerColor, other.containerColor, t), mix(containerColor1, other.containerColor1, t),
        mix(containerColor2, other.containerColor2, t), mix(buttonBackgroundColor, other.buttonBackgroundColor, t),
        mix(iconColor, other.iconColor, t), mix(textSecondary, other.textSecondary, t) };
}

} // namespace quillbay
