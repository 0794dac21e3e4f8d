// Memory of an open big workspace in the tree: 100,000 files in 5,050 folders. Reports the
// process's resident memory (counter "rss_mb") and how much opening added ("added_mb") for the
// root list alone, with its 50 top-level folders expanded, and with a search that keeps a tenth
// of the files (every folder shown open). Widgets need the window's application object, so this
// program has its own frame instead of bench/common's.

#include "platform/Console.h"
#include "platform/DocumentsFolder.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "widgets/fileTree/FileTreeSliver.h"
#include "widgets/fileTree/FolderTreeItem.h"
#include "widgets/fileTree/NestedFileTree.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace quillbay;

namespace {

QString &bigRoot()
{
    static QString root;
    return root;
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

// Lets background listings finish and their results arrive on this thread.
void pump()
{
    QThread::msleep(5);
    QCoreApplication::processEvents();
}

// Runs the event loop until every nested list below the tree has been listed.
void waitForListings(FileTreeSliver &tree)
{
    // A search lists in the background and may not have begun at the first look.
    for (int round = 0; round < 500 && tree.files().isEmpty(); ++round) {
        pump();
    }
    for (int round = 0; round < 2000; ++round) {
        pump();
        bool busy = tree.isSearching();
        for (FolderTreeItem *folder : tree.findChildren<FolderTreeItem *>()) {
            busy = busy || (folder->nested() && folder->nested()->isListing());
        }
        if (!busy) {
            return;
        }
    }
}

void measure(benchmark::State &state, bool expand, const QString &query)
{
    for (auto _ : state) {
        const double before = residentMegabytes();
        {
            FileTreeSliver tree(bigRoot(), query);
            tree.resize(300, 800);
            waitForListings(tree);
            if (expand) {
                for (FolderTreeItem *folder : tree.findChildren<FolderTreeItem *>()) {
                    folder->setExpanded(true);
                }
                waitForListings(tree);
            }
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
BENCHMARK(BM_OpenRoot)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenRootWithTopFoldersExpanded(benchmark::State &state)
{
    measure(state, true, QString());
}
BENCHMARK(BM_OpenRootWithTopFoldersExpanded)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SearchKeepingATenth(benchmark::State &state)
{
    measure(state, false, QStringLiteral("Key"));
}
BENCHMARK(BM_SearchKeepingATenth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir documents;
    setDocumentsFolderOverride(QDir::toNativeSeparators(documents.path()));
    Console::setSink([](const QString &) {});
    // The configuration (show-config setting) lives in the workspaces folder.
    QCoro::waitFor(FileManager::instance().initialize());
    bigRoot() = Paths::join(documents.path(), QStringLiteral("Big"));
    generate(bigRoot());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
