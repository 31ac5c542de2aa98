// The page map: its size and place on the screen, the anchor turned with the view, a touch
// on it moving the view, and the map laid on the screen bitmap with its frames.
#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_map.h"
#include "painter/thumbnail_pixmaps.h"
#include "painter/zoom.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

class PageMap : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        SetScreen(480, 800);
        // 1654 x 2339 pixels at zoom 100 and 200 dpi.
        SetPage(1654 * 144000 / (200 * 100), 2339 * 144000 / (200 * 100));
        painter.pageMapPos = 65;
    }
    _tBITMAPINFOHEADER* Map(int32_t w, int32_t h)
    {
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(w, h, 16);
        made.push_back(dib);
        return dib;
    }
};

TEST_F(PageMap, SizeAndPlaceOnTheScreen)
{
    double scale = 0;
    const BSize size = getPageMapSize(&painter, &scale);
    EXPECT_EQ(size.width, 120);
    EXPECT_EQ(size.height, 170);
    EXPECT_NEAR(scale, 7.25, 0.01);
    setPageMapPos_Painter(&painter, Map(120, 170), 0);
    EXPECT_EQ(painter.pageMapRect, BRect(352, 8, 472, 178));

    // With bit 0x08 anchor 17 at 90 degrees is placed as anchor 20 is.
    painter.pageMapPos = 20;
    setPageMapPos_Painter(&painter, Map(120, 170), 90);
    const BRect as20 = painter.pageMapRect;
    painter.pageMapPos = 17 | kMapTurns;
    std::swap(painter.pageMapMarginLR, painter.pageMapMarginTB);  // equal margins: no change
    setPageMapPos_Painter(&painter, Map(120, 170), 90);
    EXPECT_EQ(painter.pageMapRect, as20);

    Tqcontext.viewer.pageMapSize = 0;  // out of range: taken as 1 %
    const BSize tiny = getPageMapSize(&painter, nullptr);
    EXPECT_GE(tiny.width, 3);
    EXPECT_GE(tiny.height, 3);
    Tqcontext.viewer.pageMapSize = 25;
}

TEST_F(PageMap, ATouchOnTheMapMovesTheViewAndOneBesideItDoesNot)
{
    painter.zoom = 200;
    ASSERT_EQ(makePageMap_Painter(&painter, nullptr), 1);
    const BRect map = painter.pageMapRect;
    painter.ptView = BPoint(10, 20);
    EXPECT_EQ(scrollByPageMapMove_Painter(&painter, map.left - 1, map.top), BPoint(0, 0));
    EXPECT_EQ(painter.ptView, BPoint(10, 20));
    const BPoint moved = scrollByPageMapMove_Painter(&painter, map.left + 60, map.top + 85);
    const BSize page = getPageZoomSize(&painter, 200, 1);
    const BPoint expected(page.width * 60 / 120 - 240, page.height * 85 / 170 - 400);
    EXPECT_EQ(painter.ptView, expected);
    EXPECT_EQ(moved, BPoint(expected.x - 10, expected.y - 20));
    // The far corner is clamped to the page less the screen.
    scrollByPageMapMove_Painter(&painter, map.right - 1, map.bottom - 1);
    EXPECT_LE(painter.ptView.x, page.width - 480);
    EXPECT_LE(painter.ptView.y, page.height - 800);
}

TEST_F(PageMap, TheMapIsLaidOnTheScreenOnlyWhenShownAndZoomedIn)
{
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    FillColorDDB(painter.screenBitmap, 0xFFFFFF, 255);
    painter.zoom = 200;
    EXPECT_EQ(drawPageMap_Painter(&painter), 0) << "the map is off";
    SetPageMapMode_Painter(&painter, 1);
    painter.zoom = 10;
    EXPECT_EQ(drawPageMap_Painter(&painter), 0) << "below the fit-page zoom";
    SetPageMapMode_Painter(&painter, 2);
    EXPECT_EQ(drawPageMap_Painter(&painter), 1) << "mode 2 shows it below the fit zoom too";
    SetPageMapMode_Painter(&painter, 1);
    painter.zoom = 200;
    painter.pageMapDraw = 0;
    _tBITMAPINFOHEADER* thumb = MakeDeviceDIB(165, 234, 16);
    FillColorDDB(thumb, 0x00FF00, 255);
    painter.pageMapThumb = thumb;
    ASSERT_EQ(makePageMap_Painter(&painter, thumb), 1) << "a new thumbnail makes the map anew";
    EXPECT_EQ(drawPageMap_Painter(&painter), 1);
    const BRect& r = painter.pageMapRect;
    EXPECT_EQ(r, BRect(352, 8, 472, 178));
    EXPECT_EQ(At(painter.screenBitmap, r.left + 60, r.bottom - 20), ColorWordTo565(0x00FF00)) << "the map";
    EXPECT_EQ(At(painter.screenBitmap, r.left - 1, r.top + 50), ColorWordTo565(0x808080)) << "its outer frame";
    EXPECT_EQ(At(painter.screenBitmap, r.left - 5, r.top + 50), 0xFFFF) << "nothing beside it";
    SetPageMapMode_Painter(&painter, -1);
    EXPECT_EQ(painter.viewFlags & kViewPageMap, 0) << "toggled off";
    freeThumbnailPixmap_Painter(&painter);
    EXPECT_EQ(painter.pageMapThumb, nullptr);
}

// Sheet and reflow views get a blank map with the view's band. The reflow view's map is a
// band of a quarter of the screen's height and an eighth of its width, drawn below the fit
// zoom only while the reflow view can zoom below it; a sheet view's band is the visible part
// of the zoomed document. Without a document (and maps for sheets on) there is none.
TEST_F(PageMap, SheetAndReflowViewsGetABlankMapWithTheViewsBand)
{
    setDocSize_Painter(&painter);
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    SetPageMapMode_Painter(&painter, 1);
    painter.viewFlags |= kViewReflow;
    double scale = 0;
    const BSize band = getPageMapSize(&painter, &scale);
    EXPECT_EQ(band.width, 60);
    EXPECT_EQ(band.height, 200);
    EXPECT_NEAR(scale, 20000.0 / painter.docHeight100, 1e-9);
    painter.zoom = 10;
    painter.minZoom = getPageZoomScale_Painter(&painter, 0);
    EXPECT_EQ(drawPageMap_Painter(&painter), 0) << "below the fit zoom, which the reflow view cannot go under";
    painter.minZoom = 5;
    FillColorDDB(painter.screenBitmap, 0x000000, 255);
    ASSERT_EQ(drawPageMap_Painter(&painter), 1);
    const BRect r = painter.pageMapRect;
    EXPECT_EQ(r.right - r.left, 60);
    // Zoomed in, the screen's rows are a band at the map's top, across its width.
    painter.zoom = 400;
    painter.ptView = BPoint(0, 0);
    FillColorDDB(painter.screenBitmap, 0x000000, 255);
    ASSERT_EQ(drawPageMap_Painter(&painter), 1);
    const uint16_t view = ColorWordTo565(Tqcontext.viewer.pageMapViewColor);
    EXPECT_EQ(At(painter.screenBitmap, r.left + 1, r.top + 5), view) << "the band's left frame";
    EXPECT_EQ(At(painter.screenBitmap, r.right - 1, r.top + 5), view) << "the band's right frame";
    EXPECT_EQ(At(painter.screenBitmap, r.left + 30, r.top + 100), 0xFFFF) << "blank below the view's band";
    painter.viewFlags &= static_cast<uint16_t>(~kViewReflow);

    // A sheet: its visible part, here the screen over a document four times its size.
    setDocType(10);
    painter.zoom = 100;
    _tBITMAPINFOHEADER* map = Map(100, 200);
    const int32_t docW = getDocZoomWidth(&painter, 100, 1);
    const int32_t docH = getDocZoomHeight(&painter, 100, 1);
    painter.ptView = BPoint(docW / 4, docH / 4);
    recalcMapRegion_Painter(&painter, map);
    EXPECT_EQ(painter.pageMapRegion, BRect(docW / 4 * 100 / docW, docH / 4 * 200 / docH, (docW / 4 + 480) * 100 / docW,
                                           (docH / 4 + 800) * 200 / docH));
    painter.ptView = BPoint(docW - 100, docH - 100);  // the document's corner: clipped there
    recalcMapRegion_Painter(&painter, map);
    EXPECT_EQ(painter.pageMapRegion.right, 100);
    EXPECT_EQ(painter.pageMapRegion.bottom, 200);
    ASSERT_EQ(makePageMap_Painter(&painter, nullptr), 1);
    EXPECT_EQ(At(painter.pageMapImage, 1, 1), 0xFFFF) << "blank, not the text-view colour";

    KDWDoc* doc = painter.doc;
    painter.doc = nullptr;
    const BSize none = getPageMapSize(&painter, nullptr);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(painter.pageMapImage, nullptr) << "the old map freed";
    EXPECT_EQ(drawPageMap_Painter(&painter), 0);
    painter.doc = doc;
    setDocType(0);
}

// The long-process step makes the page's thumbnail, stores it and builds the map from it
// once; the stored thumbnail rebuilds the map later.
TEST_F(PageMap, TheRenderStepMakesTheThumbnailAndTheMapOnce)
{
    Tqcontext.viewer.makeThumbnails = 1;
    setTotalPages(1);
    ASSERT_EQ(setCacheArray(&painter, 1), 1);
    AddGraph(1, 0, 0, 4000, 4000, AddFormat(-1, 0x00FF00));
    Tqcontext.documentMinZoom = 10;
    EXPECT_EQ(makeThumbnailPixmap_ForRender(&painter), 1);
    ASSERT_NE(painter.pageMapThumb, nullptr);
    ASSERT_NE(painter.pageMapImage, nullptr);
    EXPECT_EQ(makeThumbnailPixmap_ForRender(&painter), 0) << "the map is there";
    uint32_t size = 0;
    void* stored = RetrieveThumbnailArray(&painter, 1, &size);
    EXPECT_NE(stored, nullptr) << "the thumbnail went to the store";
    TqFree(stored);
    EXPECT_EQ(RetrieveAndMakePageMap_Painter(&painter), 1);
    EXPECT_EQ(At(painter.pageMapImage, 1, 1), ColorWordTo565(0x00FF00)) << "the page's green";

    KDWDelete(painter.page);
    painter.page = nullptr;
    EXPECT_EQ(makeThumbnailPixmap_ForRender(&painter), 0) << "no page";
}

}  // namespace
