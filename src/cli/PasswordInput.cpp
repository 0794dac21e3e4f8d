#include "cli/PasswordInput.h"

#include <QByteArray>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace quillbay {

namespace {

/** One line from standard input without its line ending; none at the end of input. */
std::optional<QByteArray> readLine()
{
    QByteArray line;
    bool readAnything = false;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        readAnything = true;
        if (c == '\n') {
            break;
        }
        line.append(static_cast<char>(c));
    }
    if (!readAnything) {
        return std::nullopt;
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

} // namespace

std::optional<QString> readPassword()
{
    if (isatty(STDIN_FILENO) == 0) {
        const std::optional<QByteArray> line = readLine();
        return line ? std::optional<QString>(QString::fromUtf8(*line)) : std::nullopt;
    }
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    termios saved {};
    const bool silenced = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (silenced) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    const std::optional<QByteArray> line = readLine();
    if (silenced) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    // The Return typed was not echoed either.
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return line ? std::optional<QString>(QString::fromUtf8(*line)) : std::nullopt;
}

} // namespace quillbay
