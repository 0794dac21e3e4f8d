// The configuration file is read again by every operation and rewritten whole by every change:
// these measure one read, and read-modify-write cycles, with lists of growing length.
// Run with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"

#include <QCoroTask>
#include <QDir>

#include <benchmark/benchmark.h>

using namespace quillbay;

namespace {

AppConfigService &config()
{
    return AppConfigService::instance();
}

// A configuration with `count` imported paths and synced workspaces, and a stored account.
void prepare(int count)
{
    AppConfig record;
    for (int i = 0; i < count; ++i) {
        record.workspacePaths << QStringLiteral("/home/user/Imported Folder %1").arg(i);
        record.syncedWorkspaces << QStringLiteral("Workspace %1").arg(i);
    }
    record.email = QStringLiteral("user@example.org");
    record.fileshash = AppConfigService::encryptPassword(QStringLiteral("a password"));
    record.token = QStringLiteral("a-login-token-of-some-length-0123456789");
    config().saveConfig(record);
}

void BM_GetConfig(benchmark::State &state)
{
    prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(config().getConfig());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetConfig)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Two writes per iteration: the name is added, then removed again.
void BM_AddRemoveSyncedWorkspace(benchmark::State &state)
{
    prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        config().addSyncedWorkspace(QStringLiteral("Benchmark"));
        config().removeSyncedWorkspace(QStringLiteral("Benchmark"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_AddRemoveSyncedWorkspace)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Encrypts the password and the token on every write.
void BM_SetAccountSettings(benchmark::State &state)
{
    prepare(0);
    for (auto _ : state) {
        config().setAccountSettings(QStringLiteral("user@example.org"), QStringLiteral("a password"),
            QStringLiteral("repo"), QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("a-login-token"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAccountSettings)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &documents) {
        // A throwaway key for the throwaway configuration, so the benchmark never creates or
        // reads the installation's key file.
        qputenv("QUILLBAY_PASSWORD_KEY", "bench-key-0123456789abcdefghijkl");
        qputenv("QUILLBAY_PASSWORD_IV", "bench-iv-012345");
        // An existing workspaces folder: nothing to unpack before the measurements.
        QDir().mkpath(Paths::join(documents, QStringLiteral("Quillbay Workspaces")));
        QCoro::waitFor(FileManager::instance().initialize());
    });
}
