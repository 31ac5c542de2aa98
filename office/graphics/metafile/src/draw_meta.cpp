// Playing metafile data straight onto a page's drawing context, through a scratch bitmap of
// the visible part so that the picture lands over what the page shows.
#include <algorithm>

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
    int32_t clipWidth = clip.right - clip.left;
    int32_t clipHeight = clip.bottom - clip.top;
    if (clipWidth <= 0 || clipHeight <= 0) {
        return -1;
    }
    bool keep = bitmapOut != nullptr && target.left >= 0 && target.top >= 0 && target.right <= context->width &&
                target.bottom <= context->height;
    _TqRect local{std::min(target.left, 0), std::min(target.top, 0), 0, 0};
    local.right = local.left + (target.right - target.left);
    local.bottom = local.top + (target.bottom - target.top);
    if (crop != nullptr) {
        double across = crop[0] + crop[2];
        double down = crop[1] + crop[3];
        if (across >= 1.0 || down >= 1.0) {
            return 0;  // nothing of the picture would be left to draw
        }
        float w = static_cast<float>(local.right - local.left) / static_cast<float>(1.0 - across);
        float h = static_cast<float>(local.bottom - local.top) / static_cast<float>(1.0 - down);
        local.left -= static_cast<int32_t>(static_cast<double>(w) * crop[0]);
        local.top -= static_cast<int32_t>(static_cast<double>(h) * crop[1]);
        local.right = local.left + static_cast<int32_t>(w);
        local.bottom = local.top + static_cast<int32_t>(h);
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
