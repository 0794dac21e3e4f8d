// The tree's hot paths on a big workspace: 100,000 files in 5,000 folders (50 top-level folders
// of 100 subfolders with 20 files each). Sorting 10,000 and 100,000 entries, listing the
// workspace root as the root list does, the search filter over the whole tree, and the root
// list itself searching as a person does: a query typed one key at a time and one pasted whole,
// until its last row is shown. `find -iname` on the same tree is timed beside the searches
// (counters "find_ms" and, for its CPU time, "find_cpu_ms"); "cpu_ms" is this process's CPU
// time on all its threads. The work runs on the thread pool too, so times are wall-clock times.
// Run with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "common/WidgetBench.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/files/TreeSearch.h"
#include "widgets/fileTree/FileTreeSliver.h"
#include "widgets/fileTree/FileTreeUtils.h"
#include "widgets/fileTree/FolderTreeItem.h"
#include "widgets/fileTree/NestedFileTree.h"
#include "widgets/fileTree/TreeFillQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>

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
// Big listings read their kinds on several threads.
BENCHMARK(BM_SortAndFilterEntities)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListWorkspaceRoot(benchmark::State &state)
{
    for (auto _ : state) {
        const QStringList root = FileManager::instance().getAllWithin(workspace().root);
        benchmark::DoNotOptimize(FileTreeUtils::sortAndFilterEntities(root, QString(), false));
    }
}
BENCHMARK(BM_ListWorkspaceRoot)->Unit(benchmark::kMicrosecond);

struct FindCost
{
    double wallMs = 0;
    double cpuMs = 0;
};

double milliseconds(const timeval &time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

double childrenCpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

double processCpuMilliseconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

FindCost runFind(const QString &root, const QString &query)
{
    const double cpuBefore = childrenCpuMilliseconds();
    QElapsedTimer clock;
    clock.start();
    QProcess find;
    find.start(QStringLiteral("find"), { root, QStringLiteral("-iname"), QStringLiteral("*%1*").arg(query) });
    find.waitForFinished(-1);
    find.readAllStandardOutput();
    return { static_cast<double>(clock.nsecsElapsed()) / 1e6, childrenCpuMilliseconds() - cpuBefore };
}

// A query that matches nothing walks the whole tree, the worst case of a search.
void BM_RecursiveFilterWholeTree(benchmark::State &state)
{
    const QString query = QStringLiteral("nomatch");
    const QStringList root = FileManager::instance().getAllWithin(workspace().root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileTreeUtils::filterEntitiesRecursively(root, query));
    }
    state.counters["find_ms"] = runFind(workspace().root, query).wallMs;
}
BENCHMARK(BM_RecursiveFilterWholeTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search's own walk of the whole tree, on several threads; "cpu_ms" is per walk.
void BM_SearchWalkWholeTree(benchmark::State &state)
{
    const QString query = QStringLiteral("nomatch");
    const TreeSearch::Cancel cancel;
    const double cpuBefore = processCpuMilliseconds();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TreeSearch::search(workspace().root, query, cancel));
    }
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    const FindCost find = runFind(workspace().root, query);
    state.counters["find_ms"] = find.wallMs;
    state.counters["find_cpu_ms"] = find.cpuMs;
}
BENCHMARK(BM_SearchWalkWholeTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether the root list, or a list below it, is still searching, listing or filling its rows.
bool isBusy(FileTreeSliver &tree)
{
    if (tree.isSearching() || TreeFillQueue::instance().pending() > 0) {
        return true;
    }
    const QList<FolderTreeItem *> folders = tree.findChildren<FolderTreeItem *>();
    return std::any_of(folders.begin(), folders.end(),
        [](FolderTreeItem *folder) { return folder->nested() != nullptr && folder->nested()->isListing(); });
}

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitUntilShown(FileTreeSliver &tree)
{
    while (isBusy(tree)) {
        runEventLoop(1);
    }
}

// The search of the workspace panel's tree, from the first key to the last row shown. The query
// keeps the 50 folders "sub99" by name: the walk, not the rows, is most of the work. Keys come
// `state.range(0)` milliseconds apart, the event loop turning meanwhile; "after_last_key_ms" is
// how long the person waits once the query is complete.
void searchAsTyped(benchmark::State &state, const QStringList &keys)
{
    const QString query = keys.join(QString());
    double cpuMs = 0;
    double afterLastKeyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scroll = std::make_unique<QScrollArea>();
        scroll->setWidgetResizable(true);
        scroll->resize(300, 800);
        auto *tree = new FileTreeSliver(workspace().root);
        scroll->setWidget(tree);
        scroll->show();
        waitUntilShown(*tree);
        state.ResumeTiming();
        const double cpuBefore = processCpuMilliseconds();
        QElapsedTimer sinceLastKey;
        QString typed;
        for (const QString &key : keys) {
            typed += key;
            tree->setQuery(typed);
            sinceLastKey.start();
            QCoreApplication::processEvents();
            if (state.range(0) > 0 && typed != query) {
                runEventLoop(static_cast<int>(state.range(0)));
            }
        }
        waitUntilShown(*tree);
        afterLastKeyMs += static_cast<double>(sinceLastKey.nsecsElapsed()) / 1e6;
        cpuMs += processCpuMilliseconds() - cpuBefore;
        state.PauseTiming();
        if (tree->files().size() != topFolders) {
            state.SkipWithError("the search did not keep every top folder");
        }
        scroll.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuMs / iterations;
    state.counters["after_last_key_ms"] = afterLastKeyMs / iterations;
    const FindCost find = runFind(workspace().root, query);
    state.counters["find_ms"] = find.wallMs;
    state.counters["find_cpu_ms"] = find.cpuMs;
}

void BM_SearchTypedKeyByKey(benchmark::State &state)
{
    searchAsTyped(state, { "s", "u", "b", "9", "9" });
}
BENCHMARK(BM_SearchTypedKeyByKey)->Arg(0)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SearchPasted(benchmark::State &state)
{
    searchAsTyped(state, { "sub99" });
}
BENCHMARK(BM_SearchPasted)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv,
        [](const QString &documents) {
            // The configuration (show-config setting) lives in the workspaces folder.
            QCoro::waitFor(FileManager::instance().initialize());
            workspace().root = Paths::join(documents, QStringLiteral("Big"));
            generate(workspace().root);
        },
        bench::offscreenWidgetApplication);
}
