// Thumbnails of the current page (drawn afresh: equal to the page drawn directly at their
// zoom; copied from tiles only when they cover it; the zoom shrinking when memory is short)
// and the animation step of a page's pictures.
#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/thumbnail_pixmaps.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

using painter_testing::PageFrameTest;

class ThumbnailPixmaps : public PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        SetPage(4320, 2880);
        const int16_t f = AddFormat(0x0000FF, 0x00FF00);
        AddGraph(1, 720, 720, 2160, 1440, f);
        AddGraph(2, 2400, 1000, 1500, 900, f);
    }
};

TEST_F(ThumbnailPixmaps, ARenderedThumbnailIsThePageDrawnAtItsZoom)
{
    _tBITMAPINFOHEADER* thumb = makeThumbnailPixmap_Painter(&painter, 0, 40);
    ASSERT_NE(thumb, nullptr);
    made.push_back(thumb);
    EXPECT_EQ(DibWidth(thumb), getDocZoomWidth(&painter, 40, 1));
    EXPECT_EQ(DibHeight(thumb), getDocZoomHeight(&painter, 40, 1));
    EXPECT_EQ(painter.zoom, 100) << "the Painter's own view is untouched";
    _tBITMAPINFOHEADER* direct = DrawAt(40, BPoint(0, 0), DibWidth(thumb), DibHeight(thumb));
    EXPECT_EQ(painter_testing::HexWords(thumb), painter_testing::HexWords(direct));
}

TEST_F(ThumbnailPixmaps, ARefusedBitmapTriesTheNextZoomDown)
{
    rt::RefuseHeapPoolRequest(1);
    _tBITMAPINFOHEADER* thumb = makeThumbnailPixmap_Painter(&painter, 0, 40);
    rt::RefuseHeapPoolRequest(0);
    ASSERT_NE(thumb, nullptr);
    made.push_back(thumb);
    EXPECT_EQ(DibWidth(thumb), getDocZoomWidth(&painter, 36, 1)) << "40, then 36";

    SetPage(0, 0);
    EXPECT_EQ(makeThumbnailPixmap_Painter(&painter, 0, 40), nullptr) << "an empty page";
}

TEST_F(ThumbnailPixmaps, CopyModeNeedsTilesThatCoverThePage)
{
    EXPECT_EQ(makeThumbnailPixmap_Painter(&painter, 1, 40), nullptr) << "no tiles";
}

TEST_F(ThumbnailPixmaps, EveryRefusedRequestOfARenderLeavesNothingBehind)
{
    bool refused = true;
    long n = 1;
    for (; refused && n < 200; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        _tBITMAPINFOHEADER* thumb = FennikEscapePoint<_tBITMAPINFOHEADER*>(
            nullptr, [&] { return makeThumbnailPixmap_Painter(&painter, 0, 40); });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        TqFree(thumb);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n;
        EXPECT_EQ(painter.clipStack, nullptr) << "request " << n;
    }
    EXPECT_FALSE(refused);
}

class AnimationStep : public PageFrameTest {
protected:
    // Two frames of delay 10 and a placement showing the first.
    KDWImageInfo* Animated()
    {
        for (int i = 0; i < 2; ++i) {
            const int16_t id = AddBareDib(4, 4, 0);
            painter.page->GetImage(id)->frame.delay = 10;
        }
        KDWImageInfo* placement = AddPicture(0, 0, 720, 720, 0);
        placement->firstFrame = 0;
        placement->lastFrame = 1;
        return placement;
    }
};

TEST_F(AnimationStep, AFrameOfDelay10AdvancesAt100Units)
{
    KDWImageInfo* placement = Animated();
    setDocType(3);
    EXPECT_EQ(makeNextFrameAGIF_Painter(&painter, 50), 1);
    EXPECT_EQ(makeNextFrameAGIF_Painter(&painter, 49), 1);
    EXPECT_EQ(placement->imageId, 0) << "99 units: not yet";
    EXPECT_EQ(Tqcontext.container.animationFlag, 1);
    // At 100 the frame advances; this document type draws no single frames.
    EXPECT_EQ(makeNextFrameAGIF_Painter(&painter, 1), 0);
    EXPECT_EQ(placement->imageId, 1);
    EXPECT_EQ(Tqcontext.container.animationFlag, 0);
}

TEST_F(AnimationStep, PicturesRedrawTheWholePageAndHtmlNeedsItsSheet)
{
    KDWImageInfo* placement = Animated();
    painter.filterMode = 16;
    Tqcontext.container.animationFlag = 7;
    EXPECT_EQ(makeNextFrameAGIF_Painter(&painter, 100), 1);
    EXPECT_EQ(placement->imageId, 1);
    EXPECT_EQ(placement->state1, 0);
    EXPECT_EQ(Tqcontext.container.animationFlag, 7) << "left as it was";

    painter.filterMode = 0;
    setDocType(1);
    EXPECT_EQ(makeNextFrameAGIF_Painter(&painter, 100), 0) << "an HTML page without its sheet";
    EXPECT_EQ(placement->imageId, 0) << "wrapped to the first frame";

    // A placement whose frame index names no image is skipped.
    placement->imageId = 40;
    EXPECT_EQ(makeNextFrameAGIF_Painter(&painter, 1000), 0);
}

// The engine's animation call sets the error code to 1 first, refuses without a Painter and
// passes the step's answer on.
TEST_F(AnimationStep, TheEngineCallSetsTheErrorCodeAndPassesTheStepOn)
{
    KDWImageInfo* placement = Animated();
    painter.filterMode = 16;
    g_FennikThreadAtom.errorCode = 5;
    EXPECT_EQ(B_ProcessAGIF(nullptr, 100), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
    g_FennikThreadAtom.errorCode = 5;
    EXPECT_EQ(B_ProcessAGIF(&painter, 40), 1) << "still animating";
    EXPECT_EQ(placement->imageId, 0);
    EXPECT_EQ(B_ProcessAGIF(&painter, 60), 1) << "the next frame";
    EXPECT_EQ(placement->imageId, 1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
    g_FennikThreadAtom.errorCode = 0;
}

}  // namespace
