// The editor's view against what the document exports: page positions on screen from the
// exported page sizes, and the caret line kept shown through zoom steps.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ebase/tq_units.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_view.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/line.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorView : public WordEditorTest {
protected:
    struct PageSize {
        int32_t width;
        int32_t height;
    };
    std::vector<PageSize> ExportedPageSizes()
    {
        std::istringstream out(
            OnDecoded("for b in doc['blocks']:\n"
                      "    if b['type'] == 2:\n"
                      "        f = b['page']['property']['fields']\n"
                      "        print(f['width'], f['height'])\n"));
        std::vector<PageSize> sizes;
        PageSize s{};
        while (out >> s.width >> s.height) {
            sizes.push_back(s);
        }
        return sizes;
    }
    // The caret line's top and bottom on screen.
    std::pair<int32_t, int32_t> CaretLineOnScreen()
    {
        const CLine* line = caret().line;
        const CFrame* frame = line->getFrame();
        return {engine().frame2LogicalY(frame, line->m_nBase - line->m_nAscent),
                engine().frame2LogicalY(frame, line->m_nBase)};
    }
};

// Each page stands on screen at its exported size, the pages one gap apart, and a jump to a
// page shows its top.
TEST_F(WordEditorView, PagePositionsFollowTheExportedPageSizes)
{
    Open(Pages(40));
    const std::vector<PageSize> sizes = ExportedPageSizes();
    ASSERT_EQ(sizes.size(), static_cast<size_t>(doc->getEditingTotalPage()));
    ASSERT_GE(sizes.size(), 3u);
    int32_t gap = -1;
    int32_t previousBottom = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        BRect r(0, 0, sizes[i].width, sizes[i].height);
        engine().page2Logical(n, r);
        EXPECT_NEAR(r.right - r.left, engine().distanceDoc2LogicalX(sizes[i].width), 1) << "page " << n;
        EXPECT_NEAR(r.bottom - r.top, engine().distanceDoc2LogicalY(sizes[i].height), 1) << "page " << n;
        if (i > 0) {
            const int32_t between = r.top - previousBottom;
            EXPECT_GT(between, 0) << "page " << n;
            if (gap >= 0) {
                EXPECT_NEAR(between, gap, 1) << "page " << n;
            }
            gap = between;
        }
        previousBottom = r.bottom;
    }
    for (int n = static_cast<int>(sizes.size()); n >= 1; --n) {
        ASSERT_EQ(setPage_Painter_ZAD(&painter, static_cast<uint32_t>(n)), 1);
        EXPECT_EQ(painter.curPage, static_cast<uint32_t>(n));
        EXPECT_EQ(PageNumberOf(caret().line), n) << "the caret goes to the page";
        BPoint top(0, 0);
        engine().page2Logical(n, top);
        const int32_t lastTop = engine().distanceDoc2LogicalY(engine().docEndY) - kScreenHeight - painter.ptView.y;
        EXPECT_GE(top.y, std::min(0, lastTop)) << "page " << n;
        EXPECT_LT(top.y, kScreenHeight) << "page " << n;
    }
    EXPECT_EQ(setPage_Painter_ZAD(&painter, 0), 0);
    EXPECT_EQ(setPage_Painter_ZAD(&painter, static_cast<uint32_t>(sizes.size() + 1)), 0);
}

TEST_F(WordEditorView, ZoomStepsKeepTheCaretLineShown)
{
    Open(Pages(40));
    ASSERT_EQ(setPage_Painter_ZAD(&painter, 2), 1);
    for (int i = 0; i < 12; ++i) {
        DezizEvavido_InputCharMode_ZAD(&painter, kEditDown, 40, 1, 0, 0);
    }
    for (uint32_t zoom : {200u, 75u, 150u, 400u, 50u, 100u, 1000u}) {
        ASSERT_EQ(setZoom_Painter_ZAD(&painter, zoom, kZoomStep), 1) << zoom;
        const int32_t expected = static_cast<int32_t>(std::min(zoom, 400u));
        EXPECT_EQ(painter.zoom, expected);
        EXPECT_EQ(engine().zoom, expected);
        const auto [top, bottom] = CaretLineOnScreen();
        EXPECT_GE(top, 0) << "zoom " << zoom;
        EXPECT_LE(bottom, kScreenHeight) << "zoom " << zoom;
        EXPECT_NE(painter.drawBitmap, nullptr) << "the zoom draws";
    }
    EXPECT_EQ(setZoom_Painter_ZAD(&painter, painter.zoom, kZoomGestureRunning), 0) << "nothing to do";
}

TEST_F(WordEditorView, FitZoomsAndCentring)
{
    Open(Pages(2));
    const int32_t width = GetPageZoomScale_ZAD(&painter, kFitPageWidth);
    const int32_t height = GetPageZoomScale_ZAD(&painter, kFitPageHeight);
    // A4 at 96 dpi is 794 x 1123 pixels; the screen less the margins on each side, rounded.
    EXPECT_EQ(width, 59);
    EXPECT_EQ(height, 71);
    EXPECT_EQ(GetPageZoomScale_ZAD(&painter, kFitWholePage), std::min(width, height));
    painter.dpiX = painter.dpiY = 1;
    EXPECT_EQ(GetPageZoomScale_ZAD(&painter, kFitWholePage), 400) << "capped";

    // At the width fit the document is narrower than the screen: centred by a negative x.
    engine().zoom = width;
    BPoint offset(5, -3);
    setCenteringDoc_ZAD(offset);
    const int32_t documentWidth = engine().distanceDoc2LogicalX(engine().docEndX);
    EXPECT_EQ(offset.x, -(kScreenWidth - documentWidth) / 2);
    // Taller than the screen at 100 %: a negative offset becomes 0, a positive one stays.
    engine().zoom = 100;
    ASSERT_GT(engine().distanceDoc2LogicalY(engine().docEndY), kScreenHeight);
    setCenteringDoc_ZAD(offset);
    EXPECT_EQ(offset.y, 0);
    offset.y = 40;
    setCenteringDoc_ZAD(offset);
    EXPECT_EQ(offset.y, 40);
}

// Entering editing with a reload puts the caret on the current page; leaving takes it and
// the edit mode away and gives the viewer the offset within the first page on screen.
TEST_F(WordEditorView, EnteringAndLeavingTheEditor)
{
    Open(Pages(40));
    caret().setCaretStatus(CCaret::kNone);
    painter.curPage = 3;
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterEditor, 1), 1);
    EXPECT_EQ(PageNumberOf(caret().line), 3);
    EXPECT_EQ(editor->viewZoom, 100);
    EXPECT_EQ(doc->editMode, kWordEditorMode);
    ASSERT_EQ(setPage_Painter_ZAD(&painter, 2), 1);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kLeaveEditor, 0), 1);
    EXPECT_EQ(doc->editMode, 0);
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_GE(painter.ptView.y, 0);
    EXPECT_LT(painter.ptView.y, engine().distanceDoc2LogicalY(doc->getEditingPage(2)->m_paper.m_nHeight));
}

TEST_F(WordEditorView, SingleAndContinuousDisplay)
{
    Open(Pages(40));
    ASSERT_EQ(setPage_Painter_ZAD(&painter, 3), 1);
    ASSERT_EQ(DezizEvavido_ScreenMode_ZAD(&painter, kSinglePageDisplay), 1);
    EXPECT_FALSE(ContinuousView(engine()));
    EXPECT_EQ(painter.ptView.y, 0);
    EXPECT_EQ(painter.curPage, 3u);
    ASSERT_EQ(DezizEvavido_ScreenMode_ZAD(&painter, kContinuousDisplay), 1);
    EXPECT_TRUE(ContinuousView(engine()));
    EXPECT_EQ(painter.ptView.y, engine().distanceDoc2LogicalY(engine().getWorkOrg(3).y)) << "the page stays shown";
    EXPECT_EQ(DezizEvavido_ScreenMode_ZAD(&painter, kRedrawDisplay), 1);
}

TEST_F(WordEditorView, FlicksAreClampedAndPan)
{
    Open(Pages(40));
    EXPECT_EQ(DezizEvavido_Flick_ZAD(&painter, 0, 0), 0);
    const int32_t before = painter.ptView.y;
    ASSERT_EQ(DezizEvavido_Flick_ZAD(&painter, -9000, 2000), 1);
    EXPECT_EQ(engine().flickDx, -500);
    EXPECT_EQ(engine().flickDy, 500);
    EXPECT_GT(painter.ptView.y, before) << "the view panned toward the end";
    EXPECT_EQ(DezizEvavido_Flick_OnTimer_ZAD(&painter), 1);
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// A screen turned to landscape shows at least the page's width, in the command engine too;
// the caret's line stays on screen and the whole screen is drawn next. Without an editor
// nothing changes.
TEST_F(WordEditorView, AScreenSizeChangeKeepsTheWidthAndTheCaretShown)
{
    EXPECT_EQ(setScreenSizeChange_ZAD(&painter, 1), 0);
    Open(Pages(40), 96, 40);
    ASSERT_EQ(setPage_Painter_ZAD(&painter, 3), 1);
    gnLCDWidth = kScreenHeight;
    gnLCDHeight = kScreenWidth;
    const int32_t widthFit = GetPageZoomScale_ZAD(&painter, kFitPageWidth);
    ASSERT_GT(widthFit, 40);
    doc->invalidArea = BRect(0, 0, 1, 1);
    EXPECT_EQ(setScreenSizeChange_ZAD(&painter, 1), 1);
    EXPECT_EQ(painter.zoom, widthFit);
    EXPECT_EQ(engine().zoom, widthFit);
    EXPECT_EQ(doc->invalidArea, BRect(0, 0, kScreenHeight, kScreenWidth));
    const auto [top, bottom] = CaretLineOnScreen();
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, kScreenWidth) << "within the turned screen's height";
}

// Turning the screen: landscape raises a small zoom to the page's width and draws the
// turned screen; back in portrait the zoom before comes back; a wide zoom stays.
TEST_F(WordEditorView, TurningTheScreenTakesTheWidthFitAndGivesItBack)
{
    Open(Pages(10), 96, 40);
    const auto turn = [this](int32_t width, int32_t height) {
        gnLCDWidth = width;
        gnLCDHeight = height;
        pivot_Painter_ZAD(&painter);
    };
    turn(kScreenHeight, kScreenWidth);
    const int32_t widthFit = GetPageZoomScale_ZAD(&painter, kFitPageWidth);
    ASSERT_GT(widthFit, 40);
    EXPECT_EQ(painter.zoom, widthFit);
    EXPECT_EQ(engine().zoom, widthFit);
    ASSERT_NE(painter.drawBitmap, nullptr) << "the turned screen drawn";
    EXPECT_EQ(painter.drawBitmap->biWidth, kScreenHeight);
    turn(kScreenWidth, kScreenHeight);
    EXPECT_EQ(painter.zoom, 40);
    EXPECT_EQ(engine().zoom, 40);
    painter.zoom = 300;
    turn(kScreenHeight, kScreenWidth);
    EXPECT_EQ(painter.zoom, 300) << "already wider than the page";
    turn(kScreenWidth, kScreenHeight);
    EXPECT_EQ(painter.zoom, 300);
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// The view driven from the far ends of the numbers the UI sends: zooms, the pinch's pivot,
// flicks and pages at 0, 1 and the ends of their types. Nothing overflows (UBSan), the zoom stays in its
// range and the page still draws.
TEST_F(WordEditorView, ExtremeViewNumbersStayInRange)
{
    Open(Pages(12));
    const int32_t ends[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (const uint32_t zoom : {0u, 1u, 65535u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        for (const int32_t pivot : ends) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " pivot " << pivot);
            painter.zoomCenterX = painter.zoomCenterY = pivot;
            for (const int mode : {kZoomStep, kZoomGestureRunning, kZoomGestureReleased}) {
                setZoom_Painter_ZAD(&painter, zoom, mode);
                EXPECT_GE(painter.zoom, 10);
                EXPECT_LE(painter.zoom, 400);
            }
        }
    }
    painter.zoomCenterX = painter.zoomCenterY = 0;
    for (const int32_t x : ends) {
        for (const int32_t y : ends) {
            SCOPED_TRACE(testing::Message() << "flick " << x << ", " << y);
            DezizEvavido_Flick_ZAD(&painter, x, y);
            DezizEvavido_Flick_OnTimer_ZAD(&painter);
            makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 0, 0, 0);
        }
    }
    for (const uint32_t page : {0u, 1u, 12u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        setPage_Painter_ZAD(&painter, page);
        EXPECT_GE(painter.curPage, 1u);
        EXPECT_LE(painter.curPage, static_cast<uint32_t>(doc->getEditingTotalPage()));
    }
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// A pinch (zooms while the gesture runs, then its release) keeps the caret line shown too.
TEST_F(WordEditorView, APinchKeepsTheCaretLineShown)
{
    Open(Pages(40));
    ASSERT_EQ(setPage_Painter_ZAD(&painter, 2), 1);
    for (int i = 0; i < 12; ++i) {
        DezizEvavido_InputCharMode_ZAD(&painter, kEditDown, 40, 1, 0, 0);
    }
    for (const std::vector<uint32_t>& pinch : {std::vector<uint32_t>{110, 130, 160, 200}, {90, 70, 50, 30}}) {
        for (size_t i = 0; i < pinch.size(); ++i) {
            const int mode = i + 1 < pinch.size() ? kZoomGestureRunning : kZoomGestureReleased;
            ASSERT_EQ(setZoom_Painter_ZAD(&painter, pinch[i], mode), 1) << pinch[i];
            const auto [top, bottom] = CaretLineOnScreen();
            EXPECT_GE(top, 0) << "zoom " << pinch[i];
            EXPECT_LE(bottom, kScreenHeight) << "zoom " << pinch[i];
        }
    }
}

}  // namespace
}  // namespace word_editor_testing
