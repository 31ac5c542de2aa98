#include "hw/screen_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vorn::hw {

namespace {

// The five or six bits of a channel spread over eight, so that full scale stays full.
uint8_t widen5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
uint8_t widen6(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

void to_rgb888(const uint8_t* rgb565, uint8_t* row, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t pixel = uint32_t(rgb565[2 * x]) | uint32_t(rgb565[2 * x + 1]) << 8;
        row[3 * x] = widen5(pixel >> 11);
        row[3 * x + 1] = widen6((pixel >> 5) & 0x3F);
        row[3 * x + 2] = widen5(pixel & 0x1F);
    }
}

bool fail(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

}  // namespace

bool save_screen_png(const uint8_t* frame, const std::string& path, std::string* error)
{
    const uint32_t row_bytes = kScreenWidth * 2;

    std::vector<uint8_t> row(size_t{kScreenWidth} * 3);  // before setjmp: libpng's longjmp skips no destructor
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return fail(error, path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return fail(error, "libpng could not start");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return fail(error, path + ": libpng failed while writing");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < kScreenHeight; ++y) {
        to_rgb888(frame + size_t{y} * row_bytes, row.data(), kScreenWidth);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0)
        return fail(error, path + ": " + std::strerror(errno));
    return true;
}

}  // namespace vorn::hw
