// vantor-render COMMAND DOCUMENT: a page stream or PDF opened through the engine's
// interface object, as the viewer UI opens it; `render` writes a page at a zoom as PNG,
// `find` counts a word's hits per page, `text` prints each page's text.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools_common/command_line.h"
#include "viewer_session.h"

namespace {

constexpr int kExitFailure = 1;

const char* const kUsage =
    "usage: vantor-render [OPTIONS] COMMAND DOCUMENT\n"
    "\n"
    "Opens DOCUMENT (a page stream or a PDF) through the engine's interface object.\n"
    "\n"
    "commands:\n"
    "  render   writes page --page at --zoom percent to --output as PNG\n"
    "  find     prints, for each page, the page number and the count of the hits of\n"
    "           --word on it (whole words, case kept), then each hit's box in points\n"
    "           from the page's top-left corner: left top right bottom\n"
    "  text     prints each page's text, pages separated by a form feed\n"
    "\n"
    "options:\n"
    "  --page N       the page to render (default 1)\n"
    "  --zoom Z       the zoom in percent (default 100)\n"
    "  --output FILE  the PNG to write (render)\n"
    "  --word WORD    the word to find (find)\n"
    "  --continuous   render: show the page in the continuous column of pages\n"
    "  --help         this text\n"
    "\n"
    "exit status: 0 done, 1 the document or the command failed, 2 a usage error\n";

struct Settings {
    std::string command;
    std::string document;
    std::string output;
    std::string word;
    int page = 1;
    int zoom = 100;
    bool continuous = false;
};

int Fail(const std::string& complaint)
{
    std::cerr << "vantor-render: " << complaint << "\n";
    return kExitFailure;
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

}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    std::vector<std::string> operands;
    vorn::tools::CommandLine line("vantor-render", kUsage);
    line.number("--page", 1, 0x7FFFFFFF, [&](uint64_t v) { settings.page = static_cast<int>(v); })
        .number("--zoom", 1, 1000, [&](uint64_t v) { settings.zoom = static_cast<int>(v); })
        .text("--output", settings.output)
        .text("--word", settings.word)
        .flag("--continuous", settings.continuous)
        .help_alias("-h")
        .operands([&](const std::string& value) {
            operands.push_back(value);
            return operands.size() <= 2 ? std::string() : "one command and one document, not '" + value + "'";
        });
    if (const auto status = line.parse(argc, argv)) {
        return *status;
    }
    if (operands.size() != 2) {
        return line.usage_error("a command and a document are wanted");
    }
    settings.command = operands[0];
    settings.document = operands[1];
    if (settings.command != "render" && settings.command != "find" && settings.command != "text") {
        return line.usage_error("no command '" + settings.command + "' (render, find, text)");
    }
    if (settings.command == "render" && settings.output.empty()) {
        return line.usage_error("render wants --output FILE");
    }
    if (settings.continuous && settings.command != "render") {
        return line.usage_error("--continuous is for render");
    }
    if (settings.command == "find" && settings.word.empty()) {
        return line.usage_error("find wants --word WORD");
    }

    vantor_render::ViewerSession session;
    if (!session.Open(settings.document)) {
        return Fail(session.Error());
    }
    if (settings.command == "render") {
        vantor_render::Frame frame;
        if (!session.Render(settings.page, settings.zoom, frame, settings.continuous)) {
            return Fail(session.Error());
        }
        return vantor_render::WritePng(settings.output, frame) ? 0 : Fail(settings.output + ": cannot be written");
    }
    if (settings.command == "find") {
        std::vector<vantor_render::Hit> hits;
        if (!session.Find(settings.word, hits)) {
            return Fail(session.Error());
        }
        PrintHits(hits, session.PageCount());
        return 0;
    }
    std::vector<std::string> pages;
    if (!session.Text(pages)) {
        return Fail(session.Error());
    }
    for (size_t page = 0; page < pages.size(); ++page) {
        std::cout << pages[page] << (page + 1 < pages.size() ? "\f" : "\n");
    }
    return 0;
}
