// vantor-render COMMAND DOCUMENT: a PDF, page stream or plain text opened through the
// engine's interface object, as the viewer UI opens it; `render` writes pages as PNG,
// `info` tells the type, the pages and their sizes, `find` counts a word's hits per page,
// `text` prints each page's text; `batch` runs command lines of standard input in one start.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools_common/command_line.h"
#include "batch.h"
#include "tools_common/progress_bar.h"
#include "viewer_session.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kLowestZoom = 1;
constexpr int kHighestZoom = 1000;

const char* const kUsage =
    "usage: vantor-render [OPTIONS] COMMAND DOCUMENT [PREFIX]\n"
    "       vantor-render batch < COMMAND-LINES\n"
    "\n"
    "Opens DOCUMENT (a PDF, a page stream, a DOCX, Word 97, RTF or HWP document, a binary or\n"
    "XLSX workbook, a PowerPoint 97 or PPTX presentation, a CSV table or a plain text, told\n"
    "by its content; a CSV table, an unreadable workbook and an encrypted XLSX or PPTX\n"
    "package by their names) through the engine's interface object.\n"
    "\n"
    "commands:\n"
    "  render   writes every page, or pages --first to --last, to PREFIX-N.png (N the page\n"
    "           number); or page --page alone to --output FILE\n"
    "  info     prints the document's type, its page count and each page's size in points\n"
    "  find     prints, for each page, the page number and the count of the hits of\n"
    "           --word on it (whole words, case kept), then each hit's box in points\n"
    "           from the page's top-left corner: left top right bottom\n"
    "  text     prints each page's text, pages separated by a form feed\n"
    "  save     saves the document to --output FILE in the format of FILE's extension\n"
    "           (.docx, .doc, .txt), as the word editor saves it; a presentation\n"
    "           (PowerPoint 97 or PPTX) to .pptx or .ppt, as the slide editor saves it\n"
    "  batch    runs the command lines of standard input, one a line, its arguments\n"
    "           separated by tabs (an empty line: none), each as a start of its own\n"
    "           would run it; for each, prints \"status S out N err M\", a line feed,\n"
    "           the N bytes the command printed and the M bytes of its messages;\n"
    "           leading NAME=VALUE arguments set variables for their line alone\n"
    "\n"
    "options:\n"
    "  --first N      render: the first page (default 1)\n"
    "  --last M       render: the last page (default the last; past it, the last)\n"
    "  --page N       render: page N alone (--first N --last N)\n"
    "  --zoom Z       render: the zoom in percent (default 100)\n"
    "  --dpi R        render: the resolution in dots an inch instead (the nearest zoom)\n"
    "  --output FILE  render: the one page's PNG, instead of PREFIX; save: the file written\n"
    "  --continuous   render: show each page in the continuous column of pages\n"
    "  --word WORD    find: the word to find\n"
    "  --help         this text\n"
    "\n"
    "On a terminal a progress bar shows while more than one page is rendered.\n"
    "exit status: 0 done, 1 the document or the command failed, 2 a usage error\n"
    "More in tools/README.md, section \"vantor-render\".\n";

struct Settings {
    std::string command;
    std::string document;
    std::string prefix;
    std::string output;
    std::string word;
    int first = 1;
    std::optional<int> last;
    int zoom = 100;
    std::optional<int> dpi;
    bool zoomGiven = false;
    bool continuous = false;
};

int Fail(const std::string& complaint)
{
    std::cerr << "vantor-render: " << complaint << "\n";
    return kExitFailure;
}

// The options that do not go together, or a command without what it needs: a complaint.
std::string Misuse(const Settings& settings, size_t operandCount)
{
    const bool render = settings.command == "render";
    const bool save = settings.command == "save";
    if (save && settings.output.empty()) {
        return "save wants --output FILE";
    }
    if (operandCount != (render && settings.output.empty() ? 3u : 2u)) {
        return render ? "render wants a DOCUMENT and a PREFIX, or --output FILE"
                      : "a command and a document are wanted";
    }
    const std::pair<bool, const char*> renderOnly[] = {
        {settings.first != 1 || settings.last, "--first, --last and --page are"},
        {settings.zoomGiven, "--zoom is"},
        {settings.dpi.has_value(), "--dpi is"},
        {!settings.output.empty() && !save, "--output is"},
        {settings.continuous, "--continuous is"},
    };
    for (const auto& [given, names] : renderOnly) {
        if (!render && given) {
            return std::string(names) + " for render";
        }
    }
    if (settings.zoomGiven && settings.dpi) {
        return "--zoom and --dpi do not go together";
    }
    if (settings.last && *settings.last < settings.first) {
        return "--last " + std::to_string(*settings.last) + " comes before --first " + std::to_string(settings.first);
    }
    if (!settings.output.empty() && settings.last.value_or(settings.first) != settings.first) {
        return "--output takes one page (--page N)";
    }
    if (settings.command == "find" && settings.word.empty()) {
        return "find wants --word WORD";
    }
    return std::string();
}

// A test's lower band limits, from VANTOR_RENDER_FRAME_PIXELS and VANTOR_RENDER_BAND_PIXELS,
// so that a short page is drawn over many bands: a complaint when one is not a count.
std::string TakeBandLimits(vantor_render::BandLimits& limits)
{
    const std::pair<const char*, int64_t*> settings[] = {
        {"VANTOR_RENDER_FRAME_PIXELS", &limits.largestFrame},
        {"VANTOR_RENDER_BAND_PIXELS", &limits.band},
    };
    for (const auto& [name, limit] : settings) {
        const char* text = std::getenv(name);
        if (text == nullptr) {
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &end, 10);
        if (end == text || *end != '\0' || errno != 0 || value < 1) {
            return std::string(name) + " is '" + text + "', not a count of pixels";
        }
        *limit = value;
    }
    return std::string();
}

int Render(vantor_render::ViewerSession& session, const Settings& settings)
{
    int zoom = settings.zoom;
    if (settings.dpi) {
        zoom = session.ZoomForResolution(*settings.dpi);
        if (zoom < kLowestZoom || zoom > kHighestZoom) {
            return Fail("--dpi " + std::to_string(*settings.dpi) + " is zoom " + std::to_string(zoom) +
                        " for this document, outside " + std::to_string(kLowestZoom) + " to " +
                        std::to_string(kHighestZoom));
        }
    }
    // As the standard page tools do, a last page past the end is the end.
    const int last = std::min(settings.last.value_or(session.PageCount()), session.PageCount());
    const int first = settings.first;
    vorn::tools::ProgressBar bar(stderr, last <= first);
    vantor_render::Frame frame;  // one page's memory serves the next
    for (int page = first; page <= std::max(first, last); ++page) {
        const std::string file =
            settings.output.empty() ? settings.prefix + "-" + std::to_string(page) + ".png" : settings.output;
        // A page too tall for a frame goes to its file a band of rows at a time.
        vantor_render::PngFile bands(file);
        if (!session.Render(page, zoom, frame, settings.continuous, &bands)) {
            bar.finish();
            return Fail(session.Error());
        }
        if (!(frame.Empty() ? bands.Finish() : vantor_render::WritePng(file, frame))) {
            bar.finish();
            return Fail(file + ": cannot be written");
        }
        bar.update("render", static_cast<uint64_t>(page - first + 1), static_cast<uint64_t>(last - first + 1));
    }
    return 0;
}

// "Type: ...", "Pages: N", then "Page N size: W x H pts" a page, as pdfinfo words it.
int PrintInfo(vantor_render::ViewerSession& session)
{
    std::vector<vantor_render::PageSize> sizes(static_cast<size_t>(session.PageCount()));
    for (int page = 1; page <= session.PageCount(); ++page) {
        if (!session.SizeOfPage(page, sizes[static_cast<size_t>(page - 1)])) {
            return Fail(session.Error());
        }
    }
    std::printf("Type: %s\nPages: %d\n", vantor_render::KindName(session.Kind()), session.PageCount());
    for (size_t page = 0; page < sizes.size(); ++page) {
        std::printf("Page %zu size: %g x %g pts\n", page + 1, sizes[page].width, sizes[page].height);
    }
    return 0;
}

// A line a page: "PAGE COUNT", and the boxes of its hits after it, each as four numbers.
void PrintHits(const std::vector<vantor_render::Hit>& hits, int pageCount)
{
    for (int page = 1; page <= pageCount; ++page) {
        std::vector<const vantor_render::Hit*> on;
        for (const auto& hit : hits) {
            if (hit.page == page) {
                on.push_back(&hit);
            }
        }
        std::printf("%d %zu", page, on.size());
        for (const auto* hit : on) {
            std::printf("  %.2f %.2f %.2f %.2f", hit->left, hit->top, hit->right, hit->bottom);
        }
        std::printf("\n");
    }
}

int Find(vantor_render::ViewerSession& session, const std::string& word)
{
    std::vector<vantor_render::Hit> hits;
    if (!session.Find(word, hits)) {
        return Fail(session.Error());
    }
    PrintHits(hits, session.PageCount());
    return 0;
}

int PrintText(vantor_render::ViewerSession& session)
{
    std::vector<std::string> pages;
    if (!session.Text(pages)) {
        return Fail(session.Error());
    }
    for (size_t page = 0; page < pages.size(); ++page) {
        std::cout << pages[page] << (page + 1 < pages.size() ? "\f" : "\n");
    }
    return 0;
}

// One command line, as a start of its own runs it.
int RunCommand(int argc, char** argv)
{
    Settings settings;
    std::vector<std::string> operands;
    const auto page = [](uint64_t v) { return static_cast<int>(v); };
    vorn::tools::CommandLine line("vantor-render", kUsage);
    line.number("--first", 1, 0x7FFFFFFF, [&](uint64_t v) { settings.first = page(v); })
        .number("--last", 1, 0x7FFFFFFF, [&](uint64_t v) { settings.last = page(v); })
        .number("--page", 1, 0x7FFFFFFF, [&](uint64_t v) { settings.first = page(v), settings.last = page(v); })
        .number("--zoom", kLowestZoom, kHighestZoom,
                [&](uint64_t v) {
                    settings.zoom = static_cast<int>(v);
                    settings.zoomGiven = true;
                })
        .number("--dpi", 1, 7200, [&](uint64_t v) { settings.dpi = static_cast<int>(v); })
        .text("--output", settings.output)
        .text("--word", settings.word)
        .flag("--continuous", settings.continuous)
        .help_alias("-h")
        .operands([&](const std::string& value) {
            operands.push_back(value);
            return operands.size() <= 3 ? std::string() : "a command, a document and a prefix, not '" + value + "'";
        });
    if (const auto status = line.parse(argc, argv)) {
        return *status;
    }
    if (operands.empty()) {
        return line.usage_error("a command and a document are wanted");
    }
    settings.command = operands[0];
    if (settings.command == "batch") {
        return line.usage_error("batch takes its command lines on standard input, and nothing else");
    }
    const std::vector<std::string> commands = {"render", "info", "find", "text", "save"};
    if (std::find(commands.begin(), commands.end(), settings.command) == commands.end()) {
        return line.usage_error("no command '" + settings.command + "' (render, info, find, text, save)");
    }
    if (const std::string complaint = Misuse(settings, operands.size()); !complaint.empty()) {
        return line.usage_error(complaint);
    }
    // --output names the one page's file: --page, --first, or page 1.
    if (!settings.output.empty() && settings.command == "render") {
        settings.last = settings.first;
    }
    settings.document = operands[1];
    settings.prefix = operands.size() > 2 ? operands[2] : std::string();

    vantor_render::BandLimits limits;
    if (const std::string complaint = TakeBandLimits(limits); !complaint.empty()) {
        return line.usage_error(complaint);
    }
    vantor_render::ViewerSession session;
    session.SetBandLimits(limits);
    if (settings.command == "save") {
        session.EditPresentations();
    }
    // Text is read, never drawn.
    const auto drawing = settings.command == "text" || settings.command == "save"
                             ? vantor_render::ViewerSession::Drawing::kNone
                             : vantor_render::ViewerSession::Drawing::kFirstPage;
    if (!session.Open(settings.document, vantor_render::ViewerSession::Reading::kWhole, drawing)) {
        return Fail(session.Error());
    }
    if (session.Cut()) {
        // What follows is true of part of the document only: the reader must know.
        std::cerr << "vantor-render: " << settings.document
                  << ": only part of it was read, the rest past what the engine holds (engine status 16)\n";
    }
    const int status = settings.command == "render" ? Render(session, settings)
                       : settings.command == "info" ? PrintInfo(session)
                       : settings.command == "find" ? Find(session, settings.word)
                       : settings.command == "save" ? (session.Save(settings.output) ? 0 : Fail(session.Error()))
                                                    : PrintText(session);
    if (session.PictureNotDrawn()) {
        // The pages stand without it, as a document missing a picture does: the reader is told.
        std::cerr << "vantor-render: " << settings.document
                  << ": a picture in it could not be decoded and is not drawn\n";
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "batch") {
        return vantor_render::RunBatch(stdin, "vantor-render", RunCommand);
    }
    return RunCommand(argc, argv);
}
