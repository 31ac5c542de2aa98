// Moving the view through the scripted painter: flicks and their decay, pans at the
// document's end, automatic scrolling at the screen edge, the caret kept in view, zoom
// around a pinch point and the slide show's fitted zoom.
#include <gtest/gtest.h>

#include <vector>

#include "engine_view_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

class ViewScroll : public EngineView {
protected:
    void ShowLong()
    {
        Show(RandomParagraphs(31, 80, 40), 96, 100);
        ASSERT_GE(doc->getEditingTotalPage(), 4);
    }
    std::vector<int32_t> FlickSteps(int32_t vx, int32_t vy)
    {
        painter.scrolls.clear();
        e().setFlickScrollTimer(vx, vy);
        for (int step = 0; step < 100 && e().flickTimer != 0; ++step) {
            e().setFlickScrollChange(&painter, 0);
        }
        std::vector<int32_t> steps;
        for (const BPoint& moved : painter.scrolls) {
            steps.push_back(vy != 0 ? moved.y : moved.x);
        }
        return steps;
    }
};

TEST_F(ViewScroll, AFlickDecaysStepByStepAndStops)
{
    ShowLong();
    const std::vector<int32_t> expected = {45, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1};
    EXPECT_EQ(FlickSteps(0, 45), expected);
    EXPECT_EQ(e().flickTimer, 0);
    EXPECT_EQ(painter.renders, 1) << "the page is rendered once the flick ends";
    // Back up the page, the same steps the other way.
    std::vector<int32_t> back;
    for (const int32_t v : expected) {
        back.push_back(-v);
    }
    EXPECT_EQ(FlickSteps(0, -45), back);
    EXPECT_EQ(painter.offsetY, 0);
    EXPECT_EQ(e().scrOffsetY, 0);
    EXPECT_EQ(CCmdEngine::getElapsedTime(), 0);
}

TEST_F(ViewScroll, APanThePainterCannotMakeStopsTheFlick)
{
    ShowLong();
    painter.offsetY = painter.workHeight - 800;
    e().setScrOffset(painter.offsetX, painter.offsetY);
    painter.scrolls.clear();
    e().setFlickScrollTimer(0, 45);
    e().setFlickScrollChange(&painter, 0);
    ASSERT_EQ(painter.scrolls.size(), 1u);
    EXPECT_EQ(painter.scrolls[0], BPoint(0, 0));
    EXPECT_EQ(e().flickTimer, 0);
    EXPECT_EQ(e().flickDy, 0);
    // A pan of nothing is no pan.
    EXPECT_EQ(e().doPanning(&painter, 0, 0, 0), 0);
    // A press during a flick only stops it.
    e().setFlickScrollTimer(0, 30);
    e().OnLButtonDown(&painter, painter.dc, 0, 0, 100, 100);
    EXPECT_EQ(e().flickTimer, 0);
    EXPECT_EQ(e().penOp, 0);
}

TEST_F(ViewScroll, ThePenNearTheScreenEdgeScrollsAndSnapsToTheTop)
{
    ShowLong();
    const struct {
        int32_t offsetBefore;
        BPoint point;
        int32_t offsetAfter;
        int moved;
    } rows[] = {
        {0, {200, 795}, 20, 1}, {100, {200, 400}, 100, 0}, {100, {200, 5}, 80, 1},
        {25, {200, 5}, 0, 1},   {0, {200, 5}, 0, 0},       {100, {200, 0}, 80, 1},
    };
    for (const auto& r : rows) {
        painter.offsetY = r.offsetBefore;
        e().setScrOffset(0, r.offsetBefore);
        e().autoScrolled = 0;
        // An edit's small area is pending: a move must widen it to the whole screen.
        doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
        BRect edited(10, 10, 30, 30);
        doc->InvalidateRect(&edited);
        EXPECT_EQ(e().defaultScrolling(&painter, r.point, 20, 20), r.moved) << r.offsetBefore << " at " << r.point.y;
        const BRect want = r.moved != 0 ? e().getClientArea() : edited;
        EXPECT_TRUE(doc->hasInvalidArea());
        EXPECT_EQ(doc->invalidArea.top, want.top) << r.offsetBefore << " at " << r.point.y;
        EXPECT_EQ(doc->invalidArea.bottom, want.bottom) << r.offsetBefore << " at " << r.point.y;
        EXPECT_EQ(painter.offsetY, r.offsetAfter) << r.offsetBefore << " at " << r.point.y;
        EXPECT_EQ(e().autoScrolled, r.moved);
        EXPECT_EQ(e().scrOffsetY, e().distanceLogical2DocY(painter.offsetY));
    }
}

TEST_F(ViewScroll, ACaretPagesAwayBringsTheViewToIt)
{
    ShowLong();
    CLine* target = doc->getEditingPage(4)->getFirstLine();
    ASSERT_NE(target, nullptr);
    const CFrame* frame = target->getFrame();
    const int32_t lineTop = e().getWorkOrg(4).y + frame->m_rcFrame.top + target->m_nBase - target->m_nAscent;
    const int32_t screen = e().distanceLogical2DocY(800);
    const struct {
        int key;
        int32_t top;
    } rows[] = {
        {0, lineTop - CDrawUnit::mmToTWIP(20)},
        {CCaret::kUp, lineTop},
        // Page down, end and down put the line's foot at the screen's foot.
        {CCaret::kDown, lineTop + target->m_nAscent + CTextProc::getLineSpace(doc, target, false, false) - screen},
    };
    for (const auto& r : rows) {
        e().scrOrgDy = e().scrOffsetY = 0;
        painter.offsetY = 0;
        e().startPage = e().endPage = 1;
        caret().update(target, 0, CCaret::kCaret, 1, 1);
        e().checkCaretPosition(target, 0, r.key, 0);
        // The origin follows the painter's whole pixels: within one pixel of the point.
        EXPECT_NEAR(e().scrOrgDy, r.top, 15) << "key " << r.key;
        EXPECT_EQ(painter.offsetY, e().distanceDoc2LogicalY(r.top));
        EXPECT_EQ(e().redraw, 1);
    }
}

TEST_F(ViewScroll, ACaretBelowTheScreenScrollsItIntoView)
{
    ShowLong();
    CLine* below = nullptr;
    for (CLine* line : AllLines()) {
        BPoint top = Screen(line->getFrame(), 0, line->m_nBase - line->m_nAscent);
        if (line->getPage()->m_nPageNum == 1 && top.y > 800) {
            below = line;
            break;
        }
    }
    ASSERT_NE(below, nullptr);
    caret().update(below, 0, CCaret::kCaret, 1, 1);
    e().checkCaretPosition(below, 0, 0, 0);
    EXPECT_GT(painter.offsetY, 0);
}

TEST_F(ViewScroll, ZoomKeepsThePointUnderThePinch)
{
    ShowLong();
    e().scrOrgDx = 0;
    e().scrOrgDy = 20000;
    const BPoint pinch(240, 300);
    const int32_t docY = e().scrOrgDy + e().distanceLogical2DocY(pinch.y);
    e().savedZoom = 100;
    e().savedScrOrgDx = 0;
    e().savedScrOrgDy = 20000;
    painter.zoom = 150;
    e().zoomInOut(&painter, &pinch);
    EXPECT_EQ(e().zoom, 150);
    EXPECT_NEAR(e().scrOrgDy + e().distanceLogical2DocY(pinch.y), docY, 10);
    EXPECT_EQ(painter.offsetY, e().distanceDoc2LogicalY(e().scrOrgDy));
    // The same zoom again changes nothing.
    const int32_t kept = e().scrOrgDy;
    e().zoomInOut(&painter, &pinch);
    EXPECT_EQ(e().scrOrgDy, kept);
}

TEST_F(ViewScroll, ASlideShowFitsTheSlideToTheScreen)
{
    Show({u"slide"}, 96, 100);
    CPage* slide = doc->getEditingPage(1);
    // 720 x 540 pixels at 96 dpi and full size.
    slide->m_paper.m_nWidth = 10800;
    slide->m_paper.m_nHeight = 8100;
    const struct {
        int32_t width, height, zoom;
    } rows[] = {{480, 800, 66}, {800, 480, 88}};
    for (const auto& r : rows) {
        gnLCDWidth = r.width;
        gnLCDHeight = r.height;
        e().zoom = 100;
        ASSERT_EQ(e().startSlideShow(&painter, 1), 1);
        EXPECT_EQ(e().zoom, r.zoom) << r.width << " x " << r.height;
        EXPECT_EQ(painter.zoom, r.zoom);
        EXPECT_EQ(e().slideShow, 1);
        EXPECT_EQ(e().pageMode, 0);
        EXPECT_EQ(e().startSlideShow(&painter, 1), 0) << "one show at a time";
        // Presses are ignored during the show.
        e().OnLButtonDown(&painter, painter.dc, 0, 0, 100, 100);
        EXPECT_EQ(e().penDown, 0);
        ASSERT_EQ(e().endSlideShow(&painter), 1);
        EXPECT_EQ(e().zoom, 100);
        EXPECT_EQ(e().pageMode, 1);
        EXPECT_EQ(e().slideShow, 0);
        EXPECT_EQ(painter.rebuildRequest, CEditorPainter::kRebuildPageImages);
    }
    EXPECT_EQ(e().endSlideShow(&painter), 0);
    EXPECT_EQ(e().startSlideShow(&painter, 9), 0) << "no such slide";
    // With every slide near the current one in memory no rebuild is asked.
    doc->docFlags |= FennikDoc::kSlideDoc;
    painter.rebuildRequest = 0;
    e().checkCacheData(&painter);
    EXPECT_EQ(painter.rebuildRequest, 0);
    doc->docFlags &= static_cast<uint8_t>(~FennikDoc::kSlideDoc);
}

TEST_F(ViewScroll, AfterAZoomTheCaretComesBackIntoView)
{
    ShowLong();
    CLine* line = doc->getEditingPage(1)->getLastLine();
    caret().update(line, 0, CCaret::kCaret, 1, 1);
    e().zoom = painter.zoom = 200;
    Relayout();
    e().SetOffsetZoom(&painter, line, 0);
    BPoint at(0, line->m_nBase);
    e().frame2Logical(line->getFrame(), at);
    EXPECT_TRUE(BRect(0, 0, 480, 800).ptInRect(at)) << at.x << ", " << at.y;
    EXPECT_LE(painter.offsetY, painter.workHeight - 800);
}

TEST_F(ViewScroll, TheViewStartsAtTheCaretLineInWebLayout)
{
    ShowLong();
    CLine* line = AllLines()[5];
    caret().update(line, 0, CCaret::kCaret, 1, 1);
    ASSERT_EQ(e().SetScrOrgToStartPos(&painter), 1);
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_LT(e().scrOrgDy, line->getFrame()->m_rcFrame.top + line->m_nBase - line->m_nAscent);
    EXPECT_EQ(painter.offsetY, e().distanceDoc2LogicalY(e().scrOrgDy));
    // And the caret goes to the line at the view's top.
    e().scrOrgDy = line->getFrame()->m_rcFrame.top + line->m_nBase - 10;
    ASSERT_EQ(e().SetCaretToStartPos(), 1);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(caret().column, 0);
    // A top in the spacing below the line before, above this line's letters, is this line's.
    CLine* before = AllLines()[4];
    e().scrOrgDy = before->getFrame()->m_rcFrame.top + before->m_nBase + 1;
    ASSERT_LT(e().scrOrgDy, line->getFrame()->m_rcFrame.top + line->m_nBase - line->m_nAscent) << "spacing between";
    caret().update(AllLines()[9], 3, CCaret::kCaret, 1, 1);
    ASSERT_EQ(e().SetCaretToStartPos(), 1);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(caret().column, 0);
}

TEST_F(ViewScroll, ThePageWithTheTallestVisiblePartBecomesCurrent)
{
    ShowLong();
    const int32_t pitch = e().getWorkOrg(3).y - e().getWorkOrg(2).y;
    // A quarter of page 2 and three quarters of page 3 on a screen that shows about a page.
    e().scrOrgDy = e().getWorkOrg(2).y + pitch * 3 / 4;
    e().setScrPgNum();
    ASSERT_LE(e().startPage, 3);
    ASSERT_GE(e().endPage, 3);
    e().curPage = 0;
    EXPECT_EQ(e().updateCurrentPageEdge(painter.dc, nullptr, 0), 0) << "edges are drawn for slides only";
    EXPECT_EQ(e().curPage, 3);
    // A page given but not on screen clears the current page; a number given is taken.
    e().updateCurrentPageEdge(painter.dc, doc->getEditingPage(1), 0);
    EXPECT_EQ(e().curPage, 0);
    e().updateCurrentPageEdge(painter.dc, nullptr, 2);
    EXPECT_EQ(e().curPage, 2);
}

TEST_F(ViewScroll, TheScreenIsRenderedOnlyWhenARedrawWasAsked)
{
    ShowLong();
    e().redraw = 0;
    EXPECT_EQ(e().validateScreen(&painter, 1), 0);
    EXPECT_EQ(painter.renders, 0);
    e().redraw = 19;
    e().penOp = 10;
    EXPECT_EQ(e().validateScreen(&painter, 1), 1);
    EXPECT_EQ(painter.renders, 1);
    EXPECT_EQ(e().redraw, 0);
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(e().editingContext.active, 0);
    EXPECT_EQ(e().editingContext.left, -1);
    int32_t width = 0;
    int32_t height = 0;
    int over = 1;
    EXPECT_EQ(e().getScrollInfo(width, height, over), 1);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(height, doc->drawUnit.doc2LogicalDY(e().docEndY, 0));
}

TEST_F(ViewScroll, OnePageAtATimeStopsAPanAtThePagesEdges)
{
    ShowLong();
    e().pageMode = 0;
    e().curPage = 1;
    e().startPage = e().endPage = 1;
    e().setDocEndCoord();
    painter.workHeight = e().distanceDoc2LogicalY(e().docEndY);
    e().setScrOffset(0, 0);
    painter.offsetY = 0;
    e().setAvailableMovePageType();
    EXPECT_EQ(e().pageEdgeFlags & 0x1, 0x1) << "the page's top is on screen";
    EXPECT_EQ(e().pageEdgeFlags & 0x2, 0) << "its foot is not";
    // With the top on screen a pan toward the start is stopped, even where the painter
    // could still move; toward the end it goes on. A flick is not stopped.
    painter.offsetY = 50;
    e().setScrOffset(0, 50);
    e().pageEdgeFlags = 0x1;
    e().doPanning(&painter, 0, -30, 0);
    EXPECT_EQ(painter.offsetY, 50);
    e().doPanning(&painter, 0, 30, 0);
    EXPECT_EQ(painter.offsetY, 80);
    e().pageEdgeFlags = 0x2;
    e().doPanning(&painter, 0, 30, 0);
    EXPECT_EQ(painter.offsetY, 80) << "the foot on screen stops a pan toward the end";
    e().doPanning(&painter, 0, 30, 1);
    EXPECT_EQ(painter.offsetY, 110);
    painter.offsetY = 30;
    e().setScrOffset(0, 30);
    // Bit 2 turns panning off altogether.
    e().pageEdgeFlags = 0x4;
    EXPECT_EQ(e().doPanning(&painter, 0, 30, 0), 0);
    EXPECT_EQ(painter.offsetY, 30);
}

}  // namespace
}  // namespace wordproc_testing
