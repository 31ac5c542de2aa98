// The 100-slide PowerPoint 97 presentation of office_ppt_bench saved as PPTX by the engine, as
// `vantor-render save --output` saves it (opened in the slide editor, written through the
// engine's PPTX save), beside LibreOffice converting the same .ppt to PPTX in the same run
// (its run on a one-slide .ppt taken off as start-up). Goal: the save within LibreOffice's
// time after its start-up.
// Usage: office_pptx_bench [SLIDES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ppt_bench_deck.h"
#include "viewer_session.h"
#include "word_bench_document.h"

namespace {

constexpr char kProgram[] = "office_pptx_bench";

}  // namespace

int main(int argc, char** argv)
{
    const int slides = ppt_bench::SlidesWanted(argc, argv, kProgram);
    if (slides == 0) {
        return 2;
    }
    const std::string work = word_bench::MakeWorkFolder(kProgram);
    ppt_bench::MakeDecks(work, slides);
    const std::string source = work + "/bench.ppt";

    double ours = 0;
    int pages = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        vantor_render::ViewerSession session;
        session.EditPresentations();
        if (!session.Open(source, vantor_render::ViewerSession::Reading::kWhole,
                          vantor_render::ViewerSession::Drawing::kNone) ||
            !session.Save(work + "/ours.pptx")) {
            std::fprintf(stderr, "%s: %s\n", kProgram, session.Error().c_str());
            return 1;
        }
        ours = word_bench::Seconds(start);
        pages = session.PageCount();
    }
    const double startUp = word_bench::TimedCommand(ppt_bench::Soffice(work, "pptx", "'" + work + "/one.ppt'"));
    const double office = word_bench::TimedCommand(ppt_bench::Soffice(work, "pptx", "'" + source + "'")) - startUp;
    std::filesystem::remove_all(work);

    std::printf("%-40s %10s\n", "", "seconds");
    std::printf("%-40s %10.2f (%d slides)\n", "engine: open and save as PPTX", ours, pages);
    std::printf("%-40s %10.2f (start-up %.2f taken off)\n", "soffice --convert-to pptx", office, startUp);
    const bool met = ours <= office;
    std::printf("goal: the save within LibreOffice's time: %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
