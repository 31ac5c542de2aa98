#include "painter/word_editor_layout_queries.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"

namespace {

constexpr int32_t kTwipsPercentInch = 144000;
constexpr int32_t kInsidePage = 10;

int32_t Pixels(int32_t twips, int32_t dpi, int32_t zoom) { return TqMulDiv(twips, dpi * zoom, kTwipsPercentInch); }

const CPage* ShownPage(Painter* painter)
{
    FennikDoc* doc = theDOvizDoc;
    return doc != nullptr && painter != nullptr ? doc->getEditingPage(static_cast<int>(painter->curPage)) : nullptr;
}

// Page `curPage`'s paper (the document's extent without it) in twips.
int32_t PageExtent(Painter* painter, bool height)
{
    if (const CPage* page = ShownPage(painter); page != nullptr) {
        return height ? page->m_paper.m_nHeight : page->m_paper.m_nWidth;
    }
    const CCmdEngine& engine = theDOvizDoc->cmdEngine;
    return height ? engine.docEndY : engine.docEndX;
}

bool Ready(const Painter* painter) { return theDOvizDoc != nullptr && painter != nullptr; }

}  // namespace

int32_t GetDocumentWidth_ZAD(Painter* painter, int32_t zoom)
{
    return Ready(painter) ? Pixels(theDOvizDoc->cmdEngine.docEndX, painter->dpiY, zoom) : 0;
}

int32_t GetDocumentHeight_ZAD(Painter* painter, int32_t zoom)
{
    return Ready(painter) ? Pixels(theDOvizDoc->cmdEngine.docEndY, painter->dpiY, zoom) : 0;
}

int32_t GetPageWidth_ZAD(Painter* painter, int32_t zoom)
{
    return Ready(painter) ? Pixels(PageExtent(painter, false), painter->dpiY, zoom) : 0;
}

int32_t GetPageHeight_ZAD(Painter* painter, int32_t zoom)
{
    return Ready(painter) ? Pixels(PageExtent(painter, true), painter->dpiY, zoom) : 0;
}

int32_t GetCurPageWidth_ZAD(Painter* painter)
{
    const CPage* page = ShownPage(painter);
    return page != nullptr ? page->m_paper.m_nWidth : 0;
}

int32_t GetCurPageHeight_ZAD(Painter* painter)
{
    const CPage* page = ShownPage(painter);
    return page != nullptr ? page->m_paper.m_nHeight : 0;
}

int GetScreenCurrentPageNum_ZAD(Painter*)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    return doc->isWebLayout() ? 1 : doc->cmdEngine.getCurrentPageNum(1);
}

int GetCursorPageNum_ZAD()
{
    const FennikDoc* doc = theDOvizDoc;
    return doc != nullptr ? PageNumberOf(doc->cmdEngine.caret.line) : 0;
}

int GetScrollInfo_ZAD(Painter* painter, int32_t* width, int32_t* height, int32_t* x, int32_t* y, int32_t* over)
{
    if (!Ready(painter) || width == nullptr || height == nullptr || x == nullptr || y == nullptr || over == nullptr) {
        return 0;
    }
    int wide = 0;
    theDOvizDoc->cmdEngine.getScrollInfo(*width, *height, wide);
    *over = wide;
    *x = painter->ptView.x;
    *y = painter->ptView.y;
    return 1;
}

int GetOverWidthObjectOnScreen_ZAD(Painter* painter)
{
    if (!Ready(painter)) {
        return 0;
    }
    const int over = theDOvizDoc->cmdEngine.isOverWidthObjectOnScreen();
    if (over == 0) {
        painter->ptView.x = 0;
    }
    return over;
}

void getMinPosOfPage_Painter_ZAD(Painter* painter, int32_t* x, int32_t* y)
{
    const CPage* page = ShownPage(painter);
    if (page == nullptr || x == nullptr || y == nullptr) {
        return;
    }
    const int32_t right = Pixels(page->m_paper.m_nWidth, painter->dpiX, painter->zoom);
    const int32_t bottom = Pixels(page->m_paper.m_nHeight, painter->dpiY, painter->zoom);
    if (*x >= right - (kInsidePage - 1)) {
        *x = right - kInsidePage;
    }
    if (*y >= bottom - (kInsidePage - 1)) {
        *y = bottom - kInsidePage;
    }
}

int GetColumnCnt_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    CColumn first, second;
    if (doc->cmdEngine.getCurrentPaperColumn(first, second) == 0) {
        return 0;
    }
    return first.columnCount(0);
}

int IsComplexColumn_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    const CPage* firstPage = doc != nullptr ? doc->getEditingPage(1) : nullptr;
    if (firstPage == nullptr) {
        return 0;
    }
    const CColumn& first = firstPage->m_column;
    if (first.getRegionCount() > 1) {
        return 1;
    }
    for (int n = 2; n <= doc->getEditingTotalPage(); ++n) {
        const CPage* page = doc->getEditingPage(n);
        if (page != nullptr && (page->m_column.getRegionCount() > 1 || page->m_column.m_cols[0] != first.m_cols[0])) {
            return 1;
        }
    }
    return 0;
}
