#pragma once

#include <QString>

namespace quillbay {

struct ThemeData;
struct ThemeModel;

/**
 * The application style sheet for a theme: every standard control drawn in the theme's
 * colours. The colour roles, button looks and page background come from `data` (so the light
 * and dark themes differ where they should); the extra colours from the model.
 *
 * Selectors that widgets opt into:
 * - QPushButton: a filled button. `variant` property "text" gives a text button, "outlined" an
 *   outlined one.
 * - QFrame with property `role` "divider": filled with the divider colour (the widget
 *   sets its own 1-pixel height or width); "card": a
 *   rounded card in the card colour (also QWidget#Card).
 * - QWidget#SnackBar: the transient message's text and action button. A widget that should be
 *   painted by its `background` rule needs Qt::WA_StyledBackground.
 * - QMenu: rounded corners only show when the menu has Qt::WA_TranslucentBackground.
 */
QString buildThemeStyleSheet(const ThemeData &data, const ThemeModel &model);

} // namespace quillbay
