// Placing the pages of the continuous column: one page against its neighbour, the walk
// that re-places and fills the neighbours of a page, and the layout around an anchor.
#include "painter/page_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/point_geometry.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"

ContinuousLayoutHooks gContinuousLayoutHooks;

void ClearAllTask()
{
    if (gContinuousLayoutHooks.clearAllTask != nullptr) {
        gContinuousLayoutHooks.clearAllTask();
    }
}

int32_t DefaultPageGap(int32_t edgeWidth) { return std::max(8, 3 * edgeWidth); }

namespace {

int32_t EvenAtLeast(int64_t v) { return static_cast<int32_t>(std::min<int64_t>((v + 1) & ~int64_t{1}, INT32_MAX - 1)); }

}  // namespace

int32_t PageLayoutManager::MinZoom() const { return docSize.GetMinZoom(painter, screenRect); }

BSize PageLayoutManager::ScreenSize() const { return SizeOf(screenRect); }

int32_t PageLayoutManager::GetPageGap(int32_t zoom) const
{
    const int32_t minimum = MinZoom();
    // No page size is known yet: there is no lowest zoom to scale the gap by.
    if (minimum <= 0) {
        return pageGap;
    }
    return static_cast<int32_t>(std::trunc(static_cast<double>(pageGap) * zoom / minimum));
}

int32_t PageLayoutManager::GetTopAndBottomGapSize(int32_t zoom, int32_t minZoom) const
{
    if (painter != nullptr && IsFixedMode(painter) != 0) {
        return 0;
    }
    return zoom == minZoom ? pageGap / 2 : 0;
}

BRect PageLayoutManager::GetDrawingScreenRect() const
{
    const int type = getDocType();
    const bool reflow = painter != nullptr && IsFixedMode(painter) != 0;
    if (type != kPdfType && !(IsSheetDocumentType(type) && !reflow)) {
        return screenRect;
    }
    const BSize screen = ScreenSize();
    const int32_t above = type == kPdfType && reflow ? 2 * screen.height : screen.height;
    return BRect(screenRect.left - screen.width, screenRect.top - above, screenRect.right + screen.width,
                 screenRect.bottom + above);
}

PagePainter* PageLayoutManager::InsertPagePainter(int32_t page, const BRect& rect, int32_t zoom)
{
    auto* added = new PagePainter(page);
    added->screenRect = rect;
    added->bitmaps.InitCoodinates(zoom, ScreenSize(), rect, screenRect);
    if (!pages.Insert(added)) {
        delete added;
        TqTerminate();
        return nullptr;
    }
    return added;
}

void PageLayoutManager::UpdateViewRect(PagePainter* page) const
{
    BRect& r = page->screenRect;
    const BSize size = SizeOf(r);
    const BSize screen = ScreenSize();
    const FennikThreadAppContext& ctx = context != nullptr ? *context : Tqcontext;
    if (Continuous()) {
        int32_t left = r.left;
        if (size.width < screen.width) {
            left = screenRect.left + CoodCalcUtil::GetLTScreenCenter(ctx, size, screen).x;
        } else if (r.left > screenRect.left) {
            left = screenRect.left;
        } else if (r.right < screenRect.right) {
            left = screenRect.right - size.width;
        }
        r = Moved(r, left - r.left, 0);
        return;
    }
    if (size.width < screen.width || size.height < screen.height) {
        r = Moved(CoodCalcUtil::GetScreenPosOfScreenCenter(ctx, size, screen), screenRect.left, screenRect.top);
    } else {
        int32_t dx = 0;
        int32_t dy = 0;
        if (r.left > screenRect.left) {
            dx = screenRect.left - r.left;
        } else if (r.right < screenRect.right) {
            dx = screenRect.right - r.right;
        }
        if (r.top > screenRect.top) {
            dy = screenRect.top - r.top;
        } else if (r.bottom < screenRect.bottom) {
            dy = screenRect.bottom - r.bottom;
        }
        r = Moved(r, dx, dy);
    }
    if (painter != nullptr && IsFixedMode(painter) != 0) {
        r.left = screenRect.left;
        r.right = screenRect.right;
        if (r.bottom < screenRect.bottom || r.top > screenRect.top) {
            r = Moved(r, 0, screenRect.top - r.top);
        }
    }
}

bool PageLayoutManager::CalcZoomRect(const BPoint& anchor, int32_t refPage, int32_t page, int32_t oldZoom,
                                     int32_t newZoom)
{
    const int32_t gap = GetPageGap(newZoom);
    BSize size = getPageZoomSize(painter, newZoom, static_cast<uint32_t>(page));
    PagePainter* placed = pages(page);
    PagePainter* reference = pages(refPage);
    if (placed != nullptr) {
        const double scale = oldZoom > 0 ? static_cast<double>(newZoom) / oldZoom : 1.0;
        const BPoint topLeft = getScalePoint(anchor, placed->screenRect.TopLeft(), scale);
        const int32_t tileZoom = placed->bitmaps.zoom;
        if (IsFixedMode(painter) != 0 && placed->page == nullptr && tileZoom != 0) {
            // A reflowed page's size is known only from its tiles until it is read again.
            size.width = EvenAtLeast(static_cast<int64_t>(placed->bitmaps.width) * newZoom / tileZoom);
            size.height = EvenAtLeast(static_cast<int64_t>(placed->bitmaps.height) * newZoom / tileZoom);
        }
        placed->screenRect = PlacedAt(topLeft, size);
        UpdateViewRect(placed);
    } else {
        const BPoint origin = reference != nullptr ? reference->screenRect.TopLeft() : screenRect.TopLeft();
        placed = InsertPagePainter(page, PlacedAt(origin, size), newZoom);
        reference = pages(refPage);
    }
    BRect target = placed->screenRect;
    if (IsFixedMode(painter) == 0 && reference != nullptr && reference != placed) {
        const BRect& a = reference->screenRect;
        if (SizeOf(a).width == size.width) {
            target = BRect(a.left, target.top, a.right, target.bottom);
        } else {
            const int32_t left = a.left + static_cast<int32_t>(std::trunc((SizeOf(a).width - size.width) * 0.5));
            target = PlacedAt(BPoint(left, target.top), size);
        }
    }
    if (page < refPage) {
        if (const PagePainter* below = pages(page + 1)) {
            target = Moved(target, 0, below->screenRect.top - gap - target.bottom);
        }
    } else if (page > refPage) {
        if (const PagePainter* above = pages(page - 1)) {
            target = Moved(target, 0, above->screenRect.bottom + gap - target.top);
        }
    }
    const BRect from = placed->screenRect;
    placed->screenRect = PlacedAt(from.TopLeft(), SizeOf(target));
    return placed->MovePageScreenOffset(BPoint(target.left - from.left, target.top - from.top), GetDrawingScreenRect());
}

void PageLayoutManager::WalkNeighbours(eDirection direction, const BPoint& anchor, int32_t startPage, int32_t oldZoom,
                                       int32_t newZoom, bool stopWhenOutside)
{
    int32_t index = -1;
    if (pages.Find(startPage, &index) == nullptr) {
        return;
    }
    const bool down = direction == kDownward;
    int32_t expected = down ? startPage + 1 : startPage - 1;
    int32_t i = down ? index + 1 : index - 1;
    int32_t ended = -1;
    while (i >= 0 && i < pages.count() && expected >= 1) {
        const PagePainter* next = pages.GetPagePainter(i);
        bool touches = false;
        if (next->pageNo == expected) {
            touches = CalcZoomRect(anchor, startPage, expected, oldZoom, newZoom);
            i += down ? 1 : -1;
        } else {
            // A hole in the column: the missing page is made next to its neighbour. Downward
            // the walked painter moves one on; upward it stays where it is.
            touches = CalcZoomRect(anchor, down ? expected - 1 : expected + 1, expected, oldZoom, newZoom);
            i += down ? 1 : 0;
        }
        if (!touches && stopWhenOutside) {
            ended = expected;
            break;
        }
        expected += down ? 1 : -1;
    }
    if (ended != -1) {
        if (down) {
            pages.RemovePageRangeOver(1, ended - 1);
        } else {
            pages.RemovePageRangeOver(ended + 1, INT32_MAX);
        }
    }
}

void PageLayoutManager::FillBeyond(eDirection direction, const BPoint& anchor, int32_t startPage, int32_t oldZoom,
                                   int32_t newZoom)
{
    if (pages.count() == 0) {
        return;
    }
    const int32_t gap = GetPageGap(newZoom);
    const BRect drawing = GetDrawingScreenRect();
    const auto total = static_cast<int32_t>(std::min<uint32_t>(getTotalPages(), INT32_MAX));
    if (direction == kDownward) {
        const PagePainter* last = pages.GetPagePainter(pages.count() - 1);
        while (last->screenRect.bottom < drawing.bottom - gap && last->pageNo < total) {
            const int32_t before = last->screenRect.bottom;
            const int32_t n = last->pageNo + 1;
            const bool touches = CalcZoomRect(anchor, startPage, n, oldZoom, newZoom);
            last = pages(n);
            if ((!touches && last->screenRect.bottom >= screenRect.bottom - gap) || last->screenRect.bottom <= before) {
                break;
            }
        }
        return;
    }
    const PagePainter* first = pages.GetPagePainter(0);
    while (first->screenRect.top > drawing.top + gap && first->pageNo > 1) {
        const int32_t before = first->screenRect.top;
        const int32_t n = first->pageNo - 1;
        const bool touches = CalcZoomRect(anchor, startPage, n, oldZoom, newZoom);
        first = pages(n);
        if ((!touches && first->screenRect.top <= screenRect.top + gap) || first->screenRect.top >= before) {
            break;
        }
    }
}

void PageLayoutManager::MakeNewPage(eDirection direction, const BPoint& anchor, int32_t startPage, int32_t oldZoom,
                                    int32_t newZoom, bool stopWhenOutside)
{
    WalkNeighbours(direction, anchor, startPage, oldZoom, newZoom, stopWhenOutside);
    FillBeyond(direction, anchor, startPage, oldZoom, newZoom);
}

void PageLayoutManager::MoveAll(int32_t dy)
{
    if (dy != 0) {
        pages.MoveAllPageScreenOffset(BPoint(0, dy), GetDrawingScreenRect());
    }
}

void PageLayoutManager::KeepLastPageDown(int32_t topAndBottom)
{
    if (pages.count() == 0 || IsFixedMode(painter) != 0) {
        return;
    }
    const PagePainter* last = pages.GetPagePainter(pages.count() - 1);
    const int32_t floor = screenRect.bottom - topAndBottom;
    if (static_cast<uint32_t>(last->pageNo) == getTotalPages() && last->screenRect.bottom < floor) {
        MoveAll(floor - last->screenRect.bottom);
    }
}

void PageLayoutManager::KeepFirstPageUp(int32_t topAndBottom)
{
    if (pages.count() == 0) {
        return;
    }
    const PagePainter* first = pages.GetPagePainter(0);
    const int32_t ceiling = screenRect.top + topAndBottom;
    if (first->pageNo == 1 && first->screenRect.top > ceiling) {
        MoveAll(ceiling - first->screenRect.top);
    }
}

// After the end rules moved the column: fill what came into view above the first page and
// below the last one.
void PageLayoutManager::FillAroundColumn(const BPoint& anchor, int32_t zoom)
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    const int32_t t = GetTopAndBottomGapSize(zoom, minimum);
    KeepLastPageDown(t);
    MakeNewPage(kUpward, anchor, pages.GetPagePainter(0)->pageNo, zoom, zoom, true);
    KeepFirstPageUp(t);
    MakeNewPage(kDownward, anchor, pages.GetPagePainter(pages.count() - 1)->pageNo, zoom, zoom, true);
}

void PageLayoutManager::MakeUpTheLayout(const BPoint& anchor, int32_t oldZoom, int32_t newZoom)
{
    PagePainter* centre = pages.GetPtInRectPage(anchor);
    if (centre == nullptr) {
        return;
    }
    const int32_t page = centre->pageNo;
    CalcZoomRect(anchor, page, page, oldZoom, newZoom);
    if (Continuous()) {
        MakeNewPage(kUpward, anchor, page, oldZoom, newZoom, true);
        MakeNewPage(kDownward, anchor, page, oldZoom, newZoom, true);
        FillAroundColumn(anchor, newZoom);
    } else {
        UpdateViewRect(centre);
    }
    if (oldZoom != newZoom) {
        pages.ReleaseAllPaintBitmap();
    }
}

void PageLayoutManager::DeleteInvalidBitmapAfterScroll()
{
    const BRect drawing = GetDrawingScreenRect();
    for (int32_t i = 0; i < pages.count(); ++i) {
        PagePainter* p = pages.GetPagePainter(i);
        p->bitmaps.ReleaseInvalidBitmap(p->screenRect, drawing);
    }
}
