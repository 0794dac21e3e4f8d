// The inline-markup editor itself on Markdown notes of 1, 4 and 10 MB: opening a note until its
// first screen is painted (all of it in the click), and until the whole note is styled and laid
// out; typing a letter into the middle of a fully styled note; switching to the preview (until its
// first screen is painted, and the stall while the rest comes) and back.
// All in real time.
// "longest_stall_ms" is the longest time the event loop was kept from running after the first
// screen, while the rest of the note came (or while the letters were typed): how long the window
// could not react to input. MarkupRestyleBench measures the parser alone.

#include "common/BenchSupport.h"
#include "common/StallWatch.h"
#include "common/WidgetBench.h"
#include "views/editors/markup/MEditableText.h"
#include "views/editors/markup/MTextEditingController.h"
#include "views/editors/markup/mEditor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace quillbay;
using quillbay::bench::StallWatch;

namespace {

QString &documentsFolder()
{
    static QString path;
    return path;
}

/** A note of about `bytes` bytes, with headings, emphasis, code, lists and rules. */
QByteArray noteText(qsizetype bytes)
{
    static const QList<QByteArray> lines = {
        "## Section heading",
        "Some **bold** words, an _italic_ one and `inline code` in a sentence of plain text.",
        "A second line with ~~struck~~ text, ==marked== text and __underlined__ text.",
        "- a list item with **bold** inside",
        "1. a numbered item",
        "Plain text that runs on for a while without any markup at all, as most lines do.",
        "---",
    };
    QByteArray text;
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i) {
        text += lines[i % lines.size()];
        text += '\n';
    }
    return text;
}

/** The note of `megabytes` MB, written once. */
QString noteFile(int megabytes)
{
    static std::map<int, QString> written;
    auto found = written.find(megabytes);
    if (found != written.end()) {
        return found->second;
    }
    const QString path = QDir(documentsFolder()).filePath(QStringLiteral("note-%1mb.md").arg(megabytes));
    const QByteArray text = noteText(qsizetype(megabytes) << 20);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    written[megabytes] = path;
    return path;
}

std::unique_ptr<mEditor> openNote(const QString &path)
{
    auto editor = std::make_unique<mEditor>(path);
    editor->resize(1000, 700);
    editor->show();
    return editor;
}

/** Paints the field as the window would, which lays out what its first screen shows. */
void paintFirstScreen(mEditor *editor)
{
    benchmark::DoNotOptimize(editor->editableText()->viewport()->grab());
}

/** Until the whole note is in the field with its styles, and the view has laid all of it out. */
void waitUntilFullyStyled(mEditor *editor)
{
    MEditableText *text = editor->editableText();
    const auto laidOut = [text] {
        const QTextBlock last = text->document()->lastBlock();
        return last.layout() && last.layout()->lineCount() > 0;
    };
    while (!text->isFullyStyled() || !laidOut()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void closeNote(benchmark::State &state, std::unique_ptr<mEditor> editor)
{
    state.PauseTiming();
    editor.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_OpenToFirstScreen(benchmark::State &state)
{
    const QString path = noteFile(int(state.range(0)));
    for (auto _ : state) {
        auto editor = openNote(path);
        paintFirstScreen(editor.get());
        closeNote(state, std::move(editor));
    }
}

void BM_OpenToFullyStyled(benchmark::State &state)
{
    const QString path = noteFile(int(state.range(0)));
    double longestStall = 0;
    for (auto _ : state) {
        auto editor = openNote(path);
        paintFirstScreen(editor.get());
        // From the first screen on: how long the window could not react while the rest came.
        StallWatch watch;
        waitUntilFullyStyled(editor.get());
        longestStall = std::max(longestStall, watch.longestMilliseconds());
        closeNote(state, std::move(editor));
    }
    state.counters["longest_stall_ms"] = longestStall;
}

void BM_TypeALetterInTheMiddle(benchmark::State &state)
{
    auto editor = openNote(noteFile(int(state.range(0))));
    waitUntilFullyStyled(editor.get());
    MEditableText *text = editor->editableText();
    text->setFocus();
    QTextCursor cursor(text->document());
    cursor.setPosition(text->document()->characterCount() / 2);
    cursor.movePosition(QTextCursor::StartOfBlock);
    text->setTextCursor(cursor);
    double longestStall = 0;
    for (auto _ : state) {
        StallWatch watch;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(text, &press);
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(text, &erase);
        benchmark::DoNotOptimize(text->viewport()->grab());
        QCoreApplication::processEvents();
        longestStall = std::max(longestStall, watch.longestMilliseconds());
    }
    state.counters["longest_stall_ms"] = longestStall;
    if (editor->controller()->text().size() != text->document()->characterCount() - 1) {
        state.SkipWithError("the field and the controller disagree");
    }
}

/** Types a letter at the start of the note and takes it back: the same text, edited. */
void typeAndErase(mEditor *editor)
{
    MEditableText *text = editor->editableText();
    text->setFocus();
    text->moveCursor(QTextCursor::Start);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(text, &press);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(text, &erase);
}

// The preview of a fully styled note just edited, so it is built anew: the time until its first
// screen is painted, and the longest stall while the rest of it is built and laid out.
void BM_SwitchToPreview(benchmark::State &state)
{
    auto editor = openNote(noteFile(int(state.range(0))));
    waitUntilFullyStyled(editor.get());
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        typeAndErase(editor.get());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        editor->_togglePreviewMode();
        paintFirstScreen(editor.get());
        state.PauseTiming();
        StallWatch watch;
        waitUntilFullyStyled(editor.get());
        longestStall = std::max(longestStall, watch.longestMilliseconds());
        editor->_togglePreviewMode();
        waitUntilFullyStyled(editor.get());
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
}

void BM_SwitchToPreviewAndBack(benchmark::State &state)
{
    auto editor = openNote(noteFile(int(state.range(0))));
    waitUntilFullyStyled(editor.get());
    for (auto _ : state) {
        editor->_togglePreviewMode();
        paintFirstScreen(editor.get());
        editor->_togglePreviewMode();
        paintFirstScreen(editor.get());
    }
}

} // namespace

BENCHMARK(BM_OpenToFirstScreen)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenToFullyStyled)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TypeALetterInTheMiddle)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwitchToPreview)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SwitchToPreviewAndBack)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv, [](const QString &documents) { documentsFolder() = documents; }, bench::offscreenWidgetApplication);
}
