#include "views/settings/theme/ThemePageLook.h"

#include "services/ThemeService.h"
#include "theme/AppTheme.h"

namespace quillbay {

ThemePageLook ThemePageLook::current()
{
    const ThemeModel model = ThemeService::instance().currentTheme();
    const ThemeData data = AppTheme::currentTheme(model);
    const CustomColors custom = AppTheme::createCustomColors(model);
    ThemePageLook look;
    look.primary = data.colorScheme.primary;
    // Texts and icons on the accent take the theme colour that reads best on it.
    look.onPrimary = data.inks.bestOn(data.colorScheme.primary);
    look.inks = data.inks;
    look.textPrimary = data.textPrimary;
    look.textSecondary = data.textSecondary;
    look.divider = data.dividerColor;
    look.iconColor = data.iconColor;
    look.containerColor = custom.containerColor;
    look.containerColor1 = custom.containerColor1;
    look.containerColor2 = custom.containerColor2;
    return look;
}

QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace quillbay
