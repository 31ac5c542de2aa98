#include "graphics/dib.h"

#include <climits>
#include <cstring>

#include "rt/mem_pool.h"

namespace {

// Field offsets of the 40-byte header.
constexpr size_t kSizeAt = 0;
constexpr size_t kWidthAt = 4;
constexpr size_t kHeightAt = 8;
constexpr size_t kPlanesAt = 12;
constexpr size_t kBitCountAt = 14;
constexpr size_t kCompressionAt = 16;
constexpr size_t kImageSizeAt = 20;
constexpr size_t kColorsUsedAt = 32;
constexpr size_t kColorsImportantAt = 36;

const uint8_t* Bytes(const _tBITMAPINFOHEADER* dib) { return reinterpret_cast<const uint8_t*>(dib); }

uint32_t Read32(const _tBITMAPINFOHEADER* dib, size_t at)
{
    if (dib == nullptr) {
        return 0;
    }
    const uint8_t* p = Bytes(dib) + at;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t Read16(const _tBITMAPINFOHEADER* dib, size_t at)
{
    if (dib == nullptr) {
        return 0;
    }
    const uint8_t* p = Bytes(dib) + at;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void Write16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool KnownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The depth rule of the bitmap makers: 0 and the true-colour depths become RGB565.
int DeviceDepth(int32_t bitCount) { return bitCount == 0 || bitCount > 23 ? 16 : bitCount; }

int64_t RowBytes(int64_t width, int64_t bits) { return (width * bits + 7) / 8; }

void WriteHeader(uint8_t* p, int32_t width, int32_t height, int bits, uint32_t compression, uint32_t imageSize)
{
    std::memset(p, 0, kDibHeaderSize);
    Write32(p + kSizeAt, kDibHeaderSize);
    Write32(p + kWidthAt, static_cast<uint32_t>(width));
    Write32(p + kHeightAt, static_cast<uint32_t>(height));
    Write16(p + kPlanesAt, 1);
    Write16(p + kBitCountAt, static_cast<uint16_t>(bits));
    Write32(p + kCompressionAt, compression);
    Write32(p + kImageSizeAt, imageSize);
}

uint16_t DibPack565(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

}  // namespace

uint32_t DibSizeField(const _tBITMAPINFOHEADER* dib) { return Read32(dib, kSizeAt); }
int32_t DibWidth(const _tBITMAPINFOHEADER* dib) { return static_cast<int32_t>(Read32(dib, kWidthAt)); }
int32_t DibHeight(const _tBITMAPINFOHEADER* dib) { return static_cast<int32_t>(Read32(dib, kHeightAt)); }
uint16_t DibPlanes(const _tBITMAPINFOHEADER* dib) { return Read16(dib, kPlanesAt); }
uint16_t DibBitCount(const _tBITMAPINFOHEADER* dib) { return Read16(dib, kBitCountAt); }
uint32_t DibCompression(const _tBITMAPINFOHEADER* dib) { return Read32(dib, kCompressionAt); }
uint32_t DibImageSize(const _tBITMAPINFOHEADER* dib) { return Read32(dib, kImageSizeAt); }
uint32_t DibColorsUsed(const _tBITMAPINFOHEADER* dib) { return Read32(dib, kColorsUsedAt); }
uint32_t DibColorsImportant(const _tBITMAPINFOHEADER* dib) { return Read32(dib, kColorsImportantAt); }

void SetDibColorsUsed(_tBITMAPINFOHEADER* dib, uint32_t count)
{
    if (dib != nullptr) {
        Write32(reinterpret_cast<uint8_t*>(dib) + kColorsUsedAt, count);
    }
}

bool ReadDibLayout(const _tBITMAPINFOHEADER* dib, DibLayout* layout)
{
    if (dib == nullptr || layout == nullptr || DibSizeField(dib) != kDibHeaderSize) {
        return false;
    }
    int64_t width = DibWidth(dib);
    int64_t height = DibHeight(dib);
    int bits = DibBitCount(dib);
    // Packed forms (run lengths, an embedded JPEG or PNG) are no rows: only plain rows and
    // bit fields describe pixels where the layout puts them.
    uint32_t compression = DibCompression(dib);
    if (width <= 0 || height <= 0 || !KnownDepth(bits) || (compression != 0 && compression != kDibBitFields)) {
        return false;
    }
    int64_t entries = DibColorsUsed(dib);
    if (entries == 0 && bits <= 8) {
        entries = int64_t{1} << bits;
    }
    int64_t masks = compression == kDibBitFields ? kDibMaskWordsSize : 0;
    int64_t row = RowBytes(width, bits);
    int64_t paletteAt = kDibHeaderSize + masks;
    int64_t pixelsAt = paletteAt + 4 * entries;
    int64_t total = pixelsAt + row * height;
    if (total > INT_MAX) {
        return false;
    }
    auto* base = const_cast<uint8_t*>(Bytes(dib));
    layout->width = static_cast<int32_t>(width);
    layout->height = static_cast<int32_t>(height);
    layout->bits = bits;
    layout->rowSize = static_cast<size_t>(row);
    layout->paletteEntries = static_cast<uint32_t>(entries);
    layout->palette = entries > 0 ? base + paletteAt : nullptr;
    layout->pixels = base + pixelsAt;
    layout->blockSize = static_cast<size_t>(total);
    return true;
}

size_t DibRowSize(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) ? layout.rowSize : 0;
}

size_t DibBlockSize(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) ? layout.blockSize : 0;
}

uint8_t* DibPixels(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) ? layout.pixels : nullptr;
}

uint8_t* DibPalette(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) ? layout.palette : nullptr;
}

uint32_t DibPaletteEntries(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) ? layout.paletteEntries : 0;
}

uint8_t* DibPixelAddress(const DibLayout& layout, int32_t x, int32_t y)
{
    if (layout.pixels == nullptr || x < 0 || y < 0 || x >= layout.width || y >= layout.height) {
        return nullptr;
    }
    return layout.pixels + static_cast<size_t>(y) * layout.rowSize + static_cast<size_t>(x) * layout.bits / 8;
}

uint8_t* DibPixelAddress(const _tBITMAPINFOHEADER* dib, int32_t x, int32_t y)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) ? DibPixelAddress(layout, x, y) : nullptr;
}

uint32_t DibIndexAt(const DibLayout& layout, int32_t x, int32_t y)
{
    const uint8_t* row = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
    switch (layout.bits) {
        case 1: return row[x >> 3] >> (7 - (x & 7)) & 1u;
        case 4: return (x & 1) != 0 ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
        default: return row[x];
    }
}

uint16_t DibPaletteColor565(const DibLayout& layout, uint32_t index)
{
    if (layout.palette == nullptr) {
        return 0;
    }
    if (index >= layout.paletteEntries) {
        index = 0;
    }
    return RGBQuadTo16Bit(layout.palette + 4 * static_cast<size_t>(index));
}

_tBITMAPINFOHEADER* MakeDeviceDIB(int32_t width, int32_t height, int32_t bitCount)
{
    if (width <= 0 || height <= 0 || bitCount < 0) {
        return nullptr;
    }
    int bits = DeviceDepth(bitCount);
    uint32_t compression = bits == 16 ? kDibBitFields : 0;
    int64_t image = RowBytes(width, bits) * height;
    int64_t masks = compression == kDibBitFields ? kDibMaskWordsSize : 0;
    int64_t palette = bits <= 8 ? 4 * (int64_t{1} << bits) : 0;
    int64_t total = kDibHeaderSize + masks + palette + image;
    if (image > INT_MAX || total > INT_MAX) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(TqMalloc(static_cast<int>(total)));
    if (block == nullptr) {
        return nullptr;
    }
    WriteHeader(block, width, height, bits, compression, static_cast<uint32_t>(image));
    std::memset(block + kDibHeaderSize, 0, static_cast<size_t>(masks));
    return reinterpret_cast<_tBITMAPINFOHEADER*>(block);
}

_tBITMAPINFOHEADER* SetDeviceDIB(void* header, int32_t width, int32_t height, int32_t bitCount)
{
    if (header == nullptr || width < 0 || height < 0 || bitCount < 0) {
        return nullptr;
    }
    int bits = DeviceDepth(bitCount);
    int64_t image = RowBytes(width, bits) * height;
    if (image > INT_MAX) {
        return nullptr;
    }
    WriteHeader(static_cast<uint8_t*>(header), width, height, bits, 0, static_cast<uint32_t>(image));
    return static_cast<_tBITMAPINFOHEADER*>(header);
}

TransparentKind TransparentColorKind(uint32_t word)
{
    if (word == kNoTransparentColor) {
        return TransparentKind::None;
    }
    if ((word & kTransparentIndexFlag) != 0) {
        return TransparentKind::PaletteIndex;
    }
    return (word & kTransparentRgb565Flag) != 0 ? TransparentKind::Rgb565 : TransparentKind::Rgb;
}

uint32_t TransparentIndexWord(uint32_t index) { return kTransparentIndexFlag | (index & ~kTransparentIndexFlag); }
uint32_t TransparentRgb565Word(uint16_t color565) { return kTransparentRgb565Flag | color565; }
uint32_t TransparentIndex(uint32_t word) { return word & ~kTransparentIndexFlag; }

uint16_t ColorWordTo565(uint32_t word)
{
    if ((word & kTransparentRgb565Flag) != 0) {
        return static_cast<uint16_t>(word);
    }
    return DibPack565(word & 0xFF, word >> 8 & 0xFF, word >> 16 & 0xFF);
}

ColorKey ResolveColorKey(uint32_t word, int sourceBits)
{
    ColorKey key;
    switch (TransparentColorKind(word)) {
        case TransparentKind::None: break;
        case TransparentKind::PaletteIndex:
            if (sourceBits <= 8) {
                key.active = true;
                key.byIndex = true;
                key.index = TransparentIndex(word) & ((1u << sourceBits) - 1);
            }
            break;
        case TransparentKind::Rgb565:
        case TransparentKind::Rgb:
            if (sourceBits == 16) {
                key.active = true;
                key.color565 = ColorWordTo565(word);
            }
            break;
    }
    return key;
}

uint16_t RGBQuadTo16Bit(const uint8_t* quad) { return DibPack565(quad[2], quad[1], quad[0]); }
uint16_t BGRQuadTo16Bit(const uint8_t* quad) { return DibPack565(quad[0], quad[1], quad[2]); }
uint16_t RGBToWord(const uint8_t* rgb) { return DibPack565(rgb[0], rgb[1], rgb[2]); }
uint16_t BGRToWord(const uint8_t* bgr) { return DibPack565(bgr[2], bgr[1], bgr[0]); }

namespace {

template <uint16_t (*One)(const uint8_t*), size_t Stride>
void ConvertRow(const uint8_t* in, int count, uint16_t* out)
{
    for (int i = 0; i < count; ++i) {
        out[i] = One(in + Stride * static_cast<size_t>(i));
    }
}

}  // namespace

void RGBQuadTo16Bit(const uint8_t* quads, int count, uint16_t* out)
{
    ConvertRow<RGBQuadTo16Bit, 4>(quads, count, out);
}
void BGRQuadTo16Bit(const uint8_t* quads, int count, uint16_t* out)
{
    ConvertRow<BGRQuadTo16Bit, 4>(quads, count, out);
}
void RGBTo16Bit(const uint8_t* rgb, int count, uint16_t* out) { ConvertRow<RGBToWord, 3>(rgb, count, out); }
void BGRTo16Bit(const uint8_t* bgr, int count, uint16_t* out) { ConvertRow<BGRToWord, 3>(bgr, count, out); }

void WordToRGB(uint8_t* bgr, uint16_t pixel)
{
    uint32_t blue = pixel & 0x1F;
    uint32_t green = pixel >> 5 & 0x3F;
    uint32_t red = pixel >> 11;
    bgr[0] = static_cast<uint8_t>(blue == 0x1F ? 255 : blue << 3);
    bgr[1] = static_cast<uint8_t>(green == 0x3F ? 255 : green << 2);
    bgr[2] = static_cast<uint8_t>(red == 0x1F ? 255 : red << 3);
}

void WordToRGBAdd(uint32_t* sums, uint16_t pixel, uint32_t weight)
{
    sums[0] += weight * ((uint32_t{pixel} >> 11) << 3 | 7);
    sums[1] += weight * ((uint32_t{pixel} >> 5 & 0x3F) << 2 | 3);
    sums[2] += weight * ((uint32_t{pixel} & 0x1F) << 3 | 7);
}

void CopyMem(void* target, const void* source, size_t length)
{
    if (length != 0) {
        std::memmove(target, source, length);
    }
}

// memmove already moves by the widest words the pointers allow, in either direction.
void MemCopyFast(void* target, const void* source, size_t length) { CopyMem(target, source, length); }
