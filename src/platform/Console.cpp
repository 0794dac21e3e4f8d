#include "platform/Console.h"

#include <cstdio>

namespace quillbay::Console {

namespace {
Sink &currentSink()
{
    static Sink sink;
    return sink;
}
} // namespace

void log(const QString &line)
{
    if (const Sink &sink = currentSink()) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void setSink(Sink sink)
{
    currentSink() = std::move(sink);
}

} // namespace quillbay::Console
