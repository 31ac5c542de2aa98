#include "editor_page_images.h"

#include <algorithm>
#include <cstdlib>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_rendering.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"

SavedEditorView::SavedEditorView(Painter* painter, CCmdEngine& engine)
    : painter_(painter),
      engine_(engine),
      zoom_(engine.zoom),
      start_(engine.startPage),
      end_(engine.endPage),
      orgX_(engine.scrOrgDx),
      orgY_(engine.scrOrgDy),
      endX_(engine.docEndX),
      endY_(engine.docEndY),
      curPage_(engine.curPage),
      pageMode_(engine.pageMode),
      painterZoom_(painter->zoom),
      painterPage_(painter->curPage),
      ptView_(painter->ptView),
      drawState_(engine.drawState)
{
    engine_.drawState = CCmdEngine::kOffscreenDrawing;
}

SavedEditorView::~SavedEditorView()
{
    engine_.drawState = drawState_;
    engine_.setZoomFactor(zoom_, 0);
    engine_.startPage = start_;
    engine_.endPage = end_;
    engine_.setScrOrgDx(orgX_);
    engine_.setScrOrgDy(orgY_);
    engine_.docEndX = endX_;
    engine_.docEndY = endY_;
    engine_.curPage = curPage_;
    painter_->zoom = painterZoom_;
    painter_->curPage = painterPage_;
    painter_->ptView = ptView_;
    if (engine_.pageMode != pageMode_) {
        engine_.pageMode = pageMode_;
        engine_.setDocEndCoord();
        if (ContinuousView(engine_)) {
            painter_->ptView = BPoint(engine_.distanceDoc2LogicalX(orgX_), engine_.distanceDoc2LogicalY(orgY_));
        }
    }
}

_tBITMAPINFOHEADER* Made(_tBITMAPINFOHEADER* dib)
{
    if (dib == nullptr && Tqcontext.fatalErrorPending == 0) {
        TqTerminate();
    }
    return dib;
}

OwnedDib::~OwnedDib() { TqFree(dib); }

bool PageInRange(const FennikDoc* doc, int32_t page)
{
    return page >= 1 && page <= const_cast<FennikDoc*>(doc)->getEditingTotalPage();
}

bool FreshThumbnail(Painter* painter, FennikDoc* doc, int32_t pageNumber)
{
    CPage* page = doc->getEditingPage(pageNumber);
    if (page == nullptr) {
        return false;
    }
    if (painter->pageCacheCount < doc->getEditingTotalPage()) {
        setCacheArray(painter, doc->getEditingTotalPage());
    }
    PageCacheEntry* entry = CacheEntryOf(painter, static_cast<uint32_t>(pageNumber));
    if (entry == nullptr) {
        return false;
    }
    if ((page->m_flags & kPageChangedSinceThumbnail) != 0 || entry->thumbnail == nullptr) {
        DeleteThumbnailArray(painter, static_cast<uint32_t>(pageNumber), 1);
        makeThumbnailImage_Painter_ZAD(painter, pageNumber);
        page->setModifiedFlag(0);
    }
    return true;
}

void FitInto(int32_t width, int32_t height, int32_t& boxWidth, int32_t& boxHeight)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    if (static_cast<int64_t>(boxWidth) * height <= static_cast<int64_t>(boxHeight) * width) {
        boxHeight = TqMulDiv(height, boxWidth, width);
    } else {
        boxWidth = TqMulDiv(width, boxHeight, height);
    }
}

_tBITMAPINFOHEADER* StretchedInto(const _tBITMAPINFOHEADER* source, int32_t boxWidth, int32_t boxHeight)
{
    if (source == nullptr || boxWidth <= 0 || boxHeight <= 0) {
        return nullptr;
    }
    const int32_t sw = source->biWidth, sh = std::abs(source->biHeight);
    FitInto(sw, sh, boxWidth, boxHeight);
    OwnedDib made(Made(MakeDeviceDIB(std::max(boxWidth, 1), std::max(boxHeight, 1), 16)));
    // Both sides are at least a pixel: only its refused work memory stops the stretch.
    if (made.dib == nullptr) {
        return nullptr;
    }
    if (StretchDIBImage(made.dib, 0, 0, made.dib->biWidth, std::abs(made.dib->biHeight), source, 0, 0, sw, sh, nullptr,
                        0) == 0) {
        return Made(nullptr);
    }
    return made.release();
}

_tBITMAPINFOHEADER* ThumbnailInto(Painter* painter, FennikDoc* doc, int32_t pageNumber, int32_t boxWidth,
                                  int32_t boxHeight)
{
    if (!FreshThumbnail(painter, doc, pageNumber)) {
        return nullptr;
    }
    // A page holding a thumbnail that cannot be inflated is short of memory. The page keeps
    // the inflated one while the picture is made of it.
    uint32_t size = 0;
    const auto page = static_cast<uint32_t>(pageNumber);
    if (CacheEntryOf(painter, page)->thumbnail != nullptr) {
        setCacheThumbnailImage(painter, page,
                               Made(static_cast<_tBITMAPINFOHEADER*>(RetrieveThumbnailArray(painter, page, &size))));
    }
    _tBITMAPINFOHEADER* scaled = StretchedInto(CacheEntryOf(painter, page)->cachedThumbnail, boxWidth, boxHeight);
    // Both thumbnail caches of the page dropped (its unit and the inflated one).
    DeleteThumbnailArray(painter, page, 1);
    return scaled;
}
