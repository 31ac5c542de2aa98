// A 200-page DOCX written by python-docx (headings, lists, tables, styled runs), opened
// through the engine's interface object to its first page rendered as PNG, beside
// LibreOffice converting it to PDF in the same run (its run on a one-page document taken
// off as start-up). Goals: the first page within a fifth of LibreOffice's time, and every
// page the engine has laid out within its time.
// Usage: office_docx_bench [PAGES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "viewer_session.h"
#include "word_bench_document.h"

using word_bench::kFirstPageShare;
using word_bench::Seconds;
using word_bench::TimedCommand;
using word_bench::WriteDocument;

int main(int argc, char** argv)
{
    const int blocks = word_bench::BlocksAsked(argc, argv, "office_docx_bench");
    const std::string work = word_bench::MakeWorkFolder("office_docx_bench");
    const std::string docx = work + "/bench.docx";
    const std::string small = work + "/one.docx";
    WriteDocument(docx, blocks);
    WriteDocument(small, 7);

    double first = 0;
    double laidOut = 0;
    int pages = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        vantor_render::ViewerSession session;
        vantor_render::Frame frame;
        if (!session.Open(docx) || !session.Render(1, 100, frame) ||
            !vantor_render::WritePng(work + "/first.png", frame)) {
            std::fprintf(stderr, "office_docx_bench: %s\n", session.Error().c_str());
            return 1;
        }
        first = Seconds(start);
        pages = session.PageCount();
        for (int page = 2; page <= pages; ++page) {
            if (!session.Render(page, 100, frame)) {
                std::fprintf(stderr, "office_docx_bench: page %d: %s\n", page, session.Error().c_str());
                return 1;
            }
        }
        laidOut = Seconds(start);
    }
    const std::string profile = "-env:UserInstallation=file://" + work + "/profile";
    const std::string soffice = "soffice '" + profile + "' --headless --convert-to pdf --outdir '" + work + "' ";
    TimedCommand(soffice + "'" + small + "' > /dev/null 2>&1");  // the profile made once
    const double startUp = TimedCommand(soffice + "'" + small + "' > /dev/null 2>&1");
    const double office = TimedCommand(soffice + "'" + docx + "' > /dev/null 2>&1") - startUp;
    std::filesystem::remove_all(work);

    std::printf("%-40s %10s\n", "", "seconds");
    std::printf("%-40s %10.2f\n", "engine: open to page 1 as PNG", first);
    std::printf("%-40s %10.2f (%d pages laid out)\n", "engine: every page laid out, drawn", laidOut, pages);
    std::printf("%-40s %10.2f (start-up %.2f taken off)\n", "soffice --convert-to pdf", office, startUp);
    const bool met = first <= kFirstPageShare * office && laidOut <= office;
    std::printf("goal: page 1 within a fifth of LibreOffice's time, the pages within its time: %s\n",
                met ? "met" : "missed");
    return met ? 0 : 1;
}
