// Moving the view: the scroll origin and screen offset kept in line with the painter's
// pixel offset, automatic scrolling near the screen edge, keeping the caret in view, zoom
// re-anchoring, pans and flicks.
#include <algorithm>
#include <cstdlib>

#include "graphics/tq_dc.h"
#include "laid_lines.h"
#include "rt/mem_pool.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

using laid_lines::LaidOut;
using laid_lines::PageOf;

// A point this close to the screen edge scrolls the view.
constexpr int32_t kEdgeZone = 12;
// Offsets this close to 0 snap to it, horizontally and vertically.
constexpr int32_t kSnapX = 10;
constexpr int32_t kSnapY = 11;
// Flick velocities decay by these steps, pixels per timer step.
constexpr int32_t kFastDecay = 20;
constexpr int32_t kFastFlick = 40;
constexpr int32_t kSlowDecay = 2;
constexpr int32_t kPageUpEdge = 8;

int32_t Snapped(int32_t offset, int32_t snap) { return offset <= snap ? 0 : offset; }

int32_t Decayed(int32_t v)
{
    const int32_t magnitude = std::abs(v);
    const int32_t sign = v < 0 ? -1 : 1;
    if (magnitude >= kFastFlick) {
        return v - sign * kFastDecay;
    }
    if (magnitude <= 1) {
        return 0;
    }
    return v - sign * std::min(kSlowDecay, magnitude);
}

}  // namespace

void CCmdEngine::setScrOrg(int32_t x, int32_t y)
{
    scrOrgDx = x;
    scrOrgDy = y;
}

void CCmdEngine::setScrOrgDx(int32_t x) { scrOrgDx = x; }
void CCmdEngine::setScrOrgDy(int32_t y) { scrOrgDy = y; }

void CCmdEngine::setScrOffset(int32_t px, int32_t py)
{
    scrOffsetX = scrOrgDx = distanceLogical2DocX(px);
    scrOffsetY = scrOrgDy = distanceLogical2DocY(py);
}

void CCmdEngine::followScrollOrigin(CEditorPainter* p)
{
    scrOffsetX = scrOrgDx;
    scrOffsetY = scrOrgDy;
    if (p != nullptr) {
        p->offsetX = distanceDoc2LogicalX(scrOrgDx);
        p->offsetY = distanceDoc2LogicalY(scrOrgDy);
    }
}

void CCmdEngine::settingOrigin(int32_t x, int32_t y)
{
    const BRect client = getClientArea();
    const int32_t w = distanceLogical2DocX(client.right + 1);
    const int32_t h = distanceLogical2DocY(client.bottom + 1);
    const bool web = document != nullptr && document->isWebLayout();
    if (!web) {
        x = viewFlag.getStatus(14) != 0 ? 0 : x - w / 2;
    }
    if (web) {
        setScrOrg(0, y - h / 2);
        return;
    }
    setScrOrg(x, y - h / 2);
    centeringDoc();
}

int CCmdEngine::defaultScrolling(CEditorPainter* p, const BPoint& point, int32_t sx, int32_t sy)
{
    if (p == nullptr || document == nullptr) {
        return 0;
    }
    const CPage* page = caret.line != nullptr ? caret.line->getPage() : nullptr;
    if (page == nullptr) {
        page = document->getEditingPage(p->curPage);
    }
    if (page == nullptr) {
        return 0;
    }
    const BRect client = getClientArea();
    const int32_t screenW = client.right;
    const int32_t screenH = client.bottom;
    const int32_t pageW = TqMulDivPixels(page->m_paper.m_nWidth, dpiX, p->zoom);
    const bool stacked = pageMode != 0 || document->isWebLayout();
    const int32_t pageH = TqMulDivPixels(stacked ? docEndY : page->m_paper.m_nHeight, dpiY, p->zoom);
    const bool webBasic = document->isWebLayout() && caret.frame != nullptr && caret.frame->m_nType == CFrame::kBasic;
    int32_t x = p->offsetX;
    int32_t y = p->offsetY;
    if (pageW > screenW && !(webBasic && p->offsetX == 0)) {
        if (point.x + kEdgeZone >= screenW && point.x > 0 && x < pageW - screenW) {
            x = std::min(x + sx, pageW - screenW);
        } else if (point.x <= kEdgeZone && x > 0) {
            x = Snapped(std::max(0, x - sx), kSnapX);
        }
    }
    if (pageH > screenH) {
        if (point.y + kEdgeZone >= screenH && point.y > 0 && y < pageH - screenH) {
            y = std::min(y + sy, pageH - screenH);
        } else if (point.y <= kEdgeZone && y > 0) {
            y = Snapped(std::max(0, y - sy), kSnapY);
        }
    }
    const int32_t movedX = x - p->offsetX;
    const int32_t movedY = y - p->offsetY;
    if (movedX == 0 && movedY == 0) {
        return 0;
    }
    p->offsetX = x;
    p->offsetY = y;
    autoScrolled = 1;
    redraw = 1;
    invalidateView();
    // Points kept from earlier in the gesture keep pointing at the same document spot.
    AppStatic().pressPoint.Move(-movedX, -movedY);
    AppStatic().markPoint.Move(-movedX, -movedY);
    AppStatic().longPressPoint.Move(-movedX, -movedY);
    objAnchorX -= movedX;
    objAnchorY -= movedY;
    setScrOffset(x, y);
    return 1;
}

int32_t CCmdEngine::TqMulDivPixels(int32_t twips, int32_t dpi, int32_t atZoom)
{
    return dpi > 0 && atZoom > 0 ? TqMulDiv(twips, dpi * atZoom, 144000) : 0;
}

void CCmdEngine::checkCaretPosition(CLine* line, int position, int key, int centre)
{
    if (AppStatic().bulkInsertion != 0 || document == nullptr || line == nullptr || caret.status == CCaret::kNone) {
        return;
    }
    CFrame* frame = line->getFrame();
    if (frame == nullptr || !LaidOut(line)) {
        return;
    }
    const int pageNum = PageOf(line);
    if (pageMode == 0 && pageNum != startPage) {
        scrOffsetX = scrOffsetY = scrOrgDx = scrOrgDy = 0;
        if (painter != nullptr) {
            painter->offsetX = painter->offsetY = 0;
        }
    }
    const bool vertical = frame->isVertical();
    const int32_t textPos = CTextProc::getCharPos(document, line, position);
    const int32_t lineTop = line->m_nBase - line->m_nAscent;
    const int32_t lineSpace = CTextProc::getLineSpace(document, line, false, false);
    if (pageNum < startPage - 1 || pageNum > endPage + 1) {
        const BPoint w = workOrigin(pageNum);
        const int32_t clientH = distanceLogical2DocY(getClientArea().bottom);
        if (vertical) {
            scrolltoStartofMark(w.x + frame->m_rcFrame.right - line->m_nBase,
                                w.y + frame->m_rcFrame.top + textPos - CDrawUnit::mmToTWIP(20));
            return;
        }
        const int32_t top = w.y + frame->m_rcFrame.top;
        int32_t y = top + lineTop - CDrawUnit::mmToTWIP(20);
        if (key == 33 || key == 36 || key == 38) {
            y = top + lineTop;
        } else if (key == 34 || key == 35 || key == 40) {
            y = top + line->m_nBase + lineSpace - clientH;
        }
        scrolltoStartofMark(w.x + frame->m_rcFrame.left + textPos, y);
        return;
    }
    const BRect r = getClientArea();
    if (r.IsEmpty()) {
        return;
    }
    BPoint at = vertical ? BPoint(frame->width() - lineTop, textPos) : BPoint(textPos, lineTop);
    frame2Logical(frame, at);
    const int32_t caretH = distanceDoc2LogicalY(line->m_nAscent + lineSpace);
    if (key == 33 && !vertical) {
        if (r.ptInRect(at) && (at.x - r.left <= kPageUpEdge || at.y - r.top <= kPageUpEdge)) {
            return;
        }
        defaultScrolling(painter, at, std::abs(at.x - r.left), std::abs(at.y - r.top));
        return;
    }
    if (r.ptInRect(at) && r.ptInRect(BPoint(at.x, at.y + caretH))) {
        return;
    }
    const int32_t height = r.GetHeight();
    const int32_t width = r.GetWidth();
    int32_t stepY = 0;
    if (at.y < r.top) {
        stepY = r.top - at.y + (vertical ? height / 3 : 0);
    } else if (at.y + caretH > r.bottom) {
        if (centre != 0) {
            stepY = height < 3 * caretH ? at.y - r.top : at.y - (r.top + height / 3);
        } else {
            stepY = at.y + caretH - r.bottom;
        }
    }
    int32_t stepX = 0;
    if (at.x < r.left) {
        stepX = r.left - at.x + width / 3;
    } else if (at.x > r.right) {
        stepX = at.x + width / 3 - r.right;
    }
    defaultScrolling(painter, at, stepX, stepY);
}

int CCmdEngine::fitPageScreenPos(CEditorPainter* p, int n)
{
    if (p != nullptr && n > 0) {
        p->curPage = n;
        curPage = n;
        p->offsetY = std::max(0, distanceDoc2LogicalY(getWorkOrg(n).y - 120));
        setScrOffset(p->offsetX, p->offsetY);
        const int32_t screenH = distanceLogical2DocY(getClientArea().bottom);
        if (docEndY - scrOffsetY < screenH) {
            int32_t y = docEndY - screenH;
            if (document != nullptr && document->isWebLayout() && y < 0) {
                y = 0;
            }
            scrOffsetY = scrOrgDy = y;
            p->offsetY = distanceDoc2LogicalY(y);
        }
    }
    return setScrPgNum();
}

int CCmdEngine::centeringCurrentPage()
{
    if (pageMode == 0 || document == nullptr) {
        return 0;
    }
    const CPage* page = getCurrentPage(0);
    if (page == nullptr) {
        return 0;
    }
    const BRect client = getClientArea();
    const int32_t w = distanceDoc2LogicalX(page->m_paper.m_nWidth);
    const int32_t h = distanceDoc2LogicalY(page->m_paper.m_nHeight);
    if (w >= client.right && h >= client.bottom) {
        return 0;
    }
    if (w < client.right) {
        scrOrgDx = scrOffsetX = -distanceLogical2DocX((client.right - w) / 2);
    }
    if (h < client.bottom) {
        scrOrgDy = scrOffsetY = getWorkOrg(page->m_nPageNum).y - distanceLogical2DocY((client.bottom - h) / 2);
    }
    return 1;
}

void CCmdEngine::adjustScreenPosition(CEditorPainter* p)
{
    if (document == nullptr || document->isWebLayout()) {
        return;
    }
    const CLine* first = document->getFirstLine();
    const CFrame* f = first != nullptr ? first->getFrame() : nullptr;
    if (f == nullptr) {
        return;
    }
    const BRect client = getClientArea();
    if (f->m_rcFrame.top - scrOrgDy > 100 && distanceDoc2LogicalY(f->height()) > client.bottom) {
        scrOrgDy = scrOffsetY = f->m_rcFrame.top + 20;
    }
    if (f->m_rcFrame.left - scrOrgDx > 100 && distanceDoc2LogicalX(f->width()) > client.right) {
        scrOrgDx = scrOffsetX = f->m_rcFrame.left + 20;
    }
    if (p != nullptr) {
        p->offsetX = distanceDoc2LogicalX(scrOffsetX);
        p->offsetY = distanceDoc2LogicalY(scrOffsetY);
    }
}

void CCmdEngine::setZoomFactor(int32_t z, int reset)
{
    if (z == zoom) {
        return;
    }
    zoom = z;
    if (reset != 0 && document != nullptr) {
        document->tileZoom = 0;
    }
}

void CCmdEngine::zoomInOut(CEditorPainter* p, const BPoint* point)
{
    if (p == nullptr || document == nullptr || p->zoom == zoom) {
        return;
    }
    const int32_t z0 = zoom;
    const int32_t z1 = p->zoom;
    const BRect client = getClientArea();
    BPoint anchor(client.right / 2 + 1, client.bottom / 2 + 1);
    const bool pinch = point != nullptr && point->x != -1 && client.ptInRect(*point);
    if (pinch) {
        anchor = *point;
    }
    // The document point under the anchor at the old zoom stays under it at the new one.
    const int32_t docX = scrOrgDx + distanceLogical2DocX(anchor.x);
    const int32_t docY = scrOrgDy + distanceLogical2DocY(anchor.y);
    zoom = z1;
    int32_t x = docX - distanceLogical2DocX(anchor.x);
    const int32_t y = docY - distanceLogical2DocY(anchor.y);
    const bool web = document->isWebLayout();
    if (!web && viewFlag.getStatus(14) != 0) {
        x = 0;
    }
    if (web) {
        setScrOrg(0, y);
    } else {
        setScrOrg(x, y);
        centeringDoc();
    }
    if (pinch && z1 == savedZoom) {
        setScrOrg(savedScrOrgDx, savedScrOrgDy);
    } else if (pinch && savedZoom < z1) {
        setScrOrg(std::max(scrOrgDx, savedScrOrgDx), std::max(scrOrgDy, savedScrOrgDy));
    }
    (void)z0;
    setScrPgNum();
    followScrollOrigin(p);
}

void CCmdEngine::zoomInOut(CEditorPainter* p)
{
    if (p == nullptr || document == nullptr) {
        return;
    }
    zoom = p->zoom;
    BPoint at(0, 0);
    int pageNum = 0;
    const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    if (selected != nullptr) {
        at = BPoint(selected->m_rcFrame.left, selected->m_rcFrame.top);
        pageNum = selected->m_pPage != nullptr ? selected->m_pPage->m_nPageNum : 0;
    } else if (caret.status == CCaret::kNone || caret.line == nullptr || caret.frame == nullptr) {
        const BRect client = getClientArea();
        at = BPoint(scrOrgDx + distanceLogical2DocX(client.right / 2),
                    scrOrgDy + distanceLogical2DocY(client.bottom / 2));
    } else {
        const int32_t textPos = CTextProc::getCharPos(document, caret.line, caret.column);
        const int32_t top = caret.line->m_nBase - caret.line->m_nAscent;
        at = caret.frame->isVertical() ? BPoint(caret.frame->width() - top, textPos) : BPoint(textPos, top);
        CDrawUnit::frame2Page(caret.frame, at);
        pageNum = PageOf(caret.line);
    }
    if (pageNum != 0) {
        const BPoint w = workOrigin(pageNum);
        at.Move(w.x, w.y);
    }
    settingOrigin(at.x, at.y);
    setScrPgNum();
    followScrollOrigin(p);
}

int CCmdEngine::doPanning(CEditorPainter* p, int32_t dx, int32_t dy, int flick)
{
    if (p == nullptr || document == nullptr || (dx == 0 && dy == 0)) {
        return 0;
    }
    CPageArray& pages = document->getEditingPageArray();
    if (workOrgs.count() != static_cast<int>(pages.count())) {
        setWorkOrgCoord(pages, 1);
        setDocEndCoord();
    }
    if (document->isWebLayout() && dx != 0 && isOutsideObject() == 0) {
        dx = 0;
        if (dy == 0) {
            return 0;
        }
    }
    if (pageMode == 0) {
        if ((pageEdgeFlags & 0x4) != 0) {
            return 0;
        }
        if (flick == 0 && ((dy > 0 && (pageEdgeFlags & 0x2) != 0) || (dy < 0 && (pageEdgeFlags & 0x1) != 0))) {
            dy = 0;
        }
    }
    if (panned == 0) {
        const int n = std::max(curPage, 1);
        BPoint before(0, 0);
        page2Logical(n, before);
        const int32_t keptX = scrOffsetX;
        const int32_t keptY = scrOffsetY;
        const int32_t keptOrgX = scrOrgDx;
        const int32_t keptOrgY = scrOrgDy;
        setScrOffset(p->offsetX + dx, p->offsetY + dy);
        BPoint after(0, 0);
        page2Logical(n, after);
        if (before.x - after.x != dx || before.y - after.y != dy) {
            panned = 1;
        }
        scrOffsetX = keptX;
        scrOffsetY = keptY;
        scrOrgDx = keptOrgX;
        scrOrgDy = keptOrgY;
    }
    document->drawFlags &= static_cast<uint8_t>(~0x4);
    const BPoint moved = p->scrollByOffset_Painter(dx, dy);
    redraw = 19;
    setScrOffset(p->offsetX, p->offsetY);
    if (moved.x == 0 && moved.y == 0) {
        const bool flicking = flickTimer != 0;
        killFlickScrollTimer(p, 1, 0);
        if (pageMode != 0 && flicking) {
            curPage = 0;
            updateCurrentPageEdge(p->dc, nullptr, 0);
        }
    }
    return 1;
}

void CCmdEngine::setFlickScrollTimer(int32_t vx, int32_t vy)
{
    flickDx = vx;
    flickDy = vy;
    if (caret.status == CCaret::kCaret && caret.visible != 0) {
        caret.hide();
    }
    flickTimer = 1;
    panStarted = 1;
}

void CCmdEngine::setFlickScrollChange(CEditorPainter* p, int32_t)
{
    if (flickTimer == 0 || p == nullptr) {
        return;
    }
    doPanning(p, flickDx, flickDy, 1);
    if (flickTimer == 0) {
        return;
    }
    const BRect client = getClientArea();
    if (flickDy > 0 && scrOffsetY + distanceLogical2DocY(client.bottom) >= docEndY) {
        flickDy = 0;
    } else if (flickDy < 0 && scrOffsetY <= 0) {
        flickDy = 0;
    }
    if (flickDx > 0 && scrOffsetX + distanceLogical2DocX(client.right) >= docEndX) {
        flickDx = 0;
    } else if (flickDx < 0 && scrOffsetX <= 0) {
        flickDx = 0;
    }
    flickDx = Decayed(flickDx);
    flickDy = Decayed(flickDy);
    if (flickDx == 0 && flickDy == 0) {
        killFlickScrollTimer(p, 0, 0);
    }
}

int CCmdEngine::killFlickScrollTimer(CEditorPainter* p, int fromPress, int)
{
    if (flickTimer == 0) {
        return 0;
    }
    flickDx = flickDy = 0;
    flickTimer = 0;
    penOp = 0;
    if (document != nullptr && document->isSlideDoc()) {
        if (fromPress != 0) {
            redrawAfterFlick = 1;
            if (p != nullptr) {
                p->rebuildRequest = CEditorPainter::kRebuildPageImages;
            }
            return 0;
        }
        if (const int rendered = validateScreen(p, 1)) {
            return rendered;
        }
    }
    if (document != nullptr) {
        document->drawFlags &= static_cast<uint8_t>(~0x4);
    }
    if (p != nullptr) {
        p->makePagePixmap_Painter_ZAD();
    }
    return 0;
}

int CCmdEngine::getScrollInfo(int32_t& width, int32_t& height, int& over)
{
    over = 0;
    const CDrawUnit& unit = document != nullptr ? document->drawUnit : CDrawUnit();
    width = unit.doc2LogicalDX(docEndX, 0);
    height = unit.doc2LogicalDY(docEndY, 0);
    if (document != nullptr && document->isWebLayout()) {
        if (isOverWidthObjectOnScreen() != 0) {
            over = 1;
        } else {
            width = getClientArea().right;
        }
    }
    return 1;
}

int CCmdEngine::isOverWidthObjectOnScreen()
{
    if (document == nullptr || !document->isWebLayout()) {
        return 0;
    }
    const int32_t clientW = distanceLogical2DocX(getClientArea().right);
    for (const CFrame* f = document->frameList.getFirst(); f != nullptr; f = document->frameList.getNext(f)) {
        if (f->isInline() && f->m_rcFrame.right > clientW) {
            overWidth = 1;
            return 1;
        }
    }
    return 0;
}

int CCmdEngine::isOutsideObject()
{
    if (scrOrgDx != 0) {
        return 1;
    }
    if (document == nullptr) {
        return 0;
    }
    const BRect client = getClientArea();
    const BRect view(scrOrgDx, scrOrgDy, scrOrgDx + distanceLogical2DocX(client.right),
                     scrOrgDy + distanceLogical2DocY(client.bottom));
    for (const CFrame* f = document->frameList.getFirst(); f != nullptr; f = document->frameList.getNext(f)) {
        const BRect& r = f->m_rcFrame;
        if (view.IsIntersect(&r) && (r.left < view.left || r.right > view.right)) {
            return 1;
        }
    }
    return 0;
}

int CCmdEngine::validateScreen(CEditorPainter* p, int render)
{
    if (document == nullptr) {
        return 0;
    }
    if (document->isSlideDoc()) {
        checkCacheData(p);
        if (slideShow != 0 && p != nullptr) {
            p->rebuildRequest = 0;
        }
        if (slideShow == 0 && (curPage < startPage || curPage > endPage)) {
            const int tallest = tallestVisiblePage();
            if (tallest != 0) {
                curPage = tallest;
            }
            clearStatusNoScreenPage();
            redraw = 1;
        }
    }
    if (redraw != 1 && redraw != 19 && staleImage == 0) {
        return 0;
    }
    invalidateView();
    if (slideShow == 0) {
        penOp = 0;
        SetEditingContext(-1, -1, -1, -1, -1, 0);
    }
    if (render == 0 || p == nullptr) {
        return 0;
    }
    redraw = 0;
    staleImage = 0;
    p->makePagePixmap_Painter_ZAD();
    return 1;
}

void CCmdEngine::setAvailableMovePageType()
{
    pageEdgeFlags = 0;
    if (pageMode != 0 || document == nullptr) {
        return;
    }
    const CPage* page = getCurrentPage(0);
    if (page == nullptr) {
        return;
    }
    BRect r(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    page2Logical(page, r);
    const BRect client = getClientArea();
    if (r.top >= client.top && r.top <= client.bottom) {
        pageEdgeFlags |= 0x1;
    }
    if (r.bottom >= client.top && r.bottom <= client.bottom) {
        pageEdgeFlags |= 0x2;
    }
}

int CCmdEngine::updateCurrentPageEdge(TqDC* dc, CPage* page, int number)
{
    if (document == nullptr || document->bodyPages.count() < 2) {
        return 0;
    }
    clearStatusNoScreenPage();
    if (number != 0) {
        curPage = number;
    } else if (page != nullptr) {
        const int n = page->m_nPageNum;
        const bool visible = n >= startPage && n <= endPage;
        if (!visible) {
            curPage = 0;
        } else if (curPage >= startPage && curPage <= endPage) {
            if (curPage == n) {
                return 0;
            }
            curPage = n;
        } else {
            curPage = n;
        }
    } else {
        const int tallest = tallestVisiblePage();
        if (tallest == 0) {
            return 0;
        }
        curPage = tallest;
    }
    if (!document->isSlideDoc() || pageMode == 0 || dc == nullptr) {
        return 0;
    }
    drawPageEdges(dc);
    return 1;
}

int32_t CCmdEngine::getElapsedTime() { return 0; }

int CCmdEngine::startSlideShow(CEditorPainter* p, int n)
{
    if (slideShow != 0 || document == nullptr || p == nullptr) {
        return 0;
    }
    setArrowMode();
    savedZoom = zoom;
    savedStartPage = startPage;
    savedEndPage = endPage;
    savedScrOrgDx = scrOrgDx;
    savedScrOrgDy = scrOrgDy;
    savedDocEndX = docEndX;
    savedDocEndY = docEndY;
    savedPageMode = pageMode;
    slideShowPage = n;
    const CPage* slide = document->bodyPages.getPage(n);
    if (slide == nullptr) {
        return 0;
    }
    setZoomFactor(slideShowZoom(slide->m_paper.m_nWidth, slide->m_paper.m_nHeight), 1);
    p->zoom = zoom;
    p->curPage = n;
    if (pageMode != 0) {
        p->offsetX = p->offsetY = 0;
        pageMode = 0;
        scrOrgDx = scrOrgDy = scrOffsetX = scrOffsetY = 0;
        setDocEndCoord();
    }
    slideShow = 1;
    AppStatic().slideShow = 1;
    invalidateView();
    return 1;
}

int32_t CCmdEngine::slideShowZoom(int32_t slideWidth, int32_t slideHeight) const
{
    const BRect screen = getClientArea();
    const int32_t wide = TqMulDivPixels(slideWidth, dpiX, 100);
    const int32_t high = TqMulDivPixels(slideHeight, dpiY, 100);
    if (wide <= 0 || high <= 0) {
        return 100;
    }
    // Room is kept for the show's controls: below on a portrait screen, beside on a
    // landscape one.
    const bool portrait = screen.bottom > screen.right;
    const int32_t m = portrait ? 0 : 15600;
    const int32_t n = portrait ? 14800 : 0;
    return std::max(1, std::min((screen.right * 100 - m) / wide, (screen.bottom * 100 - n) / high));
}

int CCmdEngine::endSlideShow(CEditorPainter* p)
{
    if (slideShow == 0 || p == nullptr) {
        return 0;
    }
    setZoomFactor(savedZoom, 1);
    docEndX = savedDocEndX;
    docEndY = savedDocEndY;
    p->zoom = zoom;
    prevPenOp = penOp;
    penOp = 0;
    slideShow = 0;
    AppStatic().slideShow = 0;
    if (savedPageMode != pageMode) {
        pageMode = savedPageMode;
        setDocEndCoord();
        if (pageMode != 0) {
            fitPageScreenPos(p, p->curPage);
        }
    }
    validateScreen(p, 0);
    invalidateView();
    p->rebuildRequest = CEditorPainter::kRebuildPageImages;
    return 1;
}

void CCmdEngine::drawPageEdges(TqDC* dc)
{
    constexpr unsigned long kCurrentEdge = 0xE7ED04;
    constexpr unsigned long kOtherShadow = 0x5B503E;
    constexpr int32_t kShadow = 3;
    for (int n = startPage; n <= endPage; ++n) {
        const CPage* page = document->getEditingPage(n);
        if (page == nullptr) {
            continue;
        }
        BRect r(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
        page2Logical(page, r);
        const bool current = n == curPage;
        const unsigned long edge = current ? kCurrentEdge : 0;
        const unsigned long shadow = current ? kCurrentEdge : kOtherShadow;
        dc->fillSolidRect(r.left, r.top, r.right, r.top + 1, edge);
        dc->fillSolidRect(r.left, r.bottom - 1, r.right, r.bottom, edge);
        dc->fillSolidRect(r.left, r.top, r.left + 1, r.bottom, edge);
        dc->fillSolidRect(r.right - 1, r.top, r.right, r.bottom, edge);
        dc->fillSolidRect(r.right, r.top + kShadow, r.right + kShadow, r.bottom + kShadow, shadow);
        dc->fillSolidRect(r.left + kShadow, r.bottom, r.right, r.bottom + kShadow, shadow);
    }
}

int CCmdEngine::SetCaretToStartPos()
{
    if (document == nullptr) {
        return 0;
    }
    // The first line whose letters reach below the view's top: a top in the spacing below a
    // line's base (above the next line's ascent) is the next line's place, not no place.
    for (CLine* line = document->getFirstLine(); line != nullptr; line = line->getNext()) {
        const CFrame* frame = line->getFrame();
        if (frame == nullptr || !LaidOut(line)) {
            continue;
        }
        if (frame->m_rcFrame.top + line->m_nBase > scrOrgDy) {
            caret.update(line, 0, CCaret::kCaret, 1, 1);
            return 1;
        }
    }
    return 0;
}

int CCmdEngine::SetScrOrgToStartPos(CEditorPainter* p)
{
    if (document == nullptr || caret.status != CCaret::kCaret || caret.line == nullptr || caret.frame == nullptr) {
        return 0;
    }
    const CLine* line = caret.line;
    const CParaAtt* para = document->paraAttArray.getAttr(line->m_nParaAttrID);
    const int32_t above = line->isParaStart() && para != nullptr ? para->spaceBefore : 0;
    scrOrgDy = scrOffsetY = line->m_nBase + caret.frame->m_rcFrame.top - line->m_nAscent - above - 40;
    if (p != nullptr) {
        p->offsetY = distanceDoc2LogicalY(scrOffsetY);
    }
    caret.setCaretStatus(CCaret::kNone);
    return 1;
}

void CCmdEngine::SetOffsetZoom(CEditorPainter* p, CLine* line, int position)
{
    if (p == nullptr || document == nullptr || line == nullptr || caret.status == CCaret::kNone) {
        return;
    }
    CFrame* frame = line->getFrame();
    if (frame == nullptr) {
        return;
    }
    const int pageNum = PageOf(line);
    if (pageMode == 0 && pageNum != startPage) {
        p->offsetX = p->offsetY = 0;
        setScrOffset(0, 0);
    }
    const BRect client = getClientArea();
    if (pageNum < startPage - 1 || pageNum > endPage + 1 || client.IsEmpty()) {
        return;
    }
    const int32_t textPos = CTextProc::getCharPos(document, line, position);
    BPoint at = frame->isVertical() ? BPoint(frame->width() - line->m_nBase, textPos) : BPoint(textPos, line->m_nBase);
    if (pageMode != 0) {
        frame2Logical(frame, at);
        if (!client.ptInRect(at)) {
            checkCaretPosition(line, position, 0, 1);
        }
        const int32_t workW = distanceDoc2LogicalX(docEndX);
        const int32_t workH = distanceDoc2LogicalY(docEndY);
        p->offsetX = workW <= client.right ? 0 : std::clamp(p->offsetX, 0, workW - client.right);
        p->offsetY = workH <= client.bottom ? 0 : std::clamp(p->offsetY, 0, workH - client.bottom);
    } else {
        at = BPoint(distanceDoc2LogicalX(at.x + frame->m_rcFrame.left),
                    distanceDoc2LogicalY(at.y + frame->m_rcFrame.top));
        const CPage* page = line->getPage();
        const int32_t pageW = page != nullptr ? distanceDoc2LogicalX(page->m_paper.m_nWidth) : 0;
        const int32_t pageH = page != nullptr ? distanceDoc2LogicalY(page->m_paper.m_nHeight) : 0;
        if (client.ptInRect(at)) {
            p->offsetX = p->offsetY = 0;
        } else {
            if (at.x > client.right) {
                p->offsetX = std::clamp(at.x - client.right / 3, 0, std::max(0, pageW - client.right));
            }
            if (at.y > client.bottom) {
                p->offsetY = std::clamp(at.y - client.bottom / 3, 0, std::max(0, pageH - client.bottom));
            }
        }
    }
    setScrOffset(p->offsetX, p->offsetY);
}

void CCmdEngine::checkCacheData(CEditorPainter* p)
{
    if (document == nullptr || !document->isSlideDoc() || p == nullptr) {
        return;
    }
    // Pictures drop their decoded data and far pages their contents once image frames and
    // the slide reader exist to bring them back; until then a page is never released, for
    // nothing could read it again.
    if (CheckMemoryLimit() != 0) {
        p->rebuildRequest = CEditorPainter::kRebuildPageImages;
        return;
    }
    if (p->rebuildRequest == CEditorPainter::kRebuildPageImages) {
        return;
    }
    const int count = document->getEditingTotalPage();
    const int first = std::max(1, p->curPage - 17);
    const int last = std::min(count, first + 35);
    for (int n = first; n <= last; ++n) {
        if (document->getEditingPage(n) == nullptr) {
            p->rebuildRequest = CEditorPainter::kRebuildPageImages;
            return;
        }
    }
}
