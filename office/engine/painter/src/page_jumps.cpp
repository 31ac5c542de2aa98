// Page jumps in the column: the target page placed at the top (the last page at the
// bottom, a PDF destination's line at the top), its neighbours filled around it.
#include <cmath>

#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"

bool PageLayoutManager::PdfDestinationTop(const BPoint& position, int32_t pageHeight, int32_t* top) const
{
    if (gContinuousLayoutHooks.pdfPageHeight == nullptr || position.x < 1) {
        return false;
    }
    const double height = gContinuousLayoutHooks.pdfPageHeight(position.x - 1);
    // An empty crop box gives no height, and the position comes from the file: a
    // destination that cannot be placed on its page is ignored.
    if (!std::isfinite(height) || height <= 0 || position.y < 0 || position.y > height) {
        return false;
    }
    const bool rotated =
        gContinuousLayoutHooks.pdfPageRotated != nullptr && gContinuousLayoutHooks.pdfPageRotated(position.x - 1) != 0;
    const double fromTop = rotated ? position.y : height - position.y;
    *top = static_cast<int32_t>(std::trunc(-fromTop / height * pageHeight));
    return true;
}

void PageLayoutManager::CntSetpage(int32_t page, int32_t /*currentPage*/, const BPoint& position)
{
    const int32_t zoom = painter->zoom;
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    const int32_t t = GetTopAndBottomGapSize(zoom, minimum);
    const BSize size = getPageZoomSize(painter, zoom, static_cast<uint32_t>(page));
    const BPoint centre((screenRect.left + screenRect.right) / 2, (screenRect.top + screenRect.bottom) / 2);
    const bool last = static_cast<uint32_t>(page) == getTotalPages();
    const int32_t left = pages.count() > 0 ? pages.GetPagePainter(0)->screenRect.left : screenRect.left;
    int32_t top = last ? screenRect.bottom - t - size.height : screenRect.top + t;
    if (getDocType() == kPdfType && (position.x != 0 || position.y != 0)) {
        PdfDestinationTop(position, size.height, &top);
    }
    BRect target = PlacedAt(BPoint(left, top), size);
    if (last && IsFixedMode(painter) != 0) {
        target = Moved(target, 0, screenRect.top - target.top);
    }
    if (last) {
        // Nothing follows the last page: painters left from a longer document go.
        pages.RemovePageRangeOver(1, page);
    }
    PagePainter* placed = pages(page);
    if (placed != nullptr) {
        placed->screenRect = target;
    } else {
        placed = InsertPagePainter(page, target, zoom);
    }
    UpdateViewRect(placed);
    if (last) {
        MakeNewPage(kUpward, centre, page, zoom, zoom, true);
        KeepFirstPageUp(t);
    } else {
        MakeNewPage(kUpward, centre, page, zoom, zoom, true);
        MakeNewPage(kDownward, centre, page, zoom, zoom, true);
        FillAroundColumn(centre, zoom);
    }
    pages.RemovPageScreenOver(GetDrawingScreenRect());
    if (gContinuousLayoutHooks.isPageBgLoad != nullptr && gContinuousLayoutHooks.isPageBgLoad() != 0) {
        pages.DeleteAllKDWPage(painter);
    }
    DeleteInvalidBitmapAfterScroll();
}

void PageLayoutManager::PLMSetpage(int32_t page, const BPoint& position, int32_t currentPage)
{
    painter->page = nullptr;
    ClearAllTask();
    CntSetpage(page, currentPage, position);
    painter->curPage = static_cast<uint32_t>(page);
    const PagePainter* shown = pages(page);
    painter->page = shown != nullptr ? shown->page : nullptr;
}
