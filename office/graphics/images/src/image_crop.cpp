#include "images/image_crop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"

namespace {

// Where a fraction crop puts the picture: origin and size in the source's pixels.
struct FractionCrop {
    bool cuts = false;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t width = 0;
    int32_t height = 0;
};

FractionCrop PlanCrop(int32_t width, int32_t height, double left, double right, double top, double bottom)
{
    FractionCrop plan;
    double w = 1.0 - (left + right);
    double h = 1.0 - (top + bottom);
    if (!(w > 0.0) || !(h > 0.0) || (w == 1.0 && h == 1.0)) {
        return plan;
    }
    auto pixels = [](double v) { return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); };
    plan.x0 = pixels(left * width);
    plan.y0 = pixels(top * height);
    plan.width = pixels(w * width);
    plan.height = pixels(h * height);
    plan.cuts = plan.width > 0 && plan.height > 0;
    return plan;
}

void CopyRows(const DibLayout& from, const DibLayout& to, int32_t left, int32_t top)
{
    for (int32_t y = 0; y < to.height; ++y) {
        const uint8_t* row = from.pixels + static_cast<size_t>(top + y) * from.rowSize;
        uint8_t* out = to.pixels + static_cast<size_t>(y) * to.rowSize;
        if (from.bits >= 8) {
            std::memcpy(out, row + static_cast<size_t>(left) * (from.bits / 8), to.rowSize);
            continue;
        }
        int64_t firstBit = static_cast<int64_t>(left) * from.bits;
        MoveShiftBits(out, row + firstBit / 8, static_cast<int32_t>(to.rowSize), static_cast<int>(firstBit % 8),
                      static_cast<int32_t>(from.rowSize - static_cast<size_t>(firstBit / 8)));
        // Bits past the last pixel of the row are padding: cleared.
        int tail = static_cast<int>((static_cast<int64_t>(to.width) * to.bits) % 8);
        if (tail != 0) {
            out[to.rowSize - 1] &= static_cast<uint8_t>(0xFF << (8 - tail));
        }
    }
}

}  // namespace

_tBITMAPINFOHEADER* cropImage(_tBITMAPINFOHEADER* dib, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DibLayout from;
    if (!ReadDibLayout(dib, &from)) {
        return dib;
    }
    left = std::clamp(left, 0, from.width);
    top = std::clamp(top, 0, from.height);
    right = std::clamp(right, left, from.width);
    bottom = std::clamp(bottom, top, from.height);
    if (right <= left || bottom <= top) {
        return dib;
    }
    _tBITMAPINFOHEADER* cropped = MakeDeviceDIB(right - left, bottom - top, from.bits);
    DibLayout to;
    if (cropped == nullptr) {
        return dib;
    }
    if (from.bits <= 8 && from.paletteEntries < (1u << from.bits)) {
        SetDibColorsUsed(cropped, from.paletteEntries);
    }
    ReadDibLayout(cropped, &to);
    if (to.paletteEntries > 0) {
        std::memcpy(to.palette, from.palette,
                    4 * static_cast<size_t>(std::min(to.paletteEntries, from.paletteEntries)));
    }
    CopyRows(from, to, left, top);
    return cropped;
}

_tBITMAPINFOHEADER* cropImage(_tBITMAPINFOHEADER* dib, double left, double right, double top, double bottom,
                              uint32_t* transparent)
{
    DibLayout from;
    if (!ReadDibLayout(dib, &from)) {
        return dib;
    }
    FractionCrop plan = PlanCrop(from.width, from.height, left, right, top, bottom);
    if (!plan.cuts) {
        return dib;
    }
    if (from.bits != 16) {
        return cropImage(dib, plan.x0, plan.y0, plan.x0 + plan.width, plan.y0 + plan.height);
    }
    _tBITMAPINFOHEADER* cropped = MakeDeviceDIB(plan.width, plan.height, 16);
    if (cropped == nullptr) {
        return dib;
    }
    uint32_t background = transparent != nullptr ? *transparent : 0x00FFFFFFu;
    // Without a palette an index word names no colour: white then.
    if (background == kNoTransparentColor || TransparentColorKind(background) == TransparentKind::PaletteIndex) {
        background = 0x00FFFFFFu;
    }
    FillColorDDB(cropped, background, 255);
    int32_t sx = std::max(plan.x0, 0);
    int32_t sy = std::max(plan.y0, 0);
    BitBltDDB(cropped, std::max(-plan.x0, 0), std::max(-plan.y0, 0), dib, sx, sy, from.width - sx, from.height - sy,
              kNoTransparentColor);
    if (transparent != nullptr && *transparent != background) {
        *transparent = background;
    }
    return cropped;
}

_tBITMAPINFOHEADER* cropAlpha(_tBITMAPINFOHEADER* alpha, double left, double right, double top, double bottom)
{
    DibLayout from;
    if (!ReadDibLayout(alpha, &from) || from.bits != 8) {
        return nullptr;
    }
    FractionCrop plan = PlanCrop(from.width, from.height, left, right, top, bottom);
    if (!plan.cuts) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* cropped = MakeDeviceDIB(plan.width, plan.height, 8);
    DibLayout to;
    if (cropped == nullptr || !ReadDibLayout(cropped, &to)) {
        return nullptr;
    }
    std::memset(to.pixels, 0, to.rowSize * static_cast<size_t>(to.height));
    std::memcpy(to.palette, from.palette, 4 * static_cast<size_t>(std::min(to.paletteEntries, from.paletteEntries)));
    for (int32_t y = 0; y < to.height; ++y) {
        int64_t sy = static_cast<int64_t>(y) + plan.y0;
        if (sy < 0 || sy >= from.height) {
            continue;
        }
        for (int32_t x = 0; x < to.width; ++x) {
            int64_t sx = static_cast<int64_t>(x) + plan.x0;
            if (sx >= 0 && sx < from.width) {
                to.pixels[static_cast<size_t>(y) * to.rowSize + static_cast<size_t>(x)] =
                    from.pixels[static_cast<size_t>(sy) * from.rowSize + static_cast<size_t>(sx)];
            }
        }
    }
    return cropped;
}
