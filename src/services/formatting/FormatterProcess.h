#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace quillbay {

/**
 * Lets whoever started a format run stop it: `cancel()` ends the outside program that is running
 * (and any later one of the same run) and the run fails with a `Cancelled` error. Shared between
 * the one who may cancel and the run, so either may go first.
 */
class FormatCancellation : public QObject
{
    Q_OBJECT

public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelRequested();

private:
    bool m_cancelled = false;
};

/** One start of an outside program, without a shell: the program and its argument list. */
struct ProcessRequest
{
    QString program;
    QStringList arguments;
    /** Written to the program's standard input, which is then closed. */
    QByteArray input;
    /** Empty: the application's current folder. */
    QString workingDirectory;
    int timeoutMs = 30000;
};

/** How a program ended; `started` is false when it could not be started at all. */
struct ProcessResult
{
    bool started = false;
    QString startError;
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

/**
 * Runs the program to its end without blocking the event loop and gives how it ended. Throws
 * `Exception` only when the run was stopped: `Cancelled` ("Formatting was cancelled") after
 * `cancellation->cancel()`, and `Internal` ("{program} did not finish within {n} s") when it ran
 * longer than the request's time limit. In both cases the program is killed first.
 */
QCoro::Task<ProcessResult> runFormatterProcess(
    ProcessRequest request, std::shared_ptr<FormatCancellation> cancellation);

/** Throws the `Cancelled` error of a run that was cancelled. */
[[noreturn]] void throwFormattingCancelled();

} // namespace quillbay
