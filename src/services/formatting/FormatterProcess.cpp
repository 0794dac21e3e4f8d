#include "services/formatting/FormatterProcess.h"

#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QCoroSignal>
#include <QProcess>
#include <QTimer>

namespace quillbay {

namespace {

// Says once that the program is over, whether it finished or could not be started: QProcess
// reports the two through different signals, and only the first one may resume the run.
class ProcessEnd : public QObject
{
    Q_OBJECT

public:
    void end()
    {
        if (!m_ended) {
            m_ended = true;
            Q_EMIT ended();
        }
    }
    bool hasEnded() const { return m_ended; }

Q_SIGNALS:
    void ended();

private:
    bool m_ended = false;
};

QString secondsText(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}

} // namespace

void FormatCancellation::cancel()
{
    m_cancelled = true;
    Q_EMIT cancelRequested();
}

void throwFormattingCancelled()
{
    throw Exception(ErrorKind::Cancelled, QStringLiteral("Formatting was cancelled"));
}

QCoro::Task<ProcessResult> runFormatterProcess(ProcessRequest request, std::shared_ptr<FormatCancellation> cancellation)
{
    if (cancellation && cancellation->isCancelled()) {
        throwFormattingCancelled();
    }
    // Everything lives in this frame, which stays until the program is over.
    QProcess process;
    ProcessEnd end;
    QTimer limit;
    bool timedOut = false;
    bool cancelled = false;

    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty()) {
        process.setWorkingDirectory(request.workingDirectory);
    }
    QObject::connect(&process, &QProcess::started, &process, [&process, &request] {
        process.write(request.input);
        process.closeWriteChannel();
    });
    QObject::connect(&process, &QProcess::finished, &end, &ProcessEnd::end);
    QObject::connect(&process, &QProcess::errorOccurred, &end, [&end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            end.end();
        }
    });
    limit.setSingleShot(true);
    // The run resumes through a queued call, so a limit or a cancel may still arrive after the
    // program ended; it no longer changes the outcome then.
    QObject::connect(&limit, &QTimer::timeout, &process, [&process, &end, &timedOut] {
        if (!end.hasEnded()) {
            timedOut = true;
            process.kill();
        }
    });
    if (cancellation) {
        QObject::connect(
            cancellation.get(), &FormatCancellation::cancelRequested, &process, [&process, &end, &cancelled] {
                if (!end.hasEnded()) {
                    cancelled = true;
                    process.kill();
                }
            });
    }

    process.start();
    limit.start(request.timeoutMs);
    if (!end.hasEnded()) {
        co_await qCoro(&end, &ProcessEnd::ended);
    }
    limit.stop();

    if (cancelled) {
        throwFormattingCancelled();
    }
    if (timedOut) {
        throw Exception(ErrorKind::Internal,
            QStringLiteral("%1 did not finish within %2 s")
                .arg(Paths::lastSegment(request.program), secondsText(request.timeoutMs)));
    }
    ProcessResult result;
    result.started = process.error() != QProcess::FailedToStart;
    if (!result.started) {
        result.startError = process.errorString();
        co_return result;
    }
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    co_return result;
}

} // namespace quillbay

#include "FormatterProcess.moc"
