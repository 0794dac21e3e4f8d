#include "platform/desktop/SystemColorScheme.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace quillbay {

namespace {
std::optional<bool> &remembered()
{
    static std::optional<bool> prefersDark;
    return prefersDark;
}
} // namespace

bool paletteIsDark(const QPalette &palette)
{
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

void rememberSystemPalette()
{
    if (qGuiApp) {
        remembered() = paletteIsDark(QGuiApplication::palette());
    }
}

bool systemPrefersDark()
{
    if (!remembered()) {
        rememberSystemPalette();
    }
    return remembered().value_or(false);
}

} // namespace quillbay
