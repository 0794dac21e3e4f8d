// A synchronisation of a workspace of 1,000 small files against the real sync server over
// loopback, through the client's own services: downloading all of them into an empty workspace,
// uploading all of them from a new one, and a run that finds both sides alike. Each run checks
// what it transferred, so a synchronisation that silently did nothing shows as an error row
// rather than as a fast one.

#include "common/BenchSupport.h"

#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/SyncRecord.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillbay;

namespace {

constexpr int kFiles = 1000;
const QString kEmail = QStringLiteral("bench@example.org");
const QString kPassword = QStringLiteral("bench password");

struct BenchServer
{
    QTemporaryDir data;
    QProcess process;
    QString url;
};

BenchServer *g_server = nullptr;
QString g_workspaces;
int g_nextWorkspace = 0;

bool startServer(BenchServer &server)
{
    const QString program = QStringLiteral(QUILLBAY_SERVER_EXECUTABLE);
    QProcess addUser;
    addUser.start(program, { QStringLiteral("add-user"), QStringLiteral("--data"), server.data.path(), kEmail });
    addUser.write(kPassword.toUtf8() + "\n");
    addUser.closeWriteChannel();
    if (!addUser.waitForFinished(30000) || addUser.exitCode() != 0) {
        return false;
    }
    server.process.setStandardErrorFile(QProcess::nullDevice());
    server.process.start(program,
        { QStringLiteral("serve"), QStringLiteral("--data"), server.data.path(), QStringLiteral("--listen"),
            QStringLiteral("127.0.0.1:0") });
    while (!server.process.canReadLine()) {
        if (!server.process.waitForReadyRead(15000)) {
            return false;
        }
    }
    const QByteArray line = server.process.readLine().trimmed();
    server.url = QStringLiteral("http://127.0.0.1:%1").arg(line.mid(line.lastIndexOf(':') + 1).toInt());
    return true;
}

bool logIn()
{
    try {
        const LoginResponse response = QCoro::waitFor(AuthService::instance().login(kEmail, kPassword, g_server->url));
        AppConfigService::instance().setAccountSettings(
            kEmail, kPassword, response.user.repositoryId, g_server->url, response.token);
        return true;
    } catch (...) {
        return false;
    }
}

QString repositoryFolder()
{
    return g_server->data.filePath(QStringLiteral("repositories/") + AppConfigService::instance().getConfig().repoId);
}

/** A synced workspace with `files` small notes in ten folders. */
QString makeWorkspace(const QString &name, int files)
{
    const QString folder = Paths::join(g_workspaces, name);
    for (int i = 0; i < files; ++i) {
        const QString path = folder + QStringLiteral("/folder%1/note%2.md").arg(i % 10).arg(i);
        QDir().mkpath(Paths::parentOf(path));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        file.write(QByteArray("# Note ") + QByteArray::number(i) + "\n\nA few lines of text.\n");
    }
    QDir().mkpath(folder);
    FileManager::instance().fillWorkspaces();
    AppConfigService::instance().addSyncedWorkspace(name);
    return folder;
}

int filesBelow(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QStringList { QStringLiteral("*.md") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void synchronise(const QString &name)
{
    QCoro::waitFor(FileSyncService::instance().compareWorkspaceHashes(name));
}

/** Puts the workspace on the server with its first note, as mirroring its creation would. */
bool announce(const QString &name, const QString &folder)
{
    try {
        QCoro::waitFor(FileSyncService::instance().uploadFile(folder + QStringLiteral("/folder0/note0.md"), name));
        return true;
    } catch (...) {
        return false;
    }
}

/** A workspace the server holds and an empty local copy without a record: every file comes down. */
void BM_SyncDownloadsFiles(benchmark::State &state)
{
    const QString name = QStringLiteral("Down%1").arg(++g_nextWorkspace);
    const QString folder = makeWorkspace(name, kFiles);
    if (!announce(name, folder)) {
        state.SkipWithError("the workspace could not be put on the server");
        return;
    }
    synchronise(name);
    const QString serverCopy = Paths::join(repositoryFolder(), name);
    if (filesBelow(serverCopy) != kFiles) {
        state.SkipWithError("the files did not reach the server");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        state.ResumeTiming();
        synchronise(name);
        state.PauseTiming();
        if (filesBelow(folder) != kFiles) {
            state.SkipWithError("not every file was downloaded");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

/** A new local workspace of which the server holds one note: the rest goes up. */
void BM_SyncUploadsFiles(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = QStringLiteral("Up%1").arg(++g_nextWorkspace);
        const QString folder = makeWorkspace(name, 1);
        if (!announce(name, folder)) {
            state.SkipWithError("the workspace could not be put on the server");
            break;
        }
        makeWorkspace(name, kFiles);
        state.ResumeTiming();
        synchronise(name);
        state.PauseTiming();
        if (filesBelow(Paths::join(repositoryFolder(), name)) != kFiles) {
            state.SkipWithError("not every file was uploaded");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

/** Both sides alike: the comparison, the plan and the record of 1,000 files, nothing sent. */
void BM_SyncFindsNothingToDo(benchmark::State &state)
{
    const QString name = QStringLiteral("Alike%1").arg(++g_nextWorkspace);
    const QString folder = makeWorkspace(name, kFiles);
    if (!announce(name, folder)) {
        state.SkipWithError("the workspace could not be put on the server");
        return;
    }
    synchronise(name);
    synchronise(name);
    if (SyncRecord::load(folder, name).entries().size() < kFiles) {
        state.SkipWithError("the first synchronisation did not agree on every file");
        return;
    }
    for (auto _ : state) {
        synchronise(name);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_SyncDownloadsFiles)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncUploadsFiles)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncFindsNothingToDo)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<BenchServer> server;
    const int code = bench::runBenchmarks(argc, argv, [&server](const QString &) {
        server = std::make_unique<BenchServer>();
        g_server = server.get();
        if (!startServer(*server)) {
            qFatal("the sync server did not start");
        }
        QCoro::waitFor(FileManager::instance().initialize());
        AppConfigService::instance().getConfig();
        if (!logIn()) {
            qFatal("cannot log in to the sync server");
        }
        g_workspaces = FileManager::instance().getWorkSpaceRootPath();
    });
    if (server) {
        server->process.terminate();
        server->process.waitForFinished(15000);
    }
    return code;
}
