// The benchmark of a format LibreOffice saves the 200-page document in: the saved file
// opened through the engine's interface object to its first page rendered as PNG, beside
// LibreOffice converting the same file to PDF in the same run (its run on a one-page file
// of the format taken off as start-up). Goal: the first page within a fifth of
// LibreOffice's time.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "viewer_session.h"
#include "word_bench_document.h"

namespace word_bench {

// `filter` is LibreOffice's conversion target ("doc:MS Word 97", "rtf"), `extension` the
// saved files' (".doc", ".rtf"). Without `render` the engine's time ends with page 1 laid out
// (a web page is one endless page, which the viewer does not draw whole). The program's
// exit code.
inline int ConvertedFirstPageBench(int argc, char** argv, const char* program, const std::string& filter,
                                   const std::string& extension, bool render = true)
{
    const int blocks = BlocksAsked(argc, argv, program);
    const std::string work = MakeWorkFolder(program);
    WriteDocument(work + "/bench.docx", blocks);
    WriteDocument(work + "/one.docx", 7);
    const std::string profile = "-env:UserInstallation=file://" + work + "/profile";
    const auto soffice = [&](const std::string& target, const std::string& files) {
        return "soffice '" + profile + "' --headless --convert-to '" + target + "' --outdir '" + work + "' " + files +
               " > /dev/null 2>&1";
    };
    // Made before anything is timed: the saved files, and LibreOffice's profile with them.
    TimedCommand(soffice(filter, "'" + work + "/bench.docx' '" + work + "/one.docx'"));
    const std::string saved = work + "/bench" + extension;

    double first = 0;
    int pages = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        vantor_render::ViewerSession session;
        vantor_render::Frame frame;
        using Reading = vantor_render::ViewerSession::Reading;
        if (!session.Open(saved, Reading::kFirstPages) ||
            (render && (!session.Render(1, 100, frame) || !vantor_render::WritePng(work + "/first.png", frame)))) {
            std::fprintf(stderr, "%s: %s\n", program, session.Error().c_str());
            return 1;
        }
        first = Seconds(start);
        if (!session.ReadTheRest()) {
            std::fprintf(stderr, "%s: %s\n", program, session.Error().c_str());
            return 1;
        }
        pages = session.PageCount();
        if (render) {
            word_bench::CheckFirstPageAgain(session, frame, program);
        }
    }
    const double startUp = TimedCommand(soffice("pdf", "'" + work + "/one" + extension + "'"));
    const double office = TimedCommand(soffice("pdf", "'" + saved + "'")) - startUp;
    std::filesystem::remove_all(work);

    std::printf("%-40s %10s\n", "", "seconds");
    std::printf("%-40s %10.2f (%d pages laid out)\n",
                render ? "engine: open to page 1 as PNG" : "engine: open to page 1 laid out", first, pages);
    std::printf("%-40s %10.2f (start-up %.2f taken off)\n", "soffice --convert-to pdf", office, startUp);
    const bool met = first <= kFirstPageShare * office;
    std::printf("goal: page 1 within a fifth of LibreOffice's time: %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}

}  // namespace word_bench
