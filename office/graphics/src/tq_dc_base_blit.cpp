// Direct fills and the stretch blit of the drawing context's base: they write the target
// without the geometry pipeline.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ebase/brect.h"
#include "ebase/tq_image_loading.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc_base.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "tq_dc_target.h"

void TqDCBase::ncFillSolidRect(_tBITMAPINFOHEADER* dib, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               uint8_t r, uint8_t g, uint8_t b)
{
    const uint16_t colour = To565(r, g, b);
    if (dib == nullptr) {
        dib = target;
    }
    DibLayout layout;
    if (dib == nullptr || !ReadDibLayout(dib, &layout) || layout.bits != 16) {
        return;
    }
    const int32_t w = layout.width;
    const int32_t h = layout.height;
    if (left <= 0 && top <= 0 && right >= w && bottom >= h) {
        FillColorDDB(dib, kTransparentRgb565Flag | colour, 255);
        return;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    BRect area(left, top, right, bottom);
    BRect bitmap(0, 0, w - 1, h - 1);
    if (!area.IsIntersect(&bitmap)) {
        return;
    }
    left = std::clamp(left, 0, w - 1);
    right = std::clamp(right, 0, w - 1);
    top = std::clamp(top, 0, h - 1);
    bottom = std::clamp(bottom, 0, h - 1);
    TqTargetRows rows{layout.pixels, layout.rowSize};
    if (rop2 == kTqRopXor) {
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                uint8_t* p = rows.At(x, y);
                StorePixel16(p, static_cast<uint16_t>(LoadPixel16(p) ^ colour));
            }
        }
        return;
    }
    for (int32_t x = left; x <= right; ++x) {
        StorePixel16(rows.At(x, top), colour);
    }
    const size_t bytes = 2 * static_cast<size_t>(right - left + 1);
    for (int32_t y = top + 1; y <= bottom; ++y) {
        std::memcpy(rows.At(left, y), rows.At(left, top), bytes);
    }
}

int TqDCBase::ncStretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh, int32_t key)
{
    return ncStretchMaskBlt(dx, dy, dw, dh, source, sx, sy, sw, sh, key, nullptr);
}

namespace {

void PutLe32(_tBITMAPINFOHEADER* dib, size_t offset, uint32_t v)
{
    auto* p = reinterpret_cast<uint8_t*>(dib) + offset;
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Scratch pixels for one stretch: the screen bitmap lent for the call when it is large
// enough and none of the call's bitmaps, else a DIB of its own.
class StretchScratch {
public:
    StretchScratch(int32_t w, int32_t h, const _tBITMAPINFOHEADER* const* inCall, int inCallCount)
    {
        auto* screen = static_cast<_tBITMAPINFOHEADER*>(FennikScreenBitmapPtr());
        bool lent = screen != nullptr && std::find(inCall, inCall + inCallCount, screen) == inCall + inCallCount &&
                    DibBitCount(screen) == 16 && DibColorsUsed(screen) == 0 && ReadDibLayout(screen, &layout_) &&
                    static_cast<uint64_t>(DibImageSize(screen)) >= 2ULL * static_cast<uint64_t>(w) * h &&
                    static_cast<uint64_t>(layout_.rowSize) * layout_.height >= 2ULL * w * h;
        if (lent) {
            std::memcpy(saved_, screen, sizeof(saved_));
            borrowed_ = screen;
            PutLe32(screen, 4, static_cast<uint32_t>(w));
            PutLe32(screen, 8, static_cast<uint32_t>(h));
            PutLe32(screen, 20, static_cast<uint32_t>(2 * w * h));
            PutLe32(screen, 36, 0);
            dib = screen;
        } else {
            owned_ = MakeDeviceDIB(w, h, 16);
            dib = owned_;
        }
        if (dib != nullptr && !ReadDibLayout(dib, &layout_)) {
            dib = nullptr;
        }
    }
    ~StretchScratch()
    {
        if (borrowed_ != nullptr) {
            std::memcpy(borrowed_, saved_, sizeof(saved_));
        }
        TqFree(owned_);
    }
    StretchScratch(const StretchScratch&) = delete;
    StretchScratch& operator=(const StretchScratch&) = delete;

    const DibLayout& layout() const { return layout_; }
    _tBITMAPINFOHEADER* dib = nullptr;

private:
    DibLayout layout_;
    _tBITMAPINFOHEADER* borrowed_ = nullptr;
    _tBITMAPINFOHEADER* owned_ = nullptr;
    uint8_t saved_[kDibHeaderSize] = {};
};

// The key the scaling keeps: -1 none, else RGB565.
int32_t ScaleKey(int32_t key, const DibLayout& source)
{
    if (key == -1) {
        return -1;
    }
    const auto word = static_cast<uint32_t>(key);
    if (source.bits > 8) {
        if (key < 0) {
            return -1;
        }
        return (word & kTransparentRgb565Flag) != 0 ? static_cast<int32_t>(word & 0xFFFF) : ColorRefTo565(word);
    }
    return key < 0 ? DibPaletteColor565(source, word & 0xFF) : -1;
}

// The job that scales `part` of the source into the whole of `target`.
tagScaleImage Job(const DibLayout& source, const _TqRect& part, uint32_t key, int32_t key16, const DibLayout& target)
{
    tagScaleImage job{};
    job.srcBits = source.pixels;
    job.srcLeft = part.left;
    job.srcTop = part.top;
    job.srcWidth = part.right - part.left;
    job.srcHeight = part.bottom - part.top;
    job.srcTotalHeight = source.height;
    job.srcRowSize = static_cast<int32_t>(source.rowSize);
    job.bitCount = source.bits;
    job.palette = source.palette;
    job.paletteCount = static_cast<int32_t>(source.paletteEntries);
    job.key = key;
    job.key16 = key16;
    job.dstBits = target.pixels;
    job.dstWidth = target.width;
    job.dstHeight = target.height;
    job.dstTotalHeight = target.height;
    job.dstRowSize = static_cast<int32_t>(target.rowSize);
    return job;
}

// Turns the scratch picture over in place: the masked blit has no mirrored form.
void MirrorInPlace(const DibLayout& picture, bool acrossX, bool acrossY)
{
    const int32_t w = picture.width;
    const int32_t h = picture.height;
    auto at = [&picture](int32_t x, int32_t y) {
        return picture.pixels + static_cast<size_t>(y) * picture.rowSize + 2 * static_cast<size_t>(x);
    };
    for (int32_t y = 0; acrossX && y < h; ++y) {
        for (int32_t x = 0; x < w / 2; ++x) {
            std::swap_ranges(at(x, y), at(x + 1, y), at(w - 1 - x, y));
        }
    }
    for (int32_t y = 0; acrossY && y < h / 2; ++y) {
        std::swap_ranges(at(0, y), at(w, y), at(0, h - 1 - y));
    }
}

}  // namespace

int TqDCBase::ncStretchMaskBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                               int32_t sy, int32_t sw, int32_t sh, int32_t key, _tBITMAPINFOHEADER* mask)
{
    (void)sx;
    (void)sy;
    (void)sw;
    (void)sh;
    DibLayout src;
    if (source == nullptr || dw == 0 || dh == 0 || !ReadDibLayout(source, &src) ||
        !TqTargetRowsOf(target, width, height)) {
        return 0;
    }
    const int64_t aw = std::llabs(static_cast<int64_t>(dw));
    const int64_t ah = std::llabs(static_cast<int64_t>(dh));
    if (aw == src.width && ah == src.height) {
        BitBltDDB(target, dx, dy, source, 0, 0, dw, dh, static_cast<uint32_t>(key));
        return 1;
    }
    // The full rectangle normalised, and its visible part.
    const int64_t nl = dw < 0 ? static_cast<int64_t>(dx) + dw : dx;
    const int64_t nt = dh < 0 ? static_cast<int64_t>(dy) + dh : dy;
    const int64_t vl = std::max<int64_t>(nl, 0);
    const int64_t vt = std::max<int64_t>(nt, 0);
    const int64_t vr = std::min<int64_t>(nl + aw, width);
    const int64_t vb = std::min<int64_t>(nt + ah, height);
    if (vl >= vr || vt >= vb) {
        return 0;
    }
    // A mirrored side shows the source from its far end: the visible part maps to the
    // mirrored part of the source.
    auto sourceSpan = [](int64_t from, int64_t to, int64_t full, int64_t size, bool mirrored) {
        int64_t a = from * size / full;
        int64_t b = to * size / full;
        return mirrored ? std::pair<int64_t, int64_t>{size - b, size - a} : std::pair<int64_t, int64_t>{a, b};
    };
    auto [pl, pr] = sourceSpan(vl - nl, vr - nl, aw, src.width, dw < 0);
    auto [pt, pb] = sourceSpan(vt - nt, vb - nt, ah, src.height, dh < 0);
    if (pl >= pr || pt >= pb) {
        return 0;
    }
    const _TqRect part{static_cast<int32_t>(pl), static_cast<int32_t>(pt), static_cast<int32_t>(pr),
                       static_cast<int32_t>(pb)};
    const auto vw = static_cast<int32_t>(vr - vl);
    const auto vh = static_cast<int32_t>(vb - vt);

    FennikAtomicOperation atomic(Tqcontext);
    const _tBITMAPINFOHEADER* inCall[] = {target, source, mask};
    StretchScratch scratch(vw, vh, inCall, 3);
    if (scratch.dib == nullptr) {
        return 0;
    }
    const int32_t key16 = ScaleKey(key, src);
    const tagScaleImage job = Job(src, part, static_cast<uint32_t>(key), key16, scratch.layout());
    if (ScaleImageData(&job, nullptr, 0) == 0) {
        return 0;
    }
    // Mirrored blits place the block to the left of (above) the given point.
    const int32_t bx = dw < 0 ? static_cast<int32_t>(vr) : static_cast<int32_t>(vl);
    const int32_t by = dh < 0 ? static_cast<int32_t>(vb) : static_cast<int32_t>(vt);
    const int32_t bw = dw < 0 ? -vw : vw;
    const int32_t bh = dh < 0 ? -vh : vh;
    if (mask != nullptr) {
        MirrorInPlace(scratch.layout(), dw < 0, dh < 0);
        MaskBltDDB(target, static_cast<int32_t>(vl), static_cast<int32_t>(vt), scratch.dib, 0, 0, vw, vh, mask,
                   part.left, part.top);
    } else {
        const unsigned long transparent =
            key16 >= 0 ? (kTransparentRgb565Flag | static_cast<uint32_t>(key16)) : 0xFFFFFFFFul;
        bitBlt(bx, by, scratch.dib, 0, 0, bw, bh, transparent, 0xCC0020, nullptr);
    }
    return 1;
}
