// Typing in a long Markdown note: restyling after one keystroke must cost about the same in a
// note of 10 KB as in one of 1 MB when the keystroke cannot change how the rest is styled, while
// a full parse grows with the note. The keystroke benchmarks type one character into a plain line
// in the middle of the note and take it out again, so each iteration is two restyles. A letter
// restyles its own line; an underscore waits for a partner until the next bold span ends the piece
// it could pair in, so its restyle takes in the few lines up to there. The pathological texts must
// finish in about linear time.
// Run with scripts/bench or directly.

#include "common/BenchSupport.h"
#include "views/editors/markup/MarkupParser.h"
#include "views/editors/markup/MarkupRestyler.h"

#include <benchmark/benchmark.h>

using namespace quillbay;

namespace {

/** A note of about `bytes` characters, with headings, emphasis, code, lists and rules. */
QString note(qsizetype bytes)
{
    static const QStringList lines = {
        QStringLiteral("## Section heading"),
        QStringLiteral("Some **bold** words, an _italic_ one and `inline code` in a sentence of plain text."),
        QStringLiteral("A second line with ~~struck~~ text, ==marked== text and __underlined__ text."),
        QStringLiteral("- a list item with **bold** inside"),
        QStringLiteral("1. a numbered item"),
        QStringLiteral("Plain text that runs on for a while without any markup at all, as most lines do."),
        QStringLiteral("---"),
    };
    QString text;
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i) {
        text += lines[i % lines.size()];
        text += u'\n';
    }
    return text;
}

/** The start of a plain line near the middle of the note. */
qsizetype middleOfPlainLine(const QString &text)
{
    const qsizetype line = text.indexOf(QStringLiteral("Plain text that"), text.size() / 2);
    return line + 10;
}

void BM_FullParse(benchmark::State &state)
{
    const QString text = note(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseMarkup(text, QTextCharFormat(), false));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_RestyleAfterLetter(benchmark::State &state)
{
    MarkupRestyler restyler;
    restyler.reset(note(state.range(0)));
    const qsizetype at = middleOfPlainLine(restyler.text());
    const QString letter = QStringLiteral("x");
    for (auto _ : state) {
        benchmark::DoNotOptimize(restyler.applyEdit(at, 0, letter));
        benchmark::DoNotOptimize(restyler.applyEdit(at, 1, QStringView()));
    }
}

void BM_RestyleAfterUnderscore(benchmark::State &state)
{
    MarkupRestyler restyler;
    restyler.reset(note(state.range(0)));
    const qsizetype at = middleOfPlainLine(restyler.text());
    const QString underscore = QStringLiteral("_");
    for (auto _ : state) {
        benchmark::DoNotOptimize(restyler.applyEdit(at, 0, underscore));
        benchmark::DoNotOptimize(restyler.applyEdit(at, 1, QStringView()));
    }
}

QString pathological(int kind)
{
    switch (kind) {
    case 0:
        return QString(1 << 20, u'a'); // one line of a million characters
    case 1:
        return QStringLiteral("**a ").repeated(1 << 18); // a million characters of unclosed bold
    case 2:
        return QStringLiteral("`x =y _").repeated(1 << 17); // unmatched backticks, equals, underscores
    default:
        // Emphasis nested as deep as the patterns allow, many times over.
        return QStringLiteral("**~~__==_`x`_==__~~** ").repeated(1 << 15);
    }
}

void BM_PathologicalParse(benchmark::State &state)
{
    const QString text = pathological(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseMarkup(text, QTextCharFormat(), false));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

BENCHMARK(BM_FullParse)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestyleAfterLetter)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestyleAfterUnderscore)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathologicalParse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [](const QString &) {});
}
