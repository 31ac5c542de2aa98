// Pages per second of a 100-page PDF at zoom 100 (150 dpi): the engine through its interface
// object (each page moved to, its frame taken and written as PNG) beside pdftocairo -png -r 150 and
// pdftoppm -r 150 on the same file in the same run, their PNGs written to a tmpfs folder.
// Usage: office_render_bench [PAGES]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    std::filesystem::remove_all(work);

    std::printf("%-34s %10s %10s\n", "renderer", "seconds", "pages/s");
    std::printf("%-34s %10.2f %10.1f\n", "engine (interface object)", engine, pages / engine);
    std::printf("%-34s %10.2f %10.1f\n", "pdftocairo -png -r 150", cairo, pages / cairo);
    std::printf("%-34s %10.2f %10.1f\n", "pdftoppm -png -r 150", ppm, pages / ppm);
    std::printf("engine / pdftocairo: %.0f %%\n", 100.0 * cairo / engine);
    return 0;
}
