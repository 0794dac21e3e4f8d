// Time from process start to the window's first painted frame: the application is started as a
// separate process, on the offscreen platform, and quits once that frame is painted. The first
// start creates the workspaces folder and unpacks the getting-started workspace; later starts
// find it.

#include "common/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

qint64 startOnce(const QString &documents)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(QUILLBAY_EXECUTABLE),
        { QStringLiteral("--documents"), documents, QStringLiteral("--exit-after-first-frame") });
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return -1;
    }
    return timer.nsecsElapsed();
}

void reportOrFail(benchmark::State &state, qint64 nanoseconds)
{
    if (nanoseconds < 0) {
        state.SkipWithError("the application did not start and quit cleanly");
        return;
    }
    state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
}

void BM_FirstStart(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir documents;
        reportOrFail(state, startOnce(documents.path()));
    }
}
BENCHMARK(BM_FirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaterStart(benchmark::State &state)
{
    QTemporaryDir documents;
    if (startOnce(documents.path()) < 0) {
        state.SkipWithError("the first start failed");
        return;
    }
    for (auto _ : state) {
        reportOrFail(state, startOnce(documents.path()));
    }
}
BENCHMARK(BM_LaterStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return quillbay::bench::runBenchmarks(argc, argv, [](const QString &) {});
}
