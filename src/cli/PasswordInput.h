#pragma once

#include <QString>

#include <optional>

namespace quillbay {

/**
 * Reads the password for a login: one line from standard input when it is not a terminal (a
 * pipe or a file, for scripts), else asked for on the terminal with echo turned off. The line
 * ending is not part of it. None when standard input ends before a line was read.
 */
std::optional<QString> readPassword();

} // namespace quillbay
