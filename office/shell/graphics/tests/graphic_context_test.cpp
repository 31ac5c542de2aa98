// The drawing state: clip pushes and pops against the buffer, colours through dimming, pens
// and brushes from the porting API's records, and off-screen buffers living as long as the
// contexts that draw into them.
#include <gtest/gtest.h>

#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/eveClipArea.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/palCImageStream.h"
#include "rect_compare.h"

namespace {

class GraphicContext : public ComponentHeapTest {
protected:
    std::vector<uint16_t> pixels = std::vector<uint16_t>(480 * 800);
};

TEST_F(GraphicContext, ClipsArePushedClampedAndPopped)
{
    auto* fb = new eveFrameBuffer(pixels.data(), 480, 800);
    {
        eveGraphicContext gc(fb);
        EXPECT_EQ(*gc.GetClipRect(), (tq_tagRECT{0, 0, 479, 799}));
        const tq_tagRECT inner{10, 20, 30, 40};
        gc.SetClipRect(&inner);
        const tq_tagRECT wide{-10, -10, 10000, 10000};
        gc.SetClipRect(&wide);
        EXPECT_EQ(*gc.GetClipRect(), (tq_tagRECT{0, 0, 479, 799}));

        tq_tagRECT popped{};
        gc.ReleaseClipRect(&popped);
        EXPECT_EQ(popped, (tq_tagRECT{0, 0, 479, 799})) << "the clip popped, not the one restored";
        EXPECT_EQ(*gc.GetClipRect(), inner);
        gc.ReleaseClipRect(&popped);
        EXPECT_EQ(popped, inner);
        EXPECT_EQ(*gc.GetClipRect(), (tq_tagRECT{0, 0, 479, 799}));
        gc.ReleaseClipRect(nullptr);  // an empty stack gives the whole buffer
        EXPECT_EQ(*gc.GetClipRect(), (tq_tagRECT{0, 0, 479, 799}));

        const tq_tagRECT reversed{50, 5, 20, 9};
        gc.SetClipRect(&reversed);
        EXPECT_EQ(*gc.GetClipRect(), reversed) << "not ordered";
    }  // the last context's release deletes the extension buffer (ASan checks)
}

TEST_F(GraphicContext, ClipNodesThatCannotBeHadLeaveTheClipUnstacked)
{
    auto* fb = new eveFrameBuffer(pixels.data(), 480, 800);
    eveGraphicContext gc(fb);
    common::RefuseComponentHeapRequest(1);
    const tq_tagRECT inner{10, 20, 30, 40};
    gc.SetClipRect(&inner);
    EXPECT_EQ(*gc.GetClipRect(), inner) << "the clip is set";
    gc.ReleaseClipRect(nullptr);
    EXPECT_EQ(*gc.GetClipRect(), (tq_tagRECT{0, 0, 479, 799}));
}

TEST_F(GraphicContext, DimmingMakesEveryColourOpaqueAndNearerGrey)
{
    struct Row {
        uint32_t color;
        uint32_t dimmed;
    } rows[] = {
        {0xFFFFFFFF, 0xFF000000 | 22u << 19 | 46u << 10 | 22u << 3},  // white: 31 -> 22, 63 -> 46
        {0x00000000, 0xFF000000 | 7u << 19 | 15u << 10 | 7u << 3},    // black, alpha 0 too
        {0xFF0000FF, 0xFF000000 | 7u << 19 | 15u << 10 | 22u << 3},   // pure red
        {0xFF00FF00, 0xFF000000 | 7u << 19 | 46u << 10 | 7u << 3},    // pure green
        {0xFFFF0000, 0xFF000000 | 22u << 19 | 15u << 10 | 7u << 3},   // pure blue
    };
    auto* fb = new eveFrameBuffer(pixels.data(), 4, 4);
    eveGraphicContext gc(fb);
    for (const Row& row : rows) {
        EXPECT_EQ(gc.GetColor(row.color), row.color) << "no dimming";
        gc.SetDimming(1);
        ST_EVE_PEN pen;
        pen.color = row.color;
        gc.SetPen(&pen);
        EXPECT_EQ(gc.GetPen()->color, row.dimmed) << std::hex << row.color;
        PAL_DC_BRUSH brush{row.color};
        gc.SetBrush(&brush, nullptr);
        EXPECT_EQ(gc.GetBrush()->color, row.dimmed) << std::hex << row.color;
        gc.SetDimming(0);
    }
}

TEST_F(GraphicContext, PensAndBrushesFromThePortingRecords)
{
    auto* fb = new eveFrameBuffer(pixels.data(), 4, 4);
    eveGraphicContext gc(fb);
    const PAL_DC_PEN pen{0xFF123456, 3};
    gc.SetPen(&pen, nullptr);
    EXPECT_EQ(gc.GetPen()->width, 3);
    EXPECT_EQ(gc.GetPen()->miterLimit, 0x40000);
    EXPECT_EQ(gc.GetPen()->dashLength, 1);
    EXPECT_EQ(gc.GetPen()->gapLength, 1);
    EXPECT_EQ(gc.GetPen()->smooth, 1);

    const PAL_DC_PEN_EXINFO extra{1, 2, 0x10000, 3, 6, 2, 0};
    gc.SetPen(&pen, &extra);
    EXPECT_EQ(gc.GetPen()->cap, 1u);
    EXPECT_EQ(gc.GetPen()->join, 2u);
    EXPECT_EQ(gc.GetPen()->dashStyle, 3);
    EXPECT_EQ(gc.GetPen()->dashLength, 6);
    EXPECT_EQ(gc.GetPen()->smooth, 0);
    gc.SetPen(nullptr, nullptr);
    EXPECT_EQ(gc.GetPen()->width, 3) << "null is ignored";

    ST_EVE_GRADIENT_STOP stops[2] = {{0, 255, 0, 0, 255}, {0x10000, 0, 0, 255, 255}};
    const int32_t matrix[6] = {0x20000, 0, 0, 0x20000, 5, 6};
    PAL_DC_BRUSH_EXINFO gradient{kEveBrushLinear, stops, 2, {0, 0, 0, 0, 100, 0}, matrix};
    const PAL_DC_BRUSH brush{0xFF00FF00};
    gc.SetBrush(&brush, &gradient);
    ASSERT_EQ(gc.GetBrush()->stopCount, 2);
    EXPECT_NE(gc.GetBrush()->stops, stops) << "the stops are copied";
    EXPECT_EQ(gc.GetBrush()->stops[1].blue, 255);
    EXPECT_EQ(gc.GetBrush()->geometry[4], 100);
    EXPECT_EQ(gc.GetBrush()->matrix[0], 0x20000);

    common::RefuseComponentHeapRequest(1);
    gc.SetBrush(&brush, &gradient);
    EXPECT_EQ(gc.GetBrush()->stopCount, 0) << "stops that cannot be had are left out";
    EXPECT_EQ(gc.GetBrush()->stops, nullptr);

    gc.SetBrush(&brush, nullptr);
    EXPECT_EQ(gc.GetBrush()->style, kEveBrushPlain);
    EXPECT_EQ(gc.GetBrush()->matrix[0], 0x10000) << "reset to the identity";
}

TEST_F(GraphicContext, ReusedContextKeepsItsPenAndForgetsItsSpacing)
{
    auto* first = new eveFrameBuffer(pixels.data(), 100, 50);
    eveGraphicContext gc(first);
    ST_EVE_PEN pen;
    pen.width = 7;
    gc.SetPen(&pen);
    gc.SetWordSpace(4);
    const tq_tagRECT clip{1, 1, 2, 2};
    gc.SetClipRect(&clip);
    gc.Init();  // the pool's release: the extension buffer goes with its last reference

    std::vector<uint16_t> other(30 * 20);
    auto* second = new eveFrameBuffer(other.data(), 30, 20);
    gc.ReuseGC(second);
    EXPECT_EQ(*gc.GetClipRect(), (tq_tagRECT{0, 0, 29, 19}));
    EXPECT_EQ(gc.GetPen()->width, 7);
    EXPECT_EQ(gc.GetWordSpace(), 0);
    EXPECT_EQ(second->ReferenceCount(), 1);
}

TEST_F(GraphicContext, InternalBuffersLiveAsLongAsTheirContexts)
{
    auto* fb = new eveFrameBuffer(8, 4);
    ASSERT_NE(fb->GetBuffer(), nullptr);
    EXPECT_EQ(static_cast<uint16_t*>(fb->GetBuffer())[31], 0xFFFF) << "white";
    {
        eveGraphicContext a(fb);
        eveGraphicContext b(fb);
        fb->ReleaseFrameBuffer();  // referenced: kept until the last release
        EXPECT_EQ(fb->ReferenceCount(), 2);
        static_cast<uint16_t*>(fb->GetBuffer())[0] = 0;  // still drawable (ASan checks)
    }
    auto* unreferenced = new eveFrameBuffer(8, 4);
    unreferenced->ReleaseFrameBuffer();  // deleted at once; the leak check confirms

    common::RefuseComponentHeapRequest(1);
    eveFrameBuffer refused(8, 4);
    EXPECT_EQ(refused.GetBuffer(), nullptr);
    EXPECT_EQ(refused.GetWidth(), 0);
    common::RefuseComponentHeapRequest(0);

    eveFrameBuffer growing(4, 4);
    EXPECT_EQ(growing.ResizeIntOffScreenFB(16, 8), 1);
    EXPECT_EQ(growing.GetBytePerLine(), 32);
    common::RefuseComponentHeapRequest(1);
    EXPECT_EQ(growing.ResizeIntOffScreenFB(32, 32), 0) << "a failed growth answers failure";
    EXPECT_EQ(growing.GetBuffer(), nullptr) << "and leaves the buffer empty";
}

TEST_F(GraphicContext, SaveBGCopiesTheBufferUnderTheRectangle)
{
    std::vector<uint16_t> screen(6 * 4);
    for (size_t i = 0; i < screen.size(); ++i) {
        screen[i] = static_cast<uint16_t>(100 + i);
    }
    auto* fb = new eveFrameBuffer(screen.data(), 6, 4);
    for (size_t i = 0; i < screen.size(); ++i) {
        screen[i] = static_cast<uint16_t>(100 + i);  // the extension buffer starts white
    }
    eveGraphicContext gc(fb);
    struct Row {
        tq_tagRECT rect;
        int saveWidth, saveHeight;
        uint16_t first, lastOfFirstLine;
        tq_tagRECT after;
    } rows[] = {
        {{-2, -1, 2, 1}, 3, 2, 100, 102, {0, 0, 2, 1}},  // begins at 0
        {{3, 2, 50, 3}, 4, 2, 115, 117, {3, 2, 50, 3}},  // cut at the right edge (3 of 4 columns)
    };
    for (const Row& row : rows) {
        auto* image = new palCImageStream;
        ASSERT_EQ(image->ICreate(row.saveWidth, row.saveHeight, 16, nullptr, 0), 0x40000000u);
        image->Stream().IFill(0);
        tq_tagRECT rect = row.rect;
        gc.SaveBG(&rect, image);
        EXPECT_EQ(rect, row.after);
        const auto* line = reinterpret_cast<const uint16_t*>(image->GetLine(0));
        EXPECT_EQ(line[0], row.first);
        EXPECT_EQ(line[2], row.lastOfFirstLine);
        unsigned char state = 0;
        image->IGetRefreshState(&state);
        EXPECT_EQ(state, 1);
        image->Release();
    }
}

TEST(ClipArea, RectanglesAndSegments)
{
    const tq_tagRECT area{0, 0, 99, 49};
    eveClipArea clip(&area);
    int32_t l = 120, t = 60, r = 50, b = -5;
    EXPECT_TRUE(clip.GetIntersectRect(&l, &t, &r, &b));
    EXPECT_EQ((tq_tagRECT{l, t, r, b}), (tq_tagRECT{50, 0, 99, 49}));
    l = 100, t = 0, r = 120, b = 10;
    EXPECT_FALSE(clip.GetIntersectRect(&l, &t, &r, &b));
    EXPECT_EQ(l, 100) << "nothing written";
    EXPECT_TRUE(clip.IsPointInRect(99, 49));
    EXPECT_FALSE(clip.IsPointInRect(100, 49));

    struct Row {
        tq_tagRECT segment;
        bool kept;
        tq_tagRECT clipped;
    } rows[] = {
        {{-10, 10, 10, -10}, true, {0, 0, 0, 0}},            // across the corner
        {{-10, 25, 200, 25}, true, {0, 25, 99, 25}},         // across the whole width
        {{120, 0, 130, 40}, false, {}},                      // wholly to the right
        {{10, 10, 20, 20}, true, {10, 10, 20, 20}},          // inside
        {{50, -100000, 50, 100000}, true, {50, 0, 50, 49}},  // products beyond 32 bits
    };
    for (const Row& row : rows) {
        int32_t x0 = row.segment.left, y0 = row.segment.top, x1 = row.segment.right, y1 = row.segment.bottom;
        ASSERT_EQ(clip.GetIntersectLine(&x0, &y0, &x1, &y1), row.kept);
        if (row.kept) {
            EXPECT_EQ((tq_tagRECT{x0, y0, x1, y1}), row.clipped);
        }
    }
}

}  // namespace
