#include "drivers/rsrc2_header.h"

#include "base/le_bytes.h"

namespace {

constexpr uint32_t kMagic = 0, kBootingImgPos = 8, kBootingImgSize = 12;
constexpr uint32_t kLowPowerModeAni = 1644;
constexpr uint32_t kProgress = 2040;
constexpr uint32_t kUserDLImage = 2168, kUserDLErrorImage = 2196;

// Position, size, included, row, column, width, height: seven words in a row.
Rsrc2PlacedImage placed_image(const uint8_t* bytes, uint32_t offset)
{
    const uint8_t* p = bytes + offset;
    return {le32_get(p),      le32_get(p + 4),  le32_get(p + 8), le32_get(p + 12),
            le32_get(p + 16), le32_get(p + 20), le32_get(p + 24)};
}

// The progress fields are sixteen pairs of words, one word per orientation, in the
// order of the struct.
Rsrc2Progress progress(const uint8_t* bytes)
{
    Rsrc2Progress p{};
    // clang-format off
    uint32_t* const fields[] = {
        p.progBackgroundWidth, p.progBackgroundHeight, p.progBackgroundRow, p.progBackgroundColumn,
        p.progBackgroundImgPos, p.progBackgroundImgSize, p.progBackgroundImgIncluded, p.progBarWidth,
        p.progBarHeight, p.progBarRow, p.progBarColumn, p.progBarStep, p.progBarImgTotalSize, p.progBarImgPos,
        p.progBarImgSize, p.progBarImgIncluded,
    };
    // clang-format on
    uint32_t offset = kProgress;
    for (uint32_t* field : fields)
        for (uint32_t r = 0; r < RSRC2_ORIENTATIONS; ++r, offset += 4)
            field[r] = le32_get(bytes + offset);
    return p;
}

}  // namespace

Rsrc2Header Rsrc2_Parse(const uint8_t* bytes)
{
    Rsrc2Header h{};
    h.magicCode = le32_get(bytes + kMagic);
    h.bootingImgPos = le32_get(bytes + kBootingImgPos);
    h.bootingImgSize = le32_get(bytes + kBootingImgSize);
    h.lowPowerModeAni0 = {le32_get(bytes + kLowPowerModeAni), le32_get(bytes + kLowPowerModeAni + 4),
                          le32_get(bytes + kLowPowerModeAni + 8)};
    h.progress = progress(bytes);
    h.userDLImage = placed_image(bytes, kUserDLImage);
    h.userDLErrorImage = placed_image(bytes, kUserDLErrorImage);
    return h;
}
