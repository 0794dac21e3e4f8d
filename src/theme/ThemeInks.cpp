#include "theme/ThemeInks.h"

#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillbay {

namespace {
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double lowestContrast(const QColor &ink, const QList<QColor> &fills)
{
    double lowest = std::numeric_limits<double>::max();
    for (const QColor &fill : fills) {
        lowest = std::min(lowest, contrastRatio(ink, fill));
    }
    return lowest;
}

ThemeInks &applied()
{
    static ThemeInks inks(BuiltInThemes::dark());
    return inks;
}
} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor composite(const QColor &over, const QColor &under)
{
    const double alpha = over.alphaF();
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1.0 - alpha); };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
        float(mix(over.blueF(), under.blueF())), 1.0f);
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a.alpha() == 255 ? a : composite(a, b));
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

ThemeInks::ThemeInks(const ThemeModel &model)
{
    for (const Argb argb : { model.textPrimary, model.textSecondary, model.primary, model.iconColor,
             model.background, model.surface, model.surfaceVariant, model.textDisabled, model.containerColor,
             model.containerColor1, model.containerColor2, model.buttonBackgroundColor, model.error, model.success,
             model.warning, model.info }) {
        const QColor color = QColor::fromRgba(argb);
        // A translucent ink would read differently on every fill.
        if (color.alpha() == 255 && !m_colors.contains(color)) {
            m_colors << color;
        }
    }
}

QColor ThemeInks::bestOn(const QColor &fill) const
{
    QColor best = relativeLuminance(fill) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    double bestRatio = 0;
    for (const QColor &ink : m_colors) {
        const double ratio = contrastRatio(ink, fill);
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = ink;
        }
    }
    return best;
}

QColor ThemeInks::readableOn(const QColor &preferred, const QList<QColor> &fills, double minimum) const
{
    if (lowestContrast(preferred, fills) >= minimum) {
        return preferred;
    }
    const double target = relativeLuminance(preferred);
    QColor nearest;
    double nearestDistance = std::numeric_limits<double>::max();
    QColor strongest = preferred;
    double strongestRatio = 0;
    for (const QColor &ink : m_colors) {
        const double ratio = lowestContrast(ink, fills);
        if (ratio > strongestRatio) {
            strongestRatio = ratio;
            strongest = ink;
        }
        const double distance = std::abs(relativeLuminance(ink) - target);
        if (ratio >= minimum && distance < nearestDistance) {
            nearestDistance = distance;
            nearest = ink;
        }
    }
    return nearest.isValid() ? nearest : strongest;
}

const ThemeInks &appliedInks()
{
    return applied();
}

void setAppliedInks(const ThemeInks &inks)
{
    applied() = inks;
}

} // namespace quillbay
