// The PNG writer: an engine DIB as an 8-bit RGB or palette PNG, with its density, the
// transparent palette index and the Software text.
#include <algorithm>
#include <cstring>

#include "graphics/dib.h"
#include "heap_block.h"
#include "images/png_codec.h"
#include "png_guard.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::PngGuarded;

namespace {

char kSoftwareKey[] = "Software";
char kSoftwareText[] = "Vesko Kdw";

// The write structures, destroyed however the frame is left.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWriter()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, images_detail::PngSilentError,
                                      images_detail::PngSilentWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~PngWriter() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
};

// The palette index a transparent word names in a palette of `entries`, or -1: an index
// word gives its low byte, a colour the first entry of that colour. An index past the
// palette names nothing.
int TransparentPaletteIndex(const DibLayout& layout, uint32_t entries, uint32_t word)
{
    int index = -1;
    if (word >= kTransparentIndexFlag && word != kNoTransparentColor) {
        index = static_cast<int>(word & 0xFF);
    } else if (word != kNoTransparentColor) {
        for (uint32_t i = 0; i < entries && index < 0; ++i) {
            const uint8_t* e = layout.palette + 4 * i;
            uint32_t color = e[2] | (e[1] << 8) | (static_cast<uint32_t>(e[0]) << 16);
            if (color == word) {
                index = static_cast<int>(i);
            }
        }
    }
    return index >= 0 && static_cast<uint32_t>(index) < entries ? index : -1;
}

// One DIB row as the rows libpng is given: palette rows as stored, others as blue, green,
// red bytes.
void PrepareRow(const DibLayout& layout, int32_t y, uint8_t* rgb)
{
    const uint8_t* row = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
    switch (layout.bits) {
        case 24: std::memcpy(rgb, row, 3 * static_cast<size_t>(layout.width)); break;
        case 32:
            for (int32_t x = 0; x < layout.width; ++x) {
                std::memcpy(rgb + 3 * x, row + 4 * x, 3);
            }
            break;
        default:
            for (int32_t x = 0; x < layout.width; ++x) {
                WordToRGB(rgb + 3 * x, LoadPixel16(row + 2 * x));
            }
            break;
    }
}

struct WriteArgs {
    const _tBITMAPINFOHEADER* dib;
    const DibLayout* layout;
    uint32_t transparent;
    uint8_t* rowBuffer;
    png_infop info;
};

void WriteHeader(png_structp png, void* argument)
{
    auto& a = *static_cast<WriteArgs*>(argument);
    const DibLayout& layout = *a.layout;
    bool paletted = layout.bits <= 8;
    png_set_IHDR(png, a.info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 paletted ? layout.bits : 8, paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    int32_t xppm = a.dib->biXPelsPerMeter;
    int32_t yppm = a.dib->biYPelsPerMeter;
    if (xppm > 0 && yppm > 0) {
        png_set_pHYs(png, a.info, static_cast<png_uint_32>(xppm), static_cast<png_uint_32>(yppm), PNG_RESOLUTION_METER);
    }
    if (paletted) {
        uint32_t entries = std::min(layout.paletteEntries, 1u << layout.bits);
        png_color colors[256];
        for (uint32_t i = 0; i < entries; ++i) {
            colors[i].red = layout.palette[4 * i + 2];
            colors[i].green = layout.palette[4 * i + 1];
            colors[i].blue = layout.palette[4 * i];
        }
        png_set_PLTE(png, a.info, colors, static_cast<int>(entries));
        int index = TransparentPaletteIndex(layout, entries, a.transparent);
        if (index >= 0) {
            png_byte alphas[256];
            std::fill(alphas, alphas + entries, png_byte{255});
            alphas[index] = 0;
            png_set_tRNS(png, a.info, alphas, static_cast<int>(entries), nullptr);
        }
    } else {
        png_set_bgr(png);
    }
    png_write_info(png, a.info);
}

void WriteRows(png_structp png, void* argument)
{
    auto& a = *static_cast<WriteArgs*>(argument);
    const DibLayout& layout = *a.layout;
    for (int32_t y = 0; y < layout.height; ++y) {
        if (layout.bits <= 8) {
            png_write_row(png, layout.pixels + static_cast<size_t>(y) * layout.rowSize);
        } else {
            PrepareRow(layout, y, a.rowBuffer);
            png_write_row(png, a.rowBuffer);
        }
    }
}

void WriteEnd(png_structp png, void* argument)
{
    auto& a = *static_cast<WriteArgs*>(argument);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = kSoftwareKey;
    text.text = kSoftwareText;
    text.text_length = sizeof kSoftwareText - 1;
    png_set_text(png, a.info, &text, 1);
    png_write_end(png, a.info);
}

}  // namespace

void owner_png_write_data(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<CImageSaver*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        int piece = static_cast<int>(std::min<size_t>(length - done, 1 << 20));
        if (sink->Write(data + done, piece) != piece) {
            png_error(png, "Write Error");
        }
        done += static_cast<size_t>(piece);
    }
}

int save_png(CImageSaver* sink, const _tBITMAPINFOHEADER* dib, uint32_t transparent)
{
    DibLayout layout;
    if (sink == nullptr || !ReadDibLayout(dib, &layout)) {
        return 0;
    }
    PngWriter writer;
    if (writer.png == nullptr || writer.info == nullptr) {
        return 0;
    }
    png_set_write_fn(writer.png, sink, owner_png_write_data, nullptr);
    HeapBlock<> rowBuffer;
    if (layout.bits > 8) {
        rowBuffer = AllocateBlock((3 * static_cast<int64_t>(layout.width) + 3) & ~int64_t{3});
        if (!rowBuffer) {
            return 0;
        }
    }
    WriteArgs args{dib, &layout, transparent, rowBuffer.get(), writer.info};
    if (!PngGuarded(writer.png, WriteHeader, &args) || !PngGuarded(writer.png, WriteRows, &args) ||
        !PngGuarded(writer.png, WriteEnd, &args)) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    return sink->getPos();
}

uint8_t* SavePNGPtr(const _tBITMAPINFOHEADER* dib, uint32_t transparent, int32_t* length)
{
    DibLayout layout;
    if (length == nullptr || !ReadDibLayout(dib, &layout)) {
        return nullptr;
    }
    int64_t pixels = static_cast<int64_t>(layout.rowSize) * layout.height;
    int64_t extra = layout.bits == 16 ? 1036 : 1024;
    int64_t capacity = std::min<int64_t>(pixels + 40 + 4 * static_cast<int64_t>(layout.paletteEntries) + extra,
                                         images_detail::HeapPoolLimit());
    CMemorySaver sink;
    if (sink.InitSaver(static_cast<int32_t>(capacity), 0) == 0 || save_png(&sink, dib, transparent) <= 0) {
        return nullptr;
    }
    return sink.GetCompactMemory(length);
}

int SavePNG(const char* path, const _tBITMAPINFOHEADER* dib, uint32_t transparent)
{
    if (dib == nullptr || path == nullptr) {
        return 0;
    }
    TqFILE* file = TqFileOpen(path, "wb+", 0);
    if (file == nullptr) {
        return 0;
    }
    // Closed however the write ends, an engine stop unwinding through it too; a file not
    // written whole is removed, so that no half picture stands under the name.
    struct ClosedAndKeptIfWhole {
        TqFILE* file;
        const char* path;
        bool whole = false;
        ~ClosedAndKeptIfWhole()
        {
            TqFileClose(file);
            if (!whole) {
                TqFileRemove(path);
            }
        }
    } guard{file, path};
    CFileSaver sink;
    const int written = sink.InitSaver(file, 0) != 0 ? save_png(&sink, dib, transparent) : 0;
    guard.whole = written > 0;
    return guard.whole ? 1 : 0;
}
