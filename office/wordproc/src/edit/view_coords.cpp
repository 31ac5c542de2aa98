// The command engine's view coordinates: twips and screen pixels through the zoom and the
// device resolution, the work origins that lay the pages out on one work area, the work
// area's size, and which pages are on screen.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "ebase/tq_units.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kTwipsZoom = 144000;
constexpr int32_t kPageGap = 240;
constexpr int32_t kPageMargin = 120;
constexpr int32_t kNarrowestViewer = 120;

// A place in the page column: a file's page sizes may be so large that the column runs past
// what the coordinates hold, and it ends at their edge.
int32_t ColumnPlace(int64_t place) { return static_cast<int32_t>(std::clamp<int64_t>(place, INT32_MIN, INT32_MAX)); }

// p twips at `scale` = dpi times zoom; 0 for a view without scale.
int32_t ToPixels(int32_t p, int32_t scale) { return scale > 0 ? TqMulDiv(p, scale, kTwipsZoom) : 0; }
int32_t ToTwips(int32_t p, int32_t scale) { return scale > 0 ? TqMulDiv(p, kTwipsZoom, scale) : 0; }

struct PageSize {
    int32_t width;
    int32_t height;
};

}  // namespace

// ---- conversions ----

int32_t CCmdEngine::distanceDoc2LogicalX(int32_t d) const { return ToPixels(d, dpiX * zoom); }
int32_t CCmdEngine::distanceDoc2LogicalY(int32_t d) const { return ToPixels(d, dpiY * zoom); }
int32_t CCmdEngine::distanceLogical2DocX(int32_t p) const { return ToTwips(p, dpiX * zoom); }
int32_t CCmdEngine::distanceLogical2DocY(int32_t p) const { return ToTwips(p, dpiY * zoom); }

void CCmdEngine::distanceLogical2Doc(BSize& size) const
{
    size.width = distanceLogical2DocX(size.width);
    size.height = distanceLogical2DocY(size.height);
}

void CCmdEngine::distanceLogical2Doc(BPoint& point) const
{
    point.x = distanceLogical2DocX(point.x);
    point.y = distanceLogical2DocY(point.y);
}

int32_t CCmdEngine::doc2LogicalX(int32_t x) const { return ToPixels(x - scrOffsetX, dpiX * zoom); }
int32_t CCmdEngine::doc2LogicalY(int32_t y) const { return ToPixels(y - scrOffsetY, dpiY * zoom); }
int32_t CCmdEngine::logical2DocX(int32_t p) const { return distanceLogical2DocX(p) + scrOffsetX; }
int32_t CCmdEngine::logical2DocY(int32_t p) const { return distanceLogical2DocY(p) + scrOffsetY; }

void CCmdEngine::logical2Doc(BPoint& point) const
{
    point.x = logical2DocX(point.x);
    point.y = logical2DocY(point.y);
}

BPoint CCmdEngine::workOrigin(int pageNum) const { return pageMode != 0 ? getWorkOrg(pageNum) : BPoint(0, 0); }

int32_t CCmdEngine::page2LogicalX(const CPage* page, int32_t x) const
{
    return ToPixels(x + workOrigin(PageNumOf(page)).x - scrOffsetX, dpiX * zoom);
}

int32_t CCmdEngine::page2LogicalY(const CPage* page, int32_t y) const
{
    return ToPixels(y + workOrigin(PageNumOf(page)).y - scrOffsetY, dpiY * zoom);
}

void CCmdEngine::page2Logical(const CPage* page, BPoint& point) const
{
    point.x = page2LogicalX(page, point.x);
    point.y = page2LogicalY(page, point.y);
}

void CCmdEngine::page2Logical(int pageNum, BPoint& point) const
{
    const BPoint w = workOrigin(pageNum);
    point.x = ToPixels(point.x + w.x - scrOffsetX, dpiX * zoom);
    point.y = ToPixels(point.y + w.y - scrOffsetY, dpiY * zoom);
}

void CCmdEngine::page2Logical(int pageNum, BRect& rect) const
{
    BPoint topLeft(rect.left, rect.top);
    BPoint bottomRight(rect.right, rect.bottom);
    page2Logical(pageNum, topLeft);
    page2Logical(pageNum, bottomRight);
    rect.init3(topLeft, bottomRight);
}

void CCmdEngine::page2Logical(const CPage* page, BRect& rect) const
{
    const BPoint w = workOrigin(PageNumOf(page));
    const int32_t sx = dpiX * zoom;
    const int32_t sy = dpiY * zoom;
    rect.left = ToPixels(rect.left + w.x - scrOffsetX, sx);
    rect.top = ToPixels(rect.top + w.y - scrOffsetY, sy);
    rect.right = sx > 0 ? TqMulDiv2(rect.right + w.x - scrOffsetX, sx, kTwipsZoom) : 0;
    rect.bottom = sy > 0 ? TqMulDiv2(rect.bottom + w.y - scrOffsetY, sy, kTwipsZoom) : 0;
}

void CCmdEngine::page2LogicalExt(const CPage* page, BRect& rect) const { page2LogicalExt(PageNumOf(page), rect); }

void CCmdEngine::page2LogicalExt(int pageNum, BRect& rect) const
{
    const int32_t width = distanceDoc2LogicalX(rect.right - rect.left);
    const int32_t height = distanceDoc2LogicalY(rect.bottom - rect.top);
    BPoint topLeft(rect.left, rect.top);
    page2Logical(pageNum, topLeft);
    rect.init4(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height);
}

int32_t CCmdEngine::logical2PageX(const CPage* page, int32_t p) const
{
    return distanceLogical2DocX(p) + scrOffsetX - workOrigin(PageNumOf(page)).x;
}

int32_t CCmdEngine::logical2PageY(const CPage* page, int32_t p) const
{
    return distanceLogical2DocY(p) + scrOffsetY - workOrigin(PageNumOf(page)).y;
}

void CCmdEngine::logical2Page(const CPage* page, int32_t& x, int32_t& y) const
{
    x = logical2PageX(page, x);
    y = logical2PageY(page, y);
}

void CCmdEngine::logical2Page(const CPage* page, BPoint& point) const { logical2Page(page, point.x, point.y); }

void CCmdEngine::logical2Page(const CPage* page, BRect& rect) const
{
    logical2Page(page, rect.left, rect.top);
    logical2Page(page, rect.right, rect.bottom);
}

int32_t CCmdEngine::frame2LogicalX(const CFrame* frame, int32_t x) const
{
    return page2LogicalX(frame->m_pPage, x + frame->m_rcFrame.left);
}

int32_t CCmdEngine::frame2LogicalY(const CFrame* frame, int32_t y) const
{
    return page2LogicalY(frame->m_pPage, y + frame->m_rcFrame.top);
}

int32_t CCmdEngine::logical2FrameX(const CFrame* frame, int32_t p) const
{
    return logical2PageX(frame->m_pPage, p) - frame->m_rcFrame.left;
}

int32_t CCmdEngine::logical2FrameY(const CFrame* frame, int32_t p) const
{
    return logical2PageY(frame->m_pPage, p) - frame->m_rcFrame.top;
}

void CCmdEngine::frame2Logical(const CFrame* frame, BPoint& point) const
{
    CDrawUnit::frame2Page(frame, point);
    page2Logical(frame->m_pPage, point);
}

void CCmdEngine::logical2Frame(const CFrame* frame, BPoint& point) const
{
    logical2Page(frame->m_pPage, point);
    CDrawUnit::page2Frame(frame, point);
}

void CCmdEngine::frame2Page(const CFrame* frame, int32_t& x, int32_t& y) { CDrawUnit::frame2Page(frame, x, y); }

// ---- work origins ----

BPoint CCmdEngine::getWorkOrg(int pageNum) const { return workOrgs.GetVector(pageNum); }
int32_t CCmdEngine::getWorkOrgDx(int pageNum) const { return workOrgs.count() > 0 ? getWorkOrg(pageNum).x : 0; }
int32_t CCmdEngine::getWorkOrgDy(int pageNum) const { return workOrgs.count() > 0 ? getWorkOrg(pageNum).y : 0; }
void CCmdEngine::setWorkOrg(int pageNum, int32_t x, int32_t y) { workOrgs.SetVector(pageNum, BPoint(x, y)); }

int32_t CCmdEngine::getDocPageStartY(int pageNum) const
{
    return pageNum >= 1 && pageNum <= workOrgs.count() ? getWorkOrg(pageNum).y : -1;
}

int CCmdEngine::PageNumOf(const CPage* page) { return page != nullptr ? page->m_nPageNum : 0; }

bool CCmdEngine::PageSizeOf(const CPage* page, int32_t& width, int32_t& height) const
{
    if (page != nullptr) {
        width = page->m_paper.m_nWidth;
        height = page->m_paper.m_nHeight;
        return true;
    }
    if (document != nullptr && document->isSlideDoc()) {
        width = document->slideWidth;
        height = document->slideHeight;
        return true;
    }
    return false;
}

void CCmdEngine::setWorkOrgCoord(CPageArray& pages, int first)
{
    const int count = static_cast<int>(pages.count());
    const int had = workOrgs.count();
    for (int n = had; n < count; ++n) {
        if (workOrgs.Add(BPoint(0, 0)) == 0) {
            return;
        }
    }
    if (had < count) {
        first = std::min(first, std::max(had, 1));
    }
    if (workOrgs.count() > count && count > 0) {
        workOrgs.Delete(count + 1, workOrgs.count() - count);
    }
    if (viewFlag.getStatus(12) != 0 || document == nullptr) {
        return;
    }
    first = std::max(first, 1);
    if (document->pagination.m_bFaces == 1) {
        setFacingWorkOrigins(pages, first, count);
    } else {
        setStackedWorkOrigins(pages, first, count);
    }
}

void CCmdEngine::setStackedWorkOrigins(CPageArray& pages, int first, int count)
{
    const int32_t x = document->isWebLayout() ? 0 : kPageMargin;
    int32_t y = x;
    for (int n = first; n <= count; ++n) {
        if (n > 1) {
            int32_t width = 0;
            int32_t height = 0;
            if (PageSizeOf(pages.getPage(n - 1), width, height)) {
                y = ColumnPlace(int64_t{getWorkOrg(n - 1).y} + height + kPageGap);
            }
        }
        setWorkOrg(n, x, y);
    }
}

void CCmdEngine::setFacingWorkOrigins(CPageArray& pages, int first, int count)
{
    BPoint at(0, 0);
    for (int n = first; n <= count; ++n) {
        if (n == 1) {
            at = BPoint(0, 0);
        } else if (n % 2 == 1) {
            int32_t width = 0;
            int32_t height = 0;
            if (PageSizeOf(pages.getPage(n - 2), width, height)) {
                at = BPoint(kPageMargin, ColumnPlace(int64_t{getWorkOrg(n - 2).y} + height + kPageGap));
            }
        } else {
            int32_t width = 0;
            int32_t height = 0;
            if (PageSizeOf(pages.getPage(n - 1), width, height)) {
                at = BPoint(ColumnPlace(int64_t{width} + kPageGap), getWorkOrg(n - 1).y);
            }
        }
        setWorkOrg(n, at.x, at.y);
    }
}

void CCmdEngine::setDocEndCoord()
{
    if (document == nullptr) {
        return;
    }
    FennikDoc& doc = *document;
    int32_t width = docEndX;
    int32_t height = docEndY;
    if (doc.isSlideDoc() && (pageMode == 0 || slideShow != 0)) {
        width = doc.slideWidth;
        height = doc.slideHeight;
    } else if (pageMode == 0) {
        const CPage* page = doc.bodyPages.getPage(painter != nullptr ? painter->curPage : curPage);
        if (page != nullptr) {
            width = page->m_paper.m_nWidth;
            height = page->m_paper.m_nHeight;
        }
    } else if (doc.isSlideDoc()) {
        width = ColumnPlace(int64_t{doc.slideWidth} + kPageGap);
        height = ColumnPlace(int64_t{doc.getEditingTotalPage()} * (int64_t{doc.slideHeight} + kPageGap));
    } else {
        const int32_t extra = doc.isWebLayout() ? kPageMargin : 0;
        CPageArray& pages = doc.getEditingPageArray();
        width = height = 0;
        for (int n = 1; n <= static_cast<int>(pages.count()); ++n) {
            const CPage* page = pages.getPage(n);
            if (page == nullptr) {
                continue;
            }
            const BPoint w = getWorkOrg(n);
            width = std::max(width, ColumnPlace(int64_t{w.x} + page->m_paper.m_nWidth + extra));
            height = std::max(height, ColumnPlace(int64_t{w.y} + page->m_paper.m_nHeight + extra));
        }
        if (doc.isWebLayout()) {
            height = std::max(height, distanceLogical2DocY(getClientArea().bottom));
        }
    }
    docEndX = width;
    docEndY = height;
}

void CCmdEngine::getDocumentSizeforViewer()
{
    if (viewerSizeFixed != 0 || viewFlag.getStatus(12) != 0 || document == nullptr) {
        return;
    }
    if (document->pagination.m_bFaces != 1) {
        int32_t width = kNarrowestViewer;
        int32_t height = 0;
        for (int n = 1; n <= static_cast<int>(document->bodyPages.count()); ++n) {
            const CPage* page = document->bodyPages.getPage(n);
            if (page != nullptr) {
                height += page->m_paper.m_nHeight;
                width = std::max(width, page->m_paper.m_nWidth);
            }
        }
        viewerWidth = width;
        viewerHeight = height;
    }
    if (document->isFullyLoaded()) {
        viewerSizeFixed = 1;
    }
}

void CCmdEngine::workPageCoordOf(const CPage* page, BPoint& point) const
{
    if (page == nullptr) {
        return;
    }
    BRect rect(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    page2Logical(page, rect);
    point.x = std::clamp(point.x, rect.left, std::max(rect.left, rect.right));
    point.y = std::clamp(point.y, rect.top, std::max(rect.top, rect.bottom));
}

void CCmdEngine::workCellCoordOf(const CPage* page, const CFrame* cell, BPoint& point) const
{
    if (page == nullptr || cell == nullptr) {
        return;
    }
    BRect rect(cell->m_rcFrame.left + cell->m_rcInner.left, cell->m_rcFrame.top + cell->m_rcInner.top,
               cell->m_rcFrame.right - cell->m_rcInner.right, cell->m_rcFrame.bottom - cell->m_rcInner.bottom);
    page2Logical(page, rect);
    point.x = std::clamp(point.x, rect.left, std::max(rect.left, rect.right));
    point.y = std::clamp(point.y, rect.top, std::max(rect.top, rect.bottom));
}
