// The DOCX benchmark's 200-page document saved as Word 97 by LibreOffice, opened through
// the engine's interface object to its first page rendered as PNG, beside LibreOffice
// converting the same .doc to PDF in the same run (its run on a one-page .doc taken off as
// start-up). Goal: the first page within a fifth of LibreOffice's time.
// Usage: office_doc_bench [PAGES]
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
    const int blocks = word_bench::BlocksAsked(argc, argv, "office_doc_bench");
    const std::string work = word_bench::MakeWorkFolder("office_doc_bench");
    WriteDocument(work + "/bench.docx", blocks);
    WriteDocument(work + "/one.docx", 7);
    const std::string profile = "-env:UserInstallation=file://" + work + "/profile";
    const auto soffice = [&](const std::string& target, const std::string& files) {
        return "soffice '" + profile + "' --headless --convert-to '" + target + "' --outdir '" + work + "' " + files +
               " > /dev/null 2>&1";
    };
    // Made before anything is timed: the .doc files, and LibreOffice's profile with them.
    TimedCommand(soffice("doc:MS Word 97", "'" + work + "/bench.docx' '" + work + "/one.docx'"));
    const std::string doc = work + "/bench.doc";

    double first = 0;
    int pages = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        vantor_render::ViewerSession session;
        vantor_render::Frame frame;
        using Reading = vantor_render::ViewerSession::Reading;
        if (!session.Open(doc, Reading::kFirstPages) || !session.Render(1, 100, frame) ||
            !vantor_render::WritePng(work + "/first.png", frame)) {
            std::fprintf(stderr, "office_doc_bench: %s\n", session.Error().c_str());
            return 1;
        }
        first = Seconds(start);
        if (!session.ReadTheRest()) {
            std::fprintf(stderr, "office_doc_bench: %s\n", session.Error().c_str());
            return 1;
        }
        pages = session.PageCount();
        word_bench::CheckFirstPageAgain(session, frame, "office_doc_bench");
    }
    const double startUp = TimedCommand(soffice("pdf", "'" + work + "/one.doc'"));
    const double office = TimedCommand(soffice("pdf", "'" + doc + "'")) - startUp;
    std::filesystem::remove_all(work);

    std::printf("%-40s %10s\n", "", "seconds");
    std::printf("%-40s %10.2f (%d pages laid out)\n", "engine: open to page 1 as PNG", first, pages);
    std::printf("%-40s %10.2f (start-up %.2f taken off)\n", "soffice --convert-to pdf", office, startUp);
    const bool met = first <= kFirstPageShare * office;
    std::printf("goal: page 1 within a fifth of LibreOffice's time: %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
