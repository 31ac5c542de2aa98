// The arrow walks as rows: cuts along segments, polylines, Bezier chains and arcs, and
// the figures they leave when the cuts use a line up.
#include <gtest/gtest.h>

#include <agg_conv_curve.h>

#include <cmath>
#include <vector>

#include "graphics/agg_arc.h"
#include "graphics/tq_arrow_walk.h"

namespace {

constexpr double kArrowPi = 3.141592653589793;

void ExpectPoint(const tagBDPoint& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

std::vector<tagBDPoint> ArrowVertices(agg_path_base& path)
{
    std::vector<tagBDPoint> out;
    path.rewind(0);
    double x = 0;
    double y = 0;
    unsigned cmd;
    while (!agg::is_stop(cmd = path.vertex(&x, &y))) {
        if (agg::is_vertex(cmd)) {
            out.push_back({x, y});
        }
    }
    return out;
}

TEST(ArrowWalk, LineOffsets)
{
    struct Row {
        double cut1, cut2;
        int result;
        double left1, left2;
        double x1, x2;
    } rows[] = {
        {3, 2, 2, 0, 0, 3, 8},   // both ends cut
        {12, 2, 0, 2, 2, 0, 0},  // the tail's cut passes the segment
        {0, 2, 1, 0, 0, 0, 8},   // no tail cut: out1 is p1
        {3, 11, 0, 0, 1, 3, 0},  // the head's cut passes the segment
        {0, 0, 1, 0, 0, 0, 10},  // nothing cut
    };
    for (const Row& row : rows) {
        double cut1 = row.cut1;
        double cut2 = row.cut2;
        tagBDPoint out1{-1, -1};
        tagBDPoint out2{-1, -1};
        EXPECT_EQ(getLineOffsetByArrow({0, 0}, {10, 0}, &cut1, &cut2, &out1, &out2), row.result) << row.cut1;
        EXPECT_EQ(cut1, row.left1) << row.cut1;
        EXPECT_EQ(cut2, row.left2) << row.cut1;
        if (row.result != 0) {
            ExpectPoint(out1, row.x1, 0);
            ExpectPoint(out2, row.x2, 0);
        }
    }
}

TEST(ArrowWalk, PolyPointWalks)
{
    const tagBPoint list[] = {{12, 2}, {12, 12}};
    double remaining = 15;
    tagBDPoint out{0, 0};
    EXPECT_EQ(getPolyPointIndex({2, 2}, list, 2, remaining, &out, nullptr), 1);
    ExpectPoint(out, 12, 7);
    EXPECT_EQ(remaining, 0);

    remaining = 30;
    EXPECT_EQ(getPolyPointIndex({2, 2}, list, 2, remaining, &out, nullptr), -1);
    EXPECT_EQ(remaining, 10);

    // Backwards from (12, 12) past (12, 2) onto the segment towards the first point.
    const tagBPoint middle[] = {{12, 2}};
    remaining = 15;
    EXPECT_EQ(getPolyPointIndexRevers({2, 2}, {12, 12}, middle, 1, remaining, &out, nullptr), -2);
    ExpectPoint(out, 7, 2);
    remaining = 5;
    EXPECT_EQ(getPolyPointIndexRevers({2, 2}, {12, 12}, middle, 1, remaining, &out, nullptr), 0);
    ExpectPoint(out, 12, 7);
    remaining = 25;
    EXPECT_EQ(getPolyPointIndexRevers({2, 2}, {12, 12}, middle, 1, remaining, &out, nullptr), -1);
    EXPECT_EQ(remaining, 5);

    double x = 0;
    double y = 0;
    remaining = 3;
    EXPECT_EQ(getArrowPoint(remaining, 0, 10, x, y), 1);
    ExpectPoint({x, y}, 0, 3);
    remaining = 13;
    EXPECT_EQ(getArrowPoint(remaining, 0, 10, x, y), 0);
    EXPECT_EQ(remaining, 6);
}

TEST(ArrowWalk, PolylineShortenedAcrossItsCorner)
{
    const tagBPoint points[] = {{2, 2}, {12, 2}, {12, 12}};
    struct Row {
        _tagARROWCPOINTINFO head;
        std::vector<tagBDPoint> figure;
        tagBDPoint aim;
    } rows[] = {
        {{15, 15}, {{2, 2}, {7, 2}}, {7, 2}},
        {{15, 16}, {{2, 2}, {7, 2}}, {6, 2}},
        // No shortening, aimed 9 back along the line.
        {{0, 9}, {{2, 2}, {12, 2}, {12, 12}}, {12, 3}},
    };
    for (Row& row : rows) {
        agg_path_base path;
        tagBDPoint aim{0, 0};
        ASSERT_EQ(TqSetPolyPathByOffset(path, nullptr, points, 3, &row.head, nullptr, &aim, nullptr, nullptr), 1);
        const std::vector<tagBDPoint> figure = ArrowVertices(path);
        ASSERT_EQ(figure.size(), row.figure.size()) << row.head.offset;
        for (size_t i = 0; i < figure.size(); ++i) {
            ExpectPoint(figure[i], row.figure[i].x, row.figure[i].y);
        }
        ExpectPoint(aim, row.aim.x, row.aim.y);
    }
}

TEST(ArrowWalk, PolylineReadsZeroAsOneAndGivesUpWhenUsedUp)
{
    const tagBPoint points[] = {{0, 5}, {20, 5}};
    _tagARROWCPOINTINFO tail{4, 4};
    tagBDPoint tailAim{0, 0};
    agg_path_base path;
    ASSERT_EQ(TqSetPolyPathByOffset(path, nullptr, points, 2, nullptr, &tail, nullptr, &tailAim, nullptr), 1);
    const std::vector<tagBDPoint> figure = ArrowVertices(path);
    ASSERT_EQ(figure.size(), 2u);
    ExpectPoint(figure[0], 5, 5);  // (1, 5) is the tip
    ExpectPoint(tailAim, 5, 5);

    // Tail and head together take more than the line: nothing added.
    _tagARROWCPOINTINFO head{12, 12};
    _tagARROWCPOINTINFO bigTail{10, 10};
    tagBDPoint headAim{0, 0};
    agg_path_base none;
    EXPECT_EQ(TqSetPolyPathByOffset(none, nullptr, points, 2, &head, &bigTail, &headAim, &tailAim, nullptr), 0);
    EXPECT_EQ(none.total_vertices(), 0u);
    ExpectPoint(headAim, 1, 5);

    _tagARROWCPOINTINFO hugeTail{40, 40};
    EXPECT_EQ(TqSetPolyPathByOffset(none, nullptr, points, 2, &head, &hugeTail, &headAim, &tailAim, nullptr), 0);
    ExpectPoint(tailAim, 20, 5);
    ExpectPoint(headAim, 1, 5);

    // From a start point, which receives the last point.
    tagBDPoint start{0, 0};
    agg_path_base from;
    ASSERT_EQ(TqSetPolyPathByOffset(from, nullptr, points + 1, 1, nullptr, nullptr, nullptr, nullptr, &start), 1);
    ExpectPoint(ArrowVertices(from)[0], 1, 1);
    ExpectPoint(start, 20, 5);
}

TEST(ArrowWalk, CurveWalks)
{
    TqCurvePoints line{{0, 0}, {10, 0}, {20, 0}};
    double remaining = 15;
    tagBDPoint out{0, 0};
    EXPECT_EQ(getCurvePointIndex(line, -1, remaining, false, &out), 1);
    ExpectPoint(out, 15, 0);
    remaining = 15;
    EXPECT_EQ(getCurvePointIndex(line, -1, remaining, true, &out), 1);
    ExpectPoint(out, 5, 0);
    remaining = 25;
    EXPECT_EQ(getCurvePointIndex(line, -1, remaining, true, &out), -1);
    EXPECT_EQ(remaining, 5);
    // Without out the point itself moves.
    remaining = 4;
    EXPECT_EQ(getCurvePointIndex(line, -1, remaining, false, nullptr), 0);
    ExpectPoint(line[0], 4, 0);
}

// A chain of two straight "curves" (controls on the line): cuts measured along it.
TEST(ArrowWalk, CurveChainShortened)
{
    const tagBPoint points[] = {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}, {60, 10}, {70, 10}};
    _tagARROWCPOINTINFO head{35, 40};
    _tagARROWCPOINTINFO tail{5, 5};
    tagBDPoint headAim{0, 0};
    tagBDPoint tailAim{0, 0};
    agg_path_base path;
    ASSERT_EQ(TqSetCurvePathByOffset(path, points, 7, &head, &tail, &headAim, &tailAim, nullptr), 1);
    agg::conv_curve<agg_path_base> curve(path);
    std::vector<tagBDPoint> figure;
    double x = 0;
    double y = 0;
    curve.rewind(0);
    unsigned cmd;
    while (!agg::is_stop(cmd = curve.vertex(&x, &y))) {
        figure.push_back({x, y});
    }
    ASSERT_GE(figure.size(), 2u);
    ExpectPoint(figure.front(), 15, 10, 1e-6);
    ExpectPoint(figure.back(), 35, 10, 1e-6);
    ExpectPoint(headAim, 30, 10, 1e-6);
    ExpectPoint(tailAim, 15, 10, 1e-6);

    // Counts that are not 3n + 1, and cuts that meet, add nothing.
    agg_path_base none;
    EXPECT_EQ(TqSetCurvePathByOffset(none, points, 5, &head, &tail, nullptr, nullptr, nullptr), 0);
    _tagARROWCPOINTINFO longTail{30, 30};
    EXPECT_EQ(TqSetCurvePathByOffset(none, points, 7, &head, &longTail, &headAim, &tailAim, nullptr), 0);
    EXPECT_EQ(none.total_vertices(), 0u);
}

// A quarter circle of radius 100: the cut's chord from each end is the shortening.
TEST(ArrowWalk, ArcEndsMovedToTheirChords)
{
    agg_arc arc(0, 0, 100, 100, 0, kArrowPi / 2, true);
    arc.approximation_scale(4);
    _tagARCARROW_INFO head{20, 20, 0, 0, 0, 0, 0};
    _tagARCARROW_INFO tail{10, 30, 0, 0, 0, 0, 0};
    ASSERT_EQ(arc.getArrowPoints(&head, &tail), 2);
    const double headAngle = kArrowPi / 2 - 2 * std::asin(20.0 / 200);
    const double tailAngle = 2 * std::asin(10.0 / 200);
    EXPECT_NEAR(head.angle, headAngle, 1e-4);
    EXPECT_NEAR(tail.angle, tailAngle, 1e-4);
    ExpectPoint({head.tipX, head.tipY}, 0, 100, 1e-3);
    ExpectPoint({tail.tipX, tail.tipY}, 100, 0, 1e-3);
    const double tailAim = 2 * std::asin(30.0 / 200);
    ExpectPoint({tail.directionX, tail.directionY}, 100 * std::cos(tailAim), 100 * std::sin(tailAim), 0.05);
    ExpectPoint({head.directionX, head.directionY}, 100 * std::cos(headAngle), 100 * std::sin(headAngle), 0.05);

    // A cut within the first step still moves the end.
    agg_arc fine(0, 0, 100, 100, 0, kArrowPi / 2, true);
    _tagARCARROW_INFO small{0.5, 0.5, 0, 0, 0, 0, 0};
    ASSERT_EQ(fine.getArrowPoints(&small, nullptr), 2);
    EXPECT_LT(small.angle, kArrowPi / 2);

    // A cut between the last regular step and the far end still lies on the arc (here the
    // first step already passes the end).
    agg_arc coarse(0, 0, 100, 100, 0, kArrowPi / 2, true);
    coarse.approximation_scale(0.001);
    ASSERT_GT(coarse.angleStep(), kArrowPi / 2);
    _tagARCARROW_INFO beyondStep{50, 50, 0, 0, 0, 0, 0};
    ASSERT_EQ(coarse.getArrowPoints(&beyondStep, nullptr), 2);
    EXPECT_GT(beyondStep.angle, 0);
    EXPECT_LT(beyondStep.angle, kArrowPi / 2);

    // Cuts that meet leave no arc; each head is aimed from the other end.
    agg_arc shortArc(0, 0, 100, 100, 0, kArrowPi / 2, true);
    _tagARCARROW_INFO bigHead{100, 100, 0, 0, 0, 0, 0};
    _tagARCARROW_INFO bigTail{100, 100, 0, 0, 0, 0, 0};
    EXPECT_EQ(shortArc.getArrowPoints(&bigHead, &bigTail), 0);
    ExpectPoint({bigHead.directionX, bigHead.directionY}, 100, 0, 1e-3);

    // The clockwise sweep the long way round: the angle search follows it.
    agg_arc clockwise(0, 0, 100, 100, 0, kArrowPi / 2, false);
    _tagARCARROW_INFO cwHead{20, 20, 0, 0, 0, 0, 0};
    ASSERT_EQ(clockwise.getArrowPoints(&cwHead, nullptr), 2);
    EXPECT_NEAR(cwHead.angle, kArrowPi / 2 + 2 * std::asin(20.0 / 200), 1e-4);
}

// An arc-to whose head's cut passes the arc continues on the lead-in.
TEST(ArrowWalk, ArcToHeadOnTheLeadIn)
{
    agg_arc arc(0, 0, 10, 10, 0, 0.2, true);
    double x = 100;
    double y = 0;
    arc.setArcTo(x, y);
    _tagARCARROW_INFO head{20, 20, 0, 0, 0, 0, 0};
    EXPECT_EQ(arc.getArrowPoints(&head, nullptr), 1);
    EXPECT_GT(head.directionX, 10);
    EXPECT_NEAR(head.directionY, 0, 1e-9);

    // The tail's cut on the lead-in moves the arc-to start point.
    agg_arc moved(0, 0, 10, 10, 0, kArrowPi / 2, true);
    x = 100;
    y = 0;
    moved.setArcTo(x, y);
    _tagARCARROW_INFO tail{30, 30, 0, 0, 0, 0, 0};
    ASSERT_EQ(moved.getArrowPoints(nullptr, &tail), 2);
    ExpectPoint(moved.arcToPoint(), 70, 0);
    ExpectPoint({tail.tipX, tail.tipY}, 100, 0);
}

}  // namespace
