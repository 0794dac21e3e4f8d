#pragma once

#include <QColor>
#include <QList>

namespace quillbay {

struct ThemeModel;

/** The contrast a text needs against what it is drawn on, and a mark (an icon, an edge, a
 *  selection) against what surrounds it. */
inline constexpr double textContrast = 4.5;
inline constexpr double markContrast = 3.0;

/** The relative luminance of a colour, 0 for black to 1 for white; alpha is ignored. */
double relativeLuminance(const QColor &color);
/** `over` painted on `under`, as the opaque colour that results. */
QColor composite(const QColor &over, const QColor &under);
/** The contrast ratio of two colours, from 1 to 21; a translucent `a` is first painted on `b`. */
double contrastRatio(const QColor &a, const QColor &b);

/**
 * The colours of a theme that texts and marks may be drawn in: its opaque colours. Where a
 * text or a mark sits on a fill, the one that reads best on that fill is taken, so every theme
 * stays readable without changing the colours it stores.
 */
class ThemeInks
{
public:
    ThemeInks() = default;
    explicit ThemeInks(const ThemeModel &model);

    const QList<QColor> &colors() const { return m_colors; }

    /** The ink with the highest contrast on the fill. */
    QColor bestOn(const QColor &fill) const;

    /**
     * `preferred` when it reaches `minimum` on every fill. Otherwise, of the inks that do, the
     * one nearest to `preferred` in luminance, so the look changes as little as it can; when
     * none does, the ink whose lowest contrast over the fills is highest.
     */
    QColor readableOn(const QColor &preferred, const QList<QColor> &fills, double minimum) const;

private:
    QList<QColor> m_colors;
};

/** The inks of the theme the window applied last (the built-in Dark theme's until then). */
const ThemeInks &appliedInks();
void setAppliedInks(const ThemeInks &inks);

} // namespace quillbay
