#include "app/Application.h"

#include "app/QuillbayApplication.h"
#include "app/StartUp.h"
#include "platform/DocumentsFolder.h"
#include "platform/Tasks.h"

#include <QCommandLineParser>
#include <QDir>

namespace quillbay {

int runQuillbay(int argc, char *argv[])
{
    QuillbayApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbay"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillbay"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLBAY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillbay"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillbay: notes and files in workspaces."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption documents(QStringLiteral("documents"),
                                       QStringLiteral("Use DIR as the documents folder (holds \"Quillbay Workspaces\")."),
                                       QStringLiteral("DIR"));
    parser.addOption(documents);
    parser.process(app);

    if (parser.isSet(documents)) {
        setDocumentsFolderOverride(QDir(parser.value(documents)).absolutePath());
    }

    StartUp startUp;
    QObject::connect(&startUp, &StartUp::exitRequested, &app, [](int code) { QCoreApplication::exit(code); });
    launch(startUp.run());
    return QApplication::exec();
}

} // namespace quillbay
