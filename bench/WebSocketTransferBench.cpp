// Throughput and peak memory of one 200 MB file over the WebSocket transfer channel, against the
// real sync server on loopback: an upload (read and sent block by block, with the channel's pause
// after each 64 KiB block), and a download written through a temporary file (the default for
// large files) or collected in memory (the memory limit raised above the file's size). Counters:
// "MB_per_s", and "peak_added_mb", how far the process's peak resident memory rose above its
// resident memory before the transfer (the peak is reset first through /proc/self/clear_refs).
// The server runs in its own process, so the times are wall-clock times.

#include "common/BenchSupport.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/AuthService.h"
#include "services/sync/WebSocketFileService.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

using namespace quillbay;

namespace {

constexpr qint64 kFileBytes = 200'000'000;
const QString kServerPath = QStringLiteral("Bench/big.bin");

struct BenchState
{
    std::unique_ptr<QTemporaryDir> serverData;
    QString bigFile;
    QString downloadTarget;
};

BenchState &state()
{
    static BenchState value;
    return value;
}

template<typename T> struct Outcome
{
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T> QCoro::Task<void> runInto(QCoro::Task<T> task, Outcome<T> *outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

/** Runs the task on this thread's event loop to its end; the failure's text on failure. */
template<typename T> std::optional<T> awaitTask(QCoro::Task<T> task, QString *failure = nullptr)
{
    Outcome<T> outcome;
    QCoro::Task<void> running = runInto(std::move(task), &outcome);
    while (!outcome.done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (outcome.error && failure) {
        *failure = errorText(outcome.error);
    }
    return std::move(outcome.value);
}

QCoro::Task<void> runVoidInto(QCoro::Task<void> task, Outcome<bool> *outcome)
{
    try {
        co_await std::move(task);
        outcome->value = true;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

bool awaitTaskVoid(QCoro::Task<void> task)
{
    Outcome<bool> outcome;
    QCoro::Task<void> running = runVoidInto(std::move(task), &outcome);
    while (!outcome.done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return outcome.value.has_value();
}

qint64 statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

/** Resets the peak resident memory to the current one, and returns the current one in kB. */
qint64 resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
    return statusKilobytes("VmRSS");
}

void reportTransfer(benchmark::State &bench, qint64 rssBeforeKb)
{
    bench.counters["MB_per_s"]
        = benchmark::Counter(static_cast<double>(kFileBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    bench.counters["peak_added_mb"] = static_cast<double>(statusKilobytes("VmHWM") - rssBeforeKb) / 1024.0;
}

void BM_ChannelUpload(benchmark::State &bench)
{
    for (auto _ : bench) {
        const qint64 before = resetPeakMemory();
        QString failure;
        const auto result
            = awaitTask(WebSocketFileService::instance().uploadFile(state().bigFile, kServerPath), &failure);
        if (!result) {
            bench.SkipWithError(qPrintable(failure));
            return;
        }
        reportTransfer(bench, before);
    }
}

void BM_ChannelDownload(benchmark::State &bench)
{
    const bool inMemory = bench.range(0) == 1;
    WebSocketFileService::instance().setMemoryDownloadLimit(
        inMemory ? 2 * kFileBytes : WebSocketFileService::DefaultMemoryDownloadLimit);
    for (auto _ : bench) {
        QFile::remove(state().downloadTarget);
        const qint64 before = resetPeakMemory();
        QString failure;
        const auto result
            = awaitTask(WebSocketFileService::instance().downloadFile(kServerPath, state().downloadTarget), &failure);
        if (!result) {
            bench.SkipWithError(qPrintable(failure));
            return;
        }
        reportTransfer(bench, before);
        if (QFileInfo(state().downloadTarget).size() != kFileBytes) {
            bench.SkipWithError("the downloaded file has the wrong size");
            return;
        }
    }
    bench.SetLabel(inMemory ? "collected in memory" : "through a temporary file");
    WebSocketFileService::instance().setMemoryDownloadLimit(WebSocketFileService::DefaultMemoryDownloadLimit);
}

// The upload runs first: the downloads fetch the file it stored.
BENCHMARK(BM_ChannelUpload)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ChannelDownload)->Arg(0)->Arg(1)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);

void writeBigFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    QByteArray block(1 << 20, '\0');
    for (qint64 written = 0; written < kFileBytes; written += block.size()) {
        for (qsizetype i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>((written + i) * 31 / 7);
        }
        file.write(block.constData(), std::min<qint64>(block.size(), kFileBytes - written));
    }
}

/** Ends the server process when the application object goes. */
class ServerStopper : public QObject
{
public:
    using QObject::QObject;
    ~ServerStopper() override
    {
        server->terminate();
        server->waitForFinished(15000);
    }
    QProcess *server = nullptr;
};

/** Starts quillbay-server with one account on a free port, logs in and stores the login. */
void startServerAndLogIn()
{
    const QString program = QStringLiteral(QUILLBAY_SERVER_EXECUTABLE);
    state().serverData = std::make_unique<QTemporaryDir>();
    const QString data = state().serverData->path();
    const QString email = QStringLiteral("bench@example.org");
    const QString password = QStringLiteral("bench password");
    QProcess addUser;
    addUser.start(program, { QStringLiteral("add-user"), QStringLiteral("--data"), data, email });
    addUser.write(password.toUtf8() + '\n');
    addUser.closeWriteChannel();
    if (!addUser.waitForFinished(30000) || addUser.exitCode() != 0) {
        qFatal("the bench account could not be added");
    }
    // Both belong to the application object, which deletes its children in the order they were
    // made: the stopper ends the server before the process object goes.
    auto *stopper = new ServerStopper(QCoreApplication::instance());
    auto *server = new QProcess(QCoreApplication::instance());
    stopper->server = server;
    server->setStandardErrorFile(QProcess::nullDevice());
    server->start(program,
        { QStringLiteral("serve"), QStringLiteral("--data"), data, QStringLiteral("--listen"),
            QStringLiteral("127.0.0.1:0") });
    while (!server->canReadLine()) {
        if (!server->waitForReadyRead(15000)) {
            qFatal("the sync server did not start");
        }
    }
    const QByteArray line = server->readLine().trimmed();
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(line.mid(line.lastIndexOf(':') + 1).toInt());
    QString failure;
    const auto login = awaitTask(AuthService::instance().login(email, password, address), &failure);
    if (!login) {
        qFatal("login failed: %s", qPrintable(failure));
    }
    AppConfigService::instance().setAccountSettings(email, password, login->user.repositoryId, address, login->token);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &documents) {
        if (!awaitTaskVoid(FileManager::instance().initialize())) {
            qFatal("the file manager did not start");
        }
        AppConfigService::instance().getConfig();
        state().bigFile = documents + QStringLiteral("/big.bin");
        state().downloadTarget = documents + QStringLiteral("/downloaded/big.bin");
        writeBigFile(state().bigFile);
        startServerAndLogIn();
    });
}
