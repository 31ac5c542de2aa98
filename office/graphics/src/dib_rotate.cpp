// Quarter turns of engine DIBs: a new DIB (header and palette carried over), or a 16-bit DIB
// turned in place through scratch memory.
#include "graphics/dib_rotate.h"

#include <cstring>

#include "dib_owned.h"
#include "graphics/dib.h"

namespace {

enum class Turn { Quarter, Half, ThreeQuarters };

bool TurnOf(int angle, Turn* turn)
{
    switch (angle) {
        case 90: *turn = Turn::Quarter; return true;
        case 180: *turn = Turn::Half; return true;
        case 270: *turn = Turn::ThreeQuarters; return true;
        default: return false;
    }
}

bool DepthTurnable(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16; }

// Pixel access of rows of any of the turnable depths.
uint32_t PixelAt(const uint8_t* row, int bits, int32_t x)
{
    switch (bits) {
        case 16: return LoadPixel16(row + 2 * int64_t{x});
        case 8: return row[x];
        case 4: return (x & 1) != 0 ? row[x >> 1] & 15u : row[x >> 1] >> 4u;
        default: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    }
}

void SetPixelAt(uint8_t* row, int bits, int32_t x, uint32_t value)
{
    switch (bits) {
        case 16: StorePixel16(row + 2 * int64_t{x}, static_cast<uint16_t>(value)); break;
        case 8: row[x] = static_cast<uint8_t>(value); break;
        case 4: {
            uint8_t& byte = row[x >> 1];
            byte = (x & 1) != 0 ? static_cast<uint8_t>((byte & 0xF0) | value)
                                : static_cast<uint8_t>((byte & 0x0F) | value << 4);
            break;
        }
        default:
            if (value != 0) {
                row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | 0x80 >> (x & 7));
            }
    }
}

// Writes the source rows turned into `target` (rows of `targetRowSize` bytes, zeroed
// first so sub-byte padding is clear). Target pixel (j, i) takes the source pixel the turn
// brings there: for a quarter turn clockwise, source (i, height - 1 - j).
void TurnPixels(const DibLayout& from, Turn turn, uint8_t* target, size_t targetRowSize)
{
    const int32_t w = from.width;
    const int32_t h = from.height;
    const int32_t targetWidth = turn == Turn::Half ? w : h;
    const int32_t targetHeight = turn == Turn::Half ? h : w;
    std::memset(target, 0, targetRowSize * static_cast<size_t>(targetHeight));
    for (int32_t i = 0; i < targetHeight; ++i) {
        uint8_t* row = target + targetRowSize * static_cast<size_t>(i);
        for (int32_t j = 0; j < targetWidth; ++j) {
            int32_t x = 0;
            int32_t y = 0;
            switch (turn) {
                case Turn::Quarter:
                    x = i;
                    y = h - 1 - j;
                    break;
                case Turn::Half:
                    x = w - 1 - j;
                    y = h - 1 - i;
                    break;
                case Turn::ThreeQuarters:
                    x = w - 1 - i;
                    y = j;
                    break;
            }
            const uint8_t* source = from.pixels + from.rowSize * static_cast<size_t>(y);
            SetPixelAt(row, from.bits, j, PixelAt(source, from.bits, x));
        }
    }
}

void PutLittle32(_tBITMAPINFOHEADER* dib, size_t offset, uint32_t value)
{
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    std::memcpy(reinterpret_cast<uint8_t*>(dib) + offset, bytes, sizeof bytes);
}

constexpr size_t kWidthOffset = 4;
constexpr size_t kHeightOffset = 8;
constexpr size_t kImageSizeOffset = 20;

// Writes the turned size into a header: width and height exchanged unless half a turn.
void SetTurnedSize(_tBITMAPINFOHEADER* dib, const DibLayout& from, Turn turn, size_t rowSize)
{
    const int32_t width = turn == Turn::Half ? from.width : from.height;
    const int32_t height = turn == Turn::Half ? from.height : from.width;
    PutLittle32(dib, kWidthOffset, static_cast<uint32_t>(width));
    PutLittle32(dib, kHeightOffset, static_cast<uint32_t>(height));
    PutLittle32(dib, kImageSizeOffset, static_cast<uint32_t>(rowSize * static_cast<size_t>(height)));
}

_tBITMAPINFOHEADER* Rotated(const _tBITMAPINFOHEADER* dib, Turn turn)
{
    DibLayout from;
    if (!ReadDibLayout(dib, &from) || !DepthTurnable(from.bits)) {
        return nullptr;
    }
    const int32_t targetWidth = turn == Turn::Half ? from.width : from.height;
    const int32_t targetHeight = turn == Turn::Half ? from.height : from.width;
    const int64_t rowSize = (int64_t{targetWidth} * from.bits + 7) / 8;
    const auto prefix = static_cast<int64_t>(from.pixels - reinterpret_cast<const uint8_t*>(dib));
    const int64_t bytes = prefix + rowSize * targetHeight;
    if (bytes > 0x7fffffff) {
        return nullptr;
    }
    auto* turned = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(static_cast<int>(bytes)));
    if (turned == nullptr) {
        return nullptr;
    }
    std::memcpy(turned, dib, static_cast<size_t>(prefix));
    SetTurnedSize(turned, from, turn, static_cast<size_t>(rowSize));
    TurnPixels(from, turn, reinterpret_cast<uint8_t*>(turned) + prefix, static_cast<size_t>(rowSize));
    return turned;
}

}  // namespace

_tBITMAPINFOHEADER* RotateBitmap90(const _tBITMAPINFOHEADER* dib) { return Rotated(dib, Turn::Quarter); }

_tBITMAPINFOHEADER* RotateBitmap180(const _tBITMAPINFOHEADER* dib) { return Rotated(dib, Turn::Half); }

_tBITMAPINFOHEADER* RotateBitmap270(const _tBITMAPINFOHEADER* dib) { return Rotated(dib, Turn::ThreeQuarters); }

_tBITMAPINFOHEADER* RotateImage(const _tBITMAPINFOHEADER* dib, int angle)
{
    Turn turn;
    return TurnOf(angle, &turn) ? Rotated(dib, turn) : nullptr;
}

int RotateImageDirect(_tBITMAPINFOHEADER* dib, int angle, _tBITMAPINFOHEADER* scratch)
{
    Turn turn;
    DibLayout from;
    DibLayout work;
    if (!TurnOf(angle, &turn) || !ReadDibLayout(dib, &from) || from.bits != 16 || !ReadDibLayout(scratch, &work)) {
        return 0;
    }
    // 16-bit rows carry no padding: the turned image has the same number of bytes.
    const size_t image = from.rowSize * static_cast<size_t>(from.height);
    const size_t room = work.rowSize * static_cast<size_t>(work.height);
    const uint8_t* dibStart = reinterpret_cast<const uint8_t*>(dib);
    const uint8_t* dibEnd = from.pixels + image;
    const bool overlaps = work.pixels < dibEnd && dibStart < work.pixels + room;
    if (room < image || overlaps) {
        return 0;
    }
    const size_t rowSize = 2 * static_cast<size_t>(turn == Turn::Half ? from.width : from.height);
    TurnPixels(from, turn, work.pixels, rowSize);
    std::memcpy(from.pixels, work.pixels, image);
    SetTurnedSize(dib, from, turn, rowSize);
    return 1;
}
