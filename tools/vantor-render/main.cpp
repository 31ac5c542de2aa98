// vantor-render COMMAND DOCUMENT: a page stream or PDF opened through the engine's
// interface object, as the viewer UI opens it; `render` writes a page at a zoom as PNG,
// `find` counts a word's hits per page, `text` prints each page's text.
#include <png.h>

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
    "  find     prints, for each page, the page number and the hits of --word on it\n"
    "           (whole words, case kept)\n"
    "  text     prints each page's text, pages separated by a form feed\n"
    "\n"
    "options:\n"
    "  --page N       the page to render (default 1)\n"
    "  --zoom Z       the zoom in percent (default 100)\n"
    "  --output FILE  the PNG to write (render)\n"
    "  --word WORD    the word to find (find)\n"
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
};

// The frame as 8-bit RGB, written with libpng: false when the file cannot be written.
bool WritePng(const std::string& path, const vantor_render::Frame& frame)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < frame.height; ++y) {
            const uint16_t* pixels = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
            for (int32_t x = 0; x < frame.width; ++x) {
                const uint16_t p = pixels[x];
                // Each channel widened with its high bits repeated, so white stays white.
                const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
                row[3 * x] = static_cast<png_byte>(r << 3 | r >> 2);
                row[3 * x + 1] = static_cast<png_byte>(g << 2 | g >> 4);
                row[3 * x + 2] = static_cast<png_byte>(b << 3 | b >> 2);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

int Fail(const std::string& complaint)
{
    std::cerr << "vantor-render: " << complaint << "\n";
    return kExitFailure;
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
    if (settings.command == "find" && settings.word.empty()) {
        return line.usage_error("find wants --word WORD");
    }

    vantor_render::ViewerSession session;
    if (!session.Open(settings.document)) {
        return Fail(session.Error());
    }
    if (settings.command == "render") {
        vantor_render::Frame frame;
        if (!session.Render(settings.page, settings.zoom, frame)) {
            return Fail(session.Error());
        }
        return WritePng(settings.output, frame) ? 0 : Fail(settings.output + ": cannot be written");
    }
    if (settings.command == "find") {
        std::vector<int> hits;
        if (!session.Find(settings.word, hits)) {
            return Fail(session.Error());
        }
        for (size_t page = 0; page < hits.size(); ++page) {
            std::cout << page + 1 << " " << hits[page] << "\n";
        }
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
