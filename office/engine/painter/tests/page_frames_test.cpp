// Screen buffers, the page edge, the byte-swapped frame copy, page tiles and frames composed
// from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_page.h"
#include "page_frame_fixture.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

extern int32_t gnLCDWidth;
extern int32_t gnLCDHeight;

namespace {

using painter_testing::PageFrameTest;

class PageFrames : public PageFrameTest {
protected:
    _tBITMAPINFOHEADER* Bitmap(int32_t width, int32_t height, uint32_t colour = 0xFFFFFF)
    {
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, 16);
        FillColorDDB(dib, colour, 255);
        made.push_back(dib);
        return dib;
    }
};

// Edge 4 on side 0: a 400 x 500 page at (40, 60) on 480 x 800 has its right shadow from y 64
// to 563 and its bottom shadow from x 43 to 439, each cornered by desk.
TEST_F(PageFrames, PageEdgeShadowsOnTheBottomRightSide)
{
    _tBITMAPINFOHEADER* screen = Bitmap(480, 800);
    TqDC* dc = paintContext_Painter(&painter);
    drawPageEdge(dc, screen, 480, 800, 400, 500, 40, 60);
    const uint16_t shadow = ColorWordTo565(0x787878);
    const uint16_t desk = ColorWordTo565(0xDCDCDC);
    for (int32_t y = 0; y < 800; ++y) {
        for (int32_t x = 0; x < 480; ++x) {
            const bool right = x >= 440 && x <= 443 && y >= 64 && y <= 563;
            const bool bottom = y >= 560 && y <= 563 && x >= 43 && x <= 439;
            const bool corner =
                (x >= 440 && x <= 443 && y >= 60 && y <= 63) || (x >= 39 && x <= 42 && y >= 560 && y <= 563);
            const uint16_t want = right || bottom ? shadow : (corner ? desk : 0xFFFF);
            ASSERT_EQ(At(screen, x, y), want) << x << ", " << y;
        }
    }
}

TEST_F(PageFrames, PageEdgeWithoutShadowDrawsOnlyTheBorderLines)
{
    Tqcontext.viewer.pageEdgeWidth = 0;
    TqDC* dc = paintContext_Painter(&painter);
    _tBITMAPINFOHEADER* screen = Bitmap(480, 800);
    drawPageEdge(dc, screen, 480, 800, 400, 500, 40, 60);
    EXPECT_EQ(dib_testing::Pixels16(screen), std::vector<uint16_t>(480 * 800, 0xFFFF)) << "border off: nothing";
    Tqcontext.viewer.borderLines = 1;
    drawPageEdge(dc, screen, 480, 800, 400, 500, 40, 60);
    const uint16_t border = ColorWordTo565(0xBEBEBE);
    EXPECT_EQ(At(screen, 40, 300), border);
    EXPECT_EQ(At(screen, 440, 300), border);
    EXPECT_EQ(At(screen, 200, 61), border);
    EXPECT_EQ(At(screen, 200, 560), border);
    EXPECT_EQ(At(screen, 441, 300), 0xFFFF);
}

// The block's size for each layout; the screen bitmap at the middle of a double block is
// written whole (ASan sees a block too small for it).
TEST_F(PageFrames, ScreenBufferSizes)
{
    const struct {
        const char* why;
        int32_t screenW, screenH;
        uint8_t editor;
        int fresh;
        int32_t pageW, pageH;
        int32_t bufferW, bufferH;
    } rows[] = {
        {"480 x 800 screen: the small block", 480, 800, 0, 1, 0, 0, 800, 480},
        {"540 x 960 screen: its own size", 540, 960, 0, 1, 0, 0, 540, 960},
        {"double 600 x 600: the small double block", 480, 800, kWordEditorMode, 1, 600, 600, 800, 960},
        {"double 700 x 600", 480, 800, kWordEditorMode, 1, 700, 600, 700, 1200},
        {"double 300 x 300 under a 1080 x 1920 screen: sized for the screen", 1080, 1920, kWordEditorMode, 1, 300, 300,
         300, 13824},
        {"not fresh, large enough: kept", 1080, 1920, 0, 0, 0, 0, 300, 13824},
        {"not fresh, too small: reallocated at the screen", 2000, 3000, 0, 0, 0, 0, 2000, 3000},
    };
    for (const auto& row : rows) {
        SetScreen(row.screenW, row.screenH);
        painter.editorMode = row.editor;
        ASSERT_EQ(setScreenBuffer(&painter, row.fresh, row.pageW, row.pageH), 1) << row.why;
        EXPECT_EQ(painter.screenBufferWidth, row.bufferW) << row.why;
        EXPECT_EQ(painter.screenBufferHeight, row.bufferH) << row.why;
        ASSERT_NE(painter.screenBitmap, nullptr) << row.why;
        EXPECT_EQ(DibWidth(painter.screenBitmap), row.screenW) << row.why;
        FillColorDDB(painter.screenBitmap, 0x123456, 255);
        if (row.editor != 0) {
            ASSERT_NE(painter.drawBitmap, nullptr) << row.why;
            FillColorDDB(painter.drawBitmap, 0x654321, 255);
            EXPECT_EQ(At(painter.screenBitmap, 0, 0), ColorWordTo565(0x123456)) << row.why << ": halves overlap";
        }
    }
}

TEST_F(PageFrames, RefusedBlockLeavesNoBitmaps)
{
    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(setScreenBuffer(&painter, 1, 0, 0), 0);
    rt::RefuseHeapPoolRequest(0);
    g_FennikThreadAtom.errorCode = 0;
    Tqcontext.fatalErrorPending = 0;
    EXPECT_EQ(painter.screenBitmap, nullptr);
    EXPECT_EQ(painter.drawBitmap, nullptr);
    EXPECT_EQ(painter.screenBufferMemory, nullptr);
}

// The swapped copy is sized to the frame it copies (a print frame is larger than the
// screen), and swapping leaves the frame itself untouched.
TEST_F(PageFrames, SwappedCopyIsSizedToTheFrameAndLeavesItUntouched)
{
    for (const auto& size : {std::pair<int32_t, int32_t>{480, 800}, {1200, 1700}, {100, 80}}) {
        _tBITMAPINFOHEADER* frame = Bitmap(size.first, size.second, 0x0000FF);
        const std::vector<uint16_t> before = dib_testing::Pixels16(frame);
        _tBITMAPINFOHEADER* out = frame;
        MakeOutoutBitmap(&painter, &out);
        SwapBuffer(out);
        ASSERT_NE(out, frame);
        EXPECT_EQ(DibWidth(out), size.first);
        EXPECT_EQ(DibHeight(out), size.second);
        EXPECT_EQ(dib_testing::Pixels16(frame), before);
        EXPECT_EQ(At(out, size.first - 1, size.second - 1), 0x00F8) << "0xF800 swapped";
    }
}

// A rectangle from the UI is clipped to the screen bitmap before it is copied.
TEST_F(PageFrames, ScreenCaptureClipsTheRectangleToTheScreen)
{
    base_testing::ScratchFolder folder;
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    const std::string path = folder.path() + "/capture.png";
    EXPECT_EQ(screenCapture2_Painter(&painter, path.c_str(), 1, 400, 700, 5000, 90000), 1);
    std::ifstream png(path, std::ios::binary);
    std::string head(24, '\0');
    png.read(head.data(), 24);
    const auto be32 = [&](int at) {
        return (static_cast<uint8_t>(head[at]) << 24) | (static_cast<uint8_t>(head[at + 1]) << 16) |
               (static_cast<uint8_t>(head[at + 2]) << 8) | static_cast<uint8_t>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 80);
    EXPECT_EQ(be32(20), 100);
    EXPECT_EQ(screenCapture2_Painter(&painter, path.c_str(), 2, 0, 0, 10, 10), 0) << "format 2 saves nothing";
    EXPECT_EQ(screenCapture2_Painter(&painter, path.c_str(), 1, 600, 900, 700, 1000), 0) << "off the screen";
    EXPECT_EQ(screenCapture2_Painter(&painter, path.c_str(), 1, -50, -50, -1, -1), 0);
}

TEST_F(PageFrames, TileGrids)
{
    const struct {
        const char* why;
        BRect page;
        int32_t columns, rows;
        BRect firstTile;
    } rows[] = {
        {"a page below screen size is one tile", {40, 60, 440, 560}, 1, 1, {0, 0, 400, 500}},
        {"a page of 1.5 screens scrolled by a third: the first row a third high",
         {0, -267, 480, 933},
         1,
         3,
         {0, 0, 480, 267}},
        {"wide and scrolled both ways", {-100, -300, 1554, 2039}, 5, 4, {0, 0, 100, 300}},
        {"an empty page has no tiles", {0, 0, 0, 0}, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        PageBitmapExtMap map(100, BSize(480, 800), row.page, BRect(0, 0, 480, 800));
        EXPECT_EQ(map.columns, row.columns) << row.why;
        EXPECT_EQ(map.rows, row.rows) << row.why;
        ASSERT_EQ(map.tileCount(), row.columns * row.rows) << row.why;
        if (map.tileCount() > 0) {
            EXPECT_EQ(map.tileAt(0)->rect, row.firstTile) << row.why;
        }
        EXPECT_EQ(map.getPageBitmapLoop(BRect(5000, 5000, 6000, 6000)), BRect(0, 0, 0, 0)) << row.why;
    }
}

// A page hundreds of screens tall (a long web page) is drawn at its top, middle and foot:
// each screen shows its own object, and the tile records held stay those of the rows the
// view meets, never one for each tile of the page.
TEST_F(PageFrames, ATallPagesTileRecordsFollowTheView)
{
    constexpr int32_t kTall = 1440 * 6000;  // 6,000 inches: 1,200,000 pixels at 100 %
    SetPage(1440 * 4, kTall);
    painter.docWidthTwips = 1440 * 4;
    painter.docHeightTwips = kTall;
    const struct {
        const char* why;
        int32_t top;  // twips
        int32_t colour;
    } rows[] = {
        {"the first screen", 0, 0x0000FF},
        {"a screen in the middle", kTall / 2, 0x00FF00},
        {"the last screen", kTall - 1440 * 4, 0xFF0000},
    };
    for (const auto& row : rows) {
        AddGraph(1, 0, row.top, 1440 * 4, 1440 * 4, AddFormat(-1, row.colour));
    }
    const int32_t pageHeight = Px(kTall, 100);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        painter.ptView = BPoint(0, std::min(Px(row.top, 100), pageHeight - 800));
        const std::vector<uint16_t> frame = Frame();
        ASSERT_EQ(frame.size(), 480U * 800U);
        const int32_t y = Px(row.top, 100) + 100 - painter.ptView.y;
        EXPECT_EQ(frame[static_cast<size_t>(y) * 480 + 200], ColorWordTo565(static_cast<uint32_t>(row.colour)));
        const PageBitmapExtMap& map = *painter.bitmapExtMap;
        EXPECT_EQ(map.height, pageHeight);
        EXPECT_GT(map.tileCount(), 1000);
        EXPECT_GE(map.RecordCount(), 1);
        EXPECT_LE(map.RecordCount(), 2 * map.columns) << "two rows at most meet an 800-pixel view";
        EXPECT_TRUE(map.IsDrawComplete(BRect(0, painter.ptView.y, 480, painter.ptView.y + 800)));
    }
}

// A tall page's draw with each heap request refused in turn: the draw ends or fails, and a
// draw reported done has every tile of the screen drawn and its frame shows the page (never
// a blank screen with success); nothing refused leaves a block behind.
TEST_F(PageFrames, ARefusedGridRecordIsAnErrorNotABlankScreen)
{
    constexpr int32_t kTall = 1440 * 6000;
    SetPage(1440 * 4, kTall);
    painter.docWidthTwips = 1440 * 4;
    painter.docHeightTwips = kTall;
    AddGraph(1, 0, kTall / 2, 1440 * 4, 1440 * 4, AddFormat(-1, 0x00FF00));
    painter.ptView = BPoint(0, Px(kTall / 2, 100));
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    // The Painter's tile cache and the frame's context made before requests are counted.
    ASSERT_EQ(makePagePixmapWithPageMap_Painter2(&painter), 1);
    const auto greenAtTop = [&] {
        int32_t width = 0;
        int32_t height = 0;
        const uint8_t* pixels = GetImageBufferFrame_Painter(&painter, 0, &width, &height);
        const size_t at = 2 * (100 * static_cast<size_t>(width) + 200);
        return pixels != nullptr && (pixels[at] | (pixels[at + 1] << 8)) == ColorWordTo565(0x00FF00);
    };
    ASSERT_TRUE(greenAtTop());
    const BRect view(0, painter.ptView.y, 480, painter.ptView.y + 800);
    const auto dropTiles = [&] {
        if (painter.bitmapExtMap != nullptr) {
            painter.bitmapExtMap->Clear();
        }
    };
    bool refused = true;
    long n = 1;
    for (; refused && n < 200; ++n) {
        dropTiles();
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        const int drawn = FennikEscapePoint(-1, [&] { return makePagePixmapWithPageMap_Painter2(&painter); });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        if (drawn == 1) {
            ASSERT_NE(painter.bitmapExtMap, nullptr);
            EXPECT_TRUE(painter.bitmapExtMap->IsDrawComplete(view)) << "request " << n << " refused, yet done";
            EXPECT_TRUE(greenAtTop()) << "request " << n << " refused: the frame shows no page";
        }
        dropTiles();
        EXPECT_LE(rt::HeapPoolBlocksInUse(), before) << "request " << n << " refused";
    }
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 2);
}

// Assigning a tile cache moves its tiles: the source is left with none, and deleting it
// frees nothing the target uses (ASan sees a double free).
TEST_F(PageFrames, AssigningATileCacheMovesItsTiles)
{
    PageBitmapExtMap source(100, BSize(200, 200), BRect(0, 0, 400, 400), BRect(0, 0, 200, 200));
    for (int32_t i = 0; i < source.tileCount(); ++i) {
        source.tileAt(i)->CreateBitmap(source.tileAt(i)->rect);
    }
    PageBitmapExtMap* target = new PageBitmapExtMap();
    *target = source;
    EXPECT_EQ(source.tileCount(), 0);
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(target->tileCount(), 4);
    EXPECT_EQ(target->UsedImageBufferSize(false), 4U * 200 * 200 * 2);
    PageBitmapExtMap copied(*target);
    EXPECT_EQ(target->tileCount(), 0);
    delete target;
    EXPECT_EQ(copied.UsedImageBufferSize(false), 4U * 200 * 200 * 2);
}

// After a zoom the old tiles show stretched at once and wait to be drawn again; an empty
// page size is refused instead of divided by.
TEST_F(PageFrames, AfterAZoomOldTilesShowStretched)
{
    PageBitmapExtMap map(100, BSize(480, 800), BRect(0, 0, 200, 200), BRect(0, 0, 480, 800));
    ASSERT_EQ(map.tileCount(), 1);
    FillColorDDB(map.tileAt(0)->CreateBitmap(map.tileAt(0)->rect), 0x0000FF, 255);
    map.tileAt(0)->drawComplete = 1;
    map.ReMap(painter.page, 200, 0, BSize(480, 800), BRect(0, 0, 400, 400), BRect(0, 0, 480, 800), BRect(), 0);
    ASSERT_EQ(map.tileCount(), 1);
    const BitmapExt* tile = map.tileAt(0);
    ASSERT_NE(tile->bitmap, nullptr);
    EXPECT_EQ(DibWidth(tile->bitmap), 400);
    EXPECT_EQ(tile->drawComplete, 0) << "stretched, not drawn";
    EXPECT_EQ(At(tile->bitmap, 399, 399), ColorWordTo565(0x0000FF));
    _tBITMAPINFOHEADER* screen = Bitmap(480, 800);
    BitmapExt* kept = map.tileAt(0);
    for (const BSize& size : {BSize(0, 400), BSize(400, 0), BSize(-1, -1)}) {
        EXPECT_FALSE(kept->CropCopy(screen, size, BRect(0, 0, 400, 400), BRect(0, 0, 480, 800), 0));
    }
    EXPECT_FALSE(kept->CropCopy(screen, BSize(400, 400), BRect(10, 10, 10, 500), BRect(0, 0, 480, 800), 0));
}

// A frame composed from the tiles equals the page drawn directly, before and after a
// scroll that makes the view straddle two rows of tiles.
TEST_F(PageFrames, FrameFromTilesEqualsThePageDrawnDirectly)
{
    const int16_t f = AddFormat(0x000080, 0x00C000, 40);
    const int16_t g = AddFormat(-1, 0x802000);
    AddGraph(1, 720, 720, 4000, 6000, f);
    AddGraph(2, 2000, 4000, 5000, 5000, g);
    AddPoly(0, f, {{{300, 8000}, {9000, 7000}, {6000, 12000}}});
    AddGraph(20, 100, 100, 11000, 16000, f);
    const BPoint views[] = {{100, 300}, {100, 567}, {1174, 1539}};
    for (const BPoint& view : views) {
        painter.ptView = view;
        const std::vector<uint16_t> frame = Frame();
        ASSERT_EQ(frame.size(), 480U * 800U);
        const BPoint keep = painter.ptView;
        _tBITMAPINFOHEADER* direct = DrawAt(100, keep, 480, 800);
        painter.ptView = keep;
        // Where a tile's border cuts an anti-aliased edge the rasterizer clips the outline
        // there and rounds its cells on its own: such pixels may differ by a step or two.
        const std::vector<uint16_t> want = dib_testing::Pixels16(direct);
        ASSERT_EQ(want.size(), frame.size());
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const auto step = [&](int shift, int mask) {
                return std::abs(((want[i] >> shift) & mask) - ((frame[i] >> shift) & mask));
            };
            differ += want[i] != frame[i] ? 1 : 0;
            ASSERT_TRUE(step(11, 31) <= 2 && step(5, 63) <= 2 && step(0, 31) <= 2)
                << "at " << i % 480 << ", " << i / 480 << ": " << frame[i] << " not " << want[i];
        }
        EXPECT_LE(differ, want.size() / 1000) << "view " << view.x << ", " << view.y;
    }
    EXPECT_GT(painter.bitmapExtMap->tileCount(), 1);
}

// A band of a page taller than any screen, drawn from its top row down, holds the page's
// pixels of those rows as the page drawn whole has them, wherever the band starts (a
// shape cut by the band's edge too), and the view is left as it was.
TEST_F(PageFrames, ABandHoldsThePagesRowsAsThePageDrawnWhole)
{
    const int16_t f = AddFormat(0x000080, 0x00C000, 40);
    AddGraph(1, 720, 720, 4000, 6000, f);
    AddGraph(2, 2000, 4000, 5000, 5000, AddFormat(-1, 0x802000));
    AddPoly(0, f, {{{300, 8000}, {9000, 7000}, {6000, 12000}}});
    AddGraph(20, 100, 100, 11000, 16000, f);
    const int32_t width = 480, height = 2000, rows = 600;
    const std::vector<uint16_t> whole = dib_testing::Pixels16(DrawAt(100, BPoint(0, 0), width, height));
    const BPoint view(17, 23);
    const BRect paint(0, 0, 480, 800);
    painter.ptView = view;
    painter.paintRect = paint;
    for (const int32_t top : {0, 1, 599, 777, 1400}) {
        SCOPED_TRACE(top);
        _tBITMAPINFOHEADER* band = Bitmap(width, rows);
        ASSERT_EQ(makePageBand_Painter(&painter, top, band), top);
        EXPECT_EQ(painter.ptView, view);
        EXPECT_EQ(painter.paintRect, paint);
        const std::vector<uint16_t> got = dib_testing::Pixels16(band);
        size_t differ = 0;
        const int32_t shown = std::min(rows, height - top);
        for (int32_t y = 0; y < shown; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint16_t want = whole[static_cast<size_t>(top + y) * width + x];
                const uint16_t have = got[static_cast<size_t>(y) * width + x];
                // An anti-aliased edge cut by the band's border rounds its cells on its own.
                const auto step = [&](int shift, int mask) {
                    return std::abs(((want >> shift) & mask) - ((have >> shift) & mask));
                };
                differ += want != have ? 1 : 0;
                ASSERT_TRUE(step(11, 31) <= 2 && step(5, 63) <= 2 && step(0, 31) <= 2)
                    << "at " << x << ", " << top + y << ": " << have << " not " << want;
            }
        }
        EXPECT_LE(differ, static_cast<size_t>(width) * shown / 1000);
    }
}

// The tiles hold one page's pixels: the next page, as large and at the same zoom, is drawn
// afresh and not shown with the page before's pixels; so is the first page again.
TEST_F(PageFrames, AnotherPageOfTheSameSizeIsDrawnAfresh)
{
    SetPage(1440 * 2, 1440 * 3);
    painter.docWidthTwips = 2880;
    painter.docHeightTwips = 4320;
    const auto centre = [&](const std::vector<uint16_t>& frame) {
        const BRect page = PageScreenRect(&painter);
        return frame[static_cast<size_t>(page.top + 300) * 480 + static_cast<size_t>(page.left + 200)];
    };
    const int32_t colours[] = {0x0000FF, 0xFF0000, 0x0000FF};
    const uint32_t pages[] = {1, 2, 1};
    for (size_t k = 0; k < std::size(pages); ++k) {
        SCOPED_TRACE("page " + std::to_string(pages[k]));
        painter.page->Clear();
        painter.curPage = pages[k];
        AddGraph(1, 0, 0, 2880, 4320, AddFormat(-1, colours[k]));
        const std::vector<uint16_t> frame = Frame();
        ASSERT_EQ(frame.size(), 480U * 800U);
        EXPECT_EQ(centre(frame), ColorWordTo565(static_cast<uint32_t>(colours[k])));
    }
}

// The next page's tiles are drawn into the memory of the page before's: nothing of that
// page may show through, in a tile of the spare's size or in the smaller tiles at the edges,
// where the views below cut the page into one tile or into tiles of several sizes.
TEST_F(PageFrames, TheNextPageDrawnIntoThePageBeforesMemoryShowsNothingOfIt)
{
    const struct {
        const char* why;
        BPoint view;
    } rows[] = {
        {"one tile", {100, 300}},
        {"tiles of several sizes", {1174, 1539}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        painter.ptView = row.view;
        painter.page->Clear();
        painter.curPage = 1;
        AddGraph(1, 0, 0, 11000, 16000, AddFormat(0x0000FF, 0x00FF00));
        ASSERT_EQ(Frame().size(), 480U * 800U);
        painter.page->Clear();
        painter.curPage = 2;
        AddGraph(1, 1440, 1440, 1440, 1440, AddFormat(-1, 0xFF0000));
        const std::vector<uint16_t> reused = Frame();
        painter.bitmapExtMap->Clear();  // the same page drawn into memory of its own
        EXPECT_EQ(reused, Frame());
    }
}

// With page 1's tiles held, every refused request while page 2 is drawn leaves nothing
// behind: the spare of page 1's memory is freed or taken by a tile on every path.
TEST_F(PageFrames, EveryRefusedRequestOfTheNextPageLeavesNothingBehind)
{
    const int16_t f = AddFormat(0x000080, 0x00C000, 40);
    AddGraph(1, 720, 720, 4000, 6000, f);
    painter.ptView = BPoint(1174, 1539);
    bool refused = true;
    long n = 1;
    for (; refused && n < 600; ++n) {
        painter.curPage = 1;
        ASSERT_EQ(Frame().size(), 480U * 800U);
        const long before = rt::HeapPoolBlocksInUse();
        painter.curPage = 2;
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] { return makePagePixmapWithPageMap_Painter2(&painter); });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        EXPECT_LE(rt::HeapPoolBlocksInUse(), before) << "request " << n << " refused";
        freeScreenBuffer_Painter(&painter);
    }
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 2);
}

// The UI's memory for the screen: a 40-byte header's room, then the screen's pixels, every
// word `fill` so that a pixel left unwritten shows.
std::vector<uint16_t> UIScreen(uint16_t fill, size_t pixels = 480U * 800U)
{
    return std::vector<uint16_t>(20 + pixels, fill);
}

std::vector<uint16_t> PixelsOf(const std::vector<uint16_t>& memory) { return {memory.begin() + 20, memory.end()}; }

// A frame is composed straight into the memory the UI hands over, the same pixels as in the
// Painter's own screen; after each hand-over only the memory handed last is written, the
// UI's former memory (now its caller's) never again; memory too small for the screen, or
// taken back, leaves the frame in the Painter's screen. Rows: a page covering the screen, and
// a small one on the desk with its edge, where nothing of the memory's former pixels may show.
TEST_F(PageFrames, AFrameIsComposedIntoTheMemoryHandedOverAndOnlyTheLastOne)
{
    const struct {
        const char* why;
        int32_t width, height;  // twips
    } rows[] = {
        {"a page covering the screen", kA4Width, kA4Height},
        {"a small page on the desk", 1440 * 2, 1440 * 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        SetPage(row.width, row.height);
        painter.docWidthTwips = row.width;
        painter.docHeightTwips = row.height;
        AddGraph(1, 720, 720, 1440, 2160, AddFormat(0x0000FF, 0x00FF00));
        const std::vector<uint16_t> own = Frame();
        ASSERT_EQ(own.size(), 480U * 800U);
        std::vector<uint16_t> first = UIScreen(0x1234);
        std::vector<uint16_t> second = UIScreen(0x4321);
        SetScreenMemoryFromUI(first.data(), first.size() * 2);
        EXPECT_EQ(Frame(), own);
        int32_t width = 0, height = 0;
        EXPECT_EQ(GetImageBufferFrame_Painter(&painter, 0, &width, &height),
                  reinterpret_cast<uint8_t*>(first.data() + 20));
        EXPECT_EQ(PixelsOf(first), own);
        const std::vector<uint16_t> handedBack = first;
        SetScreenMemoryFromUI(second.data(), second.size() * 2);
        EXPECT_EQ(Frame(), own);
        EXPECT_EQ(PixelsOf(second), own);
        EXPECT_EQ(first, handedBack) << "the memory handed before is not written again";
        EXPECT_EQ(ShownScreenBitmap(&painter), reinterpret_cast<_tBITMAPINFOHEADER*>(second.data()));
        std::vector<uint16_t> small = UIScreen(0x5555, 480U * 800U - 1);
        SetScreenMemoryFromUI(small.data(), small.size() * 2);
        EXPECT_EQ(Frame(), own);
        EXPECT_EQ(small, UIScreen(0x5555, 480U * 800U - 1)) << "too small for the screen: untouched";
        EXPECT_EQ(ShownScreenBitmap(&painter), painter.screenBitmap);
        SetScreenMemoryFromUI(nullptr, 0);
        const std::vector<uint16_t> secondBefore = second;
        EXPECT_EQ(Frame(), own);
        EXPECT_EQ(second, secondBefore) << "taken back: untouched";
        painter.page->Clear();
        painter.bitmapExtMap->Clear();
    }
}

// With the UI's memory handed over, every refused request while a page is drawn and composed
// leaves nothing behind, and a frame composed is the page's.
TEST_F(PageFrames, EveryRefusedRequestWithTheUIsMemoryLeavesNothingBehind)
{
    AddGraph(1, 720, 720, 4000, 6000, AddFormat(0x000080, 0x00C000, 40));
    painter.ptView = BPoint(1174, 1539);
    const std::vector<uint16_t> own = Frame();
    freeScreenBuffer_Painter(&painter);
    std::vector<uint16_t> ui = UIScreen(0x1234);
    SetScreenMemoryFromUI(ui.data(), ui.size() * 2);
    bool refused = true;
    long n = 1;
    for (; refused && n < 600; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        int32_t width = 0, height = 0;
        const uint8_t* pixels = nullptr;
        FennikEscapePoint(0, [&] {
            if (setScreenBuffer(&painter, 1, 0, 0) != 0 && makePagePixmapWithPageMap_Painter2(&painter) != 0) {
                pixels = GetImageBufferFrame_Painter(&painter, 0, &width, &height);
            }
            return 0;
        });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        if (pixels != nullptr) {
            EXPECT_EQ(pixels, reinterpret_cast<uint8_t*>(ui.data() + 20)) << "request " << n << " refused";
            EXPECT_EQ(PixelsOf(ui), own) << "request " << n << " refused";
        }
        freeScreenBuffer_Painter(&painter);
        EXPECT_LE(rt::HeapPoolBlocksInUse(), before) << "request " << n << " refused";
        std::fill(ui.begin(), ui.end(), 0x1234);
    }
    SetScreenMemoryFromUI(nullptr, 0);
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 2);
}

// A page narrower and lower than the screen is centred on the desk with its edge.
TEST_F(PageFrames, SmallPageSitsOnTheDeskWithItsEdge)
{
    SetPage(1440 * 2, 1440 * 3);  // 400 x 600 pixels at zoom 100, 200 dpi
    painter.docWidthTwips = 2880;
    painter.docHeightTwips = 4320;
    AddGraph(1, 0, 0, 2880, 4320, AddFormat(-1, 0x0000FF));
    const std::vector<uint16_t> frame = Frame();
    ASSERT_EQ(frame.size(), 480U * 800U);
    const BRect page = PageScreenRect(&painter);
    ASSERT_EQ(page.right - page.left, 400);
    const auto at = [&](int32_t x, int32_t y) { return frame[static_cast<size_t>(y) * 480 + x]; };
    EXPECT_EQ(at(page.left + 200, page.top + 300), ColorWordTo565(0x0000FF));
    EXPECT_EQ(at(5, 5), ColorWordTo565(0xDCDCDC));
    EXPECT_EQ(at(page.right + 1, page.top + 300), ColorWordTo565(0x787878)) << "the shadow";
    const std::vector<uint16_t> swapped = Frame(1);
    EXPECT_EQ(swapped[0], static_cast<uint16_t>((frame[0] >> 8) | (frame[0] << 8)));
    EXPECT_EQ(dib_testing::Pixels16(painter.screenBitmap), frame) << "the frame is not disturbed by the swap";
}

}  // namespace

namespace {

// A zoom gesture shows the tiles of the old zoom stretched, without drawing the page again.
TEST_F(PageFrames, ZoomGestureFrameStretchesTheOldTiles)
{
    SetPage(1440 * 2, 1440 * 2);  // 400 x 400 pixels at zoom 100
    painter.docWidthTwips = painter.docHeightTwips = 2880;
    AddGraph(1, 0, 0, 1440, 1440, AddFormat(-1, 0x0000FF));  // the top-left quarter, red
    ASSERT_EQ(Frame().size(), 480U * 800U);
    const size_t tilesBefore = painter.bitmapExtMap->UsedImageBufferSize(false);
    painter.page->Clear();  // a page drawn again would lose its red quarter
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = GetImageBufferFrameActionZoom_Painter(&painter, 0, 200, &width, &height, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(painter.bitmapExtMap->UsedImageBufferSize(false), tilesBefore) << "no tile drawn";
    const uint16_t red = ColorWordTo565(0x0000FF);
    // At 200 the page is 800 x 800: wider than the screen, so it starts at the screen's left.
    EXPECT_EQ(At(painter.screenBitmap, 10, 10), red);
    EXPECT_EQ(At(painter.screenBitmap, 390, 390), red) << "the quarter stretched to 400 x 400";
    EXPECT_EQ(At(painter.screenBitmap, 410, 390), 0xFFFF);
    EXPECT_EQ(At(painter.screenBitmap, 390, 410), 0xFFFF);
}

TEST_F(PageFrames, PrintFrameIsThePageAtItsSizeFromTheTiles)
{
    SetPage(1440 * 4, 1440 * 8);  // 800 x 1600 pixels: larger than the screen
    painter.docWidthTwips = 1440 * 4;
    painter.docHeightTwips = 1440 * 8;
    AddGraph(1, 1440 * 3, 1440 * 7, 1440, 1440, AddFormat(-1, 0xFF0000));
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    painter.ptView = BPoint(320, 800);  // the bottom-right corner on the screen
    ASSERT_EQ(makePagePixmapWithPageMap_Painter2(&painter), 1);
    int32_t width = 0;
    int32_t height = 0;
    _tBITMAPINFOHEADER* print = GetImageBufferFramePrint_Painter(&painter, 0, &width, &height);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 1600);
    EXPECT_EQ(At(print, 700, 1500), ColorWordTo565(0xFF0000));
    EXPECT_EQ(At(print, 100, 100), 0xFFFF);
    rt::RefuseHeapPoolRequest(1);
    SetPage(1440 * 5, 1440 * 8);
    EXPECT_EQ(GetImageBufferFramePrint_Painter(&painter, 0, &width, &height), nullptr);
    rt::RefuseHeapPoolRequest(0);
    g_FennikThreadAtom.errorCode = 0;
    Tqcontext.fatalErrorPending = 0;
}

}  // namespace

namespace {

// Tiles, their bitmaps, the drawing contexts and the clip stack with every heap request of
// a frame refused in turn: nothing is left behind and a later frame is whole.
TEST_F(PageFrames, EveryRefusedRequestOfAFrameLeavesNothingBehind)
{
    const int16_t f = AddFormat(0x000080, 0x00C000, 40);
    AddPoly(2, f, {});
    AddPoly(1, f, {{{0, 0}, {9000, 0}, {0, 9000}}});
    AddGraph(1, 720, 720, 4000, 6000, f);
    AddPoly(3, f, {});
    AddGraph(2, 2000, 4000, 5000, 5000, f);
    painter.ptView = BPoint(100, 567);
    bool refused = true;
    long n = 1;
    for (; refused && n < 600; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            int32_t width = 0;
            int32_t height = 0;
            if (setScreenBuffer(&painter, 1, 0, 0) == 1) {
                makePagePixmapWithPageMap_Painter2(&painter);
                GetImageBufferFrame_Painter(&painter, 1, &width, &height);
            }
            return 1;
        });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(painter.clipStack, nullptr) << "request " << n;
        freeScreenBuffer_Painter(&painter);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n << " refused";
    }
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 10);
    EXPECT_EQ(Frame().size(), 480U * 800U);
}

// Records that name no format, kinds the composer does not know and an empty page draw
// nothing and break nothing.
TEST_F(PageFrames, HostileRecordsAndEmptyPagesDrawNothing)
{
    AddGraph(1, 720, 720, 4000, 4000, 9999);
    AddGraph(1, 720, 720, 4000, 4000, -3);
    AddPoly(1, 500, {{{0, 0}, {100, 0}, {0, 100}}});
    AddPoly(0, -1, {{{0, 0}, {9000, 0}, {0, 9000}}});
    AddPoly(77, 0, {});
    AddPicture(720, 720, 1440, 1440, 300);
    AddPicture(720, 720, 1440, 1440, -200);
    const std::vector<uint16_t> frame = Frame();
    ASSERT_EQ(frame.size(), 480U * 800U);
    EXPECT_EQ(frame[static_cast<size_t>(300) * 480 + 200], 0xFFFF);
    EXPECT_EQ(painter.clipStack, nullptr);
    SetPage(0, 0);
    painter.docWidthTwips = painter.docHeightTwips = 0;
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(makePagePixmapWithPageMap_Painter2(&painter), 1);
    EXPECT_NE(GetImageBufferFrame_Painter(&painter, 0, &width, &height), nullptr);
}

}  // namespace

namespace {

// A swapped frame whose copy cannot be made is refused; whichever request is refused, the
// screen bitmap is never swapped itself.
TEST_F(PageFrames, SwappedFrameWithoutItsCopyIsRefused)
{
    AddGraph(1, 0, 0, 2880, 4320, AddFormat(-1, 0x0000FF));
    // The frame composed in the Painter's screen, or in the memory the UI handed over: the
    // swap is the copy's alone either way.
    for (const bool fromUI : {false, true}) {
        SCOPED_TRACE(fromUI ? "the UI's memory" : "the Painter's screen");
        std::vector<uint16_t> ui = UIScreen(0x1234);
        SetScreenMemoryFromUI(fromUI ? ui.data() : nullptr, ui.size() * 2);
        const std::vector<uint16_t> plain = Frame();
        const _tBITMAPINFOHEADER* screen = ShownScreenBitmap(&painter);
        ASSERT_EQ(screen == reinterpret_cast<_tBITMAPINFOHEADER*>(ui.data()), fromUI);
        bool refused = true;
        int nulls = 0;
        for (long n = 1; refused && n < 50; ++n) {
            TqFree(painter.outputBitmap);
            painter.outputBitmap = nullptr;
            int32_t width = 0;
            int32_t height = 0;
            rt::RefuseHeapPoolRequest(n);
            const uint8_t* pixels = GetImageBufferFrame_Painter(&painter, 1, &width, &height);
            refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom.errorCode = 0;
            Tqcontext.fatalErrorPending = 0;
            nulls += pixels == nullptr ? 1 : 0;
            EXPECT_TRUE(pixels == nullptr || pixels != DibPixels(screen)) << "request " << n;
            EXPECT_EQ(dib_testing::Pixels16(screen), plain) << "request " << n;
            if (pixels != nullptr) {
                EXPECT_EQ(pixels[0] | pixels[1] << 8, static_cast<uint16_t>((plain[0] >> 8) | (plain[0] << 8)));
            }
        }
        EXPECT_GE(nulls, 1);
        SetScreenMemoryFromUI(nullptr, 0);
    }
}

}  // namespace

namespace {

// A page turn shows the outgoing page's tiles and the incoming page's, each at its place and
// with its edge, over the desk.
TEST_F(PageFrames, PageTurnFrameShowsBothPagesWithTheirEdges)
{
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    const auto oneTile = [&](uint32_t colour) {
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(200, 200, 16);
        FillColorDDB(dib, colour, 255);
        return dib;
    };
    PageBitmapExtMap outgoing(oneTile(0x0000FF), 100, 1);
    painter.bitmapExtMap = new PageBitmapExtMap(oneTile(0xFF0000), 100, 1);
    const uint8_t* pixels = GetImageBufferFrameAnimation_Painter(&painter, 0, &outgoing, BRect(-100, 100, 100, 300),
                                                                 BRect(100, 100, 300, 300));
    ASSERT_EQ(pixels, DibPixels(painter.screenBitmap));
    _tBITMAPINFOHEADER* screen = painter.screenBitmap;
    EXPECT_EQ(At(screen, 50, 200), ColorWordTo565(0x0000FF)) << "the outgoing page's right half";
    EXPECT_EQ(At(screen, 150, 200), ColorWordTo565(0xFF0000)) << "the incoming page";
    EXPECT_EQ(At(screen, 301, 200), ColorWordTo565(0x787878)) << "the incoming page's shadow";
    EXPECT_EQ(At(screen, 400, 700), ColorWordTo565(0xDCDCDC)) << "the desk";
    EXPECT_EQ(GetImageBufferFrameAnimation_Painter(&painter, 1, nullptr, BRect(), BRect(100, 100, 300, 300)),
              DibPixels(painter.outputBitmap));
    EXPECT_EQ(At(painter.outputBitmap, 150, 200), 0x1F00) << "blue 0x001F swapped";
}

}  // namespace

namespace {

// Without a UI buffer frames go on the Painter's screen bitmap, rebuilt when the screen
// changed size; scroll-gesture and temporary frames are the frame at the current zoom.
TEST_F(PageFrames, ScreenBitmapForFramesFollowsTheScreen)
{
    _tBITMAPINFOHEADER* first = getScreenBitmapFromUI(&painter);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(painter.screenFromUI, 0);
    EXPECT_EQ(getScreenBitmapFromUI(&painter), first);
    SetScreen(540, 960);
    _tBITMAPINFOHEADER* grown = getScreenBitmapFromUI(&painter);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(DibWidth(grown), 540);
    EXPECT_EQ(DibHeight(grown), 960);
    AddGraph(1, 0, 0, 2880, 4320, AddFormat(-1, 0x0000FF));
    const std::vector<uint16_t> frame = Frame();
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = GetImageBufferFrameActionScroll_Painter(&painter, 0, 5, 7, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(dib_testing::Pixels16(painter.screenBitmap), frame);
    ASSERT_EQ(GetImageBufferFrameTmpImage_Painter(&painter, &width, &height), DibPixels(painter.screenBitmap));
    Tqcontext.viewer.swapTemporaryFrames = 1;
    ASSERT_EQ(GetImageBufferFrameTmpImage_Painter(&painter, &width, &height), DibPixels(painter.outputBitmap));
    EXPECT_EQ(At(painter.outputBitmap, 10, 10),
              static_cast<uint16_t>((frame[10 * 540 + 10] >> 8) | (frame[10 * 540 + 10] << 8)));
}

}  // namespace
