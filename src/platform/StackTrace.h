#pragma once

#include <QString>

namespace quillbay {

/** The calling thread's stack as readable lines, one frame per line (best effort). */
QString currentStackTrace();

} // namespace quillbay
