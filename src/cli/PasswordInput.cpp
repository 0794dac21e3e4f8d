#include "cli/PasswordInput.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace quillbay {

namespace {

termios savedTerminal {};
using SignalHandler = void (*)(int);
SignalHandler previousInterrupt = SIG_DFL;
SignalHandler previousTermination = SIG_DFL;

extern "C" void restoreTerminalAndQuit(int signalNumber)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    const char lineBreak = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &lineBreak, 1);
    _exit(128 + signalNumber);
}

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
    // Echo goes off before the prompt shows: what is typed once it shows is never echoed.
    const bool silenced = tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (silenced) {
        termios silent = savedTerminal;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        // Ctrl+C at the prompt must not leave the terminal without echo.
        previousInterrupt = std::signal(SIGINT, restoreTerminalAndQuit);
        previousTermination = std::signal(SIGTERM, restoreTerminalAndQuit);
    }
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    const std::optional<QByteArray> line = readLine();
    if (silenced) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        std::signal(SIGINT, previousInterrupt);
        std::signal(SIGTERM, previousTermination);
    }
    // The Return typed was not echoed either.
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return line ? std::optional<QString>(QString::fromUtf8(*line)) : std::nullopt;
}

} // namespace quillbay
