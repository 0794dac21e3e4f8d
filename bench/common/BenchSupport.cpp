#include "common/BenchSupport.h"

#include "platform/Console.h"
#include "platform/DocumentsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace quillbay::bench {

int runBenchmarks(int argc, char **argv, const std::function<void(const QString &documents)> &prepare,
    const ApplicationFactory &makeApplication)
{
    const std::unique_ptr<QCoreApplication> app
        = makeApplication ? makeApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QTemporaryDir documents;
    if (!documents.isValid()) {
        qFatal("cannot create a temporary documents folder");
    }
    const QString folder = QDir::toNativeSeparators(documents.path());
    setDocumentsFolderOverride(folder);
    Console::setSink([](const QString &) {});
    prepare(folder);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quillbay::bench
