// Playing metafile data straight onto a page's drawing context, through a scratch bitmap of
// the visible part so that the picture lands over what the page shows.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "images/gzip_loader.h"
#include "images/image_load.h"
#include "images/zip_loader.h"
#include "metafile/wmf_loader.h"

namespace {

// The scratch bitmap, freed unless handed out.
struct Scratch {
    _TqBitmap bitmap{};
    bool keep = false;
    Scratch() { init_TqBitmap(&bitmap); }
    ~Scratch()
    {
        if (!keep) {
            free_TqBitmap(&bitmap);
        }
    }
};

bool PlayForms(TqDC& dc, const _TqRect& local, const uint8_t* data, int length, int offset, int type)
{
    WmfLoader player;
    if (type == kImageWmf || type == kImageEmf) {
        CMemoryLoader plain;
        if (plain.InitLoader(data, offset, length) != 0 && player.DrawDirect(&dc, local, &plain) == 1) {
            return true;
        }
    }
    if (offset < 0 || offset >= length) {
        return false;
    }
    {
        CZipMemoryLoader packed;
        if (packed.InitLoader(data + offset, 0, length - offset, false) != 0 &&
            player.DrawDirect(&dc, local, &packed) == 1) {
            return true;
        }
    }
    CGZipLoader gzipped;
    return gzipped.InitLoader(const_cast<uint8_t*>(data), offset, length - offset) != 0 &&
           player.DrawDirect(&dc, local, &gzipped) == 1;
}

bool FitsInt(double v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The rectangle the picture is drawn into, its top-left at `left`, `top` and its sides the
// target's, widened by the crop fractions so that the uncropped part fills the target:
// false when a fraction is no finite number, nothing of the picture would be left, or the
// widened sides or offsets leave the int range (NaN and infinities fail FitsInt too).
bool DrawnRectangle(const _TqRect& target, int32_t left, int32_t top, const double* crop, _TqRect* drawn)
{
    double width = static_cast<double>(target.right) - target.left;
    double height = static_cast<double>(target.bottom) - target.top;
    double x = left, y = top;
    if (crop != nullptr) {
        if (!std::all_of(crop, crop + 4, [](double v) { return std::isfinite(v); })) {
            return false;
        }
        double across = crop[0] + crop[2];
        double down = crop[1] + crop[3];
        if (across >= 1.0 || down >= 1.0) {
            return false;  // nothing of the picture would be left to draw
        }
        float w = static_cast<float>(width) / static_cast<float>(1.0 - across);
        float h = static_cast<float>(height) / static_cast<float>(1.0 - down);
        x -= std::trunc(static_cast<double>(w) * crop[0]);
        y -= std::trunc(static_cast<double>(h) * crop[1]);
        width = std::trunc(static_cast<double>(w));
        height = std::trunc(static_cast<double>(h));
    }
    if (!FitsInt(width) || !FitsInt(height) || !FitsInt(x) || !FitsInt(y) || !FitsInt(x + width) ||
        !FitsInt(y + height)) {
        return false;
    }
    *drawn = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
              static_cast<int32_t>(y + height)};
    return true;
}

}  // namespace

int DrawPtrMeta(TqDC* context, const _TqRect& target, const uint8_t* data, int length, int offset, int type,
                const tagImageEffect* effect, _TqBitmap* bitmapOut, const double* crop)
{
    if (data == nullptr || length < 1) {
        return 0;
    }
    if (context == nullptr || context->target == nullptr) {
        return -1;
    }
    _TqRect clip{std::max(target.left, 0), std::max(target.top, 0), std::min(target.right, context->width),
                 std::min(target.bottom, context->height)};
    // A target right or bottom near INT32_MIN: the difference in 64 bits.
    if (static_cast<int64_t>(clip.right) - clip.left <= 0 || static_cast<int64_t>(clip.bottom) - clip.top <= 0) {
        return -1;
    }
    const int32_t clipWidth = clip.right - clip.left;
    const int32_t clipHeight = clip.bottom - clip.top;
    bool keep = bitmapOut != nullptr && target.left >= 0 && target.top >= 0 && target.right <= context->width &&
                target.bottom <= context->height;
    _TqRect local;
    if (!DrawnRectangle(target, std::min(target.left, 0), std::min(target.top, 0), crop, &local)) {
        return 0;
    }
    Scratch scratch;
    if (createBitmap_TqBitmap(&scratch.bitmap, clipWidth, clipHeight) == 0) {
        return 0;
    }
    BitBltDDB(scratch.bitmap.dib, 0, 0, context->target, clip.left, clip.top, clipWidth, clipHeight, 0xFFFFFFFFu);
    bool drawn;
    {
        TqDC dc;
        dc.setBitmapDC(&scratch.bitmap);
        drawn = PlayForms(dc, local, data, length, offset, type);
        dc.clearBitmapDC();
    }
    if (drawn) {
        if (effect != nullptr) {
            ApplyImageEffect(scratch.bitmap.dib, effect, 0xFFFFFFFFu);
        }
        if (context->IsClipVRect() || context->IsClipHRect() || context->IsClipRect()) {
            _TqRect horizontal;
            _TqRect vertical;
            context->getClipVRect(&vertical);
            if (context->IsClipHRect()) {
                context->getClipHRect(&horizontal);
            } else {
                context->getClipRect(&horizontal);
            }
            BitBltDDB_ClipFaster(context->target, clip.left, clip.top,
                                 context->IsClipHRect() || context->IsClipRect() ? &horizontal : nullptr,
                                 context->IsClipVRect() ? &vertical : nullptr, scratch.bitmap.dib);
        } else {
            BitBltDDB_Faster(context->target, clip.left, clip.top, scratch.bitmap.dib, 0, 0, clipWidth, clipHeight);
        }
    }
    if (keep) {
        *bitmapOut = scratch.bitmap;
        scratch.keep = true;
    }
    return drawn ? 1 : 0;
}
