#include "theme/AppTheme.h"

#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "platform/desktop/SystemColorScheme.h"
#include "theme/ThemeStyleSheet.h"

#include <QFileInfo>

namespace quillbay {

namespace {
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFF44336;

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

ButtonStyle button(const QColor &background, const QColor &foreground, const QColor &outline)
{
    ButtonStyle style;
    style.background = background;
    style.foreground = foreground;
    style.outline = outline;
    return style;
}
} // namespace

ThemeData AppTheme::lightTheme(const ThemeModel &model, const QString &backgroundImageFile)
{
    return build(model, Brightness::Light, backgroundImageFile);
}

ThemeData AppTheme::darkTheme(const ThemeModel &model, const QString &backgroundImageFile)
{
    return build(model, Brightness::Dark, backgroundImageFile);
}

ThemeData AppTheme::currentTheme(const ThemeModel &model, const QString &backgroundImageFile)
{
    return systemPrefersDark() ? darkTheme(model, backgroundImageFile) : lightTheme(model, backgroundImageFile);
}

ThemeData AppTheme::build(const ThemeModel &model, Brightness brightness, const QString &backgroundImageFile)
{
    ThemeData data = _createBaseThemeData(model, brightness);
    data.customColorsExtension = createCustomColors(model);
    data.inks = ThemeInks(model);
    const QColor container = QColor::fromRgba(model.containerColor);
    const QColor settings = QColor::fromRgba(model.containerColor2);
    data.surfaces = { QColor::fromRgba(model.background), container, settings,
        composite(QColor::fromRgba(model.containerColor1), container),
        composite(QColor::fromRgba(model.containerColor1), settings) };
    // Icons sit on every surface: where the theme's icon colour fades into one of them, the
    // theme colour nearest to it that shows on all of them is drawn instead.
    const QColor icons = readableOn(data, data.iconColor, markContrast);
    data.iconColor = icons;
    data.customColorsExtension->iconColor = icons;
    _addBackgroundImage(data, model, backgroundImageFile);
    // Built last: both depend on whether the page background became transparent.
    data.palette = createPalette(data, model);
    data.styleSheet = buildThemeStyleSheet(data, model);
    return data;
}

CustomColors AppTheme::createCustomColors(const ThemeModel &model)
{
    return CustomColors { QColor::fromRgba(model.containerColor), QColor::fromRgba(model.containerColor1),
        QColor::fromRgba(model.containerColor2), QColor::fromRgba(model.buttonBackgroundColor),
        QColor::fromRgba(model.iconColor), QColor::fromRgba(model.textSecondary) };
}

ThemeData AppTheme::_createBaseThemeData(const ThemeModel &model, Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    const QColor primary = QColor::fromRgba(model.primary);
    const QColor textPrimary = QColor::fromRgba(model.textPrimary);
    const QColor textSecondary = QColor::fromRgba(model.textSecondary);
    const QColor surface = QColor::fromRgba(model.surface);

    ThemeData data;
    data.brightness = brightness;

    ColorScheme &scheme = data.colorScheme;
    scheme.brightness = brightness;
    scheme.primary = primary;
    scheme.onPrimary = dark ? QColor::fromRgba(White) : textPrimary;
    scheme.secondary = primary;
    scheme.onSecondary = QColor::fromRgba(Black);
    scheme.error = QColor::fromRgba(model.error);
    scheme.onError = QColor::fromRgba(dark ? White : Red);
    scheme.surface = surface;
    scheme.onSurface = textPrimary;
    scheme.onSurfaceVariant = textSecondary;

    data.textPrimary = textPrimary;
    data.textSecondary = textSecondary;

    data.filledButton
        = button(QColor::fromRgba(model.buttonBackgroundColor), dark ? QColor::fromRgba(White) : textPrimary, QColor());
    data.textButton = button(QColor(), primary, QColor());
    data.outlinedButton = button(QColor(), primary, primary);
    // Text buttons have no shape of their own; only their hover fill shows one.
    data.textButton.cornerRadius = 8;

    data.snackBarBackground = surface;
    data.snackBarText = textPrimary;
    data.snackBarAction = primary;

    data.iconColor = QColor::fromRgba(model.iconColor);
    data.dividerColor = QColor::fromRgba(model.surfaceVariant);
    data.cardColor = surface;
    data.pageBackground = QColor::fromRgba(model.background);
    return data;
}

void AppTheme::_addBackgroundImage(ThemeData &data, const ThemeModel &model, const QString &backgroundImageFile)
{
    if (!model.backgroundImagePath) {
        return;
    }
    const QString file = backgroundImageFile;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        return;
    }
    data.backgroundImage = BackgroundImageExtension { file, BackgroundImageExtension::Fit::Cover };
    data.pageBackground = Qt::transparent;
}

QPalette AppTheme::createPalette(const ThemeData &data, const ThemeModel &model)
{
    const CustomColors custom = createCustomColors(model);
    const QColor buttonColour = data.filledButton.background;
    const QColor contrast = data.isDark() ? QColor(Qt::white) : QColor(Qt::black);

    QPalette palette;
    palette.setColor(QPalette::Window, data.pageBackground);
    palette.setColor(QPalette::WindowText, data.textPrimary);
    palette.setColor(QPalette::Base, custom.containerColor);
    palette.setColor(QPalette::AlternateBase, custom.containerColor1);
    palette.setColor(QPalette::ToolTipBase, data.colorScheme.surface);
    palette.setColor(QPalette::ToolTipText, data.textPrimary);
    palette.setColor(QPalette::PlaceholderText, readableOn(data, data.textSecondary, textContrast));
    palette.setColor(QPalette::Text, data.textPrimary);
    palette.setColor(QPalette::Button, buttonColour);
    palette.setColor(QPalette::ButtonText, data.filledButton.foreground);
    palette.setColor(QPalette::BrightText, contrast);
    palette.setColor(QPalette::Highlight, data.colorScheme.primary);
    // Text on the accent (selections, confirming buttons) in whichever theme colour reads best on it.
    palette.setColor(QPalette::HighlightedText, data.inks.bestOn(data.colorScheme.primary));
    palette.setColor(QPalette::Link, data.colorScheme.primary);
    palette.setColor(QPalette::LinkVisited, data.colorScheme.primary);
    // The bevel roles: styles draw frames, sunken lines and slider grooves with them.
    palette.setColor(QPalette::Light, buttonColour.lighter(130));
    palette.setColor(QPalette::Midlight, buttonColour.lighter(115));
    palette.setColor(QPalette::Mid, data.dividerColor);
    palette.setColor(QPalette::Dark, buttonColour.darker(150));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, data.isDark() ? 160 : 80));

    const QColor disabledText = withAlpha(data.textSecondary, 0x99);
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
             QPalette::PlaceholderText, QPalette::HighlightedText }) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, withAlpha(buttonColour, 0x61));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(data.colorScheme.primary, 0x61));
    return palette;
}

namespace {
CustomColors &appliedCustomColors()
{
    static CustomColors colors = AppTheme::createCustomColors(BuiltInThemes::dark());
    return colors;
}
} // namespace

QColor readableOn(const ThemeData &theme, const QColor &preferred, double minimum)
{
    return theme.inks.readableOn(preferred, theme.surfaces, minimum);
}

void setAppliedTheme(const ThemeData &theme)
{
    setAppliedInks(theme.inks);
    if (theme.customColorsExtension) {
        appliedCustomColors() = *theme.customColorsExtension;
    }
}

CustomColors customColors()
{
    return appliedCustomColors();
}

CustomColors customColors(const ThemeData &theme)
{
    return theme.customColorsExtension ? *theme.customColorsExtension : customColors();
}

} // namespace quillbay
