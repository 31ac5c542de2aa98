// A 100-slide PowerPoint 97 presentation that LibreOffice saves from a flat ODP one (bullets,
// shapes and groups, a number on every slide), opened through the engine's interface object
// to its first slide rendered as PNG, beside LibreOffice converting the same .ppt to PDF in
// the same run (its run on a one-slide .ppt taken off as start-up). Goal: the first slide
// within a fifth of LibreOffice's time.
// Usage: office_ppt_bench [SLIDES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ppt_bench_deck.h"
#include "viewer_session.h"
#include "word_bench_document.h"

namespace {

constexpr char kProgram[] = "office_ppt_bench";

}  // namespace

int main(int argc, char** argv)
{
    const int slides = ppt_bench::SlidesWanted(argc, argv, kProgram);
    if (slides == 0) {
        return 2;
    }
    const std::string work = word_bench::MakeWorkFolder(kProgram);
    // Made before anything is timed: the .ppt files, and LibreOffice's profile with them.
    ppt_bench::MakeDecks(work, slides);
    const auto soffice = [&](const std::string& target, const std::string& files) {
        return ppt_bench::Soffice(work, target, files);
    };
    const std::string saved = work + "/bench.ppt";

    double first = 0;
    int pages = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        vantor_render::ViewerSession session;
        vantor_render::Frame frame;
        if (!session.Open(saved, vantor_render::ViewerSession::Reading::kFirstPages) ||
            !session.Render(1, 100, frame) || !vantor_render::WritePng(work + "/first.png", frame)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, session.Error().c_str());
            return 1;
        }
        first = word_bench::Seconds(start);
        pages = session.PageCount();
    }
    const double startUp = word_bench::TimedCommand(soffice("pdf", "'" + work + "/one.ppt'"));
    const double office = word_bench::TimedCommand(soffice("pdf", "'" + saved + "'")) - startUp;
    std::filesystem::remove_all(work);

    std::printf("%-40s %10s\n", "", "seconds");
    std::printf("%-40s %10.2f (%d slides)\n", "engine: open to slide 1 as PNG", first, pages);
    std::printf("%-40s %10.2f (start-up %.2f taken off)\n", "soffice --convert-to pdf", office, startUp);
    const bool met = first <= word_bench::kFirstPageShare * office;
    std::printf("goal: slide 1 within a fifth of LibreOffice's time: %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
