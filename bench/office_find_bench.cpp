// Find over the viewer page model beside std::u16string::find, in one run: a 300-page text
// document searched forward page by page as the painter searches it (each page's first
// call marks and counts the page, each call after it moves to the next hit), against
// finding every occurrence in the same lines' texts held as std::u16string.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "model/kdw_composer.h"
#include "model/kdw_painter_hooks.h"
#include "rt/engine_hooks.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kPages = 300;
constexpr int kLinesPerPage = 30;
constexpr int kRunsPerLine = 3;

int32_t hitCount = 0;
BArray<int>* countedPages = nullptr;
int currentPage = 0;

// Prose of a few words, one of which (the searched one) is rare. The pages are held at once
// within the phone-sized heap budget, so lines are short.
std::vector<std::u16string> Lines()
{
    static const char16_t* words[] = {u"page ",   u"model ", u"stream ", u"record ",
                                      u"viewer ", u"text ",  u"line ",   u"search "};
    std::mt19937 random(39);
    std::vector<std::u16string> lines;
    for (int l = 0; l < kPages * kLinesPerPage; ++l) {
        std::u16string line;
        for (int w = 0; w < 8; ++w) {
            uint32_t pick = random() % 64;
            line += words[pick < 63 ? pick % 7 : 7];
        }
        lines.push_back(line);
    }
    return lines;
}

void Compose(KDWComposer& composer, const std::vector<std::u16string>& lines)
{
    for (int p = 0; p < kPages; ++p) {
        KDWPage* page = composer.AddPage();
        for (int l = 0; l < kLinesPerPage; ++l) {
            const std::u16string& text = lines[static_cast<size_t>(p * kLinesPerPage + l)];
            auto* line = static_cast<KDWTextLine*>(composer.AddData(page, kKDWTextLine));
            size_t share = text.size() / kRunsPerLine;
            for (int r = 0; r < kRunsPerLine; ++r) {
                KDWText* run = composer.AddText(line);
                size_t end = r + 1 == kRunsPerLine ? text.size() : (r + 1) * share;
                for (size_t i = r * share; i < end; ++i) {
                    run->chars.Add(text[i]);
                }
            }
        }
    }
}

void PageModelFindStr(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    countedPages = new BArray<int>();
    gKDWPainterHooks.findHitCount = [] { return &hitCount; };
    gKDWPainterHooks.countedFindPages = [] { return countedPages; };
    gFennikEngineHooks.painterCurrentPage = [] { return currentPage; };
    int64_t hits = 0;
    {
        KDWComposer composer;
        Compose(composer, Lines());
        BString text("search");
        for (auto _ : state) {
            hitCount = 0;
            countedPages->resize(0);
            for (int p = 0; p < kPages; ++p) {
                KDWPage* page = (*composer.doc.GetPages())[p];
                currentPage = p;
                composer.doc.lastDirection = -1;
                while (composer.doc.FindStr(text, false, true, 1, page, 0) != 0) {
                    ++hits;
                }
                composer.doc.ResetFindMark(page, 1);
            }
            benchmark::DoNotOptimize(hitCount);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    delete countedPages;
    gKDWPainterHooks = {};
    gFennikEngineHooks = {};
    rt_testing::StopEngineFloor();
}

void StdU16StringFind(benchmark::State& state)
{
    std::vector<std::u16string> lines = Lines();
    const std::u16string text = u"search";
    int64_t hits = 0;
    for (auto _ : state) {
        for (const std::u16string& line : lines) {
            for (size_t at = line.find(text); at != std::u16string::npos; at = line.find(text, at + 1)) {
                ++hits;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(PageModelFindStr)->Unit(benchmark::kMillisecond);
BENCHMARK(StdU16StringFind)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
