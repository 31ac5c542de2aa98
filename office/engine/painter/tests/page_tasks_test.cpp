// The column's render tasks: which page renders next (bottom-up after a move down), whether
// work is left or the finished frame is posted, and pages bound to the Painter.
#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "page_layout_fixture.h"
#include "painter/screen_rect.h"
#include "rt/mem_pool_seams.h"

namespace {

using painter_testing::kPageHeight;
using painter_testing::kPageWidth;

int gStarted = 0;
int gPosted = 0;

class ColumnTasks : public painter_testing::ColumnTest {
protected:
    void SetUp() override
    {
        ColumnTest::SetUp();
        gStarted = gPosted = 0;
        OpenDocument(40, kPageWidth, kPageHeight);
        setDocType(12);  // the drawing rectangle reaches a screen beyond the view
        painter.zoom = static_cast<int16_t>(LowestZoom());
        EnterColumn();
        layout.CntSetpage(10, 1);
        gContinuousLayoutHooks.startLongProcess = [](const _tagBASEEVENTTYPE*) { return ++gStarted; };
        gContinuousLayoutHooks.postFrame = [](const _tagBASEEVENTTYPE*) { ++gPosted; };
    }
    // Every tile of the page drawn, and its page read.
    void Complete(PagePainter* p)
    {
        if (p->page == nullptr) {
            p->page = KDWNew<KDWPage>();
        }
        for (int32_t i = 0; i < p->bitmaps.tileCount(); ++i) {
            BitmapExt* tile = p->bitmaps.tileAt(i);
            tile->SetBitmap(MakeDeviceDIB(tile->rect.right - tile->rect.left, tile->rect.bottom - tile->rect.top, 16));
            ASSERT_NE(tile->bitmap, nullptr);
            tile->drawComplete = 1;
        }
    }
    _tagBASEEVENTTYPE event{};
};

TEST_F(ColumnTasks, PagesAheadRenderBottomUpAfterAMoveDown)
{
    ASSERT_GE(layout.pages.count(), 3);
    const int32_t first = layout.pages.GetPagePainter(0)->pageNo;
    const int32_t last = layout.pages.GetPagePainter(layout.pages.count() - 1)->pageNo;
    const BRect drawing = layout.GetDrawingScreenRect();
    uint8_t movedDown = 0x02;
    uint8_t movedUp = 0x00;
    EXPECT_EQ(
        PageTaskHelper(&layout, &movedDown).GetPagePainterForTask(PageTaskHelper::kTaskRender, drawing, &event)->pageNo,
        last);
    EXPECT_EQ(
        PageTaskHelper(&layout, &movedUp).GetPagePainterForTask(PageTaskHelper::kTaskRender, drawing, &event)->pageNo,
        first);
    EXPECT_EQ(PageTaskHelper(&layout, &movedDown)
                  .GetPagePainterForTask(PageTaskHelper::kTaskRender, layout.screenRect, &event)
                  ->pageNo,
              10)
        << "the screen itself renders top-down";
    Complete(layout.pages(last));
    EXPECT_EQ(
        PageTaskHelper(&layout, &movedDown).GetPagePainterForTask(PageTaskHelper::kTaskRender, drawing, &event)->pageNo,
        last - 1);
}

TEST_F(ColumnTasks, WithEveryVisibleTileCompleteNoRenderStartsAndTheFrameIsPosted)
{
    uint8_t bits = 0;
    const PageTaskHelper tasks(&layout, &bits);
    EXPECT_EQ(tasks.StartTask(&event, layout.screenRect), 1);
    EXPECT_EQ(gStarted, 1);
    EXPECT_EQ(gPosted, 0);
    int32_t shownFirst = 0;
    int32_t shownLast = 0;
    ASSERT_TRUE(layout.pages.GetVisiblePageOnScreen(layout.screenRect, &shownFirst, &shownLast));
    for (int32_t i = shownFirst; i <= shownLast; ++i) {
        Complete(layout.pages.GetPagePainter(i));
    }
    EXPECT_EQ(tasks.StartTask(&event, layout.screenRect), 1);
    EXPECT_EQ(gStarted, 1) << "nothing left to draw on the screen";
    EXPECT_EQ(gPosted, 1);
    EXPECT_GT(layout.UsedImageBufferSize(true), 0u);
    EXPECT_EQ(tasks.StartTask(&event, layout.GetDrawingScreenRect()), 1);
    EXPECT_EQ(gStarted, 2) << "pages beyond the screen still render ahead";
    layout.pages.ReleaseAllPaintBitmap();
    EXPECT_EQ(layout.UsedImageBufferSize(true), 0u);
    EXPECT_GT(layout.UsedImageBufferSize(false), 0u) << "the images stay for stretching";
}

TEST_F(ColumnTasks, BoundPageBecomesThePaintersView)
{
    PagePainter* p = layout.pages(10);
    ASSERT_NE(p, nullptr);
    layout.pages.MoveAllPageScreenOffset(BPoint(0, -100), layout.GetDrawingScreenRect());
    auto* page = KDWNew<KDWPage>();
    layout.SetKDWPage(page, 10);
    EXPECT_EQ(layout.AssignToPainter(&painter, p), 1);
    EXPECT_EQ(painter.page, page);
    EXPECT_EQ(painter.curPage, 10u);
    EXPECT_EQ(painter.ptView, BPoint(0, 94)) << "page 10 stood at the top gap, 6, and moved up 100";
    EXPECT_EQ(painter.paintRect.top, 94);
    layout.DeleteKDWPage(10);
    EXPECT_EQ(p->page, nullptr);
    EXPECT_EQ(painter.page, nullptr) << "the Painter forgets the page it showed";
}

// The long-process pass reads every page the drawing rectangle needs, then renders them;
// a render that fails ends the pass with the pages before it complete.
TEST_F(ColumnTasks, RenderPassLoadsThenRendersAndStopsAtTheFirstFailure)
{
    gContinuousLayoutHooks.checkReloadPage = [](Painter* p, int, const _tagBASEEVENTTYPE*) -> uint8_t {
        return p->page == nullptr ? 1 : 0;
    };
    gContinuousLayoutHooks.reloadCurrentPage = [](Painter* p, int, const _tagBASEEVENTTYPE*) -> void* {
        p->page = KDWNew<KDWPage>();
        return p->page;
    };
    static int temporary = 0;
    temporary = 0;
    gContinuousLayoutHooks.postTemporaryFrame = [](const _tagBASEEVENTTYPE*) { ++temporary; };
    layout.pages.DeleteAllKDWPage(&painter);
    ASSERT_EQ(layout.ContinuousRenderPass(&event), 1);
    const BRect drawing = layout.GetDrawingScreenRect();
    int32_t onScreen = 0;
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        const PagePainter* p = layout.pages.GetPagePainter(i);
        SCOPED_TRACE(p->pageNo);
        EXPECT_NE(p->page, nullptr);
        EXPECT_TRUE(p->IsDrawComplete(drawing));
        onScreen += Overlaps(p->screenRect, layout.screenRect) ? 1 : 0;
    }
    EXPECT_EQ(temporary, onScreen) << "a temporary frame after each page on the screen";
    ExpectColumnSound();

    layout.pages.ReleaseAllActionBitmap();
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        PagePainter* p = layout.pages.GetPagePainter(i);
        p->bitmaps.InitCoodinates(painter.zoom, {480, 800}, p->screenRect, layout.screenRect);
    }
    rt::RefuseHeapPoolRequest(1, true);
    EXPECT_EQ(layout.ContinuousRenderPass(&event), 0);
    rt::RefuseHeapPoolRequest(0);
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        EXPECT_FALSE(layout.pages.GetPagePainter(i)->IsDrawComplete(drawing));
    }
}

// When the document lost pages the column jumps to its new last page; a forced reload reads
// and draws every page again.
TEST_F(ColumnTasks, ReloadJumpsWhenPagesWentAwayAndForcesARedraw)
{
    ASSERT_EQ(painter.doc->PageReSize(40), 1);
    EXPECT_FALSE(layout.CntReloadPage(false)) << "the pages shown are still there";
    EXPECT_EQ(layout.PLMReloadPage(&event, false), 0);
    EXPECT_EQ(gStarted, 0);
    Complete(layout.pages(10));
    EXPECT_EQ(layout.PLMReloadPage(&event, true), 1);
    EXPECT_EQ(gStarted, 1);
    EXPECT_EQ(layout.pages(10)->page, nullptr) << "read again";
    EXPECT_FALSE(layout.pages(10)->IsDrawComplete(layout.screenRect)) << "drawn again";
    ASSERT_EQ(painter.doc->PageReSize(4), 1);
    setTotalPages(4);
    EXPECT_EQ(layout.PLMReloadPage(&event, false), 2);
    EXPECT_EQ(painter.curPage, 4u);
    EXPECT_NE(layout.pages(4), nullptr);
    EXPECT_EQ(layout.pages(10), nullptr);
    painter.doc->PageReSize(0);
}

}  // namespace
