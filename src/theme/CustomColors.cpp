#include "theme/CustomColors.h"

#include <cmath>

namespace quillbay {

namespace {
int mix(int from, int to, double t)
{
    return static_cast<int>(std::lround(from + (to - from) * t));
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor(mix(from.red(), to.red(), t), mix(from.green(), to.green(), t),
                  mix(from.blue(), to.blue(), t), mix(from.alpha(), to.alpha(), t));
}
} // namespace

CustomColors CustomColors::lerp(const CustomColors &other, double t) const
{
    return CustomColors{mix(containerColor, other.containerColor, t),
                        mix(containerColor1, other.containerColor1, t),
                        mix(containerColor2, other.containerColor2, t),
                        mix(buttonBackgroundColor, other.buttonBackgroundColor, t),
                        mix(iconColor, other.iconColor, t),
                        mix(textSecondary, other.textSecondary, t)};
}

} // namespace quillbay
