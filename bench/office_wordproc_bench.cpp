// The word processor's layout beside LibreOffice, in one run: a 300-page document of 12-point
// Times text laid out from scratch by the engine, and the same text as a flat ODT converted
// to PDF by `soffice --headless`, with a one-page conversion to subtract LibreOffice's
// start-up. The goal: the engine in at most half of LibreOffice's time less its start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "page_break_judge.h"
#include "rt/testing/engine_floor.h"
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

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

void BM_EngineLayout300Pages(benchmark::State& state)
{
    rt_testing::StartEngineFloor();
    const std::string root = "/usr/share/fonts/truetype/liberation2/";
    fonts_testing::SetPlatformFontFiles({root + "LiberationSerif-Regular.ttf"});
    _TqFontManager* manager = createFontManager();
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
    size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* doc = new FennikDoc();
        doc->ClearAll(1);
        doc->doNewDoc(nullptr, 3, 0);
        CTextAtt att;
        att.hanSize = att.engSize = 240;
        uint16_t id = doc->textAttArray.getAttrID(att);
        CFrame* frame = doc->bodyPages.getPage(1)->getFirstBasic();
        for (const std::string& p : Document()) {
            CLine* line = new CLine();
            line->charSets()->resize(static_cast<uint32_t>(p.size()) + 1);
            for (size_t i = 0; i <= p.size(); ++i) {
                (*line->m_pCharSets)[static_cast<uint32_t>(i)] =
                    CCharSet(i < p.size() ? static_cast<uint16_t>(p[i]) : 10, id, 0, 0);
            }
            line->setStatus(CLine::kParaPosition, 3);
            frame->lineList()->insertAtTail(line);
        }
        state.ResumeTiming();
        CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr);
        state.PauseTiming();
        pages = doc->bodyPages.count();
        delete doc;
        theDOvizDoc = nullptr;
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
    delete g_pSysFontInfo;
    delete g_pAppConfig;
    EndFontManager(manager);
    rt_testing::StopEngineFloor();
}
BENCHMARK(BM_EngineLayout300Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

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
