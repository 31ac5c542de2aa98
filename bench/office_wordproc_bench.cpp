// The word processor's layout beside LibreOffice, in one run: a 300-page document of 12-point
// Times text laid out from scratch by the engine, and the same text as a flat ODT converted
// to PDF by `soffice --headless`, with a one-page conversion to subtract LibreOffice's
// start-up. The goal: the engine in at most half of LibreOffice's time less its start-up.
// The typing half types at the end of the same document and compares each keystroke with
// the full layout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "page_break_judge.h"
#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_bench_document.h"
#include "wordproc_bench_setting.h"

namespace {

using wordproc_bench::DeleteDocument;
using wordproc_bench::EngineSetting;

const char* const kWords[] = {"the",  "quick",  "brown",  "fox",   "jumps",     "over",  "lazy",     "dog",
                              "page", "layout", "engine", "every", "paragraph", "break", "document", "margin"};

// About 300 pages: 41 lines a page, lines of about 14 words.
std::vector<std::string> Paragraphs(int count)
{
    std::mt19937 random(300);
    std::vector<std::string> out;
    for (int p = 0; p < count; ++p) {
        std::string text = "Q" + std::to_string(p);
        for (int w = 0; w < 120; ++w) {
            text += " ";
            text += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        }
        out.push_back(text);
    }
    return out;
}

const std::vector<std::string>& Document()
{
    static const std::vector<std::string> paragraphs = Paragraphs(1500);
    return paragraphs;
}

// The 300-page text as unbroken paragraphs, not laid out yet.
FennikDoc* NewDocument()
{
    FennikDoc* doc = wordproc_bench::NewEmptyDocument();
    const uint16_t id = wordproc_bench::TwelvePoints(doc);
    for (const std::string& p : Document()) {
        wordproc_bench::AddUnbrokenParagraph(doc, p, id);
    }
    return doc;
}

void BM_EngineLayout300Pages(benchmark::State& state)
{
    EngineSetting setting;
    size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FennikDoc* doc = NewDocument();
        state.ResumeTiming();
        CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr);
        state.PauseTiming();
        pages = doc->bodyPages.count();
        DeleteDocument(doc);
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_EngineLayout300Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The typing half: 1,000 characters typed at the end of the laid-out document, each laid
// out again as the command does. Goals beside the full layout of the same document in this
// run: the median keystroke at most 1/500 of it, the 99th percentile at most 1/100.
void BM_EngineTyping1000Characters(benchmark::State& state)
{
    EngineSetting setting;
    for (auto _ : state) {
        FennikDoc* doc = NewDocument();
        const auto start = std::chrono::steady_clock::now();
        CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr);
        const double layout = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CCaret& caret = doc->cmdEngine.caret;
        caret.moveToEndOfDoc(1);
        std::vector<double> keys;
        for (int i = 0; i < 1000; ++i) {
            const uint16_t code = i % 6 == 5 ? u' ' : static_cast<uint16_t>(u'a' + i % 26);
            const auto before = std::chrono::steady_clock::now();
            caret.charProc(nullptr, code, 0, 0, 1);
            keys.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        }
        std::sort(keys.begin(), keys.end());
        const double median = keys[keys.size() / 2];
        const double p99 = keys[keys.size() * 99 / 100];
        state.SetIterationTime(layout);
        state.counters["layout_ms"] = layout * 1e3;
        state.counters["median_us"] = median * 1e6;
        state.counters["p99_us"] = p99 * 1e6;
        state.counters["layout_per_median"] = layout / median;
        state.counters["layout_per_p99"] = layout / p99;
        state.counters["goals_met"] = layout / median >= 500 && layout / p99 >= 100 ? 1 : 0;
        DeleteDocument(doc);
    }
}
BENCHMARK(BM_EngineTyping1000Characters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Convert(benchmark::State& state, const std::vector<std::string>& paragraphs)
{
    char folder[] = "/tmp/wordproc-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string odt = std::string(folder) + "/same.fodt";
    std::ofstream(odt) << wordproc_testing::FlatOdt(paragraphs);
    // One conversion outside the timing makes the profile LibreOffice keeps.
    wordproc_testing::ConvertToPdf(odt, folder);
    for (auto _ : state) {
        if (wordproc_testing::ConvertToPdf(odt, folder).empty()) {
            state.SkipWithError("soffice failed");
            break;
        }
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

void BM_LibreOffice300Pages(benchmark::State& state) { Convert(state, Document()); }
BENCHMARK(BM_LibreOffice300Pages)->Unit(benchmark::kMillisecond)->Iterations(2);

// Start-up and one page: what is subtracted from the 300-page conversion.
void BM_LibreOfficeOnePage(benchmark::State& state) { Convert(state, {Document()[0]}); }
BENCHMARK(BM_LibreOfficeOnePage)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
