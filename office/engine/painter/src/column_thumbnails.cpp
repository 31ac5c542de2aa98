// The column's page thumbnails, made on the long-process fiber after a render pass: the
// stand-ins a jump or a fast scroll shows before the pages are rendered, and the page map's
// image of the current page.
#include <algorithm>

#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_layout.h"
#include "painter/page_map.h"
#include "painter/page_painters.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "painter/thumbnail_pixmaps.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

bool HasStoredThumbnail(Painter* painter, int32_t pageNo)
{
    const PageCacheEntry* entry = CacheEntryOf(painter, static_cast<uint32_t>(pageNo));
    return entry != nullptr && entry->thumbnail != nullptr;
}

}  // namespace

int PageLayoutManager::makeThumbnailPixmap_ForRender(const BRect& rect)
{
    if (IsMakeThumbnailMode(painter) == 0) {
        makePageMap_Painter(painter, painter->pageMapThumb);
        return 1;
    }
    Painter view = *painter;  // each page drawn in its own view; the Painter keeps its own
    int result = 0;
    for (int32_t i = 0; i < pages.count(); ++i) {
        PagePainter* p = pages.GetPagePainter(i);
        if (p->page == nullptr || !Touches(p->screenRect, rect)) {
            continue;
        }
        AssignToPainter(&view, p);
        const auto pageNo = static_cast<uint32_t>(p->pageNo);
        _tBITMAPINFOHEADER* made = nullptr;
        if (CacheEntryOf(painter, pageNo) != nullptr && !HasStoredThumbnail(painter, p->pageNo)) {
            made = makeThumbnailPixmap_Painter(&view, 0, std::max(Tqcontext.documentMinZoom, 1));
            if (made != nullptr && painter->pagesLoading == 0) {
                made = StoreScaledThumbnail(&view, pageNo, made);
            }
        }
        if (painter->pageMapThumb == nullptr && pageNo == painter->curPage) {
            if (made == nullptr && HasStoredThumbnail(painter, p->pageNo)) {
                uint32_t size = 0;
                made = static_cast<_tBITMAPINFOHEADER*>(RetrieveThumbnailArray(painter, pageNo, &size));
            }
            if (made != nullptr) {
                painter->pageMapThumb = made;
                made = nullptr;
                makePageMap_Painter(painter, painter->pageMapThumb);
                result = 1;
            }
        }
        TqFree(made);
    }
    return result;
}
