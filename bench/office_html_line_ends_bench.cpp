// One paragraph of a line end every few letters: a page of `<p>` and "ab<br>" n times
// (n = 5,000 to 40,000), opened whole through the engine's interface object, beside
// LibreOffice converting the same page to PDF in the same run (its run on a page of one
// line end taken off as start-up). Every break at a line end once handed the whole rest of
// the paragraph to the next line, so the work grew with the square of n.
// Goals: the engine's time per line end at the largest n at most 1.5 times its time at
// the smallest (linear growth), and each page read whole within LibreOffice's time (the whole
// page is laid out, not a first page of it: the other office benchmarks' fifth is for that).
// Usage: office_html_line_ends_bench
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "viewer_session.h"
#include "word_bench_document.h"

namespace {

constexpr const char* kProgram = "office_html_line_ends_bench";
constexpr int kLineEnds[] = {5000, 10000, 20000, 40000};

std::string WritePage(const std::string& work, int lineEnds)
{
    const std::string path = work + "/ends" + std::to_string(lineEnds) + ".html";
    std::ofstream out(path);
    out << "<html><body><p>";
    for (int i = 0; i < lineEnds; ++i) {
        out << "ab<br>";
    }
    out << "</p></body></html>\n";
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", kProgram, path.c_str());
        std::exit(1);
    }
    return path;
}

double EngineSeconds(const std::string& page, int& pages)
{
    const auto start = std::chrono::steady_clock::now();
    vantor_render::ViewerSession session;
    if (!session.Open(page, vantor_render::ViewerSession::Reading::kWhole)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, session.Error().c_str());
        std::exit(1);
    }
    pages = session.PageCount();
    return word_bench::Seconds(start);
}

}  // namespace

int main(int argc, char**)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s\n", kProgram);
        return 2;
    }
    const std::string work = word_bench::MakeWorkFolder(kProgram);
    const std::string profile = "-env:UserInstallation=file://" + work + "/profile";
    const auto soffice = [&](const std::string& page) {
        return word_bench::TimedCommand("soffice '" + profile + "' --headless --convert-to pdf --outdir '" + work +
                                        "' '" + page + "' > /dev/null 2>&1");
    };
    const std::string one = WritePage(work, 1);
    soffice(one);  // LibreOffice's profile made before anything is timed
    const double startUp = soffice(one);

    std::printf("%-12s %14s %14s %10s %16s\n", "line ends", "engine s", "soffice s", "share", "engine us/end");
    bool met = true;
    double firstPerEnd = 0;
    double lastPerEnd = 0;
    for (const int lineEnds : kLineEnds) {
        const std::string page = WritePage(work, lineEnds);
        int pages = 0;
        const double engine = EngineSeconds(page, pages);
        const double office = soffice(page) - startUp;
        const double perEnd = engine / lineEnds * 1e6;
        firstPerEnd = firstPerEnd == 0 ? perEnd : firstPerEnd;
        lastPerEnd = perEnd;
        met = met && engine <= office;
        std::printf("%-12d %14.3f %14.3f %9.0f%% %16.2f (%d pages)\n", lineEnds, engine, office, 100 * engine / office,
                    perEnd, pages);
    }
    std::filesystem::remove_all(work);
    std::printf("soffice start-up %.2f s taken off\n", startUp);
    const bool linear = lastPerEnd <= 1.5 * firstPerEnd;
    std::printf("goal: every page within LibreOffice's time: %s\n", met ? "met" : "missed");
    std::printf("goal: time per line end at %d at most 1.5 times that at %d: %s (%.1f times)\n", kLineEnds[3],
                kLineEnds[0], linear ? "met" : "missed", lastPerEnd / firstPerEnd);
    return met && linear ? 0 : 1;
}
