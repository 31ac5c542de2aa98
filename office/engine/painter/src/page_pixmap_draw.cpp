#include <new>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "painter/draw_objects.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_composition.h"
#include "painter/painter_copy.h"
#include "painter/screen_buffers.h"
#include "painter/screen_rect.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kDeviceBits = 16;

// The part of `view` that `moved` (view shifted) leaves uncovered, when it is one rectangle.
BRect Exposed(const BRect& view, const BRect& moved)
{
    BRect left;
    if (!left.SubtractRect(view, moved) || IsEmpty(left) || left == view) {
        return {0, 0, 0, 0};
    }
    return left;
}

struct TileBitmap {
    TileBitmap() = default;
    TileBitmap(const TileBitmap&) = delete;
    TileBitmap& operator=(const TileBitmap&) = delete;
    ~TileBitmap() { TqFree(dib); }
    _tBITMAPINFOHEADER* dib = nullptr;
};

}  // namespace

PagePixmapDrawHelper::PagePixmapDrawHelper(FennikThreadAppContext& c, const BRect& view, const BRect& draw,
                                           const BPoint& scrollDelta)
    : context(c), viewRect(view), drawRect(draw)
{
    if (scrollDelta.x == 0 && scrollDelta.y == 0) {
        return;
    }
    const BRect moved = Moved(viewRect, -scrollDelta.x, -scrollDelta.y);
    if (!Overlaps(moved, viewRect)) {
        exposedByDy = viewRect;
        return;
    }
    exposedByDy = Exposed(viewRect, Moved(viewRect, 0, -scrollDelta.y));
    exposedByDx = Exposed(viewRect, Moved(viewRect, -scrollDelta.x, 0));
    if (exposedByDx == exposedByDy) {
        exposedByDx = BRect(0, 0, 0, 0);
    }
}

bool PagePixmapDrawHelper::IsCliping() const { return !IsEmpty(exposedByDy) || !IsEmpty(exposedByDx); }

bool PagePixmapDrawHelper::IsAvailableExpandDraw(size_t) const
{
    const int64_t need =
        int64_t{8} * (viewRect.right - viewRect.left) * (viewRect.bottom - viewRect.top) * (kDeviceBits / 8);
    return static_cast<int64_t>(GetCurrentAvailableMemory()) >= need;
}

bool PagePixmapDrawHelper::makePagePixmap_WithPageBitmapExt(Painter* painter, PageBitmapExtMap& map,
                                                            const BRect& pageRect)
{
    PainterCopy render(*painter);
    Painter* copy = &render.copy;
    try {
        copy->dc = new TqDC();
    } catch (const std::bad_alloc&) {
        return false;
    }
    const BRect range = map.getPageBitmapLoop(map.VisiblePart(pageRect, drawRect));
    for (int32_t r = range.top; r <= range.bottom && map.tileCount() > 0; ++r) {
        for (int32_t c = range.left; c <= range.right; ++c) {
            BitmapExt* tile = map.tile(c, r);
            if (tile == nullptr) {
                return false;  // no memory for the tile's record: nothing drawn is no success
            }
            if (tile->IsDrawComplete()) {
                continue;
            }
            const int32_t width = tile->rect.right - tile->rect.left;
            const int32_t height = tile->rect.bottom - tile->rect.top;
            TileBitmap fresh;
            fresh.dib = map.TakeSpare(width, height);  // the page before's memory, filled below
            if (fresh.dib == nullptr) {
                fresh.dib = MakeDeviceDIB(width, height, kDeviceBits);
            }
            if (fresh.dib == nullptr) {
                map.ReleaseInvalidBitmap(map.VisiblePart(pageRect, drawRect));
                fresh.dib = MakeDeviceDIB(width, height, kDeviceBits);
                if (fresh.dib == nullptr) {
                    return false;
                }
            }
            FillColorDDB(fresh.dib, context.viewer.tileBackColor, 255);
            tile->AssignPageProperty(copy);
            if (bindContext(copy->dc, fresh.dib) == 0) {
                return false;
            }
            copy->drawBitmap = fresh.dib;
            makePagePixmap_Painter2(copy, fresh.dib);
            tile->SetBitmap(fresh.dib);
            fresh.dib = nullptr;
            tile->rotation = ((painter->rotation % 360) + 360) % 360;
            tile->drawComplete = 1;
        }
    }
    return true;
}
