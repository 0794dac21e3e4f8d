#include "cli/SyncOutput.h"

#include <cstdio>

namespace quillbay::SyncOutput {

namespace {

void writeLine(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void message(const QString &line)
{
    writeLine(stderr, line);
}

void result(const QString &line)
{
    writeLine(stdout, line);
}

} // namespace quillbay::SyncOutput
