// Moving the view and what the scroll arrows and bars offer.
#include <gtest/gtest.h>

#include "painter/document_globals.h"
#include "painter/scrolling.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"

namespace {

using painter_testing::kA4Height;
using painter_testing::kA4Width;
using painter_testing::PainterTest;

class Scrolling : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        SetPage(kA4Width, kA4Height);
        painter.zoom = 100;  // 1654 x 2340 on 480 x 800
    }
};

TEST_F(Scrolling, KeysMoveByLineScreenOrToTheEnd)
{
    struct KeyCase {
        int8_t mode;
        BPoint from;
        int key;
        BPoint to;
        int result;
    };
    const KeyCase cases[] = {
        {0, {0, 10}, kKeyUp, {0, 0}, 1},
        {0, {0, 0}, kKeyUp, {0, 0}, 1},
        {0, {0, 0}, kKeyDown, {0, 40}, 1},
        {0, {100, 0}, kKeyLeft, {60, 0}, 1},
        {1, {0, 0}, kKeyRight, {480, 0}, 1},
        {1, {0, 0}, kKeyDown, {0, 800}, 1},
        {2, {0, 0}, kKeyDown, {0, 2340 - 800}, 1},
        {2, {0, 0}, kKeyRight, {1654 - 480, 0}, 1},
        {0, {5, 5}, 99, {5, 5}, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        painter.scrollKeyMode = c.mode;
        painter.ptView = c.from;
        EXPECT_EQ(scrollImage_Painter(&painter, c.key), c.result);
        EXPECT_EQ(painter.ptView, c.to);
    }
    painter.scrollKeyMode = 0;
    painter.ptView = BPoint(0, 10);
    EXPECT_EQ(scrollKeyDown_Painter(&painter, kKeyUp), BPoint(0, -10));
    EXPECT_EQ(scrollKeyDown_Painter(&painter, kKeyUp), BPoint(0, 0));
}

TEST_F(Scrolling, OffsetsStayInTheDocument)
{
    EXPECT_EQ(scrollImageByOffset_Painter(&painter, 0, 0), 0);
    EXPECT_EQ(scrollImageByOffset_Painter(&painter, -50, 99999), 1);
    EXPECT_EQ(painter.ptView, BPoint(0, 2340 - 800));
    painter.zoom = 20;  // narrower and lower than the screen
    scrollImageByOffset_Painter(&painter, 300, 300);
    EXPECT_EQ(painter.ptView, BPoint(0, 0));
}

TEST_F(Scrolling, OffsetsAsLargeAsTheirTypeReachTheEdges)
{
    struct OffsetCase {
        int32_t dx, dy;
        BPoint view;
    };
    const OffsetCase cases[] = {
        {INT32_MAX, INT32_MAX, {1654 - 480, 2340 - 800}},
        {INT32_MIN, INT32_MIN, {0, 0}},
        {INT32_MAX, INT32_MIN, {1654 - 480, 0}},
        {INT32_MIN, INT32_MAX, {0, 2340 - 800}},
    };
    for (const OffsetCase& c : cases) {
        painter.ptView = BPoint(100, 200);
        EXPECT_EQ(scrollImageByOffset_Painter(&painter, c.dx, c.dy), 1);
        EXPECT_EQ(painter.ptView, c.view) << c.dx << ", " << c.dy;
        // The view rectangle moves the other way.
        painter.ptView = BPoint(100, 200);
        updateViewRect_Painter(&painter, c.dx, c.dy);
        EXPECT_EQ(painter.ptView, BPoint(c.view.x == 0 ? 1654 - 480 : 0, c.view.y == 0 ? 2340 - 800 : 0));
    }
}

// A page smaller than the screen: the viewer and the editors' web view show it from the
// screen's corner, the word and slide editors on their pages centre it.
TEST_F(Scrolling, ASmallPageIsCentredOnlyInTheEditorsPageView)
{
    painter.zoom = 20;  // 330 x 468 on 480 x 800
    const int32_t width = getDocZoomWidth(&painter, 20, 0);
    const int32_t height = getDocZoomHeight(&painter, 20, 0);
    ASSERT_LT(width, 480);
    ASSERT_LT(height, 800);
    const BPoint centred(-(480 - width) / 2, -(800 - height) / 2);
    const struct {
        const char* view;
        uint8_t editor;
        uint8_t web;
        BPoint to;
    } cases[] = {{"viewer", kViewerMode, 0, {0, 0}},
                 {"word editor", kWordEditorMode, 0, centred},
                 {"slide editor", kSlideEditorMode, 0, centred},
                 {"word editor's web view", kWordEditorMode, 1, {0, 0}},
                 {"viewer, web flag left", kViewerMode, 1, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        painter.editorMode = c.editor;
        Tqcontext.webLayout = c.web;
        painter.ptView = BPoint(7, 9);
        updateViewRect_Painter(&painter, 3, -4);
        EXPECT_EQ(painter.ptView, c.to);
    }
    painter.editorMode = kViewerMode;
    Tqcontext.webLayout = 0;
}

TEST_F(Scrolling, InformationBitsWithPagesAndRotation)
{
    setTotalPages(5);
    painter.curPage = 3;
    painter.ptView = BPoint(0, 2340 - 800);  // the bottom of page 3 of 5
    EXPECT_EQ(getScrollInfo_Painter(&painter), kScrollUp | kScrollRight | kScrollNextPage);
    painter.curPage = 1;
    painter.ptView = BPoint(0, 0);
    EXPECT_EQ(getScrollInfo_Painter(&painter), kScrollRight | kScrollDown);
    painter.curPage = 5;
    painter.ptView = BPoint(1654 - 480, 0);
    EXPECT_EQ(getScrollInfo_Painter(&painter), kScrollLeft | kScrollDown | kScrollPreviousPage);
    // A quarter turn: what could move right now moves down, and down wraps to left.
    painter.rotation = 90;
    painter.curPage = 1;
    painter.ptView = BPoint(0, 0);
    EXPECT_EQ(getScrollInfo_Painter(&painter), kScrollDown | kScrollLeft);
    painter.layout = nullptr;
    EXPECT_EQ(getScrollInfo_Painter(&painter), 0U);
}

TEST_F(Scrolling, ScrollBarRanges)
{
    EXPECT_EQ(getScrollMax_Painter(&painter, 0), (1654 - 480) / 40 + 1);
    EXPECT_EQ(getScrollMax_Painter(&painter, 1), (2340 - 800) / 40 + 1);
    SetPage(480 * 144000 / 200 / 100, kA4Height);  // exactly as wide as the screen
    EXPECT_EQ(getDocZoomWidth(&painter, 100, 0), 480);
    EXPECT_EQ(getScrollMax_Painter(&painter, 0), 1);
}

TEST_F(Scrolling, RowWrapOfAScrollType)
{
    painter.filterMode = 16;
    EXPECT_EQ(checkScrollType(&painter, kScrollLeft, 3), 1);
    painter.filterMode = 4098;
    EXPECT_EQ(checkScrollType(&painter, 0, 3), 3);
    painter.filterMode = 1;
    EXPECT_EQ(checkScrollType(&painter, kScrollRight, 3), 3);
    EXPECT_EQ(checkScrollType(&painter, kScrollDown, 3), 1);
    painter.rotation = 270;
    EXPECT_EQ(checkScrollType(&painter, kScrollDown, 3), 3);
}

}  // namespace
