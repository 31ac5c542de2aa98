// Document sizes, fit zooms, zoom limits and rotation of the single-page view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/sheet_painting.h"
#include "model/kdw_doc.h"
#include "painter/zoom.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"

namespace {

using painter_testing::kA4Height;
using painter_testing::kA4Width;
using painter_testing::PainterTest;

class Geometry : public PainterTest {};

TEST_F(Geometry, ZoomedSizesRoundUpToEvenAndTakeSixtyFourBitProducts)
{
    EXPECT_EQ(ZoomedPixels(11906, 100, 200), 1654);  // 1653.6
    EXPECT_EQ(ZoomedPixels(16838, 100, 200), 2340);  // 2338.6 rounds to 2339, then even
    EXPECT_EQ(ZoomedPixels(0, 100, 200), 0);
    // 14,400 points at 200 dpi and 400 percent: twips x dpi x zoom is past 32 bits.
    EXPECT_EQ(ZoomedPixels(14400 * 20, 400, 200), 160000);
    EXPECT_EQ(ZoomedPixels(INT32_MAX, 1000, 600), 0x3FFFFFFE);
    SetPage(kA4Width, kA4Height);
    EXPECT_EQ(getDocZoomWidth(&painter, 100, 0), 1654);
    EXPECT_EQ(getDocZoomHeight(&painter, 100, 0), 2340);
}

TEST_F(Geometry, FitZoomsOfAnA4PageOnAPortraitScreen)
{
    SetPage(kA4Width, kA4Height);
    EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitWidth), 28);
    EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitHeight), 33);
    EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitPage), 28);
    painter.viewFlags |= kViewTextPlayer;  // its bar takes 23 pixels
    EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitWidth), 27);
    painter.viewFlags = kViewDefaultBits | kViewReflow;
    EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitPage), painter.minZoom);
}

TEST_F(Geometry, FitZoomIsNeverBelowOneOnAScreenNarrowerThanItsMargins)
{
    SetPage(kA4Width, kA4Height);
    for (int32_t width : {0, 3, 8}) {
        SetScreen(width, width);
        EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitPage), 1) << width;
    }
    SetPage(0, 0);  // an empty page is no divisor either
    SetScreen(480, 800);
    EXPECT_GE(getPageZoomScale_Painter(&painter, kFitPage), 1);
}

TEST_F(Geometry, ZoomRequestsStayWithinTheViewsLimits)
{
    struct ZoomCase {
        uint16_t flags;
        uint8_t extended;
        int32_t request;
        int32_t zoom;
    };
    const ZoomCase cases[] = {
        {kViewDefaultBits, 1, 1200, 1000},
        {kViewDefaultBits, 0, 1200, 400},
        {kViewDefaultBits | kViewReflow, 0, 1200, 200},
        {kViewDefaultBits, 0, 5, 28},  // down to fit page
        {kViewDefaultBits | kViewReflow, 0, 5, 75},
    };
    SetPage(kA4Width, kA4Height);
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.request);
        painter.viewFlags = c.flags;
        painter.zoom = 100;
        Tqcontext.viewer.extendedZoom = c.extended;
        EXPECT_EQ(setZoom_Painter(&painter, c.request, 0), 1);
        EXPECT_EQ(painter.zoom, c.zoom);
        EXPECT_EQ(painter.savedZoom, 100);
    }
}

TEST_F(Geometry, StoredMessagesZoomOutOnlyToOneHundred)
{
    ASSERT_EQ(checkDocumentFilename("/inbox/1.sms"), 1);
    SetPage(kA4Width, kA4Height);
    painter.zoom = 150;
    setZoom_Painter(&painter, 30, 0);
    EXPECT_EQ(painter.zoom, 100);
}

TEST_F(Geometry, ZoomWithoutADocumentIsRefused)
{
    KDWDelete(painter.doc);
    painter.doc = nullptr;
    EXPECT_EQ(setZoom_Painter(&painter, 200, 0), -1);
    EXPECT_EQ(setPageZoom_Painter(&painter, kFitWidth), -1);
    EXPECT_EQ(setRotate_Painter(&painter, 90, 0), 0);
}

TEST_F(Geometry, ZoomKeepsTheCentreOverTheSameDocumentPoint)
{
    SetPage(kA4Width, kA4Height);
    painter.zoom = 100;  // 1654 x 2340 on 480 x 800
    painter.ptView = BPoint(400, 600);
    setZoom_Painter(&painter, 200, 0);
    // The screen centre (240, 400) showed document point (640, 1000); at 200 % that point
    // is (1280, 2000), and it stays under the centre (the heights, 2340 and 4678, are
    // rounded to even pixels, so y within one).
    EXPECT_EQ(painter.ptView.x, 1280 - 240);
    EXPECT_NEAR(painter.ptView.y, 2000 - 400, 1);
    painter.zoomCenterX = 0;
    painter.zoomCenterY = 0;
    setZoom_Painter(&painter, 100, 0);
    EXPECT_EQ(painter.ptView.x, 520);
    EXPECT_NEAR(painter.ptView.y, 800, 1);
}

TEST_F(Geometry, ZoomInfoBitsAtTheLimits)
{
    SetPage(kA4Width, kA4Height);
    painter.zoom = 28;
    EXPECT_EQ(getZoomInfo_Painter(&painter), kZoomFitPage | kZoomFitWidth | kZoomAtLowest);
    painter.zoom = 400;
    EXPECT_EQ(getZoomInfo_Painter(&painter), kZoomAtHighest);
    painter.zoom = 100;
    EXPECT_EQ(getZoomInfo_Painter(&painter), kZoomBetween);
    painter.zoom = 30;  // within one step (30 x 25 / 100 = 7) of the lowest
    EXPECT_EQ(getZoomInfo_Painter(&painter), kZoomBetween | kZoomNearLowest);
}

TEST_F(Geometry, InitialZoomAndPublishedLimits)
{
    SetPage(kA4Width, kA4Height);
    Tqcontext.viewer.zoomStepCount = 4;
    SetInitialZoom_Painter(&painter);
    EXPECT_EQ(painter.zoom, 28);
    EXPECT_EQ(painter.docWidth100, 1654);
    EXPECT_EQ(Tqcontext.documentMinZoom, 28);
    EXPECT_EQ(Tqcontext.documentMaxZoom, 400);
    EXPECT_EQ(painter.zoomStep, (400 - 28) / 4 + 1);
    setDocType(10);
    SetInitialZoom_Painter(&painter);
    EXPECT_EQ(painter.zoom, 100);
}

// A workbook's sheets shown in turn, a larger after a smaller: the size at 100 % follows each
// sheet's extent, so the least zoom is the new sheet's fit (with the old size it grew with every
// screen made for the page, up to the highest zoom).
TEST_F(Geometry, EachSheetOfAWorkbookHasItsOwnSizeAtOneHundred)
{
    setDocType(10);
    static int32_t widthTwips = 0;
    static int32_t heightTwips = 0;
    gSheetPaintingHooks.sheetExtentTwips = [](Painter*, int32_t* width, int32_t* height) {
        *width = widthTwips;
        *height = heightTwips;
        return 1;
    };
    for (const auto& [width, height] : {std::pair{5460, 2600}, std::pair{11400, 5300}, std::pair{3000, 9000}}) {
        widthTwips = width;
        heightTwips = height;
        setWorkbookExtent_Painter(&painter);
        EXPECT_EQ(painter.docWidthTwips, width);
        EXPECT_EQ(painter.docWidth100, getDocZoomWidth(&painter, 100, 0)) << width;
        EXPECT_EQ(painter.docHeight100, getDocZoomHeight(&painter, 100, 0)) << height;
    }
    gSheetPaintingHooks = {};
}

TEST_F(Geometry, RotationWrapsAndRefitsAPageAtFitPage)
{
    SetPage(kA4Width, kA4Height);
    painter.zoom = 28;
    ASSERT_EQ(setRotate_Painter(&painter, 90, 0), 1);
    EXPECT_EQ(painter.rotation, 90);
    // On the turned 800 x 480 screen the page fits at (480 - 8) x 100 / 2340 = 20.
    EXPECT_EQ(painter.zoom, 20);
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 800, 480));
    for (int turn = 0; turn < 3; ++turn) {
        setRotate_Painter(&painter, 90, 1);
    }
    EXPECT_EQ(painter.rotation, 0);
    EXPECT_EQ(painter.zoom, 28);
    EXPECT_EQ(setRotate_Painter(&painter, 45, 0), 0);
    EXPECT_EQ(painter.rotation, 0);
}

TEST_F(Geometry, ViewBoundsInTheDocument)
{
    SetPage(kA4Width, kA4Height);
    painter.zoom = 100;
    painter.ptView = BPoint(-5, 99999);
    checkPtviewPos_Painter(&painter, BPoint(0, 0));
    EXPECT_EQ(painter.ptView, BPoint(0, 2340 - 800));
    painter.zoom = 20;  // narrower than the screen: x is always 0
    checkPtviewPos_Painter(&painter, BPoint(50, 0));
    EXPECT_EQ(painter.ptView.x, 0);
}

TEST_F(Geometry, PagePositionOfAScreenPoint)
{
    SetPage(kA4Width, kA4Height);
    painter.zoom = 100;  // 1654 x 2340: larger than the screen, scrolled to (100, 200)
    painter.ptView = BPoint(100, 200);
    uint32_t page = 0;
    int flag = 7;
    int32_t x = 10;
    int32_t y = 20;
    EXPECT_EQ(getPagePosition(&painter, &page, &x, &y, 1, &flag), painter.page);
    EXPECT_EQ(page, 1U);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 220);
    painter.zoom = 20;  // 332 x 468, centred: its top-left at (72, 164) beside the shadow
    painter.ptView = BPoint(0, 0);
    x = 72;
    y = 164 + 100;
    getPagePosition(&painter, &page, &x, &y, 0, &flag);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100 * 144000 / (20 * 200));  // 100 pixels at 20 percent in twips
}

TEST_F(Geometry, ZoomKeptAfterTheScreenChangedSize)
{
    SetPage(kA4Width, kA4Height);
    painter.zoom = 20;  // below fit width (28): a portrait page comes back to fit width
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(50, 0, 1), 28);
    painter.zoom = 120;
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(50, 0, 1), 120);
    Tqcontext.config.landscape = 1;  // turning to landscape remembers the zoom before
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(50, 0, 1), 120);
    EXPECT_EQ(painter.zoomBeforeLandscape, 50);
    Tqcontext.config.landscape = 0;  // and turning back gives it again, once
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(80, 0, 1), 50);
    EXPECT_EQ(painter.zoomBeforeLandscape, 0);
    // Without adjusting: the lowest zoom when at or below it, or when asked to keep it.
    painter.zoom = 10;
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(80, 0, 0), 28);
    painter.zoom = 90;
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(80, 0, 0), 90);
    setDocType(10);
    painter.zoom = 90;  // sheets are not refitted: asked to keep the lowest, they get it
    EXPECT_EQ(painter.getValidZoomAfterScreenSizeChange(80, 1, 1), 28);
}

TEST_F(Geometry, ModePredicates)
{
    struct PredicateCase {
        int type;
        uint16_t flags;
        uint8_t editor;
        int sheet;
        int html;
    };
    const PredicateCase cases[] = {
        {10, kViewDefaultBits, kViewerMode, 1, 0},
        {10, kViewDefaultBits, kSheetEditorMode, 1, 0},
        {10, kViewDefaultBits | kViewReflow, kViewerMode, 0, 0},
        {1, kViewDefaultBits, kViewerMode, 1, 1},
        {14, kViewDefaultBits, kWordEditorMode, 0, 0},
        {17, kViewDefaultBits | kViewReflow, kViewerMode, 0, 1},
        {3, kViewDefaultBits, kViewerMode, 0, 0},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.type);
        setDocType(static_cast<signed char>(c.type));
        painter.viewFlags = c.flags;
        painter.editorMode = c.editor;
        EXPECT_EQ(IsSheetType(&painter), c.sheet);
        EXPECT_EQ(IsViewerHtmlType(&painter), c.html);
    }
}

}  // namespace

namespace {

using painter_testing::kA4Height;
using painter_testing::kA4Width;

class RegionZoom : public painter_testing::PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        SetPage(kA4Width, kA4Height);  // 1654 x 2340 pixels at 100 % and 200 dpi
        painter.zoom = 100;
    }
};

// A screen rectangle zoomed to fill the screen: the zoom from the larger of the two ratios
// (at most 400), its top-left corner brought to the view's, the view kept inside the page.
TEST_F(RegionZoom, TheRegionFillsTheScreenFromItsTopLeftCorner)
{
    struct Case {
        const char* what;
        BPoint view;
        int rotation;
        BRect region;  // corners as given
        int32_t zoom;
        BPoint viewAfter;
    } cases[] = {
        {"half the screen each way, corners reversed", {100, 200}, 0, {280, 460, 40, 60}, 200, {280, 520}},
        {"the larger ratio wins", {100, 200}, 0, {0, 0, 240, 200}, 400, {400, 800}},
        {"no width: the highest zoom", {100, 200}, 0, {50, 50, 50, 300}, 400, {600, 1000}},
        {"turned a quarter: the corner from the top and the right",
         {100, 200},
         90,
         {40, 60, 280, 460},
         200,
         {320, 800}},
        {"turned half: from the right and the bottom", {100, 200}, 180, {40, 60, 280, 460}, 200, {600, 1080}},
        {"turned three quarters: from the bottom and the left", {100, 200}, 270, {40, 60, 280, 460}, 200, {880, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        painter.zoom = 100;
        painter.rotation = c.rotation;
        painter.ptView = c.view;
        ASSERT_EQ(SetRegionZoom_Painter(&painter, c.region.left, c.region.top, c.region.right, c.region.bottom), 1);
        EXPECT_EQ(painter.zoom, c.zoom);
        EXPECT_EQ(painter.savedZoom, 100);
        EXPECT_EQ(painter.ptView, c.viewAfter);
    }
}

TEST_F(RegionZoom, TheViewStaysInsideThePage)
{
    painter.ptView = BPoint(1500, 2000);
    ASSERT_EQ(SetRegionZoom_Painter(&painter, 400, 700, 480, 800), 1);
    EXPECT_EQ(painter.zoom, 400);
    EXPECT_EQ(painter.ptView,
              BPoint(getDocZoomWidth(&painter, 400, 0) - 480, getDocZoomHeight(&painter, 400, 0) - 800));
}

// A page smaller than the screen covers its centre only: a region beside it misses, one
// across its edge is cut to it while the view is at the page's corner.
TEST_F(RegionZoom, ARegionBesideASmallPageMissesAndOneAcrossItsEdgeIsCut)
{
    SetPage(2000, 3000);  // 278 x 418 pixels, centred from (101, 191)
    painter.ptView = BPoint(0, 0);
    EXPECT_EQ(SetRegionZoom_Painter(&painter, 0, 0, 50, 50), 0);
    EXPECT_EQ(painter.zoom, 100);
    ASSERT_EQ(SetRegionZoom_Painter(&painter, 50, 150, 200, 400), 1);
    // Cut to (101, 191)-(200, 400): 99 x 209 of the covered 278 x 418.
    EXPECT_EQ(painter.zoom, 280);
    EXPECT_EQ(painter.ptView, BPoint(0, 0));
}

// Regions from the far ends of the coordinate range, at every rotation and view: the zoom
// stays within its limits and the view inside the page, never an overflow on the way.
TEST_F(RegionZoom, RegionsAtTheEndsOfTheRangeKeepTheViewInThePage)
{
    const BRect regions[] = {
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
        {INT32_MIN, 10, 20, 30},
        {10, INT32_MIN, 30, 400},
        {470, 790, INT32_MAX, INT32_MAX},
        {0, 0, 1, 1},
    };
    for (const int rotation : {0, 90, 180, 270}) {
        for (const BPoint view : {BPoint(0, 0), BPoint(100, 200), BPoint(1000, 1500)}) {
            for (const BRect& r : regions) {
                SCOPED_TRACE(std::to_string(rotation) + " degrees, view " + std::to_string(view.x) + "," +
                             std::to_string(view.y) + ", region " + std::to_string(r.left) + "," +
                             std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
                painter.zoom = 100;
                painter.rotation = rotation;
                painter.ptView = view;
                SetRegionZoom_Painter(&painter, r.left, r.top, r.right, r.bottom);
                EXPECT_GE(painter.zoom, getPageZoomScale_Painter(&painter, 0));
                EXPECT_LE(painter.zoom, 400);
                EXPECT_GE(painter.ptView.x, 0);
                EXPECT_GE(painter.ptView.y, 0);
                EXPECT_LE(painter.ptView.x, std::max(getDocZoomWidth(&painter, painter.zoom, 0), 800));
                EXPECT_LE(painter.ptView.y, std::max(getDocZoomHeight(&painter, painter.zoom, 0), 800));
            }
        }
    }
}

TEST_F(RegionZoom, SheetViewsAndNoDocumentAnswerZero)
{
    setDocType(10);
    EXPECT_EQ(SetRegionZoom_Painter(&painter, 0, 0, 100, 100), 0);
    EXPECT_EQ(painter.zoom, 100);
    setDocType(3);
    KDWDelete(painter.doc);
    painter.doc = nullptr;
    EXPECT_EQ(SetRegionZoom_Painter(&painter, 0, 0, 100, 100), 0);
}

}  // namespace
