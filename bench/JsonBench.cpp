// Reading JSON must grow about linearly with its size: a configuration file or a clipboard
// payload with very many members is still read in one pass. These read objects of 1,000 to
// 100,000 members; members are kept sorted, so the complexity report says N log N, and ten
// times the members take about ten times as long.
// Run with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "models/AppConfig.h"
#include "platform/Paths.h"
#include "services/desktop/ClipboardPayload.h"
#include "utils/Json.h"

#include <benchmark/benchmark.h>

using namespace quillbay;

namespace {

QString g_documents;

// A config.json whose object holds `count` members besides the theme (unknown ones, ignored
// when read), about 10 bytes each.
QString writeConfig(int count)
{
    Json json = Json::object();
    json["selectedTheme"] = "Dark";
    for (int i = 0; i < count; ++i) {
        json["m" + std::to_string(i)] = i;
    }
    const QString path = Paths::join(g_documents, QStringLiteral("config-%1.json").arg(count));
    writeJsonFile(path, json);
    return path;
}

// A "file" payload with `count` members besides its own.
QString filePayload(int count)
{
    Json json = Json::object();
    json["type"] = "file";
    json["path"] = "/home/user/Notes/a.md";
    json["name"] = "a.md";
    json["isDirectory"] = false;
    for (int i = 0; i < count; ++i) {
        json["m" + std::to_string(i)] = i;
    }
    return QString::fromUtf8(dumpJson(json));
}

// A "multiple_files" payload with `count` entries.
QString multipleFilesPayload(int count)
{
    Json files = Json::array();
    for (int i = 0; i < count; ++i) {
        files.push_back({ { "path", "/home/user/Notes/" + std::to_string(i) + ".md" },
            { "name", std::to_string(i) + ".md" }, { "isDirectory", false } });
    }
    return QString::fromUtf8(dumpJson({ { "type", "multiple_files" }, { "files", std::move(files) } }));
}

void BM_ReadConfig(benchmark::State &state)
{
    const QString path = writeConfig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppConfig::fromJson(readJsonFile(path)));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadConfig)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ClipboardFilePayload(benchmark::State &state)
{
    const QString text = filePayload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipboardPayload::hasFileData(text));
        benchmark::DoNotOptimize(ClipboardPayload::entriesOf(ClipboardPayload::fromText(text)));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClipboardFilePayload)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ClipboardMultipleFiles(benchmark::State &state)
{
    const QString text = multipleFilesPayload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipboardPayload::hasFileData(text));
        benchmark::DoNotOptimize(ClipboardPayload::entriesOf(ClipboardPayload::fromText(text)));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClipboardMultipleFiles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &documents) { g_documents = documents; });
}
