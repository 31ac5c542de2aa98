// The engine DIB: one TqMalloc block holding the 40-byte header, three mask words when the
// compression is 3, the palette, then the pixel rows top row first, each row byte-aligned.
// 16-bit DIBs are RGB565. Header fields are read byte by byte (the header may sit in any
// buffer), and every size a header gives is checked in 64-bit arithmetic before use: a
// header that does not describe a block fitting in an int yields no layout, and whatever
// is handed such a DIB draws nothing. The last header word is a colour count only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/tq_dib.h"

// Sizes of the block's fixed parts.
constexpr int kDibHeaderSize = 40;
constexpr int kDibMaskWordsSize = 12;
constexpr uint32_t kDibBitFields = 3;

// Little-endian header field readers and writers; null reads 0, null writes nothing.
uint32_t DibSizeField(const _tBITMAPINFOHEADER* dib);
int32_t DibWidth(const _tBITMAPINFOHEADER* dib);
int32_t DibHeight(const _tBITMAPINFOHEADER* dib);
uint16_t DibPlanes(const _tBITMAPINFOHEADER* dib);
uint16_t DibBitCount(const _tBITMAPINFOHEADER* dib);
uint32_t DibCompression(const _tBITMAPINFOHEADER* dib);
uint32_t DibImageSize(const _tBITMAPINFOHEADER* dib);
uint32_t DibColorsUsed(const _tBITMAPINFOHEADER* dib);
uint32_t DibColorsImportant(const _tBITMAPINFOHEADER* dib);
void SetDibColorsUsed(_tBITMAPINFOHEADER* dib, uint32_t count);

// What a usable header describes, with the block's addresses resolved.
struct DibLayout {
    int32_t width = 0;
    int32_t height = 0;
    int bits = 0;
    size_t rowSize = 0;           // (bits × width + 7) / 8
    uint32_t paletteEntries = 0;  // 4-byte entries: blue, green, red, reserved
    uint8_t* palette = nullptr;   // null without entries
    uint8_t* pixels = nullptr;    // top row first
    size_t blockSize = 0;         // header, masks, palette and rows
};

// Fills `layout` and returns true when `dib` describes a block of positive width and height,
// 1, 4, 8, 16, 24 or 32 bits, plain rows (compression 0) or bit fields (3), whose size fits
// in an int; false (layout untouched) else.
bool ReadDibLayout(const _tBITMAPINFOHEADER* dib, DibLayout* layout);
// Row size and total block size of a usable header; 0 otherwise.
size_t DibRowSize(const _tBITMAPINFOHEADER* dib);
size_t DibBlockSize(const _tBITMAPINFOHEADER* dib);
// First pixel byte, palette (null without one) and palette entry count of a usable header.
uint8_t* DibPixels(const _tBITMAPINFOHEADER* dib);
uint8_t* DibPalette(const _tBITMAPINFOHEADER* dib);
uint32_t DibPaletteEntries(const _tBITMAPINFOHEADER* dib);
// The byte holding pixel (x, y) (for 1- and 4-bit DIBs the byte shared with its
// neighbours); null outside the bitmap.
uint8_t* DibPixelAddress(const DibLayout& layout, int32_t x, int32_t y);
uint8_t* DibPixelAddress(const _tBITMAPINFOHEADER* dib, int32_t x, int32_t y);
// Palette index of pixel (x, y) of a 1-, 4- or 8-bit layout (x, y inside); the 4-bit high
// nibble is the even pixel, the 1-bit most significant bit the first.
uint32_t DibIndexAt(const DibLayout& layout, int32_t x, int32_t y);
// RGB565 of palette entry `index`; entry 0 for an index past the table, 0 without one.
uint16_t DibPaletteColor565(const DibLayout& layout, uint32_t index);

// 16-bit pixel words in rows that need not be aligned.
inline uint16_t LoadPixel16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void StorePixel16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A new engine DIB from TqMalloc: width × height at `bitCount` bits (0 or above 23 become
// 16; 16 gets compression 3 and three zero mask words); palette and pixels as the allocator
// gives them. Null for a zero or negative size, a block too large for an int, or no memory.
_tBITMAPINFOHEADER* MakeDeviceDIB(int32_t width, int32_t height, int32_t bitCount);
// Writes such a 40-byte header (compression 0) into `header`; returns it, or null (nothing
// written) for a null buffer, negative sizes or an image size that does not fit.
_tBITMAPINFOHEADER* SetDeviceDIB(void* header, int32_t width, int32_t height, int32_t bitCount);

// The transparent colour word: -1 none; bit 31: a palette index; bit 28: RGB565 in the low
// 16 bits; anything else 0x00BBGGRR.
constexpr uint32_t kNoTransparentColor = 0xFFFFFFFFu;
constexpr uint32_t kTransparentIndexFlag = 0x80000000u;
constexpr uint32_t kTransparentRgb565Flag = 0x10000000u;
constexpr uint32_t kEngineTransparentColor = 0x00F7F7F7u;
constexpr uint16_t kEngineTransparent565 = 0xF7BE;

enum class TransparentKind { None, PaletteIndex, Rgb565, Rgb };
TransparentKind TransparentColorKind(uint32_t word);
// Words of each kind.
uint32_t TransparentIndexWord(uint32_t index);
uint32_t TransparentRgb565Word(uint16_t color565);
// The palette index a word carries (low 31 bits).
uint32_t TransparentIndex(uint32_t word);
// RGB565 of a colour word: bit 28 set takes the low 16 bits, else 0x00BBGGRR converted.
uint16_t ColorWordTo565(uint32_t word);

// A colour key resolved against one source depth: an index (masked to the depth) for
// palette sources, an RGB565 colour for 16-bit sources; inactive otherwise.
struct ColorKey {
    bool active = false;
    bool byIndex = false;
    uint32_t index = 0;
    uint16_t color565 = 0;
};
ColorKey ResolveColorKey(uint32_t word, int sourceBits);

// Colour helpers of the decoders and writers. Palette entries are blue, green, red, reserved.
uint16_t RGBQuadTo16Bit(const uint8_t* quad);
void RGBQuadTo16Bit(const uint8_t* quads, int count, uint16_t* out);
// Reads an entry's first byte as red and third as blue.
uint16_t BGRQuadTo16Bit(const uint8_t* quad);
void BGRQuadTo16Bit(const uint8_t* quads, int count, uint16_t* out);
// One 3-byte pixel red, green, blue to RGB565; and a row of `count` of them.
uint16_t RGBToWord(const uint8_t* rgb);
void RGBTo16Bit(const uint8_t* rgb, int count, uint16_t* out);
// The same reading blue, green, red.
uint16_t BGRToWord(const uint8_t* bgr);
void BGRTo16Bit(const uint8_t* bgr, int count, uint16_t* out);
// RGB565 to blue, green, red bytes: fields shifted up, an all-ones field 255.
void WordToRGB(uint8_t* bgr, uint16_t pixel);
// Adds weight × (red << 3 | 7), weight × (green << 2 | 3), weight × (blue << 3 | 7) to
// sums[0], sums[1], sums[2].
void WordToRGBAdd(uint32_t* sums, uint16_t pixel, uint32_t weight);

// Copies bytes; source and target may overlap.
void CopyMem(void* target, const void* source, size_t length);
// The same, by 32-bit words when both pointers are 4-aligned and the length is even.
void MemCopyFast(void* target, const void* source, size_t length);
