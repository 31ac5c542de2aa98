#include <png.h>

#include <cstdio>
#include <vector>

#include "viewer_session.h"

namespace vantor_render {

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
        // A rendered page is mostly flat: choosing a row filter for each row made the
        // encoding four times as slow (most of the time from opening a document to its first
        // page written) for a smaller file; unfiltered rows at a light level cost a quarter.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 3);
        png_write_info(png, info);
        for (int32_t y = 0; y < frame.height; ++y) {
            const uint16_t* pixels = frame.Pixels() + static_cast<size_t>(y) * frame.width;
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

}  // namespace vantor_render
