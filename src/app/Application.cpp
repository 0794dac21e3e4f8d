#include "app/Application.h"

#include "app/Quillbay.h"
#include "app/QuillbayApplication.h"
#include "app/StartUp.h"
#include "platform/DocumentsFolder.h"
#include "platform/Locale.h"
#include "platform/Tasks.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <optional>

namespace quillbay {

namespace {

void setApplicationNames()
{
    // The name also decides where the installation's password key file lives.
    QCoreApplication::setApplicationName(QStringLiteral("Quillbay"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLBAY_VERSION));
}

/**
 * Reads the command line with a display-less application object, so --help and --version work
 * without a desktop. Returns an exit code when the process should end here.
 */
struct CommandLine
{
    bool exitAfterFirstFrame = false;
};

std::optional<int> readCommandLine(int argc, char *argv[], CommandLine &commandLine)
{
    QCoreApplication probe(argc, argv);
    setApplicationNames();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillbay: notes and files in workspaces."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption documents(QStringLiteral("documents"),
        QStringLiteral("Use DIR as the documents folder (it holds \"Quillbay Workspaces\")."), QStringLiteral("DIR"));
    parser.addOption(documents);
    const QCommandLineOption exitAfterFirstFrame(QStringLiteral("exit-after-first-frame"),
        QStringLiteral("Quit as soon as the window has painted its first frame (for start-up measurements)."));
    parser.addOption(exitAfterFirstFrame);

    // Options of the toolkit itself (-platform, -style ...) are taken later by the window's
    // application object, so unknown names are not an error here; a missing value is.
    if (!parser.parse(probe.arguments()) && parser.unknownOptionNames().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 1;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    commandLine.exitAfterFirstFrame = parser.isSet(exitAfterFirstFrame);
    if (parser.isSet(documents)) {
        setDocumentsFolderOverride(QDir::toNativeSeparators(QDir(parser.value(documents)).absolutePath()));
    }
    return std::nullopt;
}

} // namespace

int runQuillbay(int argc, char *argv[])
{
    // First of all: even the command line's answers are formatted after this.
    useApplicationLocale();
    CommandLine commandLine;
    if (const std::optional<int> exitCode = readCommandLine(argc, argv, commandLine)) {
        return *exitCode;
    }

    QuillbayApplication app(argc, argv);
    setApplicationNames();
    QApplication::setApplicationDisplayName(QStringLiteral("Quillbay"));
    QApplication::setDesktopFileName(QStringLiteral("quillbay"));

    StartUp startUp;
    QObject::connect(&startUp, &StartUp::exitRequested, &app, [](int code) { QCoreApplication::exit(code); });
    if (commandLine.exitAfterFirstFrame) {
        QObject::connect(&startUp, &StartUp::windowShown, &app, [&startUp] {
            QObject::connect(
                startUp.mainWindow(), &Quillbay::firstFramePainted, qApp, [] { QCoreApplication::quit(); });
        });
    }
    launch(&startUp, startUp.run());
    return QApplication::exec();
}

} // namespace quillbay
