// What the column tells the rest of the view: the current page chosen from what shows,
// the scroll-bar model, and whether one page alone fills the view.
#include <algorithm>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_layout.h"
#include "painter/page_map.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"

namespace {

double VisibleShare(const Painter* painter, const PagePainter* page, const BRect& screen)
{
    const int32_t full = getPageZoomSize(painter, painter->zoom, static_cast<uint32_t>(page->pageNo)).height;
    if (full <= 0) {
        return 0.0;
    }
    return static_cast<double>(SizeOf(Intersection(page->screenRect, screen)).height) / full;
}

}  // namespace

bool PageLayoutManager::SetCurrentPageCount()
{
    int32_t first = 0;
    int32_t last = 0;
    if (!pages.GetVisiblePageOnScreen(screenRect, &first, &last)) {
        return false;
    }
    const PagePainter* chosen = pages.GetPagePainter(first);
    double best = VisibleShare(painter, chosen, screenRect);
    if (IsFixedMode(painter) == 0) {
        for (int32_t i = first + 1; i <= last; ++i) {
            const PagePainter* p = pages.GetPagePainter(i);
            const double share = VisibleShare(painter, p, screenRect);
            const bool lastPage = static_cast<uint32_t>(p->pageNo) == getTotalPages();
            if (share > best || (lastPage && share >= best)) {
                chosen = p;
                best = share;
            }
        }
    }
    if (static_cast<uint32_t>(chosen->pageNo) == painter->curPage) {
        return false;
    }
    painter->curPage = static_cast<uint32_t>(chosen->pageNo);
    if ((painter->viewFlags & kViewPageMap) != 0 && painter->pageMapDraw == 0) {
        RetrieveAndMakePageMap_Painter(painter);
    } else {
        FreeMapImage(painter);
        freeThumbnailPixmap_Painter(painter);
    }
    return true;
}

void PageLayoutManager::GetScreenPos(BPoint* position, BSize* size) const
{
    *position = BPoint(0, 0);
    *size = BSize(0, 0);
    int32_t first = 0;
    int32_t last = 0;
    if (!pages.GetVisiblePageOnScreen(screenRect, &first, &last)) {
        return;
    }
    const PagePainter* top = pages.GetPagePainter(first);
    BSize reference(docSize.maxWidth, docSize.maxHeight);
    bool found = false;
    for (int32_t i = first; i <= last && !found; ++i) {
        if (KDWPage* page = pages.GetPagePainter(i)->page) {
            reference = BSize(page->property.width, page->property.height);
            found = true;
        }
    }
    const PageCacheEntry* entry = found ? nullptr : CacheEntryOf(painter, static_cast<uint32_t>(top->pageNo));
    if (entry != nullptr && entry->pageWidth != 0 && entry->pageHeight != 0) {
        reference = BSize(entry->pageWidth, entry->pageHeight);
    }
    int32_t widest = 0;
    for (int32_t i = first; i <= last; ++i) {
        if (const PageCacheEntry* e = CacheEntryOf(painter, static_cast<uint32_t>(pages.GetPagePainter(i)->pageNo))) {
            widest = std::max(widest, e->pageWidth);
        }
    }
    const int32_t zoom = painter->zoom;
    const int64_t totalHeight = static_cast<int64_t>(reference.height) * getTotalPages();
    size->width = twips2DeviceX(widest != 0 ? widest : reference.width, zoom, painter->dpiX);
    size->height =
        twips2DeviceY(static_cast<int32_t>(std::min<int64_t>(totalHeight, INT32_MAX)), zoom, 0, painter->dpiY);
    const int32_t above = twips2DeviceY(reference.height, zoom, 0, painter->dpiY);
    position->x = std::max(0, screenRect.left - top->screenRect.left);
    position->y = std::max(0, screenRect.top - top->screenRect.top) + (top->pageNo - 1) * above;
}

bool PageLayoutManager::IsShowOnlyOnePage() const
{
    if (pages.count() == 0) {
        return false;
    }
    const int32_t g = GetPageGap(painter->zoom);
    const BRect inner(screenRect.left + g, screenRect.top + g, screenRect.right - g, screenRect.bottom - g);
    const BRect& r = pages.GetPagePainter(0)->screenRect;
    if (!Overlaps(r, inner)) {
        return false;
    }
    const BSize page = SizeOf(r);
    const BSize s = SizeOf(inner);
    const BSize screen = SizeOf(screenRect);
    return (page.width >= s.width && page.width <= screen.width && page.height >= s.height) ||
           (page.height >= s.height && page.height <= screen.height && page.width >= s.width);
}
