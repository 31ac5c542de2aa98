// The display mode of the view: the column made from the single page and given back to it,
// the first layout after an open or a bookmark, and which documents may have a column.
#include <algorithm>

#include "ebase/tq_units.h"
#include "painter/bookmark_file.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

bool IsPresentationExtension(int extension) { return extension == 1 || extension == 19; }

// The single-page view's tiles, given to the page painter that takes its place.
void TakeSinglePageTiles(Painter* painter, PagePainter* page)
{
    if (painter->bitmapExtMap != nullptr) {
        page->bitmaps = *painter->bitmapExtMap;
    }
}

void FreeActionBitmap(Painter* painter)
{
    if (painter->actionBitmap != nullptr) {
        TqFree(painter->actionBitmap);
        painter->actionBitmap = nullptr;
    }
}

}  // namespace

PageLayoutManager::PageLayoutManager(Painter* owner, FennikThreadAppContext* appContext)
    : pageGap(DefaultPageGap(appContext != nullptr ? appContext->viewer.pageEdgeWidth : 4)),
      screenRect(0, 0, getDeviceScreenWidth(1), getDeviceScreenHeight(1)),
      painter(owner),
      context(appContext)
{
    // The screen buffer is sized when the column is entered, not here: a Painter without a
    // document keeps no screen-sized block, and init_Painter's refusals stay reported.
    if (painter != nullptr) {
        painter->drawBitmap = nullptr;
        painter->zoomCenterX = painter->zoomCenterY = -1;
    }
}

void PageLayoutManager::InitLayoutManager(int32_t page, TqDisplayMode mode)
{
    pages.Clear();
    displayMode = mode;
    if (Continuous()) {
        InsertPagePainter(page, BRect(0, 0, 0, 0), 0);
    }
}

bool PageLayoutManager::IsSupportCntPage(const Painter* painter)
{
    const int type = getDocType();
    if (type == kSheetType || type == kOneSheetViewType || getTotalPages() <= 1) {
        return false;
    }
    return Tqcontext.previewActive == 0 && painter->printing == 0 && painter->screenCapture == 0;
}

bool PageLayoutManager::GetSpecificFileFormat() const { return IsPresentationExtension(getDocExt()); }

TqDisplayMode PageLayoutManager::GetDisplayModeAtSpecificStatus() const
{
    if (!GetSpecificFileFormat() || IsFixedMode(painter) != 0) {
        return kContinuousMode;
    }
    return Tqcontext.config.landscape != 0 ? kSinglePageMode : kContinuousMode;
}

bool PageLayoutManager::ChangeDisplayModeAtSpecificStatus()
{
    if (GetSpecificFileFormat() && IsFixedMode(painter) == 0) {
        return SetDisplayMode(GetDisplayModeAtSpecificStatus()) == kDisplayModeSet;
    }
    return GetSpecificFileFormat();
}

int PageLayoutManager::SetDisplayMode(TqDisplayMode mode)
{
    if (mode == displayMode) {
        return kDisplayModeUnchanged;
    }
    if (IsEditorMode(painter) != 0) {
        return kDisplayModeEditorOpen;
    }
    if (mode == kContinuousMode) {
        if (getTotalPages() == 1) {
            return kDisplayModeOnePage;
        }
        if (!IsSupportCntPage(painter)) {
            return kDisplayModeUnsupported;
        }
    } else {
        ContinousToOnePage();
        return kDisplayModeSet;
    }
    ClearAllTask();
    displayMode = kContinuousMode;
    const auto current = static_cast<int32_t>(painter->curPage);
    const int32_t zoom = painter->zoom;
    setScreenBuffer(painter, 1, screenRect.right, screenRect.bottom);
    FreeActionBitmap(painter);
    BRect shown =
        CoodCalcUtil::GetScreenPos(painter->ptView, getPageZoomSize(painter, zoom, static_cast<uint32_t>(current)));
    if (current == 1 && shown.top >= screenRect.top) {
        // The view showed the document's top: the column shows it with the desk above it
        // that its lowest zoom keeps.
        int32_t minimum = 0;
        int32_t maximum = 0;
        getMinMaxZoom_Painter(painter, &minimum, &maximum);
        shown = Moved(shown, 0, screenRect.top + GetTopAndBottomGapSize(zoom, minimum) - shown.top);
    }
    pages.Clear();
    PagePainter* page = InsertPagePainter(current, shown, zoom);
    page->page = painter->page;
    TakeSinglePageTiles(painter, page);
    MakeUpTheLayout(CentreOf(shown), zoom, zoom);
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    DeleteInvalidBitmapAfterScroll();
    return kDisplayModeSet;
}

void PageLayoutManager::ContinousToOnePage()
{
    PagePainter* current = pages(static_cast<int32_t>(painter->curPage));
    if (current != nullptr) {
        const BPoint kept = current->screenRect.TopLeft();
        const BSize screen = ScreenSize();
        const BSize size = getPageZoomSize(painter, painter->zoom, painter->curPage);
        const FennikThreadAppContext& ctx = context != nullptr ? *context : Tqcontext;
        BRect r = CoodCalcUtil::GetScreenPosOfScreenCenter(ctx, size, screen);
        if (size.width >= screen.width) {
            r = Moved(r, kept.x - r.left, 0);
            r = Moved(r, std::max(0, screenRect.right - r.right), 0);
        }
        if (size.height >= screen.height) {
            r = Moved(r, 0, kept.y - r.top);
            r = Moved(r, 0, std::max(0, screenRect.bottom - r.bottom));
        }
        current->screenRect = r;
        painter->ptView = CoodCalcUtil::GetPtView(r);
        if (painter->bitmapExtMap != nullptr) {
            *painter->bitmapExtMap = current->bitmaps;
        }
        painter->page = current->page;
        current->page = nullptr;
    }
    pages.Clear();
    displayMode = kSinglePageMode;
    painter->drawBitmap = nullptr;
    setScreenBuffer(painter, 1, getRotateDeviceScreenWidth(1, painter->rotation),
                    getRotateDeviceScreenHeight(1, painter->rotation));
}

void PageLayoutManager::RollBackToContinousPage(Painter* owner, const BRect& rect, int32_t newZoom)
{
    painter = owner;
    displayMode = kContinuousMode;
    pages.Clear();
    PagePainter* page = InsertPagePainter(static_cast<int32_t>(painter->curPage), rect, painter->zoom);
    page->page = painter->page;
    TakeSinglePageTiles(painter, page);
    FreeActionBitmap(painter);
    MakeUpTheLayout(CentreOf(rect), newZoom, painter->zoom);
}

int PageLayoutManager::InitScreenPosRect(const _BookMark_info* bookmark)
{
    screenRect = BRect(0, 0, getRotateDeviceScreenWidth(1, painter->rotation),
                       getRotateDeviceScreenHeight(1, painter->rotation));
    painter->zoomCenterX = painter->zoomCenterY = -1;
    PagePainter* current = pages(static_cast<int32_t>(painter->curPage));
    if (!IsSupportCntPage(painter) || (g_FennikThreadAtom.openFlags & 0x20) != 0) {
        if (current != nullptr) {
            painter->page = current->page;
            current->page = nullptr;
        }
        pages.Clear();
        displayMode = kSinglePageMode;
    }
    if (!Continuous()) {
        return 1;
    }
    if (current == nullptr) {
        current = InsertPagePainter(static_cast<int32_t>(painter->curPage), BRect(0, 0, 0, 0), 0);
    }
    const int32_t zoom = painter->zoom;
    const BSize size = getPageZoomSize(painter, zoom, painter->curPage);
    const BSize screen = ScreenSize();
    BRect r;
    if (bookmark != nullptr && bookmark->continuous != 0) {
        r = BRect(-bookmark->x, -bookmark->y, size.width - bookmark->x, size.height - bookmark->y);
        if (r.left > screenRect.left && size.width >= screen.width) {
            r = Moved(r, screenRect.left - r.left, 0);
        }
        if (r.top > screenRect.top && size.height >= screen.height) {
            r = Moved(r, 0, screenRect.top - r.top);
        }
        if (IsFixedMode(painter) != 0 && painter->curPage == getTotalPages() && r.bottom < screenRect.bottom) {
            r = Moved(r, 0, screenRect.bottom - r.bottom);
        }
    } else {
        const FennikThreadAppContext& ctx = context != nullptr ? *context : Tqcontext;
        r = CoodCalcUtil::GetScreenPosOfScreenCenter(ctx, size, screen);
        r = Moved(r, 0, GetTopAndBottomGapSize(zoom, docSize.GetMinZoom(painter, screenRect)) - r.top);
    }
    current->screenRect = r;
    current->bitmaps.ReMap(nullptr, zoom, painter->rotation, screen, r, screenRect, GetDrawingScreenRect(), 0);
    MakeUpTheLayout(CentreOf(r), zoom, zoom);
    return 1;
}
