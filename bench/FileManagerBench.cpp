// Listing and measuring a big folder: 10,000 files, most of them directly inside it and the
// rest in nested subfolders. Run with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "platform/Paths.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace quillbay;

namespace {

constexpr int directFiles = 8000;
constexpr int subfolders = 20;
constexpr int filesPerSubfolder = 100; // half of them one level deeper still

QString &benchFolder()
{
    static QString folder;
    return folder;
}

void writeFile(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

void generate(const QString &root)
{
    for (int i = 0; i < directFiles; ++i) {
        writeFile(Paths::join(root, QStringLiteral("file%1.md").arg(i)), i % 512);
    }
    for (int d = 0; d < subfolders; ++d) {
        const QString folder = Paths::join(root, QStringLiteral("folder%1").arg(d));
        const QString deeper = Paths::join(folder, QStringLiteral("deeper"));
        QDir().mkpath(deeper);
        for (int i = 0; i < filesPerSubfolder; ++i) {
            writeFile(Paths::join(i % 2 == 0 ? folder : deeper, QStringLiteral("n%1.txt").arg(i)), 100);
        }
    }
}

void BM_GetAllWithin(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileManager::instance().getAllWithin(benchFolder()));
    }
    state.SetItemsProcessed(state.iterations() * (directFiles + subfolders));
}
BENCHMARK(BM_GetAllWithin)->Unit(benchmark::kMillisecond);

void BM_GetFilesWithin(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileManager::instance().getFilesWithin(benchFolder()));
    }
    state.SetItemsProcessed(state.iterations() * directFiles);
}
BENCHMARK(BM_GetFilesWithin)->Unit(benchmark::kMillisecond);

void BM_GetFolderSize(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(FileManager::instance().getFolderSize(benchFolder())));
    }
    state.SetItemsProcessed(state.iterations() * (directFiles + subfolders * filesPerSubfolder));
}
// The work runs on the thread pool, so only the wall-clock time means anything.
BENCHMARK(BM_GetFolderSize)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &documents) {
        benchFolder() = Paths::join(documents, QStringLiteral("Big"));
        QDir().mkpath(benchFolder());
        generate(benchFolder());
    });
}
