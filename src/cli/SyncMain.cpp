#include "cli/SyncMain.h"

#include "cli/SyncCommandLine.h"
#include "cli/SyncCommands.h"
#include "cli/SyncOutput.h"
#include "cli/TerminalProgress.h"
#include "platform/Console.h"
#include "platform/DocumentsFolder.h"
#include "platform/Exception.h"
#include "platform/Locale.h"
#include "platform/Tasks.h"
#include "services/sync/FileTransferOverlayController.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <memory>

namespace quillbay {

namespace {

/** Runs the command and ends the event loop with its exit code, whatever happens. */
QCoro::Task<void> runAndQuit(SyncCommands *commands, SyncRequest request)
{
    SyncExitCode code = SyncExitCode::Failed;
    try {
        code = co_await commands->run(request);
    } catch (...) {
        SyncOutput::message(QStringLiteral("Error: %1").arg(errorText(std::current_exception())));
    }
    QCoreApplication::exit(exitCodeValue(code));
}

} // namespace

int runQuillbaySync(int argc, char *argv[])
{
    useApplicationLocale();
    QCoreApplication app(argc, argv);
    // The application's name: it decides where the installation's password key file lives, and
    // the stored password is read with the same key as the window's.
    QCoreApplication::setApplicationName(QStringLiteral("Quillbay"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLBAY_VERSION));

    const auto parsed = parseSyncCommandLine(app.arguments().mid(1));
    if (const auto *error = std::get_if<SyncUsageError>(&parsed)) {
        SyncOutput::message(QStringLiteral("quillbay-sync: %1").arg(error->message));
        SyncOutput::message(QStringLiteral("Run quillbay-sync --help for the commands."));
        return exitCodeValue(SyncExitCode::Usage);
    }
    const SyncRequest request = std::get<SyncRequest>(parsed);
    if (request.command == SyncRequest::Command::Help) {
        std::fputs(qPrintable(syncUsageText()), stdout);
        return exitCodeValue(SyncExitCode::Done);
    }
    if (request.command == SyncRequest::Command::Version) {
        SyncOutput::result(QStringLiteral("quillbay-sync %1").arg(QCoreApplication::applicationVersion()));
        return exitCodeValue(SyncExitCode::Done);
    }
    if (!request.documentsFolder.isEmpty()) {
        setDocumentsFolderOverride(QDir::toNativeSeparators(QDir(request.documentsFolder).absolutePath()));
    }
    if (!request.verbose) {
        // The services' log is for finding faults; a run says what it did in its own lines.
        Console::setSink([](const QString &) {});
    }
    // Bars only where someone watches: a scheduled job's log stays free of them.
    std::unique_ptr<TerminalProgress> progress;
    if (TerminalProgress::standardErrorIsTerminal()) {
        progress = std::make_unique<TerminalProgress>();
        FileTransferOverlayController::setOverlayState(progress.get());
    }

    SyncCommands commands;
    // Started from the event loop, so that the exit it ends with has a loop to end.
    QTimer::singleShot(0, &commands, [&commands, request] { launch(&commands, runAndQuit(&commands, request)); });
    const int exitCode = QCoreApplication::exec();
    if (progress) {
        FileTransferOverlayController::setOverlayState(nullptr);
    }
    return exitCode;
}

} // namespace quillbay
