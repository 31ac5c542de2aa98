// The render tasks of the column: the page that is read or rendered next, whether any work
// is left, and the page painters bound to the Painter and given their pages.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/find_and_go.h"
#include "painter/page_cache.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"
#include "rt/event_queue.h"

namespace {

constexpr uint8_t kMovedDown = 0x02;

bool SizeDiffersFromTiles(const PagePainter* p)
{
    const BSize size = SizeOf(p->screenRect);
    return size.width != p->bitmaps.width || size.height != p->bitmaps.height;
}

}  // namespace

PagePainter* PageTaskHelper::GetPagePainterForTask(int mask, const BRect& rect, const _tagBASEEVENTTYPE* event) const
{
    PagePainterList& pages = layout->pages;
    Painter* painter = layout->painter;
    if ((mask & kTaskLoad) != 0 && gContinuousLayoutHooks.checkReloadPage != nullptr) {
        for (int32_t i = 0; i < pages.count(); ++i) {
            PagePainter* p = pages.GetPagePainter(i);
            painter->page = p->page;
            if (Touches(p->screenRect, rect) &&
                gContinuousLayoutHooks.checkReloadPage(painter, p->pageNo, event) != 0) {
                return p;
            }
        }
    }
    if ((mask & kTaskRender) != 0) {
        const bool upward =
            rect == layout->GetDrawingScreenRect() && direction != nullptr && (*direction & kMovedDown) != 0;
        const int32_t n = pages.count();
        for (int32_t k = 0; k < n; ++k) {
            PagePainter* p = pages.GetPagePainter(upward ? n - 1 - k : k);
            if (Touches(p->screenRect, rect) && (SizeDiffersFromTiles(p) || !p->IsDrawComplete(rect))) {
                return p;
            }
        }
    }
    return nullptr;
}

int PageTaskHelper::StartTask(const _tagBASEEVENTTYPE* event, const BRect& rect) const
{
    const PagePainter* p = GetPagePainterForTask(kTaskLoad | kTaskRender, rect, event);
    const bool workLeft = p != nullptr && (p->page == nullptr || SizeDiffersFromTiles(p) || !p->IsDrawComplete(rect));
    if (workLeft && gContinuousLayoutHooks.startLongProcess != nullptr) {
        gContinuousLayoutHooks.startLongProcess(event);
    } else if (!workLeft && gContinuousLayoutHooks.postFrame != nullptr) {
        gContinuousLayoutHooks.postFrame(event);
    }
    return 1;
}

int PageLayoutManager::AssignToPainter(Painter* owner, PagePainter* page)
{
    owner->page = page->page;
    owner->paintRect = Moved(Intersection(page->screenRect, screenRect), -page->screenRect.left, -page->screenRect.top);
    owner->ptView = BPoint(std::max(0, screenRect.left - page->screenRect.left),
                           std::max(0, screenRect.top - page->screenRect.top));
    owner->curPage = static_cast<uint32_t>(page->pageNo);
    setDocSize_Painter(owner);
    return 1;
}

void PageLayoutManager::SetKDWPage(KDWPage* page, int32_t pageNo)
{
    if (PagePainter* p = pages(pageNo)) {
        p->DeletePage(painter);
        p->page = page;
    }
}

void PageLayoutManager::DeleteKDWPage(int32_t pageNo)
{
    if (PagePainter* p = pages(pageNo)) {
        p->DeletePage(painter);
    }
}

void PageLayoutManager::CntResetFindMark() { pages.ResetFindMarkAllPage(painter); }

size_t PageLayoutManager::UsedImageBufferSize(bool onlyComplete) const
{
    size_t used = 0;
    for (int32_t i = 0; i < pages.count(); ++i) {
        used += pages.GetPagePainter(i)->bitmaps.UsedImageBufferSize(onlyComplete);
    }
    return used;
}

bool PageLayoutManager::CntReloadPage(bool onLongProcess)
{
    if (pages.count() == 0 || painter->doc == nullptr) {
        return false;
    }
    const int32_t n = painter->doc->GetPageSize();
    int32_t first = 0;
    int32_t last = 0;
    if (!pages.GetVisiblePageOnScreen(screenRect, &first, &last) || pages.GetPagePainter(last)->pageNo <= n || n < 1) {
        return false;
    }
    if (!onLongProcess && gContinuousLayoutHooks.canCancelLongProcess != nullptr &&
        gContinuousLayoutHooks.canCancelLongProcess() != 0 && gContinuousLayoutHooks.terminateLongProcess != nullptr) {
        gContinuousLayoutHooks.terminateLongProcess();
    }
    CntSetpage(n, static_cast<int32_t>(painter->curPage));
    painter->curPage = static_cast<uint32_t>(n);
    return true;
}

void PageLayoutManager::MeasurePageSize(const PagePainter& page)
{
    if (page.page == nullptr || IsFixedMode(painter) != 0) {
        return;
    }
    const auto number = static_cast<uint32_t>(page.pageNo);
    if (CacheEntryOf(painter, number) == nullptr) {
        // Page streams are read from their file, not through the cache: the table is made
        // here for their sizes (and the thumbnails that come with them).
        setCacheArray(painter, static_cast<int32_t>(std::min<uint32_t>(getTotalPages(), INT32_MAX)));
    }
    PageCacheEntry* entry = CacheEntryOf(painter, number);
    if (entry == nullptr || entry->pageWidth != 0 || entry->pageHeight != 0) {
        return;
    }
    entry->pageWidth = page.page->property.width;
    entry->pageHeight = page.page->property.height;
}

int32_t PageLayoutManager::BottomRest() const
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    return screenRect.bottom - GetTopAndBottomGapSize(painter->zoom, minimum);
}

bool PageLayoutManager::LastPageRestsOnTheBottom() const
{
    const PagePainter* last = pages(static_cast<int32_t>(getTotalPages()));
    return last != nullptr && last->screenRect.bottom == BottomRest();
}

void PageLayoutManager::KeepLastPageOnTheBottom()
{
    const PagePainter* last = pages(static_cast<int32_t>(getTotalPages()));
    if (last == nullptr || last->screenRect.bottom == BottomRest()) {
        return;
    }
    pages.MoveAllPageScreenOffset(BPoint(0, BottomRest() - last->screenRect.bottom), GetDrawingScreenRect());
    MakeUpTheLayout(BPoint(0, 0), painter->zoom, painter->zoom);
}

bool PageLayoutManager::ContinuousOnePageLoad(PagePainter* page, const _tagBASEEVENTTYPE* event)
{
    if (gContinuousLayoutHooks.reloadCurrentPage == nullptr) {
        return false;
    }
    painter->page = page->page;
    // Any page read may change its size: a column resting on the bottom stays there.
    const bool restedOnTheBottom = LastPageRestsOnTheBottom();
    // Reading a page makes it the Painter's current one; the column's current page stays.
    const uint32_t current = painter->curPage;
    const bool read = gContinuousLayoutHooks.reloadCurrentPage(painter, page->pageNo, event) != nullptr;
    painter->curPage = current;
    if (!read) {
        return false;
    }
    // The page read is the painter's to own; the Painter shows it.
    if (painter->page != nullptr && pages.Find(painter->page) == nullptr) {
        page->DeletePage(painter);
        page->page = painter->page;
    }
    ResearchCurrentPage(painter);
    const int32_t zoom = painter->zoom;
    MeasurePageSize(*page);
    MakeUpTheLayout(BPoint(0, 0), zoom, zoom);
    if (restedOnTheBottom) {
        KeepLastPageOnTheBottom();
    }
    if (IsFixedMode(painter) != 0 && static_cast<uint32_t>(page->pageNo) == painter->curPage) {
        // The current page reflowed to a new height: the reading position goes back on it.
        AdjustReflowPosition();
    }
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    if (pages(static_cast<int32_t>(painter->curPage)) == nullptr) {
        SetCurrentPageCount();
    }
    return true;
}

int PageLayoutManager::ContinuousLoadPage(const _tagBASEEVENTTYPE* event)
{
    const PageTaskHelper tasks(this, nullptr);
    // Each load either gives a page its object or fails; a page the check still wants after
    // its load would be read again for ever, so each is loaded once a pass.
    for (int32_t guard = 0; guard <= pages.count() + 1; ++guard) {
        PagePainter* p = tasks.GetPagePainterForTask(PageTaskHelper::kTaskLoad, GetDrawingScreenRect(), event);
        if (p == nullptr || !ContinuousOnePageLoad(p, event)) {
            break;
        }
    }
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    DeleteInvalidBitmapAfterScroll();
    return 1;
}

int PageLayoutManager::ContinuousRenderPass(const _tagBASEEVENTTYPE* event)
{
    ContinuousLoadPage(event);
    const bool force =
        IsForceRender(painter, event != nullptr ? event->eventCode : 0, event != nullptr ? event->requestCode : 0);
    const BRect areas[] = {screenRect, GetDrawingScreenRect()};
    for (const BRect& area : areas) {
        // Rendering never moves or deletes page painters, so the list stands while it runs.
        for (int32_t i = 0; i < pages.count(); ++i) {
            PagePainter* p = pages.GetPagePainter(i);
            if (!Touches(p->screenRect, area) || p->IsDrawComplete(area)) {
                continue;
            }
            if (!CntMakePagePixmapWithPageMap_Painter2(p, force, area, nullptr)) {
                return 0;
            }
            if (area == screenRect && gContinuousLayoutHooks.postTemporaryFrame != nullptr) {
                gContinuousLayoutHooks.postTemporaryFrame(event);
            }
        }
    }
    makeThumbnailPixmap_ForRender(screenRect);
    return 1;
}

int PageLayoutManager::PLMReloadPage(const _tagBASEEVENTTYPE* event, bool force)
{
    const bool jumped = CntReloadPage(false);
    if (!jumped && !force) {
        return 0;
    }
    if (force) {
        if (gContinuousLayoutHooks.canCancelLongProcess != nullptr &&
            gContinuousLayoutHooks.canCancelLongProcess() != 0 &&
            gContinuousLayoutHooks.terminateLongProcess != nullptr) {
            gContinuousLayoutHooks.terminateLongProcess();
        }
        pages.DeleteAllKDWPage(painter);
        pages.ReleaseAllPaintBitmap();
    }
    return gContinuousLayoutHooks.startLongProcess != nullptr ? gContinuousLayoutHooks.startLongProcess(event) : 0;
}
