// The JPEG writer: engine DIBs of every depth as baseline RGB JPEG.
#include <algorithm>
#include <cstring>

#include "graphics/dib.h"
#include "heap_block.h"
#include "images/jpeg_codec.h"
#include "jpeg_glue.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::JpegErrorManager;
using images_detail::JpegGuarded;

namespace {

constexpr int kJpegQuality = 80;
constexpr int32_t kJpegSinkStart = 32768;

struct JpegEncoder {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    bool created = false;

    JpegEncoder() { cinfo.err = images_detail::JpegErrors(errors); }
    ~JpegEncoder()
    {
        if (created) {
            jpeg_destroy_compress(&cinfo);
        }
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    bool Run(images_detail::JpegStep step, void* argument = nullptr)
    {
        return JpegGuarded(reinterpret_cast<j_common_ptr>(&cinfo), errors, step, argument);
    }
};

// One stored row as red, green, blue bytes.
void RowToRgb(const DibLayout& layout, const uint8_t* row, uint8_t* rgb)
{
    auto entry = [&](uint32_t index, uint8_t* out) {
        const uint8_t* e = layout.palette + 4 * (index < layout.paletteEntries ? index : 0);
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
    };
    for (int32_t x = 0; x < layout.width; ++x, rgb += 3) {
        switch (layout.bits) {
            case 1: entry((row[x >> 3] >> (7 - (x & 7))) & 1, rgb); break;
            case 4: entry((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15, rgb); break;
            case 8: entry(row[x], rgb); break;
            case 16: {
                uint8_t low = row[2 * x];
                uint8_t high = row[2 * x + 1];
                uint8_t red = high & 0xF8;
                uint8_t green = static_cast<uint8_t>(((low & 0xE0) >> 3) | ((high & 7) << 5));
                uint8_t blue = static_cast<uint8_t>(low << 3);
                rgb[0] = red == 0xF8 ? 255 : red;
                rgb[1] = green == 0xFC ? 255 : green;
                rgb[2] = blue == 0xF8 ? 255 : blue;
                break;
            }
            default: {
                // 24- and 32-bit rows hold blue, green, red (and an unused byte).
                const uint8_t* p = row + static_cast<ptrdiff_t>(layout.bits / 8) * x;
                rgb[0] = p[2];
                rgb[1] = p[1];
                rgb[2] = p[0];
                break;
            }
        }
    }
}

struct StartArgs {
    CImageSaver* sink;
    const _tBITMAPINFOHEADER* header;
    const DibLayout* layout;
    int quality;
};

void StartCompress(j_common_ptr record, void* argument)
{
    auto c = reinterpret_cast<j_compress_ptr>(record);
    auto& a = *static_cast<StartArgs*>(argument);
    images_detail::JpegDestinationOver(c, a.sink);
    c->image_width = static_cast<JDIMENSION>(a.layout->width);
    c->image_height = static_cast<JDIMENSION>(a.layout->height);
    c->input_components = 3;
    c->in_color_space = JCS_RGB;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, a.quality, TRUE);
    int32_t xppm = a.header->biXPelsPerMeter;
    int32_t yppm = a.header->biYPelsPerMeter;
    if (xppm > 0 && yppm > 0) {
        c->density_unit = 1;
        c->X_density = static_cast<UINT16>(std::min<int64_t>(static_cast<int64_t>(xppm) * 254 / 10000, 65535));
        c->Y_density = static_cast<UINT16>(std::min<int64_t>(static_cast<int64_t>(yppm) * 254 / 10000, 65535));
    }
    jpeg_start_compress(c, TRUE);
}

struct WriteScanlineArgs {
    JSAMPROW row;
    JDIMENSION written;
};

}  // namespace

int save_jpeg_data(CImageSaver* sink, const _tBITMAPINFOHEADER* header, const uint8_t* pixels, int quality)
{
    DibLayout layout;
    if (sink == nullptr || pixels == nullptr || !ReadDibLayout(header, &layout)) {
        return 0;
    }
    HeapBlock<> rgb = AllocateBlock(3 * static_cast<int64_t>(layout.width));
    if (!rgb) {
        return 0;
    }
    JpegEncoder encoder;
    if (!encoder.Run([](j_common_ptr c, void*) { jpeg_create_compress(reinterpret_cast<j_compress_ptr>(c)); })) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    encoder.created = true;
    StartArgs start{sink, header, &layout, quality};
    if (!encoder.Run(StartCompress, &start)) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    WriteScanlineArgs args{rgb.get(), 0};
    for (int32_t y = 0; y < layout.height; ++y) {
        FennikThreadYield(Tqcontext);
        RowToRgb(layout, pixels + layout.rowSize * static_cast<size_t>(y), rgb.get());
        bool ran = encoder.Run(
            [](j_common_ptr c, void* a) {
                auto* s = static_cast<WriteScanlineArgs*>(a);
                s->written = jpeg_write_scanlines(reinterpret_cast<j_compress_ptr>(c), &s->row, 1);
            },
            &args);
        if (!ran || args.written != 1) {
            g_FennikThreadAtom.errorCode = -1;
            return 0;
        }
    }
    if (!encoder.Run([](j_common_ptr c, void*) { jpeg_finish_compress(reinterpret_cast<j_compress_ptr>(c)); })) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    return 1;
}

int save_jpeg(CImageSaver* sink, const _tBITMAPINFOHEADER* dib, int quality)
{
    return save_jpeg_data(sink, dib, DibPixels(dib), quality);
}

namespace {

uint8_t* EncodeToMemory(const _tBITMAPINFOHEADER* header, const uint8_t* pixels, int32_t* length)
{
    CMemorySaver sink;
    if (length == nullptr || sink.InitSaver(kJpegSinkStart, 0) == 0 ||
        save_jpeg_data(&sink, header, pixels, kJpegQuality) == 0) {
        return nullptr;
    }
    return sink.GetCompactMemory(length);
}

}  // namespace

uint8_t* SaveJPGPtr(const _tBITMAPINFOHEADER* dib, int32_t* length)
{
    if (dib == nullptr) {
        return nullptr;
    }
    return EncodeToMemory(dib, DibPixels(dib), length);
}

uint8_t* SaveJPGData(int32_t width, int32_t height, int bitDepth, const uint8_t* pixels, int32_t* length)
{
    _tBITMAPINFOHEADER header{};
    if (bitDepth != 16 || pixels == nullptr || SetDeviceDIB(&header, width, height, 16) == nullptr) {
        return nullptr;
    }
    return EncodeToMemory(&header, pixels, length);
}

int SaveJPG(const char* path, const _tBITMAPINFOHEADER* dib)
{
    if (dib == nullptr || path == nullptr) {
        return 0;
    }
    TqFILE* file = TqFileOpen(path, "wb+", 0);
    if (file == nullptr) {
        return 0;
    }
    int written = 0;
    {
        // The file is closed, and removed when the encoding failed, however the save ends.
        struct Finish {
            TqFILE* file;
            const char* path;
            int& written;
            ~Finish()
            {
                TqFileClose(file);
                if (written == 0) {
                    TqFileRemove(path);
                }
            }
        } finish{file, path, written};
        CFileSaver sink;
        written = sink.InitSaver(file, 0) != 0 ? save_jpeg(&sink, dib, kJpegQuality) : 0;
    }
    FennikThreadYield(Tqcontext);
    return written;
}
