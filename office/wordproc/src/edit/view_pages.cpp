// Which pages the view shows: the current page, the page under a screen point, the first
// and last page on screen, the centring of a small work area, and what the view asks to
// be drawn again.
#include <algorithm>

#include "ebase/tq_units.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

BRect CCmdEngine::getClientArea() const
{
    if (gnLCDWidth <= 0 || gnLCDHeight <= 0) {
        return BRect();
    }
    return BRect(0, 0, gnLCDWidth, gnLCDHeight);
}

void CCmdEngine::invalidateView(const BRect* rect)
{
    if (document == nullptr || AppStatic().bulkInsertion != 0) {
        return;
    }
    // The document's invalid area is the one the painter redraws from: a view change
    // that only flagged it would leave an edit's small area standing for the screen.
    document->InvalidateRect(rect);
}

int32_t CCmdEngine::visibleHeightOf(int pageNum) const
{
    int32_t width = 0;
    int32_t height = 0;
    if (document == nullptr || !PageSizeOf(document->getEditingPage(pageNum), width, height)) {
        return 0;
    }
    const int32_t top = workOrigin(pageNum).y;
    const int32_t viewTop = scrOrgDy;
    const int32_t viewBottom = scrOrgDy + distanceLogical2DocY(getClientArea().bottom);
    return std::max(0, std::min(top + height, viewBottom) - std::max(top, viewTop));
}

int CCmdEngine::tallestVisiblePage() const
{
    int best = 0;
    int32_t tallest = 0;
    for (int n = startPage; n <= endPage; ++n) {
        const int32_t h = visibleHeightOf(n);
        if (h > tallest) {
            tallest = h;
            best = n;
        }
    }
    return best;
}

int CCmdEngine::getCurrentPageNum(int byScreen)
{
    if (document == nullptr) {
        return 0;
    }
    if (byScreen != 0 && flickTimer != 0) {
        if (document->bodyPages.count() < 2) {
            return startPage;
        }
        const int tallest = tallestVisiblePage();
        if (tallest == 0) {
            return startPage;
        }
        curPage = tallest;
        return tallest;
    }
    int found = 0;
    const CFrame* frame = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    if (frame == nullptr && (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection)) {
        frame = caret.getLineFrame();
    }
    if (frame != nullptr && frame->m_pPage != nullptr) {
        found = frame->m_pPage->m_nPageNum;
        if (byScreen == 0) {
            curPage = found;
            return found;
        }
    } else if (curPage >= startPage && curPage <= endPage) {
        found = curPage;
    } else if (AppStatic().pressPoint != BPoint(0, 0)) {
        getPageOfCurScrPos(AppStatic().pressPoint, 0, &found);
    }
    const int result = found >= startPage && found <= endPage ? found : startPage;
    return std::min(result, document->getEditingTotalPage());
}

CPage* CCmdEngine::getCurrentPage(int byScreen)
{
    if (document == nullptr) {
        return nullptr;
    }
    const int n = getCurrentPageNum(byScreen);
    const int count = document->getEditingTotalPage();
    return document->getEditingPage(n < 1 || n > count ? count : n);
}

CPage* CCmdEngine::getPageOfCurScrPos(const BPoint& point, int visibleOnly, int* pageNum)
{
    if (document == nullptr) {
        return nullptr;
    }
    BPoint at = point;
    logical2Doc(at);
    const int count = document->getEditingTotalPage();
    const int first = visibleOnly != 0 ? std::max(startPage, 1) : 1;
    const int last = visibleOnly != 0 ? std::min(endPage, count) : count;
    if (pageMode == 0) {
        if (pageNum != nullptr) {
            *pageNum = first;
        }
        return document->getEditingPage(first);
    }
    for (int n = first; n <= last; ++n) {
        CPage* page = document->getEditingPage(n);
        if (page == nullptr && (pageNum == nullptr || !document->isSlideDoc())) {
            return nullptr;
        }
        int32_t width = 0;
        int32_t height = 0;
        PageSizeOf(page, width, height);
        const BPoint w = getWorkOrg(n);
        if (BRect(w.x, w.y, w.x + width, w.y + height).ptInRect(at)) {
            if (pageNum != nullptr) {
                *pageNum = n;
            }
            return page;
        }
    }
    return nullptr;
}

int CCmdEngine::setScrPgNum()
{
    if (document == nullptr || document->isWebLayout()) {
        return 0;
    }
    CPageArray& pages = document->getEditingPageArray();
    const int count = static_cast<int>(pages.count());
    if (workOrgs.count() != count) {
        setWorkOrgCoord(pages, 1);
        setDocEndCoord();
    }
    const int32_t bandTop = scrOrgDy;
    const int32_t bandBottom = scrOrgDy + distanceLogical2DocY(getClientArea().bottom);
    int first = 0;
    for (int n = 1; n <= count; ++n) {
        int32_t width = 0;
        int32_t height = 0;
        if (!PageSizeOf(pages.getPage(n), width, height)) {
            break;
        }
        const int32_t top = workOrigin(n).y;
        if (first == 0 && top + height >= bandTop) {
            first = n;
            endPage = count;
        }
        if (first != 0 && n > first && top > bandBottom) {
            endPage = n - 1;
            break;
        }
    }
    if (first == 0) {
        startPage = 1;
        endPage = std::max(count, 1);
    } else {
        startPage = first;
    }
    return 1;
}

void CCmdEngine::centeringDoc(void*, int)
{
    if (document == nullptr) {
        return;
    }
    const BRect client = getClientArea();
    const int32_t w = distanceLogical2DocX(client.right);
    const int32_t h = distanceLogical2DocY(client.bottom);
    const int32_t e = docEndX;
    const int32_t f = docEndY;
    if (e < w) {
        scrOrgDx = -(w - e) / 2;
    } else {
        scrOrgDx = std::clamp(scrOrgDx, 0, std::max(0, e - w));
        const CPage* page = document->getEditingPage(startPage);
        const int32_t margin = page != nullptr ? page->m_column.getPaperMargin(0) : 0;
        const int32_t textWidth = e - margin - (page != nullptr ? page->m_column.getPaperMargin(1) : 0);
        if (e > w && scrOrgDx < margin) {
            scrOrgDx = viewFlag.getStatus(14) != 0 || textWidth > w ? margin : (e - w) / 2;
        }
    }
    if (f < h) {
        scrOrgDy = -(h - f) / 2;
    } else {
        scrOrgDy = std::clamp(scrOrgDy, 0, std::max(0, f - h));
    }
}

int CCmdEngine::getCurrentPaperColumn(CColumn& first, CColumn& second)
{
    CPagination* pagination = nullptr;
    CPaperSize* paper = nullptr;
    return getCurrentPaperColumn(pagination, paper, first, second);
}

int CCmdEngine::getCurrentPaperColumn(CPagination*& pagination, CPaperSize*& paper, CColumn& first, CColumn& second)
{
    if (g_pAppConfig != nullptr) {
        first = second = g_pAppConfig->normalColumns;
        pagination = &g_pAppConfig->pagination;
        paper = &g_pAppConfig->paper;
    }
    if (document == nullptr) {
        return 0;
    }
    pagination = &document->pagination;
    CPage* page = getCurrentPage(0);
    if (page == nullptr) {
        return 0;
    }
    paper = &page->m_paper;
    const int n = page->m_nPageNum;
    if (document->pagination.m_bFaces == 0) {
        first = second = page->m_column;
    } else {
        const CPage* previous = document->getEditingPage(n - 1);
        const CPage* next = document->getEditingPage(n + 1);
        if (document->pagination.getCurrentFace(n) == 1) {
            first = page->m_column;
            second = next != nullptr ? next->m_column : previous != nullptr ? previous->m_column : first;
        } else {
            second = page->m_column;
            first = previous != nullptr ? previous->m_column : next != nullptr ? next->m_column : second;
        }
    }
    first.m_nFace = 0;
    second.m_nFace = 1;
    return n;
}

void CCmdEngine::setPageBackGroundColor(CPage*)
{
    // A web page's background box on its master page gives its fill once drawing objects
    // carry fills; until then every page draws on white.
    if (document != nullptr) {
        document->backgroundColor = 0xFFFFFF;
    }
}
