// The PCX decoder: header, run-length lines, planes into DIB rows and the palette.
#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/pcx_codec.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "row_sink.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteMarker = 12;
constexpr int kTrailerPalette = 769;  // the marker and 256 entries of red, green, blue

int16_t PcxLe16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

const uint8_t kFixedTable[16][3] = {
    {0, 0, 0},      {255, 84, 84},   {84, 255, 84}, {255, 255, 84},  {84, 84, 255}, {255, 84, 255},
    {84, 255, 255}, {255, 255, 255}, {84, 84, 84},  {168, 0, 0},     {0, 168, 0},   {168, 168, 0},
    {0, 0, 168},    {168, 0, 168},   {0, 168, 168}, {168, 168, 168},
};

bool AcceptedVersion(int version)
{
    return version == 0 || version == 2 || version == 3 || version == 4 || version == 5;
}

}  // namespace

PcxLoader::PcxLoader() { std::memset(header_, 0, sizeof header_); }

PcxLoader::~PcxLoader() { RasterLoader::Clear(); }

bool PcxLoader::ReadHeader()
{
    if (source->Read(header_, kHeaderSize) != kHeaderSize || header_[0] != 10 || !AcceptedVersion(header_[1])) {
        return false;
    }
    return true;
}

int PcxLoader::Depth() const { return header_[65] * header_[3]; }

int PcxLoader::GetPcxInfo(CImageLoader* input, tagIMG_INFO* info)
{
    if (input == nullptr || info == nullptr) {
        return 0;
    }
    source = input;
    bool ok = ReadHeader();
    source = nullptr;
    if (!ok) {
        return 0;
    }
    info->type = kImagePcx;
    info->width = PcxLe16(header_ + 8) - PcxLe16(header_ + 4) + 1;
    info->height = PcxLe16(header_ + 10) - PcxLe16(header_ + 6) + 1;
    info->bitDepth = static_cast<uint8_t>(Depth());
    info->transparent = kNoTransparentColor;
    return 1;
}

int PcxLoader::GetCode(int* value)
{
    int c = source->getChar();
    if (c < 0) {
        *value = -1;
        return 0;
    }
    if ((c & 0xC0) == 0xC0) {
        int v = source->getChar();
        *value = v;
        return v < 0 ? 0 : c & 0x3F;
    }
    *value = c;
    return 1;
}

bool PcxLoader::ReadOneLine(uint8_t* buffer, int count)
{
    int produced = 0;
    while (produced < count) {
        int value = 0;
        int n = GetCode(&value);
        if (value < 0) {
            std::memset(buffer + produced, 0, static_cast<size_t>(count - produced));
            return false;
        }
        n = std::min(n, count - produced);
        std::memset(buffer + produced, value, static_cast<size_t>(n));
        produced += n;
    }
    return true;
}

void PcxLoader::FillPalette(_tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    int d = Depth();
    if (d > 8 || !ReadDibLayout(dib, &layout) || layout.palette == nullptr) {
        return;
    }
    auto put = [&layout](uint32_t i, const uint8_t* rgb) {
        if (i < layout.paletteEntries) {
            layout.palette[4 * i] = rgb[2];
            layout.palette[4 * i + 1] = rgb[1];
            layout.palette[4 * i + 2] = rgb[0];
            layout.palette[4 * i + 3] = 0;
        }
    };
    if (d == 1) {
        const uint8_t black[3] = {0, 0, 0};
        const uint8_t white[3] = {255, 255, 255};
        put(0, black);
        put(1, white);
        return;
    }
    int version = header_[1];
    if (version == 3 || version == 4) {
        for (uint32_t i = 0; i < 16; ++i) {
            put(i, kFixedTable[i]);
        }
        return;
    }
    if (d == 8) {
        uint8_t trailer[kTrailerPalette];
        int end = source->seek(0, 2);
        if (end - kTrailerPalette >= source->startOffset + kHeaderSize && source->seek(end - kTrailerPalette, 0) >= 0 &&
            source->Read(trailer, kTrailerPalette) == kTrailerPalette && trailer[0] == kPaletteMarker) {
            std::memset(layout.palette, 0, 4 * static_cast<size_t>(layout.paletteEntries));
            for (uint32_t i = 0; i < 256; ++i) {
                put(i, trailer + 1 + 3 * i);
            }
            return;
        }
    }
    for (uint32_t i = 0; i < 16; ++i) {
        put(i, header_ + 16 + 3 * i);
    }
}

_tBITMAPINFOHEADER* PcxLoader::Load(CImageLoader* input, int32_t /*width*/, int32_t /*height*/,
                                    uint32_t* /*transparent*/, int /*ratio*/)
{
    if (input == nullptr) {
        return nullptr;
    }
    RasterLoader::Clear();
    source = input;
    source->seek(source->startOffset, 0);
    if (!ReadHeader()) {
        return nullptr;
    }
    const int32_t width = PcxLe16(header_ + 8) - PcxLe16(header_ + 4) + 1;
    const int32_t height = PcxLe16(header_ + 10) - PcxLe16(header_ + 6) + 1;
    const int planes = header_[65];
    const int bytesPerLine = PcxLe16(header_ + 66);
    const int d = Depth();
    const int bits = d == 1 ? 1 : d == 2 || d == 4 ? 4 : d == 8 ? 8 : 16;
    if (width <= 0 || height <= 0 || bytesPerLine <= 0 || planes == 0 ||
        !images_detail::DibFitsPool(width, height, bits)) {
        return nullptr;
    }
    bitmap = MakeDeviceDIB(width, height, bits);
    if (bitmap == nullptr) {
        return nullptr;
    }
    images_detail::ClearDib(bitmap);
    bitmap->biXPelsPerMeter = static_cast<int32_t>(PcxLe16(header_ + 12) * 39.37);
    bitmap->biYPelsPerMeter = static_cast<int32_t>(PcxLe16(header_ + 14) * 39.37);
    const int lineBytes = bytesPerLine * planes;
    workBuffer = static_cast<uint8_t*>(TqMalloc(lineBytes));
    if (workBuffer == nullptr) {
        RasterLoader::Clear();
        return nullptr;
    }
    DibLayout layout;
    ReadDibLayout(bitmap, &layout);
    for (int32_t y = 0; y < height; ++y) {
        bool whole = ReadOneLine(workBuffer, lineBytes);
        uint8_t* row = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
        const uint8_t* line = workBuffer;
        if (planes == 1) {
            std::memcpy(row, line, std::min<size_t>(layout.rowSize, static_cast<size_t>(lineBytes)));
        } else if (planes == 3) {
            for (int32_t x = 0; x < width && x < bytesPerLine; ++x) {
                const uint8_t rgb[3] = {line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]};
                StorePixel16(row + 2 * x, RGBToWord(rgb));
            }
        } else if (planes == 4) {
            for (int col = 0; col < bytesPerLine; ++col) {
                for (int bit = 0; bit < 8; ++bit) {
                    int32_t x = col * 8 + bit;
                    if (x >= width) {
                        break;
                    }
                    int v = 0;
                    for (int p = 0; p < 4; ++p) {
                        v |= ((line[p * bytesPerLine + col] >> (7 - bit)) & 1) << p;
                    }
                    row[x / 2] = static_cast<uint8_t>(row[x / 2] | (v << ((x & 1) != 0 ? 0 : 4)));
                }
            }
        }
        if (!whole) {
            break;  // the data ended: the rows below stay cleared
        }
    }
    FillPalette(bitmap);
    return TakeBitmap();
}
