#include "models/BuiltInThemes.h"

namespace quillbay::BuiltInThemes {

ThemeModel dark()
{
    ThemeModel theme;
    theme.name = QStringLiteral("Dark");
    theme.isDark = true;
    theme.primary = 0xFF9F9F9F;
    theme.background = 0xFF191919;
    theme.surface = 0xFF60648D;
    theme.surfaceVariant = 0xFF24283B;
    theme.textPrimary = 0xFFF3EFF3;
    theme.textSecondary = 0xFF959595;
    theme.textDisabled = 0xFF565F89;
    theme.iconColor = 0xFFA2A2A2;
    theme.containerColor = 0xFF252525;
    theme.containerColor1 = 0xFF2E2E2E;
    theme.containerColor2 = 0xFF323232;
    theme.buttonBackgroundColor = 0xFF595959;
    theme.error = 0xFFF7768E;
    theme.success = 0xFF9ECE6A;
    theme.warning = 0xFFE0AF68;
    theme.info = 0xFF7AA2F7;
    return theme;
}

ThemeModel light()
{
    ThemeModel theme;
    theme.name = QStringLiteral("Light");
    theme.isDark = false;
    theme.primary = 0xFF838383;
    theme.background = 0xFFF2F2F2;
    theme.surface = 0xFFB3B0B0;
    theme.surfaceVariant = 0xFFF0F0F0;
    theme.textPrimary = 0xFF1A1A1A;
    theme.textSecondary = 0xFF6F6F6F;
    theme.textDisabled = 0xFF999999;
    theme.iconColor = 0xFFAAAAAA;
    theme.containerColor = 0xFFFFFFFF;
    theme.containerColor1 = 0xD7FFFFFF;
    theme.containerColor2 = 0xFFF2F2F2;
    theme.buttonBackgroundColor = 0xFFE7E7E7;
    theme.error = 0xFFF7768E;
    theme.success = 0xFF9ECE6A;
    theme.warning = 0xFFE0AF68;
    theme.info = 0xFF7AA2F7;
    return theme;
}

} // namespace quillbay::BuiltInThemes
