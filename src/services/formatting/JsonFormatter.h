#pragma once

#include <QString>

namespace quillbay {

/**
 * The JSON text laid out with two spaces a level, one member or element a line, the members in
 * the order they were written. The top level must be an object. Throws `Exception`
 * (InvalidInput, "Invalid JSON: {reason}") otherwise.
 */
QString formatJsonCode(const QString &code);

} // namespace quillbay
