// The clip region of the drawing context: its mask sized to the target, its answer for a
// pixel, and what a changed or cleared region does.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/brgn2.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/mem_pool_seams.h"
#include "tq_dc_context_fixture.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::kWhite565;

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

TEST_F(Region, AnEmptyRegionInForceClipsOnceItHasShapes)
{
    Bind(10, 10);
    brush.createSolidBrush(0, 0, 0);
    ASSERT_EQ(dc->clipRegion, dc->ownClipRegion);
    FillAll();
    EXPECT_EQ(Painted(), 100);
    ASSERT_EQ(dc->ownClipRegion->addRectRgn(0, 0, 2, 2, kRgnUnion), 1);
    dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(100, kWhite565));
    dc->fillRect(0, 0, 10, 10);
    EXPECT_EQ(Painted(), 4);
}

// Changing the region drops the mask the renderer was given: every kind of drawing, not
// fills alone, must clip by the region's new mask and never read the dropped one.
TEST_F(Region, EveryOperationAfterTheRegionChangedClipsByItsNewShapes)
{
    const struct {
        const char* what;
        std::function<void(TqDC&)> draw;
    } rows[] = {
        {"fill", [](TqDC& dc) { dc.fillRect(0, 0, 10, 10); }},
        {"solid fill", [](TqDC& dc) { dc.fillSolidRect(0, 0, 10, 10, 0ul); }},
        {"frame", [](TqDC& dc) { dc.frameRect(5, 5, 7, 7); }},
        {"line", [](TqDC& dc) { dc.drawLine(0, 6, 10, 6); }},
        {"polyline",
         [](TqDC& dc) {
             tagBPoint p[] = {{0, 6}, {10, 6}, {10, 9}};
             dc.polyline(p, 3);
         }},
    };
    TqKdwPen pen;
    pen.createPen(0, 3, 0x000000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BRgn2 region;
        ClipTo(region, 0, 0, 2, 2);
        dc->setPen(&pen);
        FillAll();
        region.clear();
        ASSERT_EQ(region.addRectRgn(5, 5, 7, 7, kRgnUnion), 1);
        dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(100, kWhite565));
        row.draw(*dc);
        const auto [in, out] = PaintedInOut(5, 5, 7, 7);
        EXPECT_GT(in, 0);
        EXPECT_EQ(out, 0);
        dc->setPen(dc->ownPen);
        dc->setClipRgn(dc->ownClipRegion);
    }
}

// A region whose mask cannot be made never lets a drawing through unclipped; the mask is
// made by the first operation that finds the memory. (A mask of this target is too large
// for the pool's small requests, so a refusal gives null.)
TEST_F(Region, AMaskTheHeapCannotHoldDrawsNothingUntilItCan)
{
    Bind(120, 100);
    brush.createSolidBrush(0, 0, 0);
    BRgn2 region;
    ASSERT_EQ(region.addRectRgn(0, 0, 2, 2, kRgnUnion), 1);
    dc->setClipRgn(&region);
    ASSERT_EQ(region.addRectRgn(5, 5, 7, 7, kRgnUnion), 1);
    rt::RefuseHeapPoolRequest(1, true);
    dc->fillRect(0, 0, 120, 100);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(Painted(), 0);
    dc->fillRect(0, 0, 120, 100);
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

}  // namespace
