// Drawing pictures: stretched into a rectangle, tiled, and the washed-out page tile.
#include <algorithm>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/image_reader.h"

namespace {

constexpr int32_t kTileSide = 200;
constexpr uint32_t kTileBackground = 0xFFFFFF;

uint8_t WashOut(uint8_t b) { return static_cast<uint8_t>((b >> 4) | 0xF0); }

// A bitmap ready to draw from stored bytes: the bytes themselves when they are a whole
// DIB, else their decoding at the size (owned by `decoded`).
const _tBITMAPINFOHEADER* BytesAsBitmap(const BArray<uint8_t>& bytes, int32_t width, int32_t height,
                                        TqPoolBlock& decoded)
{
    const auto* header = reinterpret_cast<const _tBITMAPINFOHEADER*>(bytes.at(0));
    if (bytes.count() >= static_cast<uint32_t>(kDibHeaderSize) && DibSizeField(header) == kDibHeaderSize) {
        const size_t block = DibBlockSize(header);
        if (block != 0 && block <= bytes.count()) {
            return header;
        }
    }
    decoded = TqPoolBlock(LoadImagePtr(bytes.at(0), static_cast<int>(bytes.count()), width, height, 0, nullptr, nullptr,
                                       nullptr, 0, 0, nullptr, 0, nullptr));
    return decoded.get<_tBITMAPINFOHEADER>();
}

// Lightens every pixel of a 16-bit row through its 8-bit channels.
void WashOut565(uint8_t* row, int32_t width)
{
    for (int32_t x = 0; x < width; ++x) {
        uint8_t bgr[3];
        WordToRGB(bgr, LoadPixel16(row + 2 * x));
        for (uint8_t& channel : bgr) {
            channel = WashOut(channel);
        }
        StorePixel16(row + 2 * x, BGRToWord(bgr));
    }
}

}  // namespace

int CImageReader::DrawImage(TqDC* dc, CFennikImage* image, const BRect& target, uint32_t effectFlags, const BRect* clip,
                            int useLoader)
{
    const int kind = image != nullptr ? image->GetType() : 0;
    if (dc == nullptr || kind == 0) {
        return 0;
    }
    const int32_t width = target.right - target.left;
    const int32_t height = target.bottom - target.top;
    if (width <= 0 || height <= 0) {
        return 0;
    }
    TqPoolBlock owned;
    const _tBITMAPINFOHEADER* source = nullptr;
    _tBITMAPINFOHEADER* mask = nullptr;
    if (useLoader != 0 && image->m_pLoaders != nullptr) {
        mask = image->m_pMask;
        if (kind == 2) {
            source = image->m_pRaster;
        } else if (kind == 4) {
            source = image->m_pScaled;
        } else if (kind == 5) {
            owned = TqPoolBlock(image->getUncompressImage(0));
            source = owned.get<_tBITMAPINFOHEADER>();
        }
    } else if (kind == 1) {
        source = BytesAsBitmap(*image->m_pRawData, width, height, owned);
    } else if (kind == 2) {
        source = image->m_pRaster;
    }
    if (source == nullptr) {
        return 0;
    }
    BRect to = target;
    BRect from(0, 0, DibWidth(source), DibHeight(source));
    if (clip != nullptr) {
        CalcClipArea(target, from, *clip);
        to.IntersectRectEx(target, *clip);
        if (to.IsEmpty()) {
            return 0;
        }
    }
    return dc->stretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top,
                          const_cast<_tBITMAPINFOHEADER*>(source), from.left, from.top, from.right - from.left,
                          from.bottom - from.top, effectFlags, kRopCopy, mask);
}

void CImageReader::DrawTileImage(TqDC* dc, BRect& rect, CFennikImage& image, int32_t zoom)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (dc == nullptr || width <= 0 || height <= 0) {
        return;
    }
    TqPoolBlock decoded;
    const _tBITMAPINFOHEADER* source = image.m_pRaster;
    if (source == nullptr && image.GetType() == 1) {
        source = BytesAsBitmap(*image.m_pRawData, width, height, decoded);
    }
    if (source == nullptr || DibSizeField(source) != kDibHeaderSize) {
        return;
    }
    const int32_t tileWidth = std::max<int32_t>(1, static_cast<int32_t>(int64_t{DibWidth(source)} * zoom / 100));
    const int32_t tileHeight = std::max<int32_t>(1, static_cast<int32_t>(int64_t{DibHeight(source)} * zoom / 100));
    TqPoolBlock scaled;
    const _tBITMAPINFOHEADER* tile = source;
    if (tileWidth != DibWidth(source) || tileHeight != DibHeight(source)) {
        scaled = TqPoolBlock(ScaleImagePtr(source, tileWidth, tileHeight, nullptr));
        tile = scaled.get<_tBITMAPINFOHEADER>();
        if (tile == nullptr) {
            return;
        }
    }
    const int32_t columns = width / tileWidth + 1;
    const int32_t rows = height / tileHeight + 1;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t y = rect.top + row * tileHeight;
        const int32_t h = std::min(tileHeight, rect.bottom - y);
        for (int32_t column = 0; column < columns && h > 0; ++column) {
            const int32_t x = rect.left + column * tileWidth;
            const int32_t w = std::min(tileWidth, rect.right - x);
            if (w > 0) {
                dc->bitBlt(x, y, const_cast<_tBITMAPINFOHEADER*>(tile), 0, 0, w, h, kNoTransparentColor, kRopCopy,
                           nullptr);
            }
        }
    }
}

_tBITMAPINFOHEADER* CImageReader::makeTileBitmap(CFennikImage* image, int, int32_t zoom, int washout)
{
    if (image == nullptr || zoom <= 0) {
        return nullptr;
    }
    int32_t width = 0;
    int32_t height = 0;
    GetImageSize(image, width, height);
    width = std::max<int32_t>(1, static_cast<int32_t>(int64_t{width} * zoom / 100));
    height = std::max<int32_t>(1, static_cast<int32_t>(int64_t{height} * zoom / 100));
    width *= std::max<int32_t>(1, kTileSide / width);
    height *= std::max<int32_t>(1, kTileSide / height);
    TqPoolBlock tile(MakeDeviceDIB(width, height, 16));
    auto* dib = tile.get<_tBITMAPINFOHEADER>();
    if (dib == nullptr) {
        return nullptr;
    }
    FillColorDDB(dib, kTileBackground, 255);
    {
        TqDC dc;
        _TqBitmap bitmap{dib};
        if (dc.setBitmapDC(&bitmap) == 0) {
            return nullptr;
        }
        BRect rect(0, 0, width, height);
        DrawTileImage(&dc, rect, *image, zoom);
    }
    if (washout != 0) {
        MakeWaterMarkImage(dib);
    }
    return static_cast<_tBITMAPINFOHEADER*>(tile.release());
}

// Pixels of 16 bits are lightened per channel and 32-bit pixels step by 4 bytes: walking
// them 3 bytes a pixel would run past the end of each row.
int CImageReader::MakeWaterMarkImage(_tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    if (dib == nullptr || DibSizeField(dib) != kDibHeaderSize || !ReadDibLayout(dib, &layout)) {
        return 1;
    }
    if (layout.bits <= 8) {
        ApplyWaterMark(layout.palette, static_cast<int32_t>(layout.paletteEntries), 4);
        return 1;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = layout.pixels + layout.rowSize * static_cast<size_t>(y);
        if (layout.bits == 16) {
            WashOut565(row, layout.width);
        } else {
            ApplyWaterMark(row, layout.width, layout.bits / 8);
        }
    }
    return 1;
}

void CImageReader::ApplyWaterMark(uint8_t* bytes, int32_t count, int step)
{
    if (bytes == nullptr || step < 3) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* entry = bytes + static_cast<size_t>(i) * step;
        entry[0] = WashOut(entry[0]);
        entry[1] = WashOut(entry[1]);
        entry[2] = WashOut(entry[2]);
    }
}
