// Find over the viewer page model beside std::u16string::find, in one run: a text document
// of 300 pages (and of 10, whose records stay in the processor's caches) searched forward
// page by page as the painter searches it (each page's first call marks and counts the
// page, each call after it moves to the next hit), against finding every occurrence in the
// same lines' texts held as std::u16string. Beside them, the reading alone of every run's
// units and marks: what the page model's records cost before any search.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/kdw_composer.h"
#include "model/kdw_painter_hooks.h"
#include "rt/engine_hooks.h"
#include "rt/testing/engine_floor.h"
#include "viewer_session.h"

namespace {

constexpr int kLinesPerPage = 30;
constexpr int kRunsPerLine = 3;

int32_t hitCount = 0;
BArray<int>* countedPages = nullptr;
int currentPage = 0;

// Prose of a few words, one of which (the searched one) is rare. The pages are held at once
// within the phone-sized heap budget, so lines are short.
std::vector<std::u16string> Lines(int pages)
{
    static const char16_t* words[] = {u"page ",   u"model ", u"stream ", u"record ",
                                      u"viewer ", u"text ",  u"line ",   u"search "};
    std::mt19937 random(39);
    std::vector<std::u16string> lines;
    for (int l = 0; l < pages * kLinesPerPage; ++l) {
        std::u16string line;
        for (int w = 0; w < 8; ++w) {
            uint32_t pick = random() % 64;
            line += words[pick < 63 ? pick % 7 : 7];
        }
        lines.push_back(line);
    }
    return lines;
}

int PageCount(const std::vector<std::u16string>& lines) { return static_cast<int>(lines.size()) / kLinesPerPage; }

void Compose(KDWComposer& composer, const std::vector<std::u16string>& lines)
{
    for (int p = 0; p < PageCount(lines); ++p) {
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

// The engine floor and the painter's find hooks (its hit count, its counted pages and its
// current page, `currentPage`) for the length of one benchmark.
struct PainterFindHooks {
    PainterFindHooks()
    {
        rt_testing::StartEngineFloor();
        countedPages = new BArray<int>();
        gKDWPainterHooks.findHitCount = [] { return &hitCount; };
        gKDWPainterHooks.countedFindPages = [] { return countedPages; };
        gFennikEngineHooks.painterCurrentPage = [] { return currentPage; };
    }
    ~PainterFindHooks()
    {
        delete countedPages;
        gKDWPainterHooks = {};
        gFennikEngineHooks = {};
        rt_testing::StopEngineFloor();
    }
};

// A search through one page as the painter searches it: the first call marks and counts
// the page, each later one moves to the next hit; then the marks are cleared. The hits.
int64_t FindThroughPage(KDWDoc& doc, KDWPage* page, BString& text)
{
    int64_t hits = 0;
    doc.lastDirection = -1;
    while (doc.FindStr(text, false, true, 1, page, 0) != 0) {
        ++hits;
    }
    doc.ResetFindMark(page, 1);
    return hits;
}

void PageModelFindStr(benchmark::State& state)
{
    PainterFindHooks hooks;
    int64_t hits = 0;
    {
        KDWComposer composer;
        int pages = static_cast<int>(state.range(0));
        Compose(composer, Lines(pages));
        BString text("search");
        for (auto _ : state) {
            hitCount = 0;
            countedPages->resize(0);
            for (int p = 0; p < pages; ++p) {
                KDWPage* page = (*composer.doc.GetPages())[p];
                currentPage = p;
                hits += FindThroughPage(composer.doc, page, text);
            }
            benchmark::DoNotOptimize(hitCount);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// The peer: every occurrence of `text` in the lines, each iteration; the hits of all.
int64_t FindEveryOccurrence(benchmark::State& state, const std::vector<std::u16string>& lines,
                            const std::u16string& text)
{
    int64_t hits = 0;
    for (auto _ : state) {
        for (const std::u16string& line : lines) {
            for (size_t at = line.find(text); at != std::u16string::npos; at = line.find(text, at + 1)) {
                ++hits;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    return hits;
}

void StdU16StringFind(benchmark::State& state)
{
    std::vector<std::u16string> lines = Lines(static_cast<int>(state.range(0)));
    const int64_t hits = FindEveryOccurrence(state, lines, u"search");
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Every run's units and marks read once, page by page, as a search's first call on each
// page reads them; no search.
void PageModelReadRuns(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    {
        KDWComposer composer;
        int pages = static_cast<int>(state.range(0));
        Compose(composer, Lines(pages));
        for (int p = 0; p < pages; ++p) {
            composer.doc.ResetFindMark((*composer.doc.GetPages())[p], 1);
        }
        for (auto _ : state) {
            uint32_t sum = 0;
            for (int p = 0; p < pages; ++p) {
                KDWPage* page = (*composer.doc.GetPages())[p];
                for (int i = 0; i < page->GetDataSize(); ++i) {
                    auto* line = static_cast<KDWTextLine*>(page->GetKDWData(i));
                    for (uint32_t r = 0; r < line->runs.count(); ++r) {
                        const KDWText* run = line->runs[r];
                        for (uint32_t k = 0; k < run->chars.count(); ++k) {
                            sum += run->chars[k] + static_cast<uint32_t>(run->marks[k]);
                        }
                    }
                }
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    rt_testing::StopEngineFloor();
}

// Find-next through one page that holds `hits` hits, a few to a line as on a dense page:
// each call after the page's first moves to the next hit. The time per hit (the "per hit"
// counter) should not grow with the hits before it; beside it, std::u16string::find over
// the same lines.
std::vector<std::u16string> DensePage(int hits)
{
    constexpr int kHitsPerLine = 4;
    std::vector<std::u16string> lines;
    for (int h = 0; h < hits; h += kHitsPerLine) {
        std::u16string line;
        for (int k = 0; k < kHitsPerLine && h + k < hits; ++k) {
            line += u"page model search stream ";
        }
        lines.push_back(line);
    }
    return lines;
}

void PageModelFindNextOnOnePage(benchmark::State& state)
{
    PainterFindHooks hooks;
    currentPage = 0;
    int64_t hits = 0;
    {
        KDWComposer composer;
        const std::vector<std::u16string> lines = DensePage(static_cast<int>(state.range(0)));
        KDWPage* page = composer.AddPage();
        for (const std::u16string& text : lines) {
            auto* line = static_cast<KDWTextLine*>(composer.AddData(page, kKDWTextLine));
            KDWText* run = composer.AddText(line);
            for (char16_t c : text) {
                run->chars.Add(c);
            }
        }
        BString text("search");
        for (auto _ : state) {
            hitCount = 0;
            countedPages->resize(0);
            hits += FindThroughPage(composer.doc, page, text);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["per hit"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void StdU16StringFindOnOnePage(benchmark::State& state)
{
    const std::vector<std::u16string> lines = DensePage(static_cast<int>(state.range(0)));
    const int64_t hits = FindEveryOccurrence(state, lines, u"search");
    state.counters["per hit"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A one-page PDF of `hits` "search" words, four to a line, written by cairo into a folder
// of its own under TMPDIR; its path.
std::string DensePdf(int hits)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/office-find-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        return {};
    }
    const std::string path = folder + "/dense.pdf";
    constexpr double kLine = 8;
    const std::vector<std::u16string> lines = DensePage(hits);
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 400, 40 + kLine * lines.size());
    cairo_t* context = cairo_create(surface);
    cairo_set_font_size(context, 6);
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string text(lines[l].begin(), lines[l].end());  // ASCII
        cairo_move_to(context, 20, 20 + kLine * (l + 1));
        cairo_show_text(context, text.c_str());
    }
    cairo_destroy(context);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return path;
}

// Find-next through the engine as the viewer steps it (a search request a step, the hit
// shown and the page drawn with its marks), on one page of 80, 400 and 1,600 hits: the
// "per hit" counter should not grow with the hits before it.
void EngineFindNextOnOnePage(benchmark::State& state)
{
    const std::string path = DensePdf(static_cast<int>(state.range(0)));
    vantor_render::ViewerSession session;
    if (path.empty() || !session.Open(path)) {
        state.SkipWithError(("cannot open the page: " + session.Error()).c_str());
        return;
    }
    int64_t hits = 0;
    std::vector<vantor_render::Hit> found;
    for (auto _ : state) {
        if (!session.Find("search", found)) {
            state.SkipWithError(session.Error().c_str());
            break;
        }
        hits += static_cast<int64_t>(found.size());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["per hit"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(PageModelFindStr)->Arg(300)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PageModelFindNextOnOnePage)->Arg(80)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdU16StringFindOnOnePage)->Arg(80)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineFindNextOnOnePage)->Arg(80)->Arg(400)->Arg(1600)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StdU16StringFind)->Arg(300)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PageModelReadRuns)->Arg(300)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
