// Hit-test regions: rectangle and ellipse regions answer by their rectangles, right and
// bottom edges outside, points taken as 16-bit values; polygon regions never hit.
#include <gtest/gtest.h>

#include "dib_fixture.h"
#include "graphics/bregion.h"

namespace {

class BRegionTest : public dib_testing::DibTest {};

struct HitRow {
    int32_t x, y;
    bool hit;
};

// Both region types hold the same points: no ellipse equation is asked, corners hit too.
TEST_F(BRegionTest, RectangleAndEllipseRegionsHitTheirRectangles)
{
    const HitRow rows[] = {{0, 0, true},         {9, 9, true},         {10, 5, false},
                           {5, 10, false},       {-1, 5, false},       {5, -1, false},
                           {65536 + 5, 5, true}, {5, 65536 + 9, true}, {65536 + 10, 5, false}};
    for (BRegion::RegionType type : {BRegion::Rectangle, BRegion::Ellipse}) {
        BRegion region(0, 0, 10, 10, type);
        for (const HitRow& row : rows) {
            EXPECT_EQ(region.contains(row.x, row.y), row.hit)
                << "type " << type << " (" << row.x << ", " << row.y << ")";
        }
    }
}

TEST_F(BRegionTest, EveryRectangleCounts)
{
    BRect first(0, 0, 10, 10);
    BRegion region(first, BRegion::Rectangle);
    EXPECT_EQ(region.AddRegion(20, 20, 30, 30), 1);
    EXPECT_TRUE(region.contains(25, 25));
    EXPECT_FALSE(region.contains(15, 15));
    EXPECT_TRUE(region.contains(5, 5));
}

TEST_F(BRegionTest, EmptyAndPolygonRegionsHoldNothing)
{
    BRegion empty(BRegion::Rectangle);
    EXPECT_FALSE(empty.contains(0, 0));

    BPointArray points;
    ASSERT_EQ(points.addPoints(3, 0, 0, 10, 0, 0, 10), 1);
    BRegion polygon(points);
    EXPECT_EQ(polygon.type(), BRegion::Polygon);
    ASSERT_NE(polygon.polygonPoints(), nullptr);
    EXPECT_EQ(polygon.polygonPoints()->count(), 3u);
    EXPECT_EQ(polygon.AddRegion(0, 0, 10, 10), 0);
    EXPECT_FALSE(polygon.contains(1, 1));

    // The region's copy is its own: changing the caller's points leaves it as it was.
    points.setPoint(0, 50, 50);
    EXPECT_EQ(polygon.polygonPoints()->point(0).x, 0);
}

TEST_F(BRegionTest, ARefusedRectangleLeavesTheRegionAsItWas)
{
    for (long n = 1; n <= 3; ++n) {
        BRegion region(BRegion::Rectangle);
        ASSERT_EQ(region.AddRegion(0, 0, 10, 10), 1);
        int added = -1;
        dib_testing::WithRefusal(n, [&] { added = region.AddRegion(20, 20, 30, 30); });
        EXPECT_TRUE(region.contains(5, 5)) << n;
        EXPECT_EQ(region.contains(25, 25), added == 1) << n;
    }
}

}  // namespace
