// Listing and hashing a workspace for synchronisation: a walk that reads the status of every
// entry, the encoded listing (the "hash"), and reading it back, from the local hash and from the
// server's compressed form. Workspaces of 10,000 and 100,000 files, 100 files to a folder in two
// levels of folders, each made once per size in the benchmark's temporary documents folder.
// Run with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "platform/Paths.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceListing.h"
#include "utils/Json.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QMap>

#include <benchmark/benchmark.h>
#include <zlib.h>

using namespace quillbay;

namespace {

constexpr int filesPerFolder = 100;
constexpr int foldersPerTopFolder = 10;

QString &documents()
{
    static QString folder;
    return folder;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// "d{i}/e{j}/note{k}.md": ten folders in each top folder, a hundred files in each of those.
QString workspaceOf(int files)
{
    static QMap<int, QString> made;
    if (made.contains(files)) {
        return made.value(files);
    }
    const QString root = Paths::join(documents(), QStringLiteral("Quillbay Workspaces/W%1").arg(files));
    const int folders = files / filesPerFolder;
    for (int f = 0; f < folders; ++f) {
        const QString folder
            = Paths::join(root, QStringLiteral("d%1/e%2").arg(f / foldersPerTopFolder).arg(f % foldersPerTopFolder));
        if (!QDir().mkpath(folder)) {
            qFatal("cannot create %s", qPrintable(folder));
        }
        for (int k = 0; k < filesPerFolder; ++k) {
            writeFile(Paths::join(folder, QStringLiteral("note%1.md").arg(k)), QByteArray(k % 64, 'x'));
        }
    }
    made.insert(files, root);
    return root;
}

QString gzipBase64(const QByteArray &bytes)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        qFatal("deflateInit2 failed");
    }
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        qFatal("deflate failed");
    }
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return QString::fromLatin1(out.toBase64());
}

// Every entry of a workspace: its files and its folders.
int64_t entriesOf(int files)
{
    const int folders = files / filesPerFolder;
    return files + folders + folders / foldersPerTopFolder;
}

void BM_Listing(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString root = workspaceOf(files);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorkspaceListings::collect(root, false));
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
}
BENCHMARK(BM_Listing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SizedListing(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString root = workspaceOf(files);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorkspaceListings::collect(root, true));
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
}
BENCHMARK(BM_SizedListing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What generateWorkspaceHash does off the UI thread: the walk and the encoding.
void BM_Hash(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString root = workspaceOf(files);
    qsizetype hashSize = 0;
    for (auto _ : state) {
        const QString hash = WorkspaceListings::encodeMetadata(WorkspaceListings::collect(root, false));
        hashSize = hash.size();
        benchmark::DoNotOptimize(hash);
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
    state.counters["hash_MB"] = static_cast<double>(hashSize) / 1e6;
}
BENCHMARK(BM_Hash)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_EncodeListing(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const WorkspaceListing listing = WorkspaceListings::collect(workspaceOf(files), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorkspaceListings::encodeMetadata(listing));
    }
    state.SetItemsProcessed(state.iterations() * listing.size());
}
BENCHMARK(BM_EncodeListing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DecodeHash(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString hash = WorkspaceListings::encodeMetadata(WorkspaceListings::collect(workspaceOf(files), false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorkspaceListings::decodeMetadata(hash));
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
}
BENCHMARK(BM_DecodeHash)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The server's form of the same workspace: sizes in every entry, gzip, base64.
void BM_DecompressServerListing(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString hash = WorkspaceListings::encodeMetadata(WorkspaceListings::collect(workspaceOf(files), true));
    const QString serverText = gzipBase64(QByteArray::fromBase64(hash.toLatin1()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(WorkspaceListings::decompressJson(serverText));
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
    state.counters["server_text_MB"] = static_cast<double>(serverText.size()) / 1e6;
}
BENCHMARK(BM_DecompressServerListing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The service's own steps, found by the workspace's name: the walk and the encoding run on the
// thread pool, so only the wall-clock time means anything.
void BM_GenerateWorkspaceHash(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString name = Paths::lastSegment(workspaceOf(files));
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(FileSyncService::instance().generateWorkspaceHash(name)));
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
}
BENCHMARK(BM_GenerateWorkspaceHash)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hash and the hash file written, as after every mirrored change.
void BM_UpdateWorkspaceHash(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString name = Paths::lastSegment(workspaceOf(files));
    for (auto _ : state) {
        QCoro::waitFor(FileSyncService::instance().updateWorkspaceHash(name));
    }
    state.SetItemsProcessed(state.iterations() * entriesOf(files));
}
BENCHMARK(BM_UpdateWorkspaceHash)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the hash file on the calling thread, as the workspace header's sync badge does on every
// redraw: the file has not changed since it was last read.
void BM_GetWorkspaceHashData(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString name = Paths::lastSegment(workspaceOf(files));
    QCoro::waitFor(FileSyncService::instance().updateWorkspaceHash(name));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileSyncService::instance().getWorkspaceHashData(name));
    }
}
BENCHMARK(BM_GetWorkspaceHashData)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same after each rewrite of the hash file, which is read in full again.
void BM_GetWorkspaceHashDataChanged(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const QString root = workspaceOf(files);
    const QString name = Paths::lastSegment(root);
    QCoro::waitFor(FileSyncService::instance().updateWorkspaceHash(name));
    QFile hashFile(Paths::join(root, QStringLiteral(".config/.workspace")));
    if (!hashFile.open(QIODevice::ReadWrite)) {
        qFatal("cannot open the hash file");
    }
    QDateTime modified = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        modified = modified.addSecs(1);
        hashFile.setFileTime(modified, QFileDevice::FileModificationTime);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FileSyncService::instance().getWorkspaceHashData(name));
    }
    state.counters["file_MB"] = static_cast<double>(hashFile.size()) / 1e6;
}
BENCHMARK(BM_GetWorkspaceHashDataChanged)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &folder) {
        documents() = folder;
        QCoro::waitFor(FileSyncService::instance().initialize());
    });
}
