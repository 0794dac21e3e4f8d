// The note-stream editor on a stream of 5,000 notes (a seventh of them two lines long, a third
// with an icon): opening it up to its first frame at the bottom, adding one note with the list
// scrolled to the end, scrolling by a wheel step and by a page with the frame painted, and a new
// width. Counter "cards" is how many card widgets exist.
//
// BM_OpenUntilLastNotesShown opens streams of other shapes until their last notes are painted:
// 3,000 short notes, and 8,207 notes of 1,000 characters each (8.4 MB, the size that once took
// 38 s) and the largest stream a note stream may be (MaxNoteStreamBytes); BM_ScrollLongNotes
// pages through the long one from the top and BM_NewWidthLongNotes gives it a new width;
// BM_ReadLargestStream and BM_WriteLargestStream decode and encode the largest. Run with
// scripts/bench or directly.

#include "common/BenchSupport.h"
#include "common/WidgetBench.h"
#include "models/Note.h"
#include "services/JsonService.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteInputBar.h"
#include "views/editors/notes/NoteItem.h"
#include "views/editors/notes/NoteListView.h"
#include "views/editors/notes/NoteStreamEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillbay;

namespace {

constexpr int kNotes = 5000;
constexpr int kShortNotes = 3000;
constexpr int kLongNotes = 8207;
constexpr int kLongNoteLength = 1000;

QString &streamFile()
{
    static QString path;
    return path;
}

QString &shortStreamFile()
{
    static QString path;
    return path;
}

QString &longStreamFile()
{
    static QString path;
    return path;
}

QString &largestStreamFile()
{
    static QString path;
    return path;
}

QList<Note> &largestStream()
{
    static QList<Note> notes;
    return notes;
}

void writeStream(const QString &path, const QList<Note> &notes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(JsonService::instance().notesToJson(notes)) < 0) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

/** Text of about `length` characters in words of varied length, so that it wraps as prose does. */
QString prose(int seed, int length)
{
    static const QStringList words = { QStringLiteral("the"), QStringLiteral("bakery"), QStringLiteral("order"),
        QStringLiteral("Saturday"), QStringLiteral("deliver"), QStringLiteral("before"), QStringLiteral("nine"),
        QStringLiteral("remember"), QStringLiteral("to"), QStringLiteral("ask"), QStringLiteral("whether"),
        QStringLiteral("invoices"), QStringLiteral("and"), QStringLiteral("a"), QStringLiteral("meeting") };
    QString text;
    text.reserve(length + 16);
    for (int i = seed; text.size() < length; ++i) {
        text += words.at(i % words.size());
        text += QLatin1Char(' ');
    }
    text.truncate(length);
    return text;
}

void generateOtherShapes(const QString &folder)
{
    QList<Note> notes;
    for (int i = 0; i < kShortNotes; ++i) {
        notes.append(
            Note { QStringLiteral("buy milk %1").arg(i), i % 3 == 0 ? QStringLiteral("\U0001F4DD") : QString() });
    }
    shortStreamFile() = QDir(folder).filePath(QStringLiteral("short.ns"));
    writeStream(shortStreamFile(), notes);
    notes.clear();
    for (int i = 0; i < kLongNotes; ++i) {
        notes.append(Note { prose(i, kLongNoteLength), i % 3 == 0 ? QStringLiteral("\U0001F4DD") : QString() });
    }
    longStreamFile() = QDir(folder).filePath(QStringLiteral("long.ns"));
    writeStream(longStreamFile(), notes);

    // Long notes up to just below the bound: every note takes its text and about 27 bytes more.
    QList<Note> &largest = largestStream();
    for (qsizetype bytes = 2; bytes + kLongNoteLength + 40 < MaxNoteStreamBytes; bytes += kLongNoteLength + 27) {
        const int i = int(largest.size());
        largest.append(Note { prose(i, kLongNoteLength), i % 3 == 0 ? QStringLiteral("\U0001F4DD") : QString() });
    }
    largestStreamFile() = QDir(folder).filePath(QStringLiteral("largest.ns"));
    writeStream(largestStreamFile(), largest);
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
    writeStream(path, notes);
}

/** An editor on the big stream, shown at 900 x 700 and laid out, at the bottom of its list. */
std::unique_ptr<NoteStreamEditor> openEditor(const QString &file = streamFile())
{
    auto editor = std::make_unique<NoteStreamEditor>(file);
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

const QString &shapeFile(int shape)
{
    return shape == 0 ? shortStreamFile() : shape == 1 ? longStreamFile() : largestStreamFile();
}

/**
 * From nothing to the stream's last notes painted at the bottom of the list: reading, decoding,
 * the first layout, the jump to the end and its frame.
 */
void BM_OpenUntilLastNotesShown(benchmark::State &state)
{
    const QString &file = shapeFile(int(state.range(0)));
    int cards = 0;
    for (auto _ : state) {
        auto editor = std::make_unique<NoteStreamEditor>(file);
        editor->resize(900, 700);
        editor->show();
        NoteListView *list = editor->list();
        const int last = int(editor->notes().size()) - 1;
        // The jump to the end comes after the first frame; wait for it, then paint.
        while (!(list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum() && list->cardAt(last)
            && list->cardAt(last)->isVisible())) {
            QApplication::processEvents();
        }
        list->viewport()->repaint();
        cards = list->cardCount();
        state.PauseTiming();
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
    const char *labels[] = { "3,000 short notes", "8,207 notes of 1,000 characters", "the largest stream" };
    state.SetLabel(labels[state.range(0)]);
    state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_OpenUntilLastNotesShown)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadLargestStream(benchmark::State &state)
{
    QFile file(largestStreamFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read the largest stream");
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonService::instance().notesFromJson(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadLargestStream)->Unit(benchmark::kMillisecond);

void BM_WriteLargestStream(benchmark::State &state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = JsonService::instance().notesToJson(largestStream());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteLargestStream)->Unit(benchmark::kMillisecond);

/** A page down at a time from the top of the long stream, each with its frame painted. */
void BM_ScrollLongNotes(benchmark::State &state)
{
    auto editor = openEditor(longStreamFile());
    NoteListView *list = editor->list();
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        list->viewport()->repaint();
    }
    state.counters["cards"] = list->cardCount();
}
BENCHMARK(BM_ScrollLongNotes)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

/** A new width for the long stream, as while the board panel slides open beside it. */
void BM_NewWidthLongNotes(benchmark::State &state)
{
    auto editor = openEditor(longStreamFile());
    int width = 900;
    for (auto _ : state) {
        width = width == 900 ? 760 : 900;
        editor->resize(width, 700);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NewWidthLongNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv,
        [](const QString &documents) {
            streamFile() = QDir(documents).filePath(QStringLiteral("big.ns"));
            generate(streamFile());
            generateOtherShapes(documents);
        },
        bench::offscreenWidgetApplication);
}
