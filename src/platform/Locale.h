#pragma once

#include <QLocale>

namespace quillbay {

/**
 * The one locale the application formats with: English (United States), whatever the
 * environment's language settings say, so numbers and dates always take the same form.
 */
QLocale applicationLocale();

/** Makes `applicationLocale()` the default locale; call it before any text is formatted. */
void useApplicationLocale();

} // namespace quillbay
