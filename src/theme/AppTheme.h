#pragma once

#include "theme/CustomColors.h"
#include "theme/ThemeInks.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

namespace quillbay {

struct ThemeModel;

enum class Brightness
{
    Light,
    Dark
};

/** The colour roles every screen may ask for, beside the palette. */
struct ColorScheme
{
    Brightness brightness = Brightness::Light;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
};

/** How one kind of push button looks; sizes in logical pixels. */
struct ButtonStyle
{
    QColor background; ///< invalid for buttons without a fill
    QColor foreground;
    QColor outline; ///< invalid for buttons without an outline
    int fontSize = 14;
    int fontWeight = 500;
    int paddingHorizontal = 16;
    int paddingVertical = 8;
    int cornerRadius = 8;
};

/** The theme's background picture: an existing image file, always drawn to cover the area. */
struct BackgroundImageExtension
{
    enum class Fit
    {
        Cover
    };
    QString imageFile;
    Fit fit = Fit::Cover;

    bool operator==(const BackgroundImageExtension &) const = default;
};

/**
 * One complete toolkit theme built from a `ThemeModel`: the palette and application style
 * sheet to install, the colour roles and button looks for widgets that paint themselves, and
 * the application's two extensions.
 */
struct ThemeData
{
    Brightness brightness = Brightness::Light;
    ColorScheme colorScheme;

    /** Titles, body text and labels of the large and medium sizes. */
    QColor textPrimary;
    /** Titles, body text and labels of the small size. */
    QColor textSecondary;

    ButtonStyle filledButton;
    ButtonStyle textButton;
    ButtonStyle outlinedButton;

    QColor snackBarBackground;
    QColor snackBarText;
    QColor snackBarAction;

    QColor iconColor;
    QColor dividerColor;
    QColor cardColor;
    /** The page background; transparent when a background image shows behind the window. */
    QColor pageBackground;

    QPalette palette;
    QString styleSheet;

    /** The theme's colours that texts and marks are drawn in, to pick the one that reads on a fill. */
    ThemeInks inks;
    /** The fills most of the window is drawn on: page, panels, dialogs, the settings. */
    QList<QColor> surfaces;

    std::optional<CustomColors> customColorsExtension;
    std::optional<BackgroundImageExtension> backgroundImage;

    bool isDark() const { return brightness == Brightness::Dark; }
};

/**
 * Builds the toolkit themes from a theme record. Where a colour of the record would be drawn
 * on a fill it cannot be read on, the theme's own colour that reads there is used instead,
 * leaving the record itself unchanged: text on the accent (`HighlightedText`) takes the one that
 * reads best on it; the icon colour, hints and text buttons keep their colour where it reads on
 * all the window's surfaces and otherwise take the nearest theme colour that does.
 *
 * Keeps no state and reaches no service: the
 * caller hands in the theme and, when it names a background picture, the picture's file (the
 * theme store finds it), so a theme change reaches whoever builds the theme next.
 */
class AppTheme
{
public:
    /** `backgroundImageFile` is the picture's path, or the empty text when there is none. */
    static ThemeData lightTheme(const ThemeModel &model, const QString &backgroundImageFile = QString());
    static ThemeData darkTheme(const ThemeModel &model, const QString &backgroundImageFile = QString());
    /** The light or the dark theme, following the operating system's setting. */
    static ThemeData currentTheme(const ThemeModel &model, const QString &backgroundImageFile = QString());

    /** The theme of the given brightness for any model. */
    static ThemeData build(
        const ThemeModel &model, Brightness brightness, const QString &backgroundImageFile = QString());

    /** The six custom colours taken from the model's fields of the same names. */
    static CustomColors createCustomColors(const ThemeModel &model);

private:
    static ThemeData _createBaseThemeData(const ThemeModel &model, Brightness brightness);
    static void _addBackgroundImage(ThemeData &data, const ThemeModel &model, const QString &backgroundImageFile);
    static QPalette createPalette(const ThemeData &data, const ThemeModel &model);
};

/** `preferred` when it reaches `minimum` on all the theme's surfaces, else the theme colour
 *  nearest to it that does (see `ThemeInks::readableOn`). */
QColor readableOn(const ThemeData &theme, const QColor &preferred, double minimum);

/**
 * Records the theme the window has just applied, so that `customColors()` answers with its
 * colours. Until the first call, the built-in Dark theme's colours are the answer.
 */
void setAppliedTheme(const ThemeData &theme);

/** The custom colours of the theme the window applied last. */
CustomColors customColors();

/** The theme's custom colours extension, or the applied theme's colours when it has none. */
CustomColors customColors(const ThemeData &theme);

} // namespace quillbay
