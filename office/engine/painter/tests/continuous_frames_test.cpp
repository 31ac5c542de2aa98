// Frames of the continuous column: each page's tiles rendered and composed where the page
// stands, equal to the page drawn directly; renders that run out of memory keep the old
// tiles; thumbnails stand in for pages not yet drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_composition.h"
#include "painter/page_layout.h"
#include "painter/screen_buffers.h"
#include "painter/screen_rect.h"
#include "page_frame_fixture.h"
#include "rt/mem_pool_seams.h"

namespace {

using painter_testing::kA4Height;
using painter_testing::kA4Width;

class ColumnFrames : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        setDocType(3);
        setTotalPages(3);
        ASSERT_EQ(setCacheArray(&painter, 3), 1);
        for (uint32_t n = 1; n <= 3; ++n) {
            CacheEntryOf(&painter, n)->pageWidth = kA4Width;
            CacheEntryOf(&painter, n)->pageHeight = kA4Height;
        }
        layout.docSize.SetMaxDocSize({kA4Width, kA4Height}, {painter.dpiX, painter.dpiY});
        const int16_t f = AddFormat(0x000080, 0x00C000, 40);
        AddGraph(1, 720, 720, 4000, 6000, f);
        AddGraph(2, 2000, 9000, 5000, 5000, AddFormat(-1, 0x802000));
        AddGraph(20, 100, 100, 11000, 16000, f);
    }
    void TearDown() override
    {
        layout.pages.Clear();
        PageFrameTest::TearDown();
    }
    // Every page on the screen rendered, then the frame composed.
    std::vector<uint16_t> ColumnFrame()
    {
        EXPECT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
        for (int32_t i = 0; i < layout.pages.count(); ++i) {
            EXPECT_TRUE(layout.CntMakePagePixmapWithPageMap_Painter2(layout.pages.GetPagePainter(i), true,
                                                                     layout.screenRect, nullptr));
        }
        int32_t width = 0;
        int32_t height = 0;
        const uint8_t* pixels = GetImageBufferFrame_Painter(&painter, 0, &width, &height);
        std::vector<uint16_t> words;
        for (int32_t i = 0; pixels != nullptr && i < width * height; ++i) {
            words.push_back(static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
        }
        return words;
    }
    // The frame inside the page at `placed` (an inner border of 2 pixels left for the edge)
    // against the page drawn directly there: pixels may differ by a step where a tile's
    // border cuts an anti-aliased edge.
    void ExpectPageMatches(const std::vector<uint16_t>& frame, const BRect& placed, int16_t zoom)
    {
        const BRect shown = Intersection(placed, layout.screenRect);
        ASSERT_FALSE(IsEmpty(shown));
        const BSize size = SizeOf(shown);
        _tBITMAPINFOHEADER* direct =
            DrawAt(zoom, BPoint(shown.left - placed.left, shown.top - placed.top), size.width, size.height);
        size_t differ = 0;
        for (int32_t y = shown.top + 2; y < shown.bottom - 2; ++y) {
            for (int32_t x = shown.left + 2; x < shown.right - 2; ++x) {
                const uint16_t got = frame[static_cast<size_t>(y) * 480 + x];
                const uint16_t want = At(direct, x - shown.left, y - shown.top);
                const auto step = [&](int shift, int mask) {
                    return std::abs(((want >> shift) & mask) - ((got >> shift) & mask));
                };
                differ += got != want ? 1 : 0;
                ASSERT_TRUE(step(11, 31) <= 2 && step(5, 63) <= 2 && step(0, 31) <= 2)
                    << "at " << x << ", " << y << ": " << got << " not " << want;
            }
        }
        EXPECT_LE(differ, static_cast<size_t>(size.width) * size.height / 1000);
    }
};

// Two pages on the screen at a zoom where both show: the page with objects matches its
// direct drawing where it stands, the gap shows the desk.
TEST_F(ColumnFrames, FrameShowsEachPageWhereItStands)
{
    painter.zoom = 20;
    painter.curPage = 1;
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    layout.CntSetpage(1, 1);
    ASSERT_NE(layout.pages(2), nullptr);
    const BRect first = layout.pages(1)->screenRect;
    const BRect second = layout.pages(2)->screenRect;
    const std::vector<uint16_t> frame = ColumnFrame();
    ASSERT_EQ(frame.size(), 480U * 800U);
    KDWPage* own = layout.pages(1)->page;
    ExpectPageMatches(frame, first, 20);
    // Page 2 has no objects of its own: it is drawn like an empty page.
    layout.pages(1)->page = nullptr;
    painter.page = nullptr;
    ExpectPageMatches(frame, second, 20);
    layout.pages(1)->page = own;
    painter.page = own;
    const uint16_t desk = frame[static_cast<size_t>(first.bottom + 5) * 480 + 240];
    EXPECT_NE(desk, frame[static_cast<size_t>(first.bottom - 20) * 480 + 240]) << "the gap is not page";
}

// A render at a new zoom that cannot have its memory keeps the old tiles on the screen.
TEST_F(ColumnFrames, RefusedRenderKeepsTheOldTiles)
{
    painter.zoom = 20;
    painter.curPage = 1;
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    layout.CntSetpage(1, 1);
    ColumnFrame();
    PagePainter* p = layout.pages(1);
    ASSERT_TRUE(p->bitmaps.IsDrawComplete(BRect(0, 0, p->bitmaps.width, p->bitmaps.height)));
    const size_t before = p->bitmaps.UsedImageBufferSize(true);
    ASSERT_GT(before, 0u);
    for (int refused = 1; refused < 40; ++refused) {
        SCOPED_TRACE(refused);
        painter.zoom = 30;
        layout.MakeUpTheLayout(BPoint(240, 100), 20, 30);
        p = layout.pages(1);
        rt::RefuseHeapPoolRequest(refused);
        bool done = false;
        try {
            done = layout.CntMakePagePixmapWithPageMap_Painter2(p, true, layout.screenRect, nullptr);
        } catch (...) {
        }
        rt::RefuseHeapPoolRequest(0);
        EXPECT_TRUE(done || !p->bitmaps.IsEmpty()) << "a failed render left the page without tiles";
        painter.zoom = 20;
        layout.MakeUpTheLayout(BPoint(240, 100), 30, 20);
    }
}

// The frame shown while pages are still drawn leaves no stale pixel of the screen bitmap
// for a caller whose buffer is smaller than the screen, the tiles released. The gesture
// frames are composed from the same tiles as the normal frame.
TEST_F(ColumnFrames, TemporaryAndGestureFramesComposeTheTiles)
{
    painter.zoom = 100;
    painter.curPage = 1;
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    layout.CntSetpage(1, 1);
    const std::vector<uint16_t> rendered = ColumnFrame();
    ASSERT_EQ(Intersection(layout.pages(1)->screenRect, layout.screenRect), layout.screenRect)
        << "the page covers the screen";
    constexpr uint16_t kStale = 0x1234;
    const auto staleLeft = [&](int32_t width, int32_t height) {
        _tBITMAPINFOHEADER* bitmap = painter.screenBitmap;
        uint8_t* pixels = DibPixels(bitmap);
        const size_t count = static_cast<size_t>(DibWidth(bitmap)) * static_cast<size_t>(DibHeight(bitmap));
        for (size_t i = 0; i < count; ++i) {
            pixels[2 * i] = kStale & 0xFF;
            pixels[2 * i + 1] = kStale >> 8;
        }
        layout.pages.ReleaseAllActionBitmap();
        const uint8_t* frame = layout.GetImageBufferFrameTmpImage(&width, &height);
        EXPECT_EQ(width, 480);
        EXPECT_EQ(height, 800);
        size_t stale = 0;
        for (size_t i = 0; frame != nullptr && i < count; ++i) {
            stale += (frame[2 * i] | (frame[2 * i + 1] << 8)) == kStale ? 1 : 0;
        }
        return stale;
    };
    EXPECT_EQ(staleLeft(100, 800), 0U);
    EXPECT_EQ(staleLeft(480, 100), 0U);

    ColumnFrame();
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* zoomFrame = layout.PLMGetImageBufferFrameActionZoom(0, painter.zoom, &width, &height, 1);
    ASSERT_NE(zoomFrame, nullptr);
    const std::vector<uint8_t> zoomed(zoomFrame, zoomFrame + static_cast<size_t>(width) * height * 2);
    const uint8_t* scrollFrame = layout.PLMGetImageBufferFrameActionScroll(0, 40, 40, &width, &height);
    ASSERT_NE(scrollFrame, nullptr);
    EXPECT_TRUE(std::equal(zoomed.begin(), zoomed.end(), scrollFrame)) << "the scroll's frame is the zoom's";
    std::vector<uint16_t> words;
    for (size_t i = 0; i < zoomed.size() / 2; ++i) {
        words.push_back(static_cast<uint16_t>(zoomed[2 * i] | (zoomed[2 * i + 1] << 8)));
    }
    EXPECT_EQ(words, rendered) << "the gesture's frame shows the rendered tiles";
}

// After a render pass every page on the screen that has none gets a stored thumbnail, and
// the current page's becomes the page map's image once: from the store when the page has
// one already. A refused allocation at any step leaks nothing and leaves no map image
// reported that is not there.
TEST_F(ColumnFrames, RenderPassThumbnailsAndThePageMapImage)
{
    painter.zoom = 20;
    painter.curPage = 1;
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    layout.CntSetpage(1, 1);
    Tqcontext.viewer.makeThumbnails = 1;
    ColumnFrame();
    std::vector<int32_t> loaded;
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        const PagePainter* p = layout.pages.GetPagePainter(i);
        if (p->page != nullptr && Touches(p->screenRect, layout.screenRect)) {
            loaded.push_back(p->pageNo);
        }
    }
    ASSERT_FALSE(loaded.empty());
    const auto forget = [&] {
        for (uint32_t n = 1; n <= 3; ++n) {
            DeleteThumbnailArray(&painter, n, 1);
        }
        TqFree(painter.pageMapThumb);
        painter.pageMapThumb = nullptr;
    };
    forget();
    EXPECT_EQ(layout.makeThumbnailPixmap_ForRender(layout.screenRect), 1);
    for (int32_t n : loaded) {
        EXPECT_NE(CacheEntryOf(&painter, static_cast<uint32_t>(n))->thumbnail, nullptr) << "page " << n;
    }
    ASSERT_NE(painter.pageMapThumb, nullptr);
    const _tBITMAPINFOHEADER* map = painter.pageMapThumb;
    EXPECT_EQ(layout.makeThumbnailPixmap_ForRender(layout.screenRect), 0) << "made once";
    EXPECT_EQ(painter.pageMapThumb, map);

    TqFree(painter.pageMapThumb);
    painter.pageMapThumb = nullptr;
    EXPECT_EQ(layout.makeThumbnailPixmap_ForRender(layout.screenRect), 1) << "from the stored thumbnail";
    ASSERT_NE(painter.pageMapThumb, nullptr);
    EXPECT_EQ(DibWidth(painter.pageMapThumb), CacheEntryOf(&painter, 1)->thumbnail->width);

    for (int refused = 1; refused < 30; ++refused) {
        SCOPED_TRACE(refused);
        forget();
        rt::RefuseHeapPoolRequest(refused);
        int result = 0;
        try {
            result = layout.makeThumbnailPixmap_ForRender(layout.screenRect);
        } catch (...) {
        }
        rt::RefuseHeapPoolRequest(0);
        EXPECT_TRUE(result == 0 || painter.pageMapThumb != nullptr);
    }
    forget();
    Tqcontext.viewer.makeThumbnails = 0;
}

// A thumbnail cannot stand in for a page whose tile cache is not laid out yet.
TEST_F(ColumnFrames, ThumbnailIntoAnUnsetTileCacheIsSkipped)
{
    painter.zoom = 20;
    painter.curPage = 1;
    Tqcontext.viewer.makeThumbnails = 1;
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    layout.CntSetpage(1, 1);
    _tBITMAPINFOHEADER* thumb = MakeDeviceDIB(40, 56, 16);
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(AddThumbnailArray(&painter, 1, thumb, DibBlockSize(thumb), 40, 56), 1);
    TqFree(thumb);
    PagePainter* p = layout.pages(1);
    p->bitmaps.Clear();
    EXPECT_EQ(layout.SetOnePageBitmapWithCache(p, PageLayoutManager::kFillAnySize), 0);
    EXPECT_TRUE(p->bitmaps.IsEmpty());
    Tqcontext.viewer.makeThumbnails = 0;
}

}  // namespace
