// Memory of an open big workspace in the tree: 100,000 files in 5,050 folders. Reports the
// process's resident memory (counter "rss_mb") and how much opening added ("added_mb") for the
// root list alone, with its 50 top-level folders expanded, and with a search that keeps a tenth
// of the files or all of them (every folder shown open). Each also reports the longest time the
// event loop could not turn while the lists filled ("longest_stall_ms"), which is what a user
// feels as a frozen window. Listings and searches run on the thread pool, so the times are
// wall-clock times.

#include "common/BenchSupport.h"
#include "common/WidgetBench.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "widgets/fileTree/FileTreeSliver.h"
#include "widgets/fileTree/FolderTreeItem.h"
#include "widgets/fileTree/NestedFileTree.h"
#include "widgets/fileTree/TreeFillQueue.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>

using namespace quillbay;

namespace {

QString &bigRoot()
{
    static QString root;
    return root;
}

// One folder holding 10,000 files directly.
QString &flatRoot()
{
    static QString root;
    return root;
}

void generateFlat(const QString &root)
{
    QDir().mkpath(root);
    for (int f = 0; f < 10'000; ++f) {
        QFile file(QStringLiteral("%1/note%2.md").arg(root).arg(f));
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(file.fileName()));
        }
    }
}

void generate(const QString &root)
{
    for (int t = 0; t < 50; ++t) {
        for (int s = 0; s < 100; ++s) {
            const QString folder = QStringLiteral("%1/Top%2/sub%3").arg(root).arg(t).arg(s);
            if (!QDir().mkpath(folder)) {
                qFatal("cannot create %s", qPrintable(folder));
            }
            for (int f = 0; f < 20; ++f) {
                QFile file(QStringLiteral("%1/%2%3.md")
                               .arg(folder, f % 10 ? QStringLiteral("page") : QStringLiteral("Key"))
                               .arg(f));
                if (!file.open(QIODevice::WriteOnly)) {
                    qFatal("cannot write %s", qPrintable(file.fileName()));
                }
            }
        }
    }
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

// Whether the root list or any nested list below it is still listing, or rows wait to be built.
bool isBusy(FileTreeSliver &tree)
{
    if (tree.isSearching() || tree.files().isEmpty() || TreeFillQueue::instance().pending() > 0) {
        return true;
    }
    const QList<FolderTreeItem *> folders = tree.findChildren<FolderTreeItem *>();
    return std::any_of(folders.begin(), folders.end(),
        [](FolderTreeItem *folder) { return folder->nested() != nullptr && folder->nested()->isListing(); });
}

// Runs the event loop until every list below the tree has been listed, and returns the longest
// time the loop was kept from turning meanwhile: what a user would feel as the window freezing.
double waitForListings(FileTreeSliver &tree)
{
    QEventLoop loop;
    QElapsedTimer sinceLastTurn;
    sinceLastTurn.start();
    double longestStallMs = 0;
    QTimer turn;
    turn.setInterval(1);
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        longestStallMs = std::max(longestStallMs, static_cast<double>(sinceLastTurn.nsecsElapsed()) / 1e6);
        sinceLastTurn.restart();
    });
    // Looking through every row for busy lists is slow itself, so it is done less often, and
    // its own time is not counted as a stall.
    QTimer check;
    check.setInterval(100);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!isBusy(tree)) {
            loop.quit();
        }
        sinceLastTurn.restart();
    });
    turn.start();
    check.start();
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    return longestStallMs;
}

void measure(benchmark::State &state, bool expand, const QString &query, const QString &root = bigRoot())
{
    for (auto _ : state) {
        const double before = residentMegabytes();
        {
            // Hosted as the workspace panel hosts it: in a scroll area, which paints only the
            // rows in view.
            QScrollArea scroll;
            scroll.setWidgetResizable(true);
            scroll.resize(300, 800);
            // Making the tree blocks the event loop too: a root without a query is read at once.
            QElapsedTimer opening;
            opening.start();
            auto *treeWidget = new FileTreeSliver(root, query);
            scroll.setWidget(treeWidget);
            FileTreeSliver &tree = *treeWidget;
            scroll.show();
            double longestStallMs = static_cast<double>(opening.nsecsElapsed()) / 1e6;
            state.counters["open_ms"] = longestStallMs;
            longestStallMs = std::max(longestStallMs, waitForListings(tree));
            if (expand) {
                for (FolderTreeItem *folder : tree.findChildren<FolderTreeItem *>()) {
                    folder->setExpanded(true);
                }
                longestStallMs = std::max(longestStallMs, waitForListings(tree));
            }
            state.counters["longest_stall_ms"] = longestStallMs;
            state.counters["rss_mb"] = residentMegabytes();
            state.counters["added_mb"] = residentMegabytes() - before;
            state.counters["rows"] = static_cast<double>(tree.findChildren<QWidget *>().size());
        }
        QCoreApplication::processEvents();
    }
}

void BM_OpenRoot(benchmark::State &state)
{
    measure(state, false, QString());
}
BENCHMARK(BM_OpenRoot)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenRootWithTopFoldersExpanded(benchmark::State &state)
{
    measure(state, true, QString());
}
BENCHMARK(BM_OpenRootWithTopFoldersExpanded)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenFolderOfTenThousandFiles(benchmark::State &state)
{
    measure(state, false, QString(), flatRoot());
}
BENCHMARK(BM_OpenFolderOfTenThousandFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchKeepingATenth(benchmark::State &state)
{
    measure(state, false, QStringLiteral("Key"));
}
BENCHMARK(BM_SearchKeepingATenth)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchKeepingEverything(benchmark::State &state)
{
    measure(state, false, QStringLiteral("e"));
}
BENCHMARK(BM_SearchKeepingEverything)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv,
        [](const QString &documents) {
            // The configuration (show-config setting) lives in the workspaces folder.
            QCoro::waitFor(FileManager::instance().initialize());
            bigRoot() = Paths::join(documents, QStringLiteral("Big"));
            generate(bigRoot());
            flatRoot() = Paths::join(documents, QStringLiteral("Flat"));
            generateFlat(flatRoot());
        },
        bench::offscreenWidgetApplication);
}
