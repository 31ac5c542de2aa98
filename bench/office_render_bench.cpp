// Pages per second of a 100-page PDF at zoom 100 (150 dpi): the engine through its interface
// object (each page moved to, its frame taken and written as PNG) beside pdftocairo -png -r 150 and
// pdftoppm -r 150 on the same file in the same run, their PNGs written to a tmpfs folder. Then
// the text of a 3,000-page PDF: `vantor-render text` beside pdftotext, best of three turns
// taken in alternation, the engine's pages checked against pdftotext -raw's; and the start of
// each on a one-page PDF, the median processor time of many starts taken in turn.
// Usage: office_render_bench [PAGES]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "median_of.h"
#include "viewer_session.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double TimedCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "office_render_bench: '%s' failed\n", command.c_str());
        std::exit(1);
    }
    return Seconds(start);
}

// The processor time (user and system) of one run of `argv` with its output thrown away.
double ProcessorSecondsOfRun(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "office_render_bench: '%s' failed\n", argv[0].c_str());
        std::exit(1);
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr int kStarts = 41;

struct StartTimes {
    double engine = 0;
    double pdftotext = 0;
};

// The median processor time of kStarts starts of each tool on `pdf`, taken in turn.
StartTimes TimeStarts(const std::string& pdf)
{
    std::vector<double> engine;
    std::vector<double> pdftotext;
    for (int start = 0; start < kStarts; ++start) {
        engine.push_back(ProcessorSecondsOfRun({VANTOR_RENDER, "text", pdf}));
        pdftotext.push_back(ProcessorSecondsOfRun({"pdftotext", pdf, "-"}));
    }
    return {MedianOf(engine), MedianOf(pdftotext)};
}

constexpr int kTextPages = 3000;
constexpr int kTextTurns = 3;
constexpr double kTextGoal = 1.5;

// The pages of a text file cut at form feeds, each with its runs of white space as one space
// (as the tool's own test compares them), a trailing line feed and form feed ignored.
std::vector<std::string> NormalisedPages(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::vector<std::string> pages(1);
    for (const char c : whole.str()) {
        if (c == '\f') {
            pages.emplace_back();
        } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!pages.back().empty() && pages.back().back() != ' ') {
                pages.back() += ' ';
            }
        } else {
            pages.back() += c;
        }
    }
    for (auto& page : pages) {
        if (!page.empty() && page.back() == ' ') {
            page.pop_back();
        }
    }
    if (pages.size() > 1 && pages.back().empty()) {
        pages.pop_back();
    }
    return pages;
}

struct TextTimes {
    double engine = 1e9;
    double pdftotext = 1e9;
    double raw = 1e9;
};

// Best of kTextTurns of each tool, taking turns so that the machine's load falls on all alike.
TextTimes TimeTextExtraction(const std::string& work, const std::string& pdf)
{
    TextTimes best;
    for (int turn = 0; turn < kTextTurns; ++turn) {
        best.engine = std::min(best.engine, TimedCommand(std::string("'") + VANTOR_RENDER + "' text '" + pdf + "' > '" +
                                                         work + "/engine.txt'"));
        best.pdftotext = std::min(best.pdftotext, TimedCommand("pdftotext '" + pdf + "' '" + work + "/layout.txt'"));
        best.raw = std::min(best.raw, TimedCommand("pdftotext -raw '" + pdf + "' '" + work + "/raw.txt'"));
    }
    return best;
}

// The pages where the engine's text is not pdftotext -raw's, or -1 when the page counts differ.
int UnequalPages(const std::string& work)
{
    const auto engine = NormalisedPages(work + "/engine.txt");
    const auto raw = NormalisedPages(work + "/raw.txt");
    if (engine.size() != raw.size()) {
        std::fprintf(stderr, "office_render_bench: %zu pages of text against pdftotext's %zu\n", engine.size(),
                     raw.size());
        return -1;
    }
    int unequal = 0;
    for (size_t page = 0; page < engine.size(); ++page) {
        unequal += engine[page] != raw[page] ? 1 : 0;
    }
    return unequal;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 100;
    if (pages < 1) {
        std::fprintf(stderr, "usage: office_render_bench [PAGES]\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    char pattern[256];
    std::snprintf(pattern, sizeof pattern, "%s/office-render-bench-XXXXXX", folder.c_str());
    if (mkdtemp(pattern) == nullptr) {
        std::perror("office_render_bench");
        return 1;
    }
    const std::string work = pattern;
    const std::string pdf = work + "/bench.pdf";
    TimedCommand(std::string(VORN_SYSTEM_PYTHON) + " '" + MAKE_DOCUMENTS + "' " + std::to_string(pages) + " '" + pdf +
                 "'");

    double engine = 0;
    {
        vantor_render::ViewerSession session;
        if (!session.Open(pdf)) {
            std::fprintf(stderr, "office_render_bench: %s\n", session.Error().c_str());
            return 1;
        }
        vantor_render::Frame frame;
        const auto start = std::chrono::steady_clock::now();
        for (int page = 1; page <= session.PageCount(); ++page) {
            const std::string png = work + "/engine-" + std::to_string(page) + ".png";
            if (!session.Render(page, 100, frame) || !vantor_render::WritePng(png, frame)) {
                std::fprintf(stderr, "office_render_bench: page %d: %s\n", page, session.Error().c_str());
                return 1;
            }
        }
        engine = Seconds(start);
    }
    const double cairo = TimedCommand("pdftocairo -png -r 150 '" + pdf + "' '" + work + "/cairo'");
    const double ppm = TimedCommand("pdftoppm -png -r 150 '" + pdf + "' '" + work + "/ppm'");

    const std::string textPdf = work + "/text.pdf";
    TimedCommand(std::string(VORN_SYSTEM_PYTHON) + " '" + MAKE_DOCUMENTS + "' " + std::to_string(kTextPages) + " '" +
                 textPdf + "'");
    const TextTimes text = TimeTextExtraction(work, textPdf);
    const int unequal = UnequalPages(work);
    const std::string onePagePdf = work + "/one-page.pdf";
    TimedCommand(std::string(VORN_SYSTEM_PYTHON) + " '" + MAKE_DOCUMENTS + "' 1 '" + onePagePdf + "'");
    const StartTimes starts = TimeStarts(onePagePdf);
    std::filesystem::remove_all(work);

    std::printf("%-34s %10s %10s\n", "renderer", "seconds", "pages/s");
    std::printf("%-34s %10.2f %10.1f\n", "engine (interface object)", engine, pages / engine);
    std::printf("%-34s %10.2f %10.1f\n", "pdftocairo -png -r 150", cairo, pages / cairo);
    std::printf("%-34s %10.2f %10.1f\n", "pdftoppm -png -r 150", ppm, pages / ppm);
    std::printf("engine / pdftocairo: %.0f %%\n", 100.0 * cairo / engine);

    std::printf("\n%-34s %10s %10s\n", "text of 3,000 pages (best of 3)", "seconds", "pages/s");
    std::printf("%-34s %10.2f %10.0f\n", "vantor-render text", text.engine, kTextPages / text.engine);
    std::printf("%-34s %10.2f %10.0f\n", "pdftotext", text.pdftotext, kTextPages / text.pdftotext);
    std::printf("%-34s %10.2f %10.0f\n", "pdftotext -raw", text.raw, kTextPages / text.raw);
    const double ratio = text.engine / std::min(text.pdftotext, text.raw);
    const bool met = ratio <= kTextGoal && unequal == 0;
    std::printf("text: %d pages unlike pdftotext -raw's; engine / faster pdftotext: %.2f times its time\n", unequal,
                ratio);
    std::printf("start on one page (median of %d): vantor-render text %.1f ms, pdftotext %.1f ms of processor time\n",
                kStarts, starts.engine * 1e3, starts.pdftotext * 1e3);
    std::printf("goal: the same text within %.1f times pdftotext's time: %s\n", kTextGoal, met ? "met" : "missed");
    return met ? 0 : 1;
}
