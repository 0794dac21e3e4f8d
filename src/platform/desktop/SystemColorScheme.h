#pragma once

class QPalette;

namespace quillbay {

/**
 * Whether the operating system asks for dark colours. Judged from the platform's default
 * palette: dark when its text is lighter than its window background.
 *
 * The application replaces the palette with the theme's, so the platform's palette is
 * remembered the first time this is asked (or when `rememberSystemPalette` is called earlier);
 * a change of the system setting while the application runs is therefore not seen. Without a
 * running application the answer is false.
 */
bool systemPrefersDark();

/** Records the platform palette now; call before the application installs its own. */
void rememberSystemPalette();

/** The rule itself, for any palette. */
bool paletteIsDark(const QPalette &palette);

} // namespace quillbay
