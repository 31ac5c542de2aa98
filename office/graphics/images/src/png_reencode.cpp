#include "images/png_reencode.h"

#include <cstdint>
#include <cstring>

#include "ebase/tq_alloc.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "images/png_codec.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

uint32_t LittleEndian32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace

uint8_t* BitmapOfBmpFile(const uint8_t* bytes, int32_t length)
{
    constexpr uint32_t kFileHeader = 14;
    constexpr uint32_t kInfoHeader = 40;
    if (length <= static_cast<int32_t>(kFileHeader + kInfoHeader) || bytes[0] != 'B' || bytes[1] != 'M' ||
        LittleEndian32(bytes + kFileHeader) != kInfoHeader) {
        return nullptr;
    }
    const uint8_t* info = bytes + kFileHeader;
    const auto width = static_cast<int32_t>(LittleEndian32(info + 4));
    const auto height = static_cast<int32_t>(LittleEndian32(info + 8));
    const int bits = info[14] | (info[15] << 8);
    const uint32_t used = LittleEndian32(info + 32);
    const uint64_t entries = used != 0 ? used : bits <= 8 ? uint64_t{1} << bits : 0;
    if (width <= 0 || height <= 0 || LittleEndian32(info + 16) != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24) || entries > 256) {
        return nullptr;
    }
    const uint64_t fileRow = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t row = (static_cast<uint64_t>(width) * bits + 7) / 8;
    const uint64_t pixelsAt = LittleEndian32(bytes + 10);
    const uint64_t paletteSize = 4 * entries;
    const uint64_t block = kInfoHeader + paletteSize + row * static_cast<uint64_t>(height);
    if (pixelsAt < kFileHeader + kInfoHeader + paletteSize ||
        pixelsAt + fileRow * static_cast<uint64_t>(height) > static_cast<uint64_t>(length) || block > INT32_MAX) {
        return nullptr;
    }
    TqPoolBlock made(TqMalloc(static_cast<int>(block)));
    auto* out = made.get<uint8_t>();
    if (out == nullptr) {
        return nullptr;
    }
    std::memcpy(out, info, kInfoHeader + paletteSize);
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(out + kInfoHeader + paletteSize + row * static_cast<uint64_t>(y),
                    bytes + pixelsAt + fileRow * static_cast<uint64_t>(height - 1 - y), row);
    }
    DibLayout layout;
    return ReadDibLayout(made.get<_tBITMAPINFOHEADER>(), &layout) && layout.blockSize == block
               ? static_cast<uint8_t*>(made.release())
               : nullptr;
}

uint8_t* ReencodedAsPng(const uint8_t* bytes, int32_t length, int kind, int32_t* pngLength)
{
    *pngLength = 0;
    const int32_t error = g_FennikThreadAtom.errorCode;
    uint32_t transparent = kNoTransparentColor;
    TqPoolBlock dib(kind == kImageBmp ? BitmapOfBmpFile(bytes, length) : nullptr);
    if (dib.get() == nullptr) {
        dib = TqPoolBlock(
            LoadImagePtr(bytes, length, 0, 0, kind, &transparent, nullptr, nullptr, 0, 0, nullptr, 0, nullptr));
    }
    if (dib.get() == nullptr) {
        if (g_FennikThreadAtom.errorCode == kImageNotDecoded) {
            g_FennikThreadAtom.errorCode = error;
        }
        return nullptr;
    }
    return SavePNGPtr(dib.get<_tBITMAPINFOHEADER>(), transparent, pngLength);
}
