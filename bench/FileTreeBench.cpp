// The tree's hot paths on a big workspace: 100,000 files in 5,000 folders (50 top-level folders
// of 100 subfolders with 20 files each). Sorting 10,000 and 100,000 entries, listing the
// workspace root as the root list does, and the search filter over the whole tree, with
// `find -iname` on the same tree timed beside it (counter "find_ms"). Run with scripts/bench or
// directly.

#include "common/BenchSupport.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "widgets/fileTree/FileTreeUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace quillbay;

namespace {

constexpr int topFolders = 50;
constexpr int subfoldersEach = 100;
constexpr int filesEach = 20;

struct BigWorkspace
{
    QString root;
    QStringList allFiles; // every file's path, in listing order
};

BigWorkspace &workspace()
{
    static BigWorkspace big;
    return big;
}

void generate(const QString &root)
{
    for (int t = 0; t < topFolders; ++t) {
        const QString top = Paths::join(root, QStringLiteral("Top%1").arg(t));
        for (int s = 0; s < subfoldersEach; ++s) {
            const QString folder = Paths::join(top, QStringLiteral("sub%1").arg(s));
            if (!QDir().mkpath(folder)) {
                qFatal("cannot create %s", qPrintable(folder));
            }
            for (int f = 0; f < filesEach; ++f) {
                // Mixed case, so that the case-sensitive order has work to do.
                QFile file(
                    Paths::join(folder, (f % 2 ? QStringLiteral("Note%1.md") : QStringLiteral("page%1.txt")).arg(f)));
                if (!file.open(QIODevice::WriteOnly)) {
                    qFatal("cannot write %s", qPrintable(file.fileName()));
                }
            }
        }
    }
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        workspace().allFiles.append(it.next());
    }
}

void BM_SortAndFilterEntities(benchmark::State &state)
{
    const QStringList entries = workspace().allFiles.mid(0, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileTreeUtils::sortAndFilterEntities(entries, QString(), false));
    }
    state.SetItemsProcessed(state.iterations() * entries.size());
}
BENCHMARK(BM_SortAndFilterEntities)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ListWorkspaceRoot(benchmark::State &state)
{
    for (auto _ : state) {
        const QStringList root = FileManager::instance().getAllWithin(workspace().root);
        benchmark::DoNotOptimize(FileTreeUtils::sortAndFilterEntities(root, QString(), false));
    }
}
BENCHMARK(BM_ListWorkspaceRoot)->Unit(benchmark::kMicrosecond);

double findMilliseconds(const QString &root, const QString &query)
{
    QElapsedTimer clock;
    clock.start();
    QProcess find;
    find.start(QStringLiteral("find"), { root, QStringLiteral("-iname"), QStringLiteral("*%1*").arg(query) });
    find.waitForFinished(-1);
    find.readAllStandardOutput();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A query that matches nothing walks the whole tree, the worst case of a search.
void BM_RecursiveFilterWholeTree(benchmark::State &state)
{
    const QString query = QStringLiteral("nomatch");
    const QStringList root = FileManager::instance().getAllWithin(workspace().root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileTreeUtils::filterEntitiesRecursively(root, query));
    }
    state.counters["find_ms"] = findMilliseconds(workspace().root, query);
}
BENCHMARK(BM_RecursiveFilterWholeTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &documents) {
        workspace().root = Paths::join(documents, QStringLiteral("Big"));
        generate(workspace().root);
    });
}
