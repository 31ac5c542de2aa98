// The clip region of the drawing context: its mask sized to the target, its answer for a
// pixel, and what a changed or cleared region does.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/brgn2.h"
#include "graphics/tq_kdw_pen.h"
#include "dib_fixture.h"
#include "graphics/dib.h"
#include "rt/mem_pool_seams.h"
#include "tq_dc_context_fixture.h"

namespace {

using dc_testing::kWhite565;
using dib_testing::Dib;

class Region : public dc_testing::DCContext {
protected:
    // A 10 × 10 target, a black brush, and `region` holding one rectangle in force.
    void ClipTo(BRgn2& region, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        Bind(10, 10);
        brush.createSolidBrush(0, 0, 0);
        ASSERT_EQ(region.addRectRgn(l, t, r, b, kRgnUnion), 1);
        dc->setClipRgn(&region);
    }
    void FillAll()
    {
        AddRect(0, 0, dc->width, dc->height);
        Fill(0, 0, dc->width, dc->height);
    }
    // Painted pixels inside and outside the rectangle.
    std::pair<int, int> PaintedInOut(int l, int t, int r, int b) const
    {
        int in = 0;
        int out = 0;
        for (int y = 0; y < dc->height; ++y) {
            for (int x = 0; x < dc->width; ++x) {
                const bool painted = Pixel(x, y) != kWhite565;
                const bool inside = x >= l && x < r && y >= t && y < b;
                (inside ? in : out) += painted;
            }
        }
        return {in, out};
    }
};

TEST_F(Region, ARegionOfAnySizeClipsByTheTargetsRows)
{
    // Made for surfaces narrower, wider and as wide as the 20 × 15 target.
    for (int regionWidth : {10, 20, 33}) {
        SCOPED_TRACE(regionWidth);
        Bind(20, 15);
        brush.createSolidBrush(0, 0, 0);
        BRgn2 region(regionWidth, 12);
        ASSERT_EQ(region.addRectRgn(2, 3, 9, 11, kRgnUnion), 1);
        BRgn2* const own = dc->setClipRgn(&region);
        EXPECT_EQ(own, dc->ownClipRegion);
        FillAll();
        const auto [in, out] = PaintedInOut(2, 3, 9, 11);
        EXPECT_EQ(in, 7 * 8);
        EXPECT_EQ(out, 0);
        EXPECT_EQ(dc->PtVisible(2, 3), 255);
        EXPECT_EQ(dc->PtVisible(9, 3), 0);
        EXPECT_EQ(dc->PtVisible(5, 13), 0);
        EXPECT_EQ(dc->setClipRgn(own), &region);
    }
}

TEST_F(Region, ARegionSetBeforeBindingClipsFromTheBindingOn)
{
    BRgn2 region;
    ASSERT_EQ(region.addRectRgn(0, 0, 4, 4, kRgnUnion), 1);
    dc->setClipRgn(&region);
    Bind(10, 10);
    brush.createSolidBrush(0, 0, 0);
    FillAll();
    EXPECT_EQ(Painted(), 16);
    dc->setClipRgn(dc->ownClipRegion);
}

TEST_F(Region, WithoutARegionEveryPixelIsVisible)
{
    Bind(6, 6);
    dc->setClipRgn(nullptr);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 5}, std::pair{-3, 100}}) {
        EXPECT_EQ(dc->PtVisible(x, y), 1);
    }
    brush.createSolidBrush(0, 0, 0);
    FillAll();
    EXPECT_EQ(Painted(), 36);
}

TEST_F(Region, ARegionChangedWhileInForceClipsByItsNewShapes)
{
    BRgn2 region;
    ClipTo(region, 0, 0, 2, 2);
    FillAll();
    EXPECT_EQ(Painted(), 4);
    ASSERT_EQ(region.addRectRgn(5, 5, 7, 7, kRgnUnion), 1);
    FillAll();
    EXPECT_EQ(Painted(), 8);
    dc->setClipRgn(dc->ownClipRegion);
}

TEST_F(Region, ClearingRemovesTheMaskAndEmptiesTheRegion)
{
    BRgn2 region;
    ClipTo(region, 0, 0, 2, 2);
    dc->clearClipRgn();
    EXPECT_EQ(dc->renderer->clip_mask(), nullptr);
    EXPECT_EQ(region.getClipMap(), nullptr);
    FillAll();
    EXPECT_EQ(Painted(), 100);
    dc->setClipRgn(dc->ownClipRegion);
}

TEST_F(Region, RebindingKeepsTheRegionsShapes)
{
    BRgn2 region;
    ASSERT_EQ(region.addRectRgn(1, 1, 3, 3, kRgnUnion), 1);
    dc->setClipRgn(&region);
    Bind(8, 8);
    Bind(12, 9);
    brush.createSolidBrush(0, 0, 0);
    FillAll();
    EXPECT_EQ(PaintedInOut(1, 1, 3, 3), std::make_pair(4, 0));
    dc->setClipRgn(dc->ownClipRegion);
}

// Every way of drawing takes the region's current mask: a shape added to the region in force
// (or to one set while empty) frees the mask the renderer had, and a render that kept it
// would read freed memory and clip by the old shapes.
TEST_F(Region, EveryDrawingClipsByTheRegionsCurrentShapes)
{
    TqKdwPen pen(1, 12, 0u);
    struct Case {
        const char* what;
        std::function<void(TqDC&)> draw;
    } cases[] = {
        {"a brush fill", [](TqDC& context) { context.fillRect(0, 0, 10, 10); }},
        {"a solid fill", [](TqDC& context) { context.fillSolidRect(0, 0, 10, 10, 0u); }},
        {"a line",
         [](TqDC& context) {
             context.moveTo(0.0, 5.0);
             context.lineTo(10.0, 5.0);
         }},
        {"a frame", [](TqDC& context) { context.frameRect(0, 0, 10, 10); }},
    };
    // Cut a hole into a region covering the target, or give an empty one its first shape.
    for (const Case& c : cases) {
        for (bool emptyFirst : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.what << (emptyFirst ? ", region empty when set" : ", hole cut"));
            Bind(10, 10);
            brush.createSolidBrush(0, 0, 0);
            dc->setPen(&pen);
            BRgn2 region;
            if (!emptyFirst) {
                ASSERT_EQ(region.addRectRgn(0, 0, 10, 10, kRgnUnion), 1);
            }
            dc->setClipRgn(&region);
            c.draw(*dc);
            ASSERT_EQ(region.addRectRgn(3, 3, 7, 7, kRgnDiff), 1);
            dc->clear(255, 255, 255);
            c.draw(*dc);
            const auto [in, out] = PaintedInOut(3, 3, 7, 7);
            EXPECT_EQ(emptyFirst ? out : in, 0) << "drawn beyond the region's new shapes";
            EXPECT_GT(emptyFirst ? in : out, 0) << "drawn nowhere";
            dc->setClipRgn(dc->ownClipRegion);
        }
    }
}

// A region whose mask cannot be made for lack of memory clips everything away rather than
// nothing (as it did: the renderer drew unclipped); once memory is back the next drawing
// clips by the mask again.
TEST_F(Region, ARegionWithoutMemoryForItsMaskDrawsNothing)
{
    // A mask large enough that its refused request answers null rather than ending the call.
    constexpr int kSide = 200;
    Bind(kSide, kSide);
    brush.createSolidBrush(0, 0, 0);
    BRgn2 region;
    ASSERT_EQ(region.addRectRgn(20, 20, 40, 40, kRgnUnion), 1);
    dc->setClipRgn(&region);
    ASSERT_EQ(region.addRectRgn(60, 60, 80, 80, kRgnUnion), 1);
    EXPECT_TRUE(dib_testing::WithRefusal(1, [&] { FillAll(); }));
    EXPECT_EQ(Painted(), 0);

    FillAll();
    EXPECT_EQ(Painted(), 800);
    const std::vector<uint16_t> pixels = AllPixels();
    EXPECT_NE(pixels[30 * kSide + 30], kWhite565);
    EXPECT_NE(pixels[70 * kSide + 70], kWhite565);
    EXPECT_EQ(pixels[50 * kSide + 50], kWhite565);
    dc->setClipRgn(dc->ownClipRegion);
}

// A context made and bound to a bitmap with each of its own heap requests refused in turn
// gives every block back.
TEST_F(Region, EveryRefusedRequestOfMakingAndBindingAContextLeavesNothing)
{
    Dib dib(MakeDeviceDIB(16, 16, 16));
    ASSERT_TRUE(dib);
    _TqBitmap bound{dib.get()};
    bool refused = true;
    for (long n = 1; refused && n < 50; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        refused = dib_testing::WithRefusal(n, [&] {
            TqDC context;
            context.setBitmapDC(&bound);
            context.clearBitmapDC();
        });
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "refusing request " << n;
    }
    EXPECT_FALSE(refused);
}

}  // namespace
