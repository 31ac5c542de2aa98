// The document's pages drawn on screen: each page's background (a colour or a tiled
// picture), the slide frame of the slide editor, then the page itself; and the invalid area
// that limits a redraw to what an edit changed.
#include "ebase/tq_units.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "painter/page_layout.h"
#include "rt/mem_pool.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "page_draw.h"

namespace {

constexpr uint32_t kSlideOutline = 0x000000;
constexpr uint32_t kSlideShadow = 0x5B503E;
constexpr uint32_t kEmptySlideFill = 0xFFFFFF;
constexpr uint32_t kEmptySlideShadow = 0x4B4B4B;
constexpr int32_t kShadowWidth = 3;
constexpr int32_t kFrameGrowth = 3;
constexpr uint8_t kBackgroundModeMask = 0x30;
constexpr uint8_t kTiledMode = 0x10;

bool EditsOnScreen(const FennikDoc* doc) { return doc->editMode == 1 || doc->editMode == 3; }

void FillShadow(TqDC* dc, const BRect& r, uint32_t colour)
{
    dc->fillSolidRect(r.right, r.top + kShadowWidth, r.right + kShadowWidth, r.bottom + kShadowWidth, colour);
    dc->fillSolidRect(r.left + kShadowWidth, r.bottom, r.right, r.bottom + kShadowWidth, colour);
}

bool TilesBackground(const FennikDoc& doc)
{
    return doc.backgroundImageId != 0 && (doc.docFlags & kBackgroundModeMask) == kTiledMode;
}

}  // namespace

BRect FennikDoc::getClientArea() const
{
    const BRect area = cmdEngine.getClientArea();
    return area.IsEmpty() ? BRect(0, 0, 0, 0) : area;
}

bool FennikDoc::paintsPageBackground() const { return TilesBackground(*this) || backgroundColor != -1; }

void FennikDoc::OnDraw(Painter* painter, TqDC* dc)
{
    if (dc == nullptr) {
        return;
    }
    CPageArray& pages = getEditingPageArray();
    int first = 0;
    int last = 0;
    getScrStartEndPageNum(first, last);
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(pages.count()));
    CDrawUnit unit;
    cmdEngine.setDrawUnit(unit);
    const bool slideFrames = editMode == 3 && cmdEngine.drawState != CCmdEngine::kOffscreenDrawing;
    for (int n = first; n <= last; ++n) {
        CPage* page = pages.getPage(n);
        if (page == nullptr) {
            if (slideFrames) {
                BRect r(0, 0, slideWidth, slideHeight);
                PageRectToScreen(this, n, r);
                dc->fillSolidRect(r.left, r.top, r.right, r.bottom, kEmptySlideFill);
                CDrawObj::drawRect(dc, r.left, r.top, r.right, r.bottom, 1, 1, kSlideOutline);
                FillShadow(dc, r, kEmptySlideShadow);
            }
            continue;
        }
        BRect r(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
        if (isWebLayout()) {
            r = BRect(0, 0, gnLCDWidth, gnLCDHeight);
        } else {
            PageRectToScreen(this, page, r);
        }
        if (TilesBackground(*this)) {
            drawTileImage(dc, unit, r);
        } else if (backgroundColor != -1) {
            if (hasInvalidArea()) {
                BRect part;
                if (part.IntersectRect(r, invalidArea)) {
                    dc->fillSolidRect(part.left, part.top, part.right, part.bottom,
                                      static_cast<unsigned long>(backgroundColor));
                }
            } else {
                fillSolidRectWithClip(painter, r.left, r.top, r.right, r.bottom,
                                      static_cast<uint32_t>(backgroundColor));
            }
        } else if (cmdEngine.slideShow != 0) {
            // The show never clears its screen: a slide without a background of its own is
            // drawn on white, not over the slide shown before.
            dc->fillSolidRect(r.left, r.top, r.right, r.bottom, kEmptySlideFill);
        }
        if (slideFrames) {
            CDrawObj::drawRect(dc, r.left, r.top, r.right, r.bottom, 1, 1, kSlideOutline);
            FillShadow(dc, r, kSlideShadow);
        }
        // The page's text lands where the engine maps it, so that taps, the selection
        // and the invalid area (all screen coordinates) meet what is drawn.
        BPoint origin(0, 0);
        cmdEngine.page2Logical(page, origin);
        unit.offsetX = origin.x;
        unit.offsetY = origin.y;
        page->OnDraw(painter, dc, unit, page->appliesMaster() ? 1 : 0, 1, 0);
    }
}

void FennikDoc::fillSolidRectWithClip(Painter* painter, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      uint32_t colour)
{
    TqDC* dc = PainterContext(painter);
    if (dc == nullptr) {
        return;
    }
    const int32_t screenHeight = gnLCDHeight;
    if (top < 0) {
        if (bottom < 0) {
            return;
        }
        top = 0;
    }
    if (bottom > screenHeight) {
        if (top > screenHeight) {
            return;
        }
        bottom = screenHeight;
    }
    const auto r = static_cast<uint8_t>(colour);
    const auto g = static_cast<uint8_t>(colour >> 8);
    const auto b = static_cast<uint8_t>(colour >> 16);
    const bool strip1 = (drawFlags & kClipRect1) != 0;
    const bool strip2 = (drawFlags & kClipRect2) != 0;
    if (!strip1 && !strip2) {
        dc->fillSolidRect(left, top, right, bottom, r, g, b);
        return;
    }
    const BRect rect(left, top, right, bottom);
    BRect a;
    bool filledA = false;
    if (strip1 && a.IntersectRect(rect, clipRect1)) {
        dc->fillSolidRect(a.left, a.top, a.right, a.bottom, r, g, b);
        filledA = true;
    }
    if (!strip2) {
        return;
    }
    BRect c;
    if (!c.IntersectRect(rect, clipRect2)) {
        return;
    }
    if (filledA) {
        const bool within = c.left >= a.left && c.right <= a.right;
        if (c.bottom == a.bottom && c.top < a.top && within) {
            c.bottom = a.top;
        } else if (c.top == a.top && c.bottom < a.bottom && within) {
            c.top = a.bottom;
        }
    }
    dc->fillSolidRect(c.left, c.top, c.right, c.bottom, r, g, b);
}

void FennikDoc::DrawPageBack(TqDC* dc, CPage*, CDrawUnit& unit, BRect& rect)
{
    if (dc == nullptr) {
        return;
    }
    if (TilesBackground(*this)) {
        drawTileImage(dc, unit, rect);
        return;
    }
    if (backgroundColor == -1) {
        return;
    }
    TqKdwBrush brush(static_cast<uint32_t>(backgroundColor));
    TqKdwBrush* previous = dc->setBrush(&brush);
    dc->fillRect(rect.left, rect.top, rect.right, rect.bottom);
    dc->setBrush(previous);
}

// The tile is kept for the zoom it was built for and drawn on every redraw; a new zoom
// builds a new one. (Building only when the zoom changed left the first draw at 100 %
// and every redraw at an unchanged zoom without a background.)
void FennikDoc::drawTileImage(TqDC* dc, CDrawUnit& unit, BRect& rect)
{
    CImageAttr* entry = imageArray.Get(backgroundImageId);
    if (dc == nullptr || backgroundImageId == 0 || entry == nullptr) {
        return;
    }
    if (tileBitmap == nullptr || unit.zoom != tileZoom) {
        _tBITMAPINFOHEADER* tile =
            CImageReader::makeTileBitmap(entry->m_pImage, entry->m_nType, unit.zoom, (stateFlags & 0x80) != 0 ? 1 : 0);
        if (tile == nullptr) {
            return;
        }
        TqFree(tileBitmap);
        tileBitmap = tile;
        tileZoom = unit.zoom;
    }
    CLentFennikImage image{tileBitmap};
    CImageReader::DrawTileImage(dc, rect, image, 100);
}

int FennikDoc::makeTileBitmap(const BString* picturePath, int32_t colour, int imageId)
{
    if (imageId != 0) {
        backgroundImageId = static_cast<uint16_t>(imageId);
        docFlags = static_cast<uint8_t>((docFlags & ~kBackgroundModeMask) | kTiledMode);
        TqFree(tileBitmap);
        tileBitmap = nullptr;
        return 1;
    }
    if (picturePath != nullptr && !picturePath->isEmpty()) {
        return 0;
    }
    docFlags = static_cast<uint8_t>(docFlags & ~kBackgroundModeMask);
    backgroundColor = colour;
    if (backgroundImageId != 0) {
        imageArray.Remove(backgroundImageId, 1);
    }
    backgroundImageId = 0;
    TqFree(tileBitmap);
    tileBitmap = nullptr;
    return 1;
}

void FennikDoc::InvalidateRect(const BRect* rect)
{
    if (AppStatic().noUpdate != 0 || !EditsOnScreen(this)) {
        return;
    }
    if (rect == nullptr) {
        invalidArea = getClientArea();
    } else if (hasInvalidArea()) {
        invalidArea.Union(*rect);
    } else {
        invalidArea = *rect;
    }
    drawFlags |= kInvalidArea;
}

void FennikDoc::ChkInvalidateRect(const BRect& rect)
{
    if (gContinuousLayoutHooks.isPageBgLoad != nullptr && gContinuousLayoutHooks.isPageBgLoad() != 0) {
        return;
    }
    if (hasInvalidArea()) {
        BRect narrowed;
        narrowed.IntersectRectEx(invalidArea, rect);
        invalidArea = narrowed;
        return;
    }
    invalidArea = rect;
    drawFlags |= kInvalidArea;
}

int FennikDoc::IsInInvalidateRect(const BRect& rect, char* stop)
{
    if (cmdEngine.drawState == CCmdEngine::kOffscreenDrawing) {
        return 1;
    }
    if (stop != nullptr) {
        *stop = 0;
    }
    const bool own =
        hasInvalidArea() && !invalidArea.IsEmpty() &&
        !(invalidArea.left == 0 && invalidArea.top == 0 && invalidArea.right == 0 && invalidArea.bottom == 0);
    const BRect area = own ? invalidArea : getClientArea();
    if (stop != nullptr && rect.top > area.bottom) {
        *stop = 1;
    }
    return std::max(rect.top, area.top) <= std::min(rect.bottom, area.bottom) ? 1 : 0;
}

int FennikDoc::isInvalidateRectOutsideOfPage()
{
    if (!hasInvalidArea() || invalidArea.IsEmpty()) {
        return 0;
    }
    CPage* page = cmdEngine.getCurrentPage(0);
    if (page == nullptr) {
        return 0;
    }
    BRect r(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    PageRectToScreen(this, page, r);
    return r.IsInside(invalidArea) ? 0 : 1;
}

void FennikDoc::UpdateAllViews(CFrame* frame)
{
    if (frame == nullptr) {
        BRect screen(0, 0, gnLCDWidth, gnLCDHeight);
        InvalidateRect(&screen);
        return;
    }
    if (!EditsOnScreen(this) || frame->m_pPage == nullptr) {
        return;
    }
    BRect r;
    frame->getBoundary(r, 2, 0);
    PageRectToScreen(this, frame->m_pPage, r);
    r.InflateRect(kFrameGrowth, kFrameGrowth);
    InvalidateRect(&r);
}

void FennikDoc::UpdateAllViews(CPage* page, BRect& rect)
{
    if (!EditsOnScreen(this)) {
        return;
    }
    BRect r = rect;
    if (page != nullptr) {
        PageRectToScreen(this, page, r);
    } else {
        r = BRect(0, 0, gnLCDWidth, gnLCDHeight);
    }
    InvalidateRect(&r);
}
