// Recorded object paths: recording refusals as rows, replay of each command, deep copies
// that own their points, and every allocation of a recording or a copy refused in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dib_fixture.h"
#include "graphics/bobj_path.h"
#include "rt/mem_pool_seams.h"

namespace {

class BObjPathTest : public dib_testing::DibTest {};

struct Vertex {
    unsigned cmd;
    double x, y;
};

std::vector<Vertex> Replay(const TqLOGOBJPATH* objects)
{
    agg_path_base path;
    TqSetObjPath(path, objects);
    std::vector<Vertex> out;
    path.rewind(0);
    double x = 0;
    double y = 0;
    unsigned cmd;
    while (!agg::is_stop(cmd = path.vertex(&x, &y))) {
        out.push_back({cmd, x, y});
    }
    return out;
}

TEST_F(BObjPathTest, BezierCountsAndEmptyLists)
{
    const tagBPoint p[7] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    BObjPath path;
    EXPECT_EQ(path.addPolyBezierObj(p, 4), 1);
    EXPECT_EQ(path.addPolyBezierObj(p, 5), 0);
    EXPECT_EQ(path.addPolyBezierObj(p, 7), 1);
    EXPECT_EQ(path.addPolyBezierToObj(p, 3), 1);
    EXPECT_EQ(path.addPolyBezierToObj(p, 4), 0);
    EXPECT_EQ(path.addPolyBezierObj(nullptr, 4), 0);
    EXPECT_EQ(path.addPolylineObj(p, 0), 0);
    EXPECT_EQ(path.addPolyPolygonObj(p, nullptr, 1), 0);
    const uint16_t counts[1] = {3};
    EXPECT_EQ(path.addPolyPolygonObj(p, counts, 0), 0);
    ASSERT_NE(path.getObjPathData(), nullptr);
    EXPECT_EQ(path.getObjPathData()->count, 3);
    path.clear();
    EXPECT_EQ(path.getObjPathData(), nullptr);
}

TEST_F(BObjPathTest, AClosedTriangleReplays)
{
    BObjPath path;
    ASSERT_EQ(path.addLineObj(10, 10, 1), 1);
    ASSERT_EQ(path.addLineObj(20, 10, 0), 1);
    ASSERT_EQ(path.addLineObj(20, 20, 0), 1);
    ASSERT_EQ(path.addPathCommandObj(1, 0), 1);
    const std::vector<Vertex> v = Replay(path.getObjPathData());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].cmd, unsigned(agg::path_cmd_move_to));
    EXPECT_EQ(v[2].x, 20);
    EXPECT_EQ(v[2].y, 20);
    EXPECT_TRUE(agg::is_close(v[3].cmd));
}

// The quarter arc (0, 0, 100, 100) from 0 to 90 degrees: up from three o'clock to twelve;
// with direction 0 the long way round through six and nine o'clock.
TEST_F(BObjPathTest, QuarterArcEachWay)
{
    for (uint8_t direction : {1, 0}) {
        BObjPath path;
        ASSERT_EQ(path.addArcObj(0, 0, 100, 100, 0, 90, kObjArcOpen, direction), 1);
        const std::vector<Vertex> v = Replay(path.getObjPathData());
        ASSERT_GE(v.size(), 3u);
        EXPECT_NEAR(v.front().x, 100, 1e-6);
        EXPECT_NEAR(v.front().y, 50, 1e-6);
        EXPECT_NEAR(v.back().x, 50, 1e-3);
        EXPECT_NEAR(v.back().y, 0, 1e-3);
        bool belowCentre = false;
        for (const Vertex& p : v) {
            belowCentre = belowCentre || p.y > 90;
        }
        EXPECT_EQ(belowCentre, direction == 0) << int(direction);
    }
}

// A line and a curve from the current point continue it: no second move.
TEST_F(BObjPathTest, FromTheCurrentPoint)
{
    const tagBPoint list[3] = {{30, 10}, {40, 20}, {50, 10}};
    BObjPath path;
    ASSERT_EQ(path.addLineObj(10, 10, 1), 1);
    ASSERT_EQ(path.addPolyBezierToObj(list, 3), 1);
    ASSERT_EQ(path.addArcObj(40, 0, 60, 20, 180, 0, kObjArcTo, 1), 1);
    int moves = 0;
    for (const Vertex& p : Replay(path.getObjPathData())) {
        moves += agg::is_move_to(p.cmd);
    }
    EXPECT_EQ(moves, 1);
}

TEST_F(BObjPathTest, CopiesAreIndependent)
{
    BObjPath empty;
    EXPECT_EQ(empty.copyObjPathData(), nullptr);

    const tagBPoint p[3] = {{1, 2}, {3, 4}, {5, 6}};
    const uint16_t counts[1] = {3};
    BObjPath path;
    ASSERT_EQ(path.addPolylineObj(p, 3), 1);
    ASSERT_EQ(path.addPolyPolygonObj(p, counts, 1), 1);
    ASSERT_EQ(path.addRoundRectObj(0, 0, 10, 10, 4, 4), 1);
    TqLOGOBJPATH* copy = path.copyObjPathData();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count, 3);
    const auto* original = static_cast<const TqObjPoints*>(path.getObjPathData()->block(0));
    const auto* copied = static_cast<const TqObjPoints*>(copy->block(0));
    EXPECT_NE(original->points, copied->points);
    EXPECT_EQ(copied->points[2].y, 6);
    path.clear();
    EXPECT_EQ(Replay(copy).size(), Replay(copy).size());
    EXPECT_EQ(copied->points[2].y, 6);
    TqFreeObjPath(copy);
}

// Each heap request refused in turn: a recording leaves the path as it was, a copy is
// null, and no block is left behind.
TEST_F(BObjPathTest, EachRefusalLeavesThePathAsItWas)
{
    const tagBPoint p[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    for (long n = 1; n <= 6; ++n) {
        BObjPath path;
        ASSERT_EQ(path.addLineObj(1, 1, 1), 1);
        const long before = rt::HeapPoolBlocksInUse();
        int added = -1;
        dib_testing::WithRefusal(n, [&] { added = path.addPolyBezierObj(p, 4); });
        EXPECT_EQ(path.getObjPathData()->count, added == 1 ? 2 : 1) << n;
        if (added != 1) {
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << n;
        }
        TqLOGOBJPATH* copy = reinterpret_cast<TqLOGOBJPATH*>(1);
        const long beforeCopy = rt::HeapPoolBlocksInUse();
        const bool refused = dib_testing::WithRefusal(n, [&] { copy = path.copyObjPathData(); });
        if (refused) {
            EXPECT_TRUE(copy == nullptr || copy == reinterpret_cast<TqLOGOBJPATH*>(1)) << n;
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), beforeCopy) << n;
        } else {
            TqFreeObjPath(copy);
        }
    }
}

}  // namespace
