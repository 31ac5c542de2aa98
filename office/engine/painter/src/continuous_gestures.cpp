// Gestures on the continuous column: scroll distances held to the ends of the column and
// the sides of the pages, the column scrolled and filled, region zoom and rotation.
#include <algorithm>
#include <cstdlib>

#include "ebase/tq_units.h"
#include <cmath>

#include "painter/coordinates.h"
#include "painter/find_and_go.h"
#include "painter/page_cache.h"
#include "painter/painter_life.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/point_geometry.h"
#include "painter/screen_rect.h"
#include "painter/screen_buffers.h"
#include "painter/scrolling.h"
#include "painter/zoom.h"

namespace {

constexpr signed char kTextExtension = 12;

constexpr int32_t kLineScrollStep = 40;
constexpr int32_t kMaxRegionZoom = 400;
constexpr int32_t kMaxReflowRegionZoom = 200;

int64_t AreaOf(const BRect& r)
{
    const BSize s = SizeOf(r);
    return static_cast<int64_t>(s.width) * s.height;
}

}  // namespace

BPoint PageLayoutManager::GetAvailScrollOffset(int key, bool byScreen) const
{
    const BSize screen = ScreenSize();
    const int32_t across = byScreen ? screen.width : kLineScrollStep;
    const int32_t down = byScreen ? screen.height : kLineScrollStep;
    BPoint d(0, 0);
    switch (key) {
        case kKeyUp: d = BPoint(0, -down); break;
        case kKeyDown: d = BPoint(0, down); break;
        case kKeyLeft: d = BPoint(-across, 0); break;
        case kKeyRight: d = BPoint(across, 0); break;
        default: break;
    }
    return GetAvailScrollOffset(d);
}

BPoint PageLayoutManager::GetAvailScrollOffset(const BPoint& distance) const
{
    int32_t first = 0;
    int32_t last = 0;
    if (!pages.GetVisiblePageOnScreen(screenRect, &first, &last)) {
        return BPoint(0, 0);
    }
    const int32_t zoom = painter->zoom;
    const int32_t gap = GetPageGap(zoom);
    const int32_t t = GetTopAndBottomGapSize(zoom, MinZoom());
    const bool reflow = IsFixedMode(painter) != 0;
    const auto total = static_cast<int32_t>(std::min<uint32_t>(getTotalPages(), INT32_MAX));
    BPoint result(0, distance.y);

    int32_t widest = 0;
    for (int32_t i = first; i <= last; ++i) {
        const BRect& r = pages.GetPagePainter(i)->screenRect;
        int32_t h = 0;
        if (SizeOf(r).width >= SizeOf(screenRect).width) {
            h = std::clamp(distance.x, std::min(0, r.left - screenRect.left), std::max(0, r.right - screenRect.right));
        }
        if (std::abs(h) > std::abs(widest)) {
            widest = h;
        }
    }
    result.x = widest;

    auto heightOf = [&](int32_t page) { return getPageZoomSize(painter, zoom, static_cast<uint32_t>(page)).height; };
    if (distance.y < 1) {
        const PagePainter* p = pages.GetPagePainter(first);
        int64_t c = p->pageNo == 1 ? p->screenRect.top - t : p->screenRect.top - screenRect.top;
        for (int32_t n = p->pageNo - 1; c > distance.y && n >= 1; --n) {
            c -= heightOf(n) + gap + (n == 1 ? t : 0);
        }
        c = std::min<int64_t>(c, 0);
        if (distance.y < c) {
            result.y = static_cast<int32_t>(c);
        }
        return result;
    }
    const PagePainter* p = pages.GetPagePainter(last);
    const BRect& r = p->screenRect;
    int64_t c = r.bottom - screenRect.bottom;
    if (p->pageNo == total) {
        c = reflow && SizeOf(r).height < SizeOf(screenRect).height ? r.top - screenRect.top : c + t;
    }
    for (int32_t n = p->pageNo + 1; c < distance.y && n <= total; ++n) {
        if (reflow && n == total) {
            c += gap + SizeOf(screenRect).height;
        } else {
            c += gap + heightOf(n) + (n == total ? t : 0);
        }
    }
    c = std::max<int64_t>(c, 0);
    if (distance.y > c) {
        result.y = static_cast<int32_t>(c);
    }
    return result;
}

uint32_t PageLayoutManager::ScrollDirections() const
{
    const BPoint across = GetAvailScrollOffset(BPoint(1, 0));
    const BPoint back = GetAvailScrollOffset(BPoint(-1, 0));
    const BPoint down = GetAvailScrollOffset(BPoint(0, 1));
    const BPoint up = GetAvailScrollOffset(BPoint(0, -1));
    return (back.x < 0 ? kScrollLeft : 0U) | (up.y < 0 ? kScrollUp : 0U) | (across.x > 0 ? kScrollRight : 0U) |
           (down.y > 0 ? kScrollDown : 0U);
}

void PageLayoutManager::CntScroll(int32_t dx, int32_t dy)
{
    pages.MoveAllPageScreenOffset(BPoint(-dx, -dy), GetDrawingScreenRect());
    if (Continuous()) {
        const int32_t zoom = painter->zoom;
        MakeNewPage(dy >= 0 ? kDownward : kUpward, getViewerZoomCenter(painter), static_cast<int32_t>(painter->curPage),
                    zoom, zoom, false);
    }
}

void PageLayoutManager::CntSetRegionZoom(const BRect& region)
{
    if (pages.count() == 0 || IsSheetDocumentType(getDocType())) {
        return;
    }
    const BSize screen = ScreenSize();
    const BRect r = painter->rotation != 0 ? CoodCalcUtil::GetValidRectForCntBitmap(region, 360 - painter->rotation,
                                                                                    BSize(screen.height, screen.width))
                                           : region;
    const int32_t zoom = painter->zoom;
    const BSize size = SizeOf(r);
    const int32_t cap = IsFixedMode(painter) != 0 ? kMaxReflowRegionZoom : kMaxRegionZoom;
    const int32_t target = std::min({TqMulDiv(screen.width, zoom, std::max(1, size.width)),
                                     TqMulDiv(screen.height, zoom, std::max(1, size.height)), cap});
    PagePainter* chosen = pages.GetPagePainter(0);
    int64_t best = -1;
    for (int32_t i = 0; i < pages.count(); ++i) {
        PagePainter* p = pages.GetPagePainter(i);
        const int64_t area = AreaOf(Intersection(p->screenRect, r));
        if (area > best) {
            best = area;
            chosen = p;
        }
    }
    const BPoint centre = CentreOf(screenRect);
    const BPoint regionCentre = CentreOf(r);
    BRect moved = Moved(chosen->screenRect, centre.x - regionCentre.x, centre.y - regionCentre.y);
    const BPoint topLeft = getScalePoint(centre, moved.TopLeft(), static_cast<double>(target) / zoom);
    chosen->screenRect = PlacedAt(topLeft, getPageZoomSize(painter, target, static_cast<uint32_t>(chosen->pageNo)));
    UpdateViewRect(chosen);
    if (Continuous()) {
        if (chosen->pageNo == 1 && chosen->screenRect.top > screenRect.top) {
            chosen->screenRect = Moved(chosen->screenRect, 0, screenRect.top - chosen->screenRect.top);
        }
        if (static_cast<uint32_t>(chosen->pageNo) == getTotalPages() && chosen->screenRect.bottom < screenRect.bottom) {
            chosen->screenRect = Moved(chosen->screenRect, 0, screenRect.bottom - chosen->screenRect.bottom);
        }
        MakeNewPage(kUpward, regionCentre, chosen->pageNo, zoom, target, true);
        MakeNewPage(kDownward, regionCentre, chosen->pageNo, zoom, target, true);
    }
    painter->zoom = static_cast<int16_t>(target);
}

void PageLayoutManager::PLMRotate(int angle, int relative)
{
    ClearAllTask();
    const int32_t zoomBefore = painter->zoom;
    const int32_t minBefore = MinZoom();
    if (setRotate_Painter(painter, angle, relative) == 0) {
        return;
    }
    // setRotate_Painter turned screenRect: the lowest zoom is that of the new orientation.
    const int32_t zoomAfter = painter->zoom;
    const int32_t minAfter = MinZoom();
    const int32_t zoom = zoomBefore == minBefore || zoomAfter <= minAfter ? minAfter : zoomAfter;
    painter->zoomCenterX = painter->zoomCenterY = -1;
    painter->zoom = static_cast<int16_t>(zoom);
    MakeUpTheLayout(CentreOf(screenRect), zoomBefore, zoom);
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    DeleteInvalidBitmapAfterScroll();
    SetCurrentPageCount();
    if (IsFixedMode(painter) != 0) {
        pages.ReleaseAllActionBitmap();
    }
}

int PageLayoutManager::CntSetReflowMode()
{
    if (IsFixedMode(painter) == 0 && IsFinishedCurrentPage(painter) == 0) {
        endSearchMode_Painter(painter);
        return 0;
    }
    SetReflowMode_Painter(painter);
    return endSearchMode_Painter(painter);
}

void PageLayoutManager::ReadPagesAgainInTheNewView()
{
    pages.ReleaseAllActionBitmap();
    pages.DeleteAllKDWPage(painter);
}

void PageLayoutManager::StoreReadingPosition()
{
    const PagePainter* current = pages(static_cast<int32_t>(painter->curPage));
    const int32_t height = current != nullptr ? current->screenRect.bottom - current->screenRect.top : 0;
    if (height <= 0) {
        return;
    }
    const int32_t into = std::clamp(screenRect.top - current->screenRect.top, 0, height);
    painter->reflowPosRatio = static_cast<float>(into) / static_cast<float>(height);
}

bool PageLayoutManager::AdjustReflowPosition()
{
    const float share = painter->reflowPosRatio;
    PagePainter* current = pages(static_cast<int32_t>(painter->curPage));
    if (IsFixedMode(painter) == 0 || share < 0 || current == nullptr) {
        return false;
    }
    const BRect& r = current->screenRect;
    const auto into = static_cast<int32_t>(std::trunc(static_cast<double>(r.bottom - r.top) * share));
    pages.MoveAllPageScreenOffset(BPoint(0, -into - r.top), GetDrawingScreenRect());
    MakeUpTheLayout(getViewerZoomCenter(painter), painter->zoom, painter->zoom);
    return true;
}

void PageLayoutManager::AdjustMinZoomAndDeleteThumbnail()
{
    if (!Continuous() || IsFixedMode(painter) != 0 || !IsSupportCntPage(painter)) {
        return;
    }
    const int32_t minimum = MinZoom();
    if (minimum == Tqcontext.documentMinZoom) {
        return;
    }
    Tqcontext.documentMinZoom = minimum;
    const auto total = static_cast<uint32_t>(std::max(0, painter->pageCacheCount));
    for (uint32_t n = 1; n <= total; ++n) {
        const PageCacheEntry* entry = CacheEntryOf(painter, n);
        if (entry == nullptr || entry->pageWidth == 0 || entry->pageHeight == 0 || entry->thumbnail == nullptr) {
            continue;
        }
        const BSize size = getPageZoomSize(painter, minimum, n);
        if (entry->thumbnail->width != size.width || entry->thumbnail->height != size.height) {
            DeleteThumbnailArray(painter, n, 1);
        }
    }
}

namespace {

// The screen globals take (w, h) and the screen buffer follows; on failure the globals
// take `fallback` and false comes back.
bool ResizeScreen(Painter* painter, int32_t w, int32_t h, const BSize& fallback)
{
    gnLCDWidth = w;
    gnLCDHeight = h;
    const BSize turned = RotatedScreenSize(painter);
    if (setScreenBuffer(painter, 1, turned.width, turned.height) != 0) {
        return true;
    }
    gnLCDWidth = fallback.width;
    gnLCDHeight = fallback.height;
    return false;
}

}  // namespace

bool PageLayoutManager::CntPivot_Painter(int32_t width, int32_t height)
{
    if (!ResizeScreen(painter, width, height, BSize(height, width))) {
        return false;
    }
    const BSize turned = RotatedScreenSize(painter);
    screenRect = BRect(0, 0, turned.width, turned.height);
    painter->zoomCenterX = painter->zoomCenterY = -1;
    TqFree(painter->outputBitmap);
    painter->outputBitmap = nullptr;
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    if (Tqcontext.viewer.zoomStepCount != 0) {
        painter->zoomStep = static_cast<int16_t>((maximum - minimum) / Tqcontext.viewer.zoomStepCount + 1);
    }
    return true;
}

bool PageLayoutManager::CntChangeScreenViewInfo(int32_t width, int32_t height, int32_t rotationDelta)
{
    if (painter->doc == nullptr || !ResizeScreen(painter, width, height, BSize(gnLCDWidth, gnLCDHeight))) {
        return false;
    }
    painter->rotation = (painter->rotation + rotationDelta) % 360;
    const BSize turned = RotatedScreenSize(painter);
    screenRect = BRect(0, 0, turned.width, turned.height);
    painter->zoomCenterX = painter->zoomCenterY = -1;
    if (const PagePainter* current = pages(static_cast<int32_t>(painter->curPage))) {
        const int32_t zoom = painter->zoom;
        const int32_t target = std::max<int32_t>(zoom, getPageZoomScale_Painter(painter, kFitPage));
        MakeUpTheLayout(current->screenRect.TopLeft(), zoom, target);
        painter->zoom = static_cast<int16_t>(target);
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    return true;
}

BPoint PageLayoutManager::PLMPageMapScroll(const BPoint& tapped)
{
    const int back = (360 - painter->rotation) % 360;
    const BSize turned(SizeOf(screenRect).height, SizeOf(screenRect).width);
    const BSize onBitmap = painter->rotation % 180 != 0 ? turned : ScreenSize();
    const BRect map = CoodCalcUtil::GetValidRectForCntBitmap(painter->pageMapRect, back, onBitmap);
    const BRect tap =
        CoodCalcUtil::GetValidRectForCntBitmap(BRect(tapped.x, tapped.y, tapped.x + 1, tapped.y + 1), back, onBitmap);
    PagePainter* current = pages(static_cast<int32_t>(painter->curPage));
    const BSize mapSize = SizeOf(map);
    if (current == nullptr || mapSize.width <= 0 || mapSize.height <= 0 || !map.PtInRect(tap.left, tap.top)) {
        return BPoint(0, 0);
    }
    ClearAllTask();
    const BSize page = SizeOf(current->screenRect);
    const BSize screen = ScreenSize();
    const BPoint centre = CentreOf(screenRect);
    const int32_t x = TqMulDiv(page.width, tap.left - map.left, mapSize.width) - (centre.x - screenRect.left);
    const int32_t y = TqMulDiv(page.height, tap.top - map.top, mapSize.height) - (centre.y - screenRect.top);
    const BPoint target(std::clamp(x, 0, std::max(0, page.width - screen.width)),
                        std::clamp(y, 0, std::max(0, page.height - screen.height)));
    const BPoint now(screenRect.left - current->screenRect.left, screenRect.top - current->screenRect.top);
    const BPoint d = GetAvailScrollOffset(BPoint(target.x - now.x, target.y - now.y));
    CntScroll(d.x, d.y);
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    DeleteInvalidBitmapAfterScroll();
    SetBitmapWithCache(kFillExactOrMinimum);
    return d;
}

int PageLayoutManager::PLMRunActionScroll(const ScrollStep& step, const _tagBASEEVENTTYPE* event,
                                          const uint8_t* direction, BPoint* offset)
{
    ClearAllTask();
    *offset = BPoint(0, 0);
    if (step.phase == 1) {
        const BPoint d =
            step.keyScroll ? GetAvailScrollOffset(step.key, step.byScreen) : GetAvailScrollOffset(step.distance);
        CntScroll(d.x, d.y);
        pages.RemovPageScreenOver(GetDrawingScreenRect());
        const int type = getDocType();
        if (type == kPdfType || (IsSheetDocumentType(type) && IsFixedMode(painter) == 0)) {
            SetBitmapWithCache(kFillAnySize);
        } else {
            DrawExposedStrips(event, d);
        }
        SetCurrentPageCount();
        *offset = d;
        return 0;
    }
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    DeleteInvalidBitmapAfterScroll();
    SetBitmapWithCache(kFillExactSize);
    PageTaskHelper(this, direction).StartTask(event, GetDrawingScreenRect());
    return 0;
}

void PageLayoutManager::DrawExposedStrips(const _tagBASEEVENTTYPE* event, const BPoint& delta)
{
    FennikAtomicOperation atomic(context != nullptr ? *context : Tqcontext);
    ContinuousLoadPage(event);
    for (int32_t i = 0; i < pages.count(); ++i) {
        PagePainter* p = pages.GetPagePainter(i);
        if (Touches(p->screenRect, screenRect) && !CntMakePagePixmapWithPageMap_Painter2(p, true, screenRect, &delta)) {
            break;
        }
    }
}

int PageLayoutManager::PLMRunActionScale(const ScaleStep& step, const _tagBASEEVENTTYPE* event,
                                         const uint8_t* direction)
{
    constexpr int kZoomIn = 12;
    constexpr int kZoomOut = 13;
    constexpr int kZoomOn = 15;
    if (step.subType < kZoomIn || step.subType > kZoomOn) {
        return 0;
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    const int32_t z = painter->zoom;
    const int32_t aim = step.subType == kZoomIn ? maximum : step.subType == kZoomOut ? minimum : step.zoom;
    if (step.phase == 1 && step.subType != kZoomOn && z == aim) {
        return 0;
    }
    ClearAllTask();
    if (step.phase == 1) {
        int32_t g = z;
        if (step.zoom != 0) {
            // The event's own zoom (the accelerated steps of a held zoom key carry theirs);
            // one asked beyond the highest stops there: the Painter's zoom is 16 bits.
            g = std::clamp(step.zoom, minimum, std::max(minimum, maximum));
        } else if (step.subType == kZoomIn || step.subType == kZoomOut) {
            g = ZoomKeyStep_Painter(painter, z, step.subType == kZoomIn, minimum, maximum);
        }
        MakeUpTheLayout(getViewerZoomCenter(painter), z, g);
        painter->zoom = static_cast<int16_t>(g);
        pages.RemovPageScreenOver(GetDrawingScreenRect());
        if (pages(static_cast<int32_t>(painter->curPage)) == nullptr) {
            SetCurrentPageCount();
        }
        if (getDocExt() == kTextExtension) {
            // Plain text draws fast enough to show each step sharp: the whole screen counts
            // as exposed.
            DrawExposedStrips(event, BPoint(INT32_MAX, INT32_MAX));
        }
        return 0;
    }
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    SetCurrentPageCount();
    StoreReadingPosition();
    PageTaskHelper(this, direction).StartTask(event, GetDrawingScreenRect());
    return 0;
}
