// The BMP decoder: headers, palette, bit fields and the uncompressed and run-length rows,
// reduced towards the target through the row sink.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "decode_steps.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/bmp_codec.h"
#include "images/image_transparent.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "row_sink.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::RowSink;

namespace {

constexpr uint16_t kBitmapFileType = 0x4D42;  // "BM"
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitFields = 3;

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t BmpLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool KnownBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

int64_t ByteAlignedRow(int64_t width, int bits) { return (width * bits + 7) / 8; }

// Whether the header's image size is the byte-aligned rows without padding, tested by
// division so that rows past 2^32 bytes in all never form a product. Bottom-up pictures only,
// as a top-down height never matches a size.
bool UnpaddedRows(const BmpInfoHeader& info)
{
    if (info.height <= 0) {
        return false;
    }
    const int64_t rowBytes = ByteAlignedRow(info.width, info.bitCount);
    return rowBytes <= UINT32_MAX / info.height && info.imageSize == info.height * rowBytes;
}

}  // namespace

BmpLoader::~BmpLoader() { BmpLoader::Clear(); }

// Reads the file header (when there is one) and the info or core header from the source's
// position; false for anything that describes no picture this decoder can hold.
bool BmpLoader::ReadHeaders(BmpFileHeader* file, BmpInfoHeader* info)
{
    int start = source->getPos();
    uint8_t f[kFileHeaderSize];
    if (source->Read(f, kFileHeaderSize) == kFileHeaderSize && BmpLe16(f) == kBitmapFileType) {
        file->present = true;
        file->fileSize = Le32(f + 2);
        file->pixelOffset = Le32(f + 10);
    } else {
        source->seek(start, 0);
    }
    uint8_t h[kInfoHeaderSize] = {};
    if (source->Read(h, 4) != 4) {
        return false;
    }
    info->size = Le32(h);
    if (info->size == kCoreHeaderSize) {
        if (source->Read(h + 4, 8) != 8) {
            return false;
        }
        info->width = BmpLe16(h + 4);
        info->height = BmpLe16(h + 6);
        info->planes = BmpLe16(h + 8);
        info->bitCount = BmpLe16(h + 10);
        info->imageSize = static_cast<uint32_t>(info->height * ByteAlignedRow(info->width, info->bitCount));
    } else if (info->size == kInfoHeaderSize) {
        if (source->Read(h + 4, 36) != 36) {
            return false;
        }
        info->width = static_cast<int32_t>(Le32(h + 4));
        info->height = static_cast<int32_t>(Le32(h + 8));
        info->planes = BmpLe16(h + 12);
        info->bitCount = BmpLe16(h + 14);
        info->compression = Le32(h + 16);
        info->imageSize = Le32(h + 20);
        info->xPelsPerMeter = static_cast<int32_t>(Le32(h + 24));
        info->yPelsPerMeter = static_cast<int32_t>(Le32(h + 28));
        info->colorsUsed = Le32(h + 32);
        info->colorsImportant = Le32(h + 36);
    } else {
        return false;
    }
    // What does not fit is refused: sizes, depths and colour counts the header cannot mean.
    if (info->width <= 0 || info->height == 0 || info->height == INT32_MIN || !KnownBitCount(info->bitCount)) {
        return false;
    }
    uint32_t tableLimit = info->bitCount <= 8 ? (1u << info->bitCount) : 256u;
    return info->colorsUsed <= tableLimit;
}

int BmpLoader::GetBmpInfo(CImageLoader* input, tagIMG_INFO* info)
{
    if (input == nullptr || info == nullptr) {
        return 0;
    }
    source = input;
    BmpFileHeader file;
    BmpInfoHeader header;
    bool ok = ReadHeaders(&file, &header);
    source = nullptr;
    if (!ok) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    info->type = file.present ? kImageBmp : kImageDib;
    info->width = header.width;
    info->height = header.height < 0 ? -header.height : header.height;
    info->bitDepth = static_cast<uint8_t>(header.bitCount);
    info->transparent = kNoTransparentColor;
    return 1;
}

void CopySwapHiColor(uint8_t* target, const uint8_t* source, int count, bool rgb555, bool swapRedBlue)
{
    for (int i = 0; i < count; ++i) {
        uint16_t v = LoadPixel16(source + 2 * i);
        uint16_t out = v;
        if (rgb555) {
            uint16_t r = (v >> 10) & 31;
            uint16_t g = static_cast<uint16_t>((((v >> 5) & 31) << 1) | 1);
            uint16_t b = v & 31;
            out = swapRedBlue ? static_cast<uint16_t>((b << 11) | (g << 5) | r)
                              : static_cast<uint16_t>((r << 11) | (g << 5) | b);
        } else if (swapRedBlue) {
            out = static_cast<uint16_t>(((v & 31) << 11) | (v & 0x07E0) | (v >> 11));
        }
        StorePixel16(target + 2 * i, out);
    }
}

// The palette into the DIB (palette output) or into the source's working palette (16-bit
// output, for the reduction helpers).
bool BmpLoader::ReadPalette(const BmpInfoHeader& info, int colours, bool coreHeader)
{
    int entrySize = coreHeader ? 3 : 4;
    if (coreHeader && info.bitCount <= 8) {
        colours = 1 << info.bitCount;
    }
    if (colours <= 0) {
        return true;
    }
    HeapBlock<> entries = AllocateBlock<>(static_cast<int64_t>(colours) * entrySize);
    if (!entries) {
        return false;
    }
    int got = std::max(source->Read(entries.get(), colours * entrySize), 0) / entrySize;
    DibLayout layout;
    if (ReadDibLayout(bitmap, &layout) && layout.bits <= 8) {
        for (int i = 0; i < got && static_cast<uint32_t>(i) < layout.paletteEntries; ++i) {
            std::memcpy(layout.palette + 4 * i, entries.get() + entrySize * i, 3);
            layout.palette[4 * i + 3] = 0;
        }
        return true;
    }
    // Blue, green, red triples, borrowed by the source: the block stays with the loader.
    workBuffer2 = static_cast<uint8_t*>(TqMalloc(3 * std::max(got, 1)));
    if (workBuffer2 == nullptr) {
        return false;
    }
    for (int i = 0; i < got; ++i) {
        std::memcpy(workBuffer2 + 3 * i, entries.get() + entrySize * i, 3);
    }
    source->SetPalette(workBuffer2, got, kPaletteBorrowed, -1);
    return true;
}

_tBITMAPINFOHEADER* BmpLoader::Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent,
                                    int ratio, bool topFirst)
{
    if (input == nullptr) {
        return nullptr;
    }
    Clear();
    source = input;
    source->seek(source->startOffset, 0);
    BmpFileHeader file;
    BmpInfoHeader info;
    if (!ReadHeaders(&file, &info)) {
        return nullptr;
    }
    bool core = info.size == kCoreHeaderSize;
    paddedRows = core || !UnpaddedRows(info);
    int64_t headerEnd = (file.present ? kFileHeaderSize : 0) + static_cast<int64_t>(info.size);
    if (info.height < 0) {
        info.height = -info.height;
        topFirst = true;
    }
    if (ratio >= 1 && ratio <= 99) {
        width = TqMulDiv(width, ratio, 100);
        height = TqMulDiv(height, ratio, 100);
    }
    ImageSize out = source->CalcScaleSize(info.width, info.height, width, height, 16, ratio);
    bool reduced = source->Reduces();
    int outBits = reduced ? 16 : info.bitCount;
    if (!images_detail::DibFitsPool(out.width, out.height, outBits > 8 ? 16 : outBits) ||
        (bitmap = MakeDeviceDIB(out.width, out.height, outBits)) == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    images_detail::ClearDib(bitmap);
    int colours = static_cast<int>(info.colorsUsed);
    if (colours == 0 && info.bitCount <= 8) {
        colours = 1 << info.bitCount;
    }
    source->seek(source->startOffset + static_cast<int>(headerEnd), 0);
    bool ok = ReadPalette(info, colours, core);
    rgb555 = swapRedBlue = false;
    if (info.compression == kBiBitFields && !core) {
        uint8_t m[12] = {};
        source->Read(m, 12);
        uint32_t red = Le32(m), green = Le32(m + 4), blue = Le32(m + 8);
        if ((red | green | blue) == 0x7FFF) {
            rgb555 = true;
            swapRedBlue = red == 0x1F && green == 0x3E0 && blue == 0x7C00;
        } else {
            swapRedBlue = red == 0x1F && green == 0x7E0 && blue == 0xF800;
        }
    } else if (info.bitCount == 16) {
        rgb555 = true;
    }
    if (file.present) {
        source->seek(source->startOffset + static_cast<int>(std::min<int64_t>(file.pixelOffset, INT32_MAX / 2)), 0);
    } else if (info.colorsUsed != 0) {
        source->seek(source->startOffset + static_cast<int>(info.size + 4 * info.colorsUsed), 0);
    }
    if (ok) {
        if (info.compression == kBiRle4 && info.bitCount == 4) {
            ok = DecodeRle(info, true);
        } else if (info.compression == kBiRle8 && info.bitCount == 8) {
            ok = DecodeRle(info, false);
        } else {
            ok = DecodeUncompressed(info, topFirst);
        }
    }
    if (!ok) {
        g_FennikThreadAtom.errorCode = 0;
        TqFree(bitmap);
        bitmap = nullptr;
        return nullptr;
    }
    if (transparent != nullptr && *transparent != kNoTransparentColor) {
        MakeTransparent(bitmap, transparent, -1);
    }
    return TakeBitmap();
}

bool BmpLoader::DecodeUncompressed(const BmpInfoHeader& info, bool topFirst)
{
    const int bits = info.bitCount;
    const int64_t rowBytes =
        paddedRows ? 4 * ((static_cast<int64_t>(bits) * info.width + 31) / 32) : ByteAlignedRow(info.width, bits);
    const int fx = source->reduceX;
    const int fy = source->reduceY;
    const bool direct = !source->Reduces() && DibBitCount(bitmap) == bits;
    RowSink sink;
    HeapBlock<> line = AllocateBlock<>(rowBytes);
    if (!line) {
        return false;
    }
    bool ready;
    if (direct) {
        ready = sink.InitDirect(bitmap);
    } else {
        int outWidth = DibWidth(bitmap);
        RowSink::Reduce reduce;
        if (bits == 24 || bits == 32) {
            reduce = [this, outWidth, fx, fy, bits](uint8_t* o, const uint8_t* band, int stride) {
                source->ScaleDownTrueColor(o, band, stride, outWidth, fx, fy, bits / 8);
            };
        } else if (bits == 16) {
            reduce = [this, outWidth, fx, fy](uint8_t* o, const uint8_t* band, int stride) {
                source->ScaleDown16BitColor(o, band, stride, outWidth, fx, fy, rgb555, swapRedBlue);
            };
        } else {
            reduce = [this, outWidth, fx, fy, bits](uint8_t* o, const uint8_t* band, int stride) {
                if (bits == 1) {
                    source->ScaleDown1BitColor(o, band, stride, outWidth, fx, fy);
                } else if (bits == 4) {
                    source->ScaleDown4BitColor(o, band, stride, outWidth, fx, fy);
                } else {
                    source->ScaleDown8BitColor(o, band, stride, outWidth, fx, fy);
                }
            };
        }
        ready = sink.InitBanded(bitmap, rowBytes, fy, reduce);
    }
    if (!ready) {
        return false;
    }
    const int step = images_detail::YieldInterval(info.height);
    for (int32_t i = 0; i < info.height; ++i) {
        if (source->Read(line.get(), static_cast<int>(rowBytes)) != rowBytes) {
            break;  // short data: the rows not reached stay cleared
        }
        if (direct && bits == 16 && (rgb555 || swapRedBlue)) {
            CopySwapHiColor(line.get(), line.get(), info.width, rgb555, swapRedBlue);
        }
        sink.Put(topFirst ? i : info.height - 1 - i, line.get(), static_cast<size_t>(rowBytes));
        if (i % step == 0) {
            images_detail::ProgressAndYield();
        }
    }
    return true;
}
