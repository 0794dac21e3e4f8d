// The code editor on a 5 MB C++ file (about 190,000 lines): opening it until the first frame is
// painted with highlighting, highlighting the whole file at once (what scrolling through all of it
// costs in total), and jumping to its end. "longest_stall_ms" is the longest time the event loop
// was kept from running while the file opened: how long the window could not react.

#include "common/BenchSupport.h"
#include "common/StallWatch.h"
#include "common/WidgetBench.h"
#include "views/editors/code/CodeEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace quillbay;
using quillbay::bench::StallWatch;

namespace {

constexpr qsizetype kFileBytes = 5 * 1024 * 1024;

QString &sourceFile()
{
    static QString path;
    return path;
}

void generate(const QString &path)
{
    QByteArray text;
    text.reserve(kFileBytes + 1024);
    for (int i = 0; text.size() < kFileBytes; ++i) {
        text += "// Adds the values of block " + QByteArray::number(i) + ".\n";
        text += "int sum" + QByteArray::number(i) + "(const std::vector<int> &values)\n{\n";
        text += "    int total = 0; /* start */\n    for (int v : values) {\n        total += v * 42;\n    }\n";
        text += "    return total > 0 ? total : -1; // \"done\"\n}\n\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

std::unique_ptr<CodeEditor> openEditor(double *stallMs = nullptr)
{
    StallWatch watch;
    auto editor = std::make_unique<CodeEditor>(sourceFile());
    editor->resize(1000, 700);
    editor->show();
    QEventLoop loop;
    QObject::connect(editor.get(), &CodeEditor::loadFinished, &loop, &QEventLoop::quit);
    if (!editor->isLoaded()) {
        loop.exec();
    }
    benchmark::DoNotOptimize(editor->textController()->grab());
    if (stallMs) {
        *stallMs = watch.longestMilliseconds();
    }
    return editor;
}

void BM_OpenAndPaintFiveMegabytes(benchmark::State &state)
{
    double longestStall = 0;
    for (auto _ : state) {
        double stall = 0;
        const auto editor = openEditor(&stall);
        longestStall = std::max(longestStall, stall);
        state.PauseTiming();
        if (editor->textController()->length() < kFileBytes) {
            state.SkipWithError("the file was not read whole");
        }
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
// The file is read on the thread pool.
BENCHMARK(BM_OpenAndPaintFiveMegabytes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_HighlightWholeFile(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto editor = openEditor();
        state.ResumeTiming();
        editor->textController()->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_HighlightWholeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_JumpToTheEnd(benchmark::State &state)
{
    const auto editor = openEditor();
    QsciScintilla *view = editor->textController();
    for (auto _ : state) {
        view->setCursorPosition(view->lines() - 1, 0);
        view->ensureLineVisible(view->lines() - 1);
        benchmark::DoNotOptimize(view->grab());
        view->setCursorPosition(0, 0);
        view->ensureLineVisible(0);
        benchmark::DoNotOptimize(view->grab());
    }
}
BENCHMARK(BM_JumpToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv,
        [](const QString &documents) {
            sourceFile() = QDir(documents).filePath(QStringLiteral("big.cpp"));
            generate(sourceFile());
        },
        bench::offscreenWidgetApplication);
}
