// Rendering the column's pages into their tiles and composing frames from the tiles: the
// separators and edges around the pages, and thumbnails standing in for pages not yet drawn.
#include <algorithm>
#include <new>

#include "ebase/tq_units.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_kdw_pen.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_composition.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/point_geometry.h"
#include "painter/screen_buffers.h"
#include "painter/screen_rect.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

extern int32_t gnLCDWidth;
extern int32_t gnLCDHeight;

namespace {

constexpr int32_t kDashedPen = 6;

// The page's part of the screen bitmap's pixels a tile cache of `map` needs: its size, the
// view's tile size at most.
BSize TileSizeFor(const PagePainter* page, const BRect& screen)
{
    const BSize p = SizeOf(page->screenRect);
    const BSize s = SizeOf(screen);
    return {std::min(p.width, s.width), std::min(p.height, s.height)};
}

}  // namespace

bool PageLayoutManager::CntMakePagePixmapWithPageMap_Painter2(PagePainter* page, bool force, const BRect& rect,
                                                              const BPoint* delta)
{
    if (!force) {
        SetOnePageBitmapWithCache(page, kFillExactOrMinimum);
    }
    Painter view = *painter;  // the render works on its own view; the Painter keeps its own
    AssignToPainter(&view, page);
    const BSize tileSize = TileSizeFor(page, screenRect);
    const BRect drawing = GetDrawingScreenRect();
    FennikThreadAppContext& ctx = context != nullptr ? *context : Tqcontext;
    auto layOut = [&](PageBitmapExtMap& map) {
        map.ReMap(page->page, painter->zoom, painter->rotation, tileSize, page->screenRect, screenRect, drawing, 0);
    };
    if (delta != nullptr) {
        layOut(page->bitmaps);
        PagePixmapDrawHelper strips(ctx, screenRect, rect, *delta);
        if (!strips.IsCliping()) {
            return true;
        }
        return strips.makePagePixmap_WithPageBitmapExt(&view, page->bitmaps, page->screenRect);
    }
    PageBitmapExtMap* fresh = page->bitmaps.zoom == painter->zoom ? nullptr : page->bitmaps.CloneProperty();
    PageBitmapExtMap& target = fresh != nullptr ? *fresh : page->bitmaps;
    PagePixmapDrawHelper whole(ctx, screenRect, rect, BPoint(0, 0));
    bool done = false;
    try {
        layOut(target);
        done = whole.makePagePixmap_WithPageBitmapExt(&view, target, page->screenRect);
    } catch (...) {
        delete fresh;
        throw;
    }
    if (fresh == nullptr) {
        return done;
    }
    if (done) {
        page->bitmaps = *fresh;
        delete fresh;
        return true;
    }
    // The new zoom could not be drawn: the old tiles are drawn into in place instead.
    delete fresh;
    layOut(page->bitmaps);
    return whole.makePagePixmap_WithPageBitmapExt(&view, page->bitmaps, page->screenRect);
}

int PageLayoutManager::SetOnePageBitmapWithCache(PagePainter* page, int what)
{
    if (IsMakeThumbnailMode(painter) == 0) {
        return 0;
    }
    const auto number = static_cast<uint32_t>(page->pageNo);
    const PageCacheEntry* entry = CacheEntryOf(painter, number);
    if (entry == nullptr || entry->thumbnail == nullptr) {
        return 0;
    }
    const int32_t tw = entry->thumbnail->width;
    const int32_t th = entry->thumbnail->height;
    const int32_t mw = page->bitmaps.width;
    const int32_t mh = page->bitmaps.height;
    const bool exact = tw == mw && th == mh;
    // A tile cache not laid out yet has no width to scale the thumbnail's zoom by.
    if (page->bitmaps.IsEmpty() && mw > 0 && ((what & kFillExactSize) == 0 || exact)) {
        uint32_t size = 0;
        auto* dib = static_cast<_tBITMAPINFOHEADER*>(RetrieveThumbnailArray(painter, number, &size));
        if (dib != nullptr) {
            PageBitmapExtMap thumb(dib, TqMulDiv(tw, painter->zoom, mw), exact ? 1 : 0);
            page->bitmaps = thumb;
        }
    }
    if (exact) {
        return 0;
    }
    const BSize atMinimum = getPageZoomSize(painter, docSize.GetMinZoom(painter, screenRect), number);
    if (tw != atMinimum.width || th != atMinimum.height) {
        DeleteThumbnailArray(painter, number, 1);
    }
    return 0;
}

void PageLayoutManager::SetBitmapWithCache(int what)
{
    if (IsMakeThumbnailMode(painter) == 0 || pages.count() == 0) {
        return;
    }
    const BRect drawing = GetDrawingScreenRect();
    for (int32_t i = 0; i < pages.count(); ++i) {
        PagePainter* p = pages.GetPagePainter(i);
        if (Touches(p->screenRect, drawing)) {
            SetOnePageBitmapWithCache(p, what);
        }
    }
}

bool PageLayoutManager::IsForceRender(const Painter* painter, int eventType, int subType)
{
    if (IsMakeThumbnailMode(painter) == 0) {
        return true;
    }
    switch (eventType) {
        case 10:
        case 13:
        case 18:
        case 25:
        case 26: return true;
        case 17: return subType == 54;
        default: return false;
    }
}

void PageLayoutManager::PLMReDraw(int subType)
{
    if (subType == 51 || subType == 54) {
        pages.ReleaseAllPaintBitmap();
    }
}

void PageLayoutManager::DrawPagesOnFrame(TqDCBase* dc, _tBITMAPINFOHEADER* frame)
{
    int32_t first = 0;
    int32_t last = 0;
    if (!pages.GetVisiblePageOnScreen(screenRect, &first, &last)) {
        FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
        return;
    }
    const int rotation = painter->rotation;
    // Tiles drawn before a turn are turned here, so that every frame shows them upright.
    pages.RotatePageImage(GetDrawingScreenRect(), first, last, rotation, painter->zoom);
    const BRect shown = Intersection(pages.GetPagePainter(first)->screenRect, screenRect);
    if (shown != screenRect) {
        FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
    }
    const BSize screen = ScreenSize();
    for (int32_t i = first; i <= last; ++i) {
        PagePainter* p = pages.GetPagePainter(i);
        const BRect onBitmap =
            CoodCalcUtil::GetValidRectForCntBitmap(Intersection(p->screenRect, screenRect), rotation, screen);
        p->bitmaps.PageStretchBlt(dc, p->screenRect, screenRect, rotation);
        DrawContinuousEdge(dc, onBitmap, rotation);
    }
}

uint8_t* PageLayoutManager::GetImageBufferFrameEx(int swap, int32_t* width, int32_t* height)
{
    return ComposeFrame(painter, swap, painter->zoom, FrameKind::kNormal, width, height);
}

uint8_t* PageLayoutManager::GetImageBufferFrameTmpImage(int32_t* width, int32_t* height)
{
    return ComposeFrame(painter, Tqcontext.viewer.swapTemporaryFrames, painter->zoom, FrameKind::kTemporary, width,
                        height);
}

uint8_t* PageLayoutManager::PLMGetImageBufferFrameActionZoom(int swap, int32_t z, int32_t* width, int32_t* height, int)
{
    return ComposeFrame(painter, swap, z > 0 ? z : painter->zoom, FrameKind::kGesture, width, height);
}

uint8_t* PageLayoutManager::PLMGetImageBufferFrameActionScroll(int swap, int32_t, int32_t, int32_t* width,
                                                               int32_t* height)
{
    return PLMGetImageBufferFrameActionZoom(swap, painter->zoom, width, height, 0);
}

void PageLayoutManager::DrawContinuousEdge(TqDCBase* dc, const BRect& rect, int rotation)
{
    const BSize size = SizeOf(rect);
    const BSize screen = ScreenSize();
    if (Tqcontext.previewActive != 0 || (size.width >= screen.width && size.height >= screen.height)) {
        return;
    }
    if (IsFixedMode(painter) != 0) {
        // A dashed line across the page in the middle of the gap below it.
        const BPoint origin = rect.TopLeft();
        const BPoint a = getRotatePoint(origin, origin, -rotation);
        const BPoint b = getRotatePoint(origin, BPoint(rect.right, rect.bottom), -rotation);
        const BRect page(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        const int32_t y = page.bottom + GetPageGap(painter->zoom) / 2;
        const BPoint from = getRotatePoint(origin, BPoint(page.left, y), rotation);
        const BPoint to = getRotatePoint(origin, BPoint(page.right, y), rotation);
        TqKdwPen pen(kDashedPen, 1, Tqcontext.viewer.borderColor);
        TqPen* previous = dc->setPen(&pen);
        dc->drawLine(from.x, from.y, to.x, to.y);
        dc->setPen(previous);
        return;
    }
    _tBITMAPINFOHEADER* frame = ShownScreenBitmap(painter);
    if (painter->printing == 0 && painter->screenCapture == 0 && frame != nullptr) {
        drawPageEdge(dc, frame, gnLCDWidth, gnLCDHeight, size.width, size.height, rect.left, rect.top);
    }
}
