#include "platform/StackTrace.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cstdlib>
#include <execinfo.h>
#endif

namespace quillbay {

QString currentStackTrace()
{
#if defined(__GLIBC__)
    void *frames[48];
    const int count = backtrace(frames, 48);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols) {
        return QStringLiteral("(unavailable)");
    }
    QStringList lines;
    // Skip this function and the error constructor that called it.
    for (int i = 2; i < count; ++i) {
        lines << QStringLiteral("#%1 %2").arg(i - 2).arg(QString::fromLocal8Bit(symbols[i]));
    }
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("(unavailable on this platform)");
#endif
}

} // namespace quillbay
