// One long paragraph of one attribute (1, 10 and 100 KB of words) laid out from scratch,
// beside its glyphs' widths summed the way the layout measured them before a pass carried
// its run's width: each glyph's share of its run summed again from the run's start, over
// the lines the paragraph was laid out in and over the paragraph as one unbroken line (as
// the layout takes it before it breaks lines off). The same glyphs walked with the run's
// width carried stand beside them. The counters give the glyph measures a byte of text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_bench_document.h"
#include "wordproc_bench_setting.h"

namespace {

using wordproc_bench::DeleteDocument;
using wordproc_bench::EngineSetting;
using wordproc_bench::NewEmptyDocument;

// Words of 2 to 9 letters and single spaces, `bytes` long.
std::string Words(size_t bytes)
{
    std::string text;
    for (uint32_t word = 0; text.size() < bytes; ++word) {
        const size_t letters = 2 + (word * 7 + 3) % 8;
        for (size_t i = 0; i < letters && text.size() < bytes; ++i) {
            text.push_back(static_cast<char>('a' + (word + i) % 26));
        }
        if (text.size() < bytes) {
            text.push_back(' ');
        }
    }
    return text;
}

// A new document holding the text as one unbroken paragraph; its line.
CLine* AddParagraph(FennikDoc* doc, const std::string& text)
{
    return wordproc_bench::AddUnbrokenParagraph(doc, text, wordproc_bench::TwelvePoints(doc));
}

// The sum of the line's glyph widths, each measured as the layout measures it: with the
// pass's run width carried from glyph to glyph, or (without a walk) summed from its run's
// start.
int64_t LineWidth(FennikDoc* doc, const CLine* line, bool walked)
{
    CTextProc::RunWalk walk;
    int64_t sum = 0;
    for (int i = 0; i < line->getCharNum(); ++i) {
        sum += CTextProc::getCharWid(doc, line, i, walked ? &walk : nullptr);
    }
    return sum;
}

void CountMeasures(benchmark::State& state, uint64_t measures, size_t bytes)
{
    state.counters["measures_a_byte"] =
        static_cast<double>(measures) / static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_LayOutParagraph(benchmark::State& state)
{
    EngineSetting setting;
    const std::string text = Words(static_cast<size_t>(state.range(0)));
    uint64_t measures = 0;
    size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FennikDoc* doc = NewEmptyDocument();
        AddParagraph(doc, text);
        const uint64_t before = CTextProc::getGlyphMeasureCount();
        state.ResumeTiming();
        CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr);
        state.PauseTiming();
        measures += CTextProc::getGlyphMeasureCount() - before;
        lines = 0;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            ++lines;
        }
        DeleteDocument(doc);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    CountMeasures(state, measures, text.size());
}

// Every laid-out line's glyphs measured in turn.
void LaidOutLines(benchmark::State& state, bool walked)
{
    EngineSetting setting;
    const std::string text = Words(static_cast<size_t>(state.range(0)));
    FennikDoc* doc = NewEmptyDocument();
    AddParagraph(doc, text);
    CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr);
    const uint64_t before = CTextProc::getGlyphMeasureCount();
    for (auto _ : state) {
        int64_t sum = 0;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            sum += LineWidth(doc, l, walked);
        }
        benchmark::DoNotOptimize(sum);
    }
    CountMeasures(state, CTextProc::getGlyphMeasureCount() - before, text.size());
    DeleteDocument(doc);
}

// The paragraph's glyphs as one line, before the layout breaks it.
void UnbrokenLine(benchmark::State& state, bool walked)
{
    EngineSetting setting;
    const std::string text = Words(static_cast<size_t>(state.range(0)));
    FennikDoc* doc = NewEmptyDocument();
    const CLine* line = AddParagraph(doc, text);
    const uint64_t before = CTextProc::getGlyphMeasureCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LineWidth(doc, line, walked));
    }
    CountMeasures(state, CTextProc::getGlyphMeasureCount() - before, text.size());
    DeleteDocument(doc);
}

void BM_LaidOutLinesWalked(benchmark::State& state) { LaidOutLines(state, true); }
void BM_LaidOutLinesSummedFromRunStart(benchmark::State& state) { LaidOutLines(state, false); }
void BM_UnbrokenLineWalked(benchmark::State& state) { UnbrokenLine(state, true); }
void BM_UnbrokenLineSummedFromRunStart(benchmark::State& state) { UnbrokenLine(state, false); }

constexpr int64_t kKilobyte = 1024;

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Arg(kKilobyte)->Arg(10 * kKilobyte)->Arg(100 * kKilobyte);
}

BENCHMARK(BM_LayOutParagraph)->Apply(Sizes);
BENCHMARK(BM_LaidOutLinesWalked)->Apply(Sizes);
BENCHMARK(BM_LaidOutLinesSummedFromRunStart)->Apply(Sizes);
BENCHMARK(BM_UnbrokenLineWalked)->Apply(Sizes);
// Quadratic: 100 KB as one line took 173 s (5,240 million measures) in the one run made of
// it, so 1 and 10 KB only.
BENCHMARK(BM_UnbrokenLineSummedFromRunStart)->Unit(benchmark::kMillisecond)->Arg(kKilobyte)->Arg(10 * kKilobyte);

}  // namespace

BENCHMARK_MAIN();
