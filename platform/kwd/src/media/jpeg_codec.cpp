#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <jpeglib.h>

#include "codecs.h"

namespace Kwd::Media::Codec {

namespace {

// libjpeg reports errors through a callback that must not return: it jumps back here.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// libjpeg only warns where data is missing or damaged (a file that ends early, a scan cut
// short) and goes on with grey; such a picture is no picture here, and ending at the first
// warning keeps a short file from costing the work of the size it claims.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        ++info->err->num_warnings;
        OnError(info);
    }
}

void Silent(j_common_ptr, int) {}

}  // namespace

std::optional<Pixels> DecodeJpeg(const Bytes& data)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    // Declared before the jump point so that a jump back finds them in a defined state.
    Pixels* out = new Pixels();
    std::vector<unsigned char>* row = new std::vector<unsigned char>();
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete out;
        delete row;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (!SizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        delete out;
        delete row;
        return std::nullopt;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    row->resize(static_cast<std::size_t>(out->width) * 3);
    // The pixels grow with the rows decoded, not with the size the header claims.
    while (info.output_scanline < info.output_height) {
        unsigned char* rows[1] = {row->data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < out->width; ++x) {
            const unsigned char* p = row->data() + static_cast<std::size_t>(x) * 3;
            out->argb.push_back(0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::optional<Pixels> result = std::move(*out);
    delete out;
    delete row;
    return result;
}

std::optional<Bytes> EncodeJpeg(const Pixels& pixels, int quality)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = Silent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<unsigned char>* row = new std::vector<unsigned char>(static_cast<std::size_t>(pixels.width) * 3);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        delete row;
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width);
    info.image_height = static_cast<JDIMENSION>(pixels.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        std::size_t y = info.next_scanline;
        for (int x = 0; x < pixels.width; ++x) {
            std::uint32_t p = pixels.argb[y * pixels.width + x];
            unsigned char* o = row->data() + static_cast<std::size_t>(x) * 3;
            o[0] = static_cast<unsigned char>(p >> 16);
            o[1] = static_cast<unsigned char>(p >> 8);
            o[2] = static_cast<unsigned char>(p);
        }
        unsigned char* rows[1] = {row->data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    delete row;
    return out;
}

}  // namespace Kwd::Media::Codec
