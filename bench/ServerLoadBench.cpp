// Load on the real sync server over loopback: uploads, downloads and listings from 1, 8 and 32
// concurrent clients. Every benchmark has a fixed number of iterations per client, and the last
// one downloads every uploaded file again and compares its bytes, so lost or corrupted files show
// as a failed row rather than as a fast one.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <civetweb.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr size_t kUploadBytes = 32 * 1024;
constexpr size_t kDownloadBytes = 256 * 1024;
constexpr int kDownloadFiles = 64;
constexpr int kListingFiles = 200;
constexpr int kIterationsPerClient = 40;

struct Answer
{
    int status = 0;
    std::string body;
};

/** The server under load and the account every client uses. */
struct LoadServer
{
    QTemporaryDir data;
    QProcess process;
    int port = 0;
    std::string token;
    std::string repositoryId;
};

LoadServer *g_server = nullptr;
std::mutex g_uploadedMutex;
std::map<std::string, std::uint32_t> g_uploaded;
std::atomic<std::uint32_t> g_nextUpload { 1 };
std::string g_expectedListing;

/** Deterministic bytes for a seed, so a stored file can be checked without keeping a copy. */
std::string contentFor(std::uint32_t seed, size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

Answer request(const std::string &method, const std::string &target, const std::string &body = {},
    const std::string &contentType = {})
{
    char error[256] = {};
    mg_connection *connection = mg_connect_client("127.0.0.1", g_server->port, 0, error, sizeof error);
    if (!connection) {
        return { 0, error };
    }
    std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!g_server->token.empty()) {
        head += "Authorization: Bearer " + g_server->token + "\r\n";
    }
    if (!contentType.empty()) {
        head += "Content-Type: " + contentType + "\r\n";
    }
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    mg_write(connection, head.data(), head.size());
    mg_write(connection, body.data(), body.size());
    Answer answer;
    if (mg_get_response(connection, error, sizeof error, 30000) < 0) {
        mg_close_connection(connection);
        return { 0, error };
    }
    answer.status = mg_get_response_info(connection)->status_code;
    char buffer[65536];
    for (int read = 0; (read = mg_read(connection, buffer, sizeof buffer)) > 0;) {
        answer.body.append(buffer, static_cast<size_t>(read));
    }
    mg_close_connection(connection);
    return answer;
}

Answer upload(const std::string &path, const std::string &content)
{
    const std::string boundary = "qbLoadBoundary7c1d";
    std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\n" + path + "\r\n--"
        + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
    return request("POST", "/api/" + g_server->repositoryId + "/files?device=windows", body,
        "multipart/form-data; boundary=" + boundary);
}

Answer download(const std::string &path)
{
    return request("GET", "/api/" + g_server->repositoryId + "/files?path=" + path + "&device=windows");
}

void BM_Upload(benchmark::State &state)
{
    for (auto _ : state) {
        const std::uint32_t seed = g_nextUpload++;
        const std::string path = "Load/uploads/f" + std::to_string(seed) + ".bin";
        const Answer answer = upload(path, contentFor(seed, kUploadBytes));
        if (answer.status != 200) {
            state.SkipWithError(("upload failed: " + answer.body).c_str());
            break;
        }
        std::lock_guard lock(g_uploadedMutex);
        g_uploaded.emplace(path, seed);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kUploadBytes));
}

void BM_Download(benchmark::State &state)
{
    int index = state.thread_index();
    for (auto _ : state) {
        const int file = index++ % kDownloadFiles;
        const Answer answer = download("Load/downloads/d" + std::to_string(file) + ".bin");
        if (answer.status != 200
            || answer.body != contentFor(100000u + static_cast<std::uint32_t>(file), kDownloadBytes)) {
            state.SkipWithError("download failed or gave other bytes");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kDownloadBytes));
}

void BM_Listing(benchmark::State &state)
{
    for (auto _ : state) {
        const Answer answer = request("GET", "/api/workspaces/by-name?name=Listing");
        if (answer.status != 200 || answer.body != g_expectedListing) {
            state.SkipWithError("listing failed or changed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

/** Reads every uploaded file back, over HTTP and from the disk, and counts the differences. */
void BM_VerifyEverything(benchmark::State &state)
{
    std::int64_t checked = 0;
    std::int64_t corrupt = 0;
    const QString root = g_server->data.filePath(QStringLiteral("repositories/"))
        + QString::fromStdString(g_server->repositoryId) + QLatin1Char('/');
    for (auto _ : state) {
        std::lock_guard lock(g_uploadedMutex);
        for (const auto &[path, seed] : g_uploaded) {
            const std::string expected = contentFor(seed, kUploadBytes);
            QFile stored(root + QString::fromStdString(path));
            const bool onDisk = stored.open(QIODevice::ReadOnly) && stored.readAll().toStdString() == expected;
            const Answer answer = download(path);
            ++checked;
            if (!onDisk || answer.status != 200 || answer.body != expected) {
                ++corrupt;
            }
        }
    }
    state.counters["files"] = static_cast<double>(checked);
    state.counters["corrupt"] = static_cast<double>(corrupt);
    if (corrupt > 0 || checked == 0) {
        state.SkipWithError("uploaded files were lost or corrupted");
    }
}

BENCHMARK(BM_Upload)->Threads(1)->Threads(8)->Threads(32)->Iterations(kIterationsPerClient)->UseRealTime();
BENCHMARK(BM_Download)->Threads(1)->Threads(8)->Threads(32)->Iterations(kIterationsPerClient)->UseRealTime();
BENCHMARK(BM_Listing)->Threads(1)->Threads(8)->Threads(32)->Iterations(kIterationsPerClient)->UseRealTime();
BENCHMARK(BM_VerifyEverything)->Iterations(1)->Unit(benchmark::kMillisecond);

bool startServer(LoadServer &server)
{
    const QString program = QStringLiteral(QUILLBAY_SERVER_EXECUTABLE);
    QProcess addUser;
    addUser.start(program,
        { QStringLiteral("add-user"), QStringLiteral("--data"), server.data.path(),
            QStringLiteral("load@example.org") });
    addUser.write("load password\n");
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
    server.port = line.mid(line.lastIndexOf(':') + 1).toInt();
    const Answer login = request("POST", "/api/auth/login",
        R"({"email":"load@example.org","password":"load password","serverUrl":"bench"})", "application/json");
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(login.body)).object();
    server.token = answer.value(QStringLiteral("token")).toString().toStdString();
    server.repositoryId = answer.value(QStringLiteral("user"))
                              .toObject()
                              .value(QStringLiteral("repositoryId"))
                              .toString()
                              .toStdString();
    return login.status == 200;
}

bool prepareContent()
{
    for (int i = 0; i < kDownloadFiles; ++i) {
        if (upload("Load/downloads/d" + std::to_string(i) + ".bin",
                contentFor(100000u + static_cast<std::uint32_t>(i), kDownloadBytes))
                .status
            != 200) {
            return false;
        }
    }
    for (int i = 0; i < kListingFiles; ++i) {
        if (upload("Listing/folder" + std::to_string(i % 10) + "/note" + std::to_string(i) + ".md", "note").status
            != 200) {
            return false;
        }
    }
    const Answer listing = request("GET", "/api/workspaces/by-name?name=Listing");
    g_expectedListing = listing.body;
    return listing.status == 200;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mg_init_library(0);
    LoadServer server;
    g_server = &server;
    if (!startServer(server) || !prepareContent()) {
        qCritical("The sync server did not start or refused the prepared content");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.process.terminate();
    server.process.waitForFinished(15000);
    mg_exit_library();
    return 0;
}
