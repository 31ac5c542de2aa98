// A 200-page DOCX written by python-docx (headings, lists, tables, styled runs), opened
// through the engine's interface object to its first page rendered as PNG, beside
// LibreOffice converting it to PDF in the same run (its run on a one-page document taken
// off as start-up). Goals: the first page within a fifth of LibreOffice's time, and every
// page the engine has laid out within its time. A second file of 3,000 styles, each based on
// the first and named by a paragraph, measures the style lookups: its first page too within
// a fifth of LibreOffice's time.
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
using word_bench::WriteWithPython;

namespace {

constexpr int kStyles = 3000;

// `styles` paragraph styles, each based on the first, and a paragraph naming each: every
// style lookup by id (a w:basedOn, a paragraph's) against that many styles.
void WriteStyledDocument(const std::string& path, int styles)
{
    const std::string program =
        "import docx, sys\n"
        "from docx.enum.style import WD_STYLE_TYPE\n"
        "d = docx.Document()\n"
        "base = d.styles['Normal']\n"
        "for i in range(" +
        std::to_string(styles) +
        "):\n"
        "    s = d.styles.add_style('Style %d' % i, WD_STYLE_TYPE.PARAGRAPH)\n"
        "    s.base_style = base\n"
        "    d.add_paragraph('Paragraph %d in a style of its own.' % i, style=s)\n"
        "d.save(sys.argv[1])\n";
    WriteWithPython(path, program);
}

struct EngineRun {
    double first = 0;    // open to page 1 as PNG
    double laidOut = 0;  // and every page laid out drawn
    int pages = 0;
};

EngineRun RunEngine(const std::string& docx, const std::string& work)
{
    EngineRun run;
    const auto start = std::chrono::steady_clock::now();
    vantor_render::ViewerSession session;
    vantor_render::Frame frame;
    using Reading = vantor_render::ViewerSession::Reading;
    if (!session.Open(docx, Reading::kFirstPages) || !session.Render(1, 100, frame) ||
        !vantor_render::WritePng(work + "/first.png", frame)) {
        std::fprintf(stderr, "office_docx_bench: %s\n", session.Error().c_str());
        std::exit(1);
    }
    run.first = Seconds(start);
    if (!session.ReadTheRest()) {
        std::fprintf(stderr, "office_docx_bench: %s\n", session.Error().c_str());
        std::exit(1);
    }
    run.pages = session.PageCount();
    const vantor_render::Frame first = frame;
    for (int page = 2; page <= run.pages; ++page) {
        if (!session.Render(page, 100, frame)) {
            std::fprintf(stderr, "office_docx_bench: page %d: %s\n", page, session.Error().c_str());
            std::exit(1);
        }
    }
    run.laidOut = Seconds(start);
    word_bench::CheckFirstPageAgain(session, first, "office_docx_bench");
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    const int blocks = word_bench::BlocksAsked(argc, argv, "office_docx_bench");
    const std::string work = word_bench::MakeWorkFolder("office_docx_bench");
    const std::string docx = work + "/bench.docx";
    const std::string small = work + "/one.docx";
    WriteDocument(docx, blocks);
    WriteDocument(small, 7);

    const std::string styled = work + "/styles.docx";
    WriteStyledDocument(styled, kStyles);
    const EngineRun engine = RunEngine(docx, work);
    const EngineRun manyStyles = RunEngine(styled, work);
    const std::string profile = "-env:UserInstallation=file://" + work + "/profile";
    const std::string soffice = "soffice '" + profile + "' --headless --convert-to pdf --outdir '" + work + "' ";
    TimedCommand(soffice + "'" + small + "' > /dev/null 2>&1");  // the profile made once
    const double startUp = TimedCommand(soffice + "'" + small + "' > /dev/null 2>&1");
    const double office = TimedCommand(soffice + "'" + docx + "' > /dev/null 2>&1") - startUp;
    const double officeStyles = TimedCommand(soffice + "'" + styled + "' > /dev/null 2>&1") - startUp;
    std::filesystem::remove_all(work);

    std::printf("%-40s %10s\n", "", "seconds");
    std::printf("%-40s %10.2f\n", "engine: open to page 1 as PNG", engine.first);
    std::printf("%-40s %10.2f (%d pages laid out)\n", "engine: every page laid out, drawn", engine.laidOut,
                engine.pages);
    std::printf("%-40s %10.2f (start-up %.2f taken off)\n", "soffice --convert-to pdf", office, startUp);
    std::printf("%d styles, a paragraph in each:\n", kStyles);
    std::printf("%-40s %10.2f\n", "engine: open to page 1 as PNG", manyStyles.first);
    std::printf("%-40s %10.2f\n", "soffice --convert-to pdf", officeStyles);
    const bool met = engine.first <= kFirstPageShare * office && engine.laidOut <= office &&
                     manyStyles.first <= kFirstPageShare * officeStyles;
    std::printf("goal: page 1 within a fifth of LibreOffice's time (both files), the pages within its time: %s\n",
                met ? "met" : "missed");
    return met ? 0 : 1;
}
