// A 200-page DOCX written by python-docx (headings, lists, tables, styled runs), opened
// through the engine's interface object to its first page rendered as PNG, beside
// LibreOffice converting it to PDF in the same run (its run on a one-page document taken
// off as start-up). Goals: the first page within a fifth of LibreOffice's time, and every
// page the engine has laid out within its time. A second file of 3,000 styles, each based on
// the first and named by a paragraph, measures the style lookups: its first page too within
// a fifth of LibreOffice's time. Each side runs ROUNDS times (5 by default), the runs taking
// turns (the engine, LibreOffice on each file, LibreOffice's start-up), and each is judged
// by its median: a single start-up sample moved the verdict either way. The engine runs in a
// process of its own each round, as a document is first opened. The save half: the engine
// saving the laid-out document as DOCX (`ISaveDocument`) beside LibreOffice converting the
// file to DOCX, less its start-up: at most LibreOffice's time.
// Usage: office_docx_bench [PAGES [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "median_of.h"
#include "viewer_session.h"
#include "wordproc/fennik_doc.h"
#include "word_bench_document.h"

using word_bench::kFirstPageShare;
using word_bench::Seconds;
using word_bench::TimedCommand;
using word_bench::WriteDocument;
using word_bench::WriteWithPython;

namespace {

constexpr int kStyles = 3000;
constexpr int kRounds = 5;
// The option by which the bench runs the engine's side alone, in a process of its own.
constexpr const char* kEngineRun = "--engine-run";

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
    double saved = 0;  // the save as DOCX alone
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

// The document read whole, marked changed as an edit marks it, then saved as DOCX: the
// save's seconds alone (an unchanged document is saved as a copy of its file, which
// measures no writer).
double TimeSave(const std::string& docx, const std::string& work)
{
    vantor_render::ViewerSession session;
    using Session = vantor_render::ViewerSession;
    if (!session.Open(docx, Session::Reading::kWhole, Session::Drawing::kNone)) {
        std::fprintf(stderr, "office_docx_bench: %s\n", session.Error().c_str());
        std::exit(1);
    }
    if (theDOvizDoc != nullptr) {
        theDOvizDoc->setModifiedFlag(1);
    }
    const std::string saved = work + "/saved.docx";
    const auto start = std::chrono::steady_clock::now();
    if (!session.Save(saved)) {
        std::fprintf(stderr, "office_docx_bench: the save: %s\n", session.Error().c_str());
        std::exit(1);
    }
    const double seconds = Seconds(start);
    std::error_code error;
    if (std::filesystem::file_size(saved, error) == std::filesystem::file_size(docx, error)) {
        std::fprintf(stderr, "office_docx_bench: the save copied the file instead of writing it\n");
        std::exit(1);
    }
    return seconds;
}

// The engine's run on `docx` in a process of its own: the bench run again with kEngineRun.
EngineRun RunEngineAlone(const std::string& docx)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* child = popen(("'" + self + "' " + kEngineRun + " '" + docx + "'").c_str(), "r");
    EngineRun run;
    const bool read =
        child != nullptr && std::fscanf(child, "%lf %lf %d %lf", &run.first, &run.laidOut, &run.pages, &run.saved) == 4;
    if (child == nullptr || pclose(child) != 0 || !read) {
        std::fprintf(stderr, "office_docx_bench: the engine's run on %s failed\n", docx.c_str());
        std::exit(1);
    }
    return run;
}

// The samples of one measure: their median, and their range for the reader.
struct Samples {
    std::vector<double> values;
    double median() const { return MedianOf(values); }
    std::string range() const
    {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f-%.2f", *low, *high);
        return text;
    }
};

int RoundsAsked(int argc, char** argv)
{
    const int rounds = argc > 2 ? std::atoi(argv[2]) : kRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: office_docx_bench [PAGES [ROUNDS]]\n");
        std::exit(2);
    }
    return rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kEngineRun) == 0) {
        const std::string folder = std::filesystem::path(argv[2]).parent_path().string();
        EngineRun run = RunEngine(argv[2], folder);
        run.saved = TimeSave(argv[2], folder);
        std::printf("%.6f %.6f %d %.6f\n", run.first, run.laidOut, run.pages, run.saved);
        return 0;
    }
    const int asked = word_bench::PagesAsked(argc, argv, "office_docx_bench");
    const int blocks = word_bench::BlocksAsked(argc, argv, "office_docx_bench");
    const int rounds = RoundsAsked(argc, argv);
    const std::string work = word_bench::MakeWorkFolder("office_docx_bench");
    const std::string docx = work + "/bench.docx";
    const std::string small = work + "/one.docx";
    WriteDocument(docx, blocks);
    WriteDocument(small, 7);
    const std::string styled = work + "/styles.docx";
    WriteStyledDocument(styled, kStyles);

    const std::string profile = "-env:UserInstallation=file://" + work + "/profile";
    const std::string soffice = "soffice '" + profile + "' --headless --convert-to pdf --outdir '" + work + "' ";
    const auto office = [&](const std::string& file) {
        return TimedCommand(soffice + "'" + file + "' > /dev/null 2>&1");
    };
    const std::string resave =
        "soffice '" + profile + "' --headless --convert-to 'docx:MS Word 2007 XML' --outdir '" + work + "/resaved' ";
    office(small);  // the profile made once, not timed
    Samples first, laidOut, firstStyles, officeAll, officeStyles, startUp, saved, officeSaved;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        const EngineRun engine = RunEngineAlone(docx);
        first.values.push_back(engine.first);
        laidOut.values.push_back(engine.laidOut);
        pages = engine.pages;
        saved.values.push_back(engine.saved);
        officeSaved.values.push_back(TimedCommand(resave + "'" + docx + "' > /dev/null 2>&1"));
        firstStyles.values.push_back(RunEngineAlone(styled).first);
        officeAll.values.push_back(office(docx));
        officeStyles.values.push_back(office(styled));
        startUp.values.push_back(office(small));
    }
    std::filesystem::remove_all(work);
    // The goals are a file of that many pages: one the layout makes shorter measures less.
    if (std::abs(pages - asked) > asked * 3 / 100) {
        std::fprintf(stderr, "office_docx_bench: the file asked as %d pages was laid out in %d\n", asked, pages);
        return 1;
    }

    // LibreOffice's time on a file: the median of its runs less the median of its start-up.
    const double start = startUp.median();
    const double all = officeAll.median() - start;
    const double styles = officeStyles.median() - start;
    std::printf("medians of %d runs a side, taking turns (range)   seconds\n", rounds);
    std::printf("%-40s %10.2f (%s)\n", "engine: open to page 1 as PNG", first.median(), first.range().c_str());
    std::printf("%-40s %10.2f (%s; %d pages laid out)\n", "engine: every page laid out, drawn", laidOut.median(),
                laidOut.range().c_str(), pages);
    std::printf("%-40s %10.2f (%s less start-up %.2f, %s)\n", "soffice --convert-to pdf", all,
                officeAll.range().c_str(), start, startUp.range().c_str());
    std::printf("%d styles, a paragraph in each:\n", kStyles);
    std::printf("%-40s %10.2f (%s)\n", "engine: open to page 1 as PNG", firstStyles.median(),
                firstStyles.range().c_str());
    std::printf("%-40s %10.2f (%s less start-up)\n", "soffice --convert-to pdf", styles, officeStyles.range().c_str());
    std::printf("page 1 at %.0f %% of LibreOffice's time (styles file %.0f %%), all pages at %.0f %%\n",
                100 * first.median() / all, 100 * firstStyles.median() / styles, 100 * laidOut.median() / all);
    const double officeSave = officeSaved.median() - start;
    std::printf("%-40s %10.2f (%s)\n", "engine: the laid-out document saved", saved.median(), saved.range().c_str());
    std::printf("%-40s %10.2f (%s less start-up)\n", "soffice --convert-to docx", officeSave,
                officeSaved.range().c_str());
    std::printf("the save at %.0f %% of LibreOffice's time\n", 100 * saved.median() / officeSave);
    const bool met = first.median() <= kFirstPageShare * all && laidOut.median() <= all &&
                     firstStyles.median() <= kFirstPageShare * styles && saved.median() <= officeSave;
    std::printf(
        "goal: page 1 within a fifth of LibreOffice's time (both files), the pages and the save within its "
        "time: %s\n",
        met ? "met" : "missed");
    return met ? 0 : 1;
}
