// The note-stream editor on a stream of 5,000 notes (a seventh of them two lines long, a third
// with an icon): opening it up to its first frame at the bottom, adding one note with the list
// scrolled to the end, scrolling by a wheel step and by a page with the frame painted, and a new
// width, which measures every row again. Counter "cards" is how many card widgets exist. Run
// with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "common/WidgetBench.h"
#include "models/Note.h"
#include "services/JsonService.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteInputBar.h"
#include "views/editors/notes/NoteListView.h"
#include "views/editors/notes/NoteStreamEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillbay;

namespace {

constexpr int kNotes = 5000;

QString &streamFile()
{
    static QString path;
    return path;
}

void generate(const QString &path)
{
    QList<Note> notes;
    notes.reserve(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        QString text = QStringLiteral("Note %1: call the bakery about the order for Saturday").arg(i);
        if (i % 7 == 0) {
            text += QStringLiteral("\nand ask whether they deliver before nine");
        }
        notes.append(Note { text, i % 3 == 0 ? QStringLiteral("\U0001F4DD") : QString() });
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(JsonService::instance().notesToJson(notes)) < 0) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

/** An editor on the big stream, shown at 900 x 700 and laid out, at the bottom of its list. */
std::unique_ptr<NoteStreamEditor> openEditor()
{
    auto editor = std::make_unique<NoteStreamEditor>(streamFile());
    editor->resize(900, 700);
    editor->show();
    QApplication::processEvents();
    return editor;
}

void BM_OpenStream(benchmark::State &state)
{
    int cards = 0;
    for (auto _ : state) {
        auto editor = openEditor();
        benchmark::DoNotOptimize(editor->list()->verticalScrollBar()->value());
        cards = editor->list()->cardCount();
        state.PauseTiming();
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
}
BENCHMARK(BM_OpenStream)->Unit(benchmark::kMillisecond);

void BM_AddNote(benchmark::State &state)
{
    auto editor = openEditor();
    GrowingTextEdit *field = editor->inputBar()->field();
    for (auto _ : state) {
        field->setPlainText(QStringLiteral("one more thing to remember"));
        editor->_addNewItem();
        // The scroll to the new note and its frame.
        editor->list()->jumpToBottom();
        editor->list()->viewport()->repaint();
    }
    state.counters["cards"] = editor->list()->cardCount();
}
BENCHMARK(BM_AddNote)->Unit(benchmark::kMicrosecond);

void scroll(benchmark::State &state, bool byPage)
{
    auto editor = openEditor();
    NoteListView *list = editor->list();
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    const int step = byPage ? bar->pageStep() : bar->singleStep();
    for (auto _ : state) {
        const int next = bar->value() + step;
        bar->setValue(next > bar->maximum() ? 0 : next);
        list->viewport()->repaint();
    }
    state.counters["cards"] = list->cardCount();
}

void BM_ScrollWheelStep(benchmark::State &state)
{
    scroll(state, false);
}
BENCHMARK(BM_ScrollWheelStep)->Unit(benchmark::kMicrosecond);

void BM_ScrollPage(benchmark::State &state)
{
    scroll(state, true);
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond);

void BM_NewWidth(benchmark::State &state)
{
    auto editor = openEditor();
    int width = 900;
    for (auto _ : state) {
        width = width == 900 ? 760 : 900;
        editor->resize(width, 700);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NewWidth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv,
        [](const QString &documents) {
            streamFile() = QDir(documents).filePath(QStringLiteral("big.ns"));
            generate(streamFile());
        },
        bench::offscreenWidgetApplication);
}
