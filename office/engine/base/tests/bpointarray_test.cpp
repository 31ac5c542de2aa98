// The point array: its stated edge cases, arcs and ellipses against the analytic ellipse of
// their box, flattened cubics against an independent evaluation of the curve, and every
// allocation of a builder failed in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "base_fixture.h"
#include "ebase/bpointarray.h"
#include "ebase/bwmatrix.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using base_testing::EngineBase;
using base_testing::FailureSweep;
using base_testing::SweepAllocationFailures;

using PointArray = EngineBase;

std::vector<BPoint> PointsOf(const BPointArray& a)
{
    std::vector<BPoint> points;
    for (uint32_t i = 0; i < a.count(); ++i) {
        points.push_back(a.point(i));
    }
    return points;
}

// How far p lies from the ellipse with centre (cx, cy) and radii rx, ry: the nearest of
// dense samples of the ellipse, refined by a golden-section search around it.
double OffEllipse(const BPoint& p, double cx, double cy, double rx, double ry)
{
    auto distance = [&](double angle) {
        return std::hypot(cx + rx * std::cos(angle) - p.x, cy - ry * std::sin(angle) - p.y);
    };
    double guess = std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx);
    double low = guess - 0.5;
    double high = guess + 0.5;
    for (int step = 0; step < 80; ++step) {
        double a = high - (high - low) * 0.618033988749895;
        double b = low + (high - low) * 0.618033988749895;
        bool nearerAtA = distance(a) < distance(b);
        (nearerAtA ? high : low) = nearerAtA ? b : a;
    }
    return distance((low + high) / 2);
}

// Over at most about 1,500 of the points, evenly spread, the ends included.
double WorstOffEllipse(const BPointArray& a, double cx, double cy, double rx, double ry)
{
    double worst = 0;
    uint32_t stride = std::max(1u, a.count() / 1500);
    for (uint32_t i = 0; i < a.count(); i = i + stride < a.count() || i + 1 == a.count() ? i + stride : a.count() - 1) {
        worst = std::max(worst, OffEllipse(a.point(i), cx, cy, rx, ry));
    }
    return worst;
}

TEST_F(PointArray, EllipsesAndArcsLieOnTheEllipseOfTheirBox)
{
    struct Box {
        int32_t x, y, w, h;
    } boxes[] = {{0, 0, 101, 101},
                 {10, -20, 41, 201},
                 {-5000, 300, 12001, 7001},
                 {0, 0, 3, 3},
                 {100000, -50000, 200001, 90001},
                 {-2000000, 0, 4000001, 4000001}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(::testing::Message() << b.x << "," << b.y << " " << b.w << "x" << b.h);
        double rx = (b.w - 1) / 2.0;
        double ry = (b.h - 1) / 2.0;
        double cx = b.x + std::floor(rx);
        double cy = b.y + std::floor(ry);
        // The box's integer middle is the construction's; half a unit of it is no error.
        double slack = 1.0 + (rx != std::floor(rx) || ry != std::floor(ry) ? 0.5 : 0);
        BPointArray ellipse;
        ASSERT_EQ(ellipse.makeEllipse(b.x, b.y, b.w, b.h), 1);
        ASSERT_GT(ellipse.count(), 8u);
        EXPECT_LE(WorstOffEllipse(ellipse, cx, cy, rx, ry), slack);
        EXPECT_EQ(ellipse.point(0), BPoint(b.x + b.w - 1, static_cast<int32_t>(cy))) << "starts at the right middle";
        for (int32_t start : {0, 1000, 2880, -700}) {
            for (int32_t sweep : {1440, -1440, 300, 5000}) {
                BPointArray arc;
                ASSERT_EQ(arc.makeArc(b.x, b.y, b.w, b.h, start, sweep), 1);
                EXPECT_LE(WorstOffEllipse(arc, cx, cy, rx, ry), slack) << start << " " << sweep;
            }
        }
        if (b.w > 300000) {
            continue;  // the midpoint figure of millions of points exceeds the engine's memory
        }
        BPointArray midpoint;
        ASSERT_EQ(midpoint.makeEllipse2(b.x, b.y, b.w, b.h), 1);
        double a = b.w >> 1;
        double bb = b.h >> 1;
        EXPECT_LE(WorstOffEllipse(midpoint, b.x + a, b.y + bb, a, bb), 1.0);
    }
}

TEST_F(PointArray, TheFirstQuarterEndsAtTheTopMiddle)
{
    BPointArray ellipse;
    ellipse.makeEllipse(0, 0, 101, 101);
    EXPECT_EQ(ellipse.point(0), BPoint(100, 50));
    uint32_t quarter = ellipse.count() / 4;
    EXPECT_EQ(ellipse.point(quarter), BPoint(50, 0)) << "the first quarter ends where the second starts";
    BPoint end = ellipse.point(quarter - 1);
    EXPECT_LE(std::hypot(end.x - 50, end.y), 50.0 / 8 + 1) << "one step of 1/8 radian before it";
    for (uint32_t i = 0; i < quarter; ++i) {
        ASSERT_GE(ellipse.point(i).x, 50);
        ASSERT_LE(ellipse.point(i).y, 50);
    }

    BPointArray arc;
    arc.makeArc(0, 0, 101, 101, 0, 1440);
    EXPECT_EQ(arc.point(0), BPoint(100, 50));
    BPoint last = arc.point(arc.count() - 1);
    EXPECT_LE(std::abs(last.x - 50) + std::abs(last.y), 1);
    for (uint32_t i = 0; i < arc.count(); ++i) {
        ASSERT_GE(arc.point(i).x, 50);
        ASSERT_LE(arc.point(i).y, 50) << "the quarter stays in the top-right quarter";
    }
    BPointArray back;
    back.makeArc(0, 0, 101, 101, 1440, -1440);
    std::vector<BPoint> forward = PointsOf(arc);
    std::vector<BPoint> reversed = PointsOf(back);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, forward) << "a sweep of -1440 gives the +1440 points reversed";
}

TEST_F(PointArray, EmptyFigures)
{
    BPointArray a;
    a.addPoint(1, 1);
    EXPECT_EQ(a.makeArc(0, 0, 10, 10, 0, 0), 1);
    EXPECT_EQ(a.count(), 0u);
    a.addPoint(1, 1);
    EXPECT_EQ(a.makeArc(0, 0, 0, 10, 0, 1440), 1);
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.makeEllipse(0, 0, 10, -1), 1);
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.makeEllipse2(0, 0, 0, 10), 1);
    EXPECT_EQ(a.count(), 0u);
}

TEST_F(PointArray, MidpointArcsWalkTheEllipse)
{
    BPointArray ellipse;
    ellipse.makeEllipse2(0, 0, 40, 20);
    uint32_t m = ellipse.count();
    ASSERT_EQ(m % 4, 0u);
    EXPECT_EQ(ellipse.point(0), BPoint(40, 10)) << "starts at the right end";
    BPointArray forward;
    forward.makeArc2(0, 0, 40, 20, 1440, 1440);
    ASSERT_EQ(forward.count(), m / 4);
    EXPECT_EQ(forward.point(0), ellipse.point(m / 4));
    BPointArray backward;
    backward.makeArc2(0, 0, 40, 20, 0, -1440);
    ASSERT_EQ(backward.count(), m / 4);
    EXPECT_EQ(backward.point(1), ellipse.point(m - 1)) << "backwards with wrap";
}

struct Cubic {
    double x[4];
    double y[4];
    void Eval(double t, double& px, double& py) const
    {
        double u = 1 - t;
        px = u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
        py = u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
    }
    double Distance(double t, const BPoint& p) const
    {
        double px = 0;
        double py = 0;
        Eval(t, px, py);
        return std::hypot(px - p.x, py - p.y);
    }
    // The nearest point of the curve: the best of a coarse sampling, refined.
    double DistanceTo(const BPoint& p) const
    {
        constexpr int kCoarse = 2000;
        int best = 0;
        double bestDistance = Distance(0, p);
        for (int s = 1; s <= kCoarse; ++s) {
            double distance = Distance(static_cast<double>(s) / kCoarse, p);
            if (distance < bestDistance) {
                best = s;
                bestDistance = distance;
            }
        }
        double low = std::max(0.0, (best - 1.0) / kCoarse);
        double high = std::min(1.0, (best + 1.0) / kCoarse);
        for (int step = 0; step < 60; ++step) {
            double a = high - (high - low) * 0.618033988749895;
            double b = low + (high - low) * 0.618033988749895;
            if (Distance(a, p) < Distance(b, p)) {
                high = b;
            } else {
                low = a;
            }
        }
        return Distance((low + high) / 2, p);
    }
};

double DistanceToSegment(double px, double py, const BPoint& a, const BPoint& b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double length = dx * dx + dy * dy;
    double t = length == 0 ? 0 : std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

TEST_F(PointArray, FlattenedCubicsFollowTheCurve)
{
    std::mt19937 random(9115);
    for (int round = 0; round < 30; ++round) {
        int32_t extent = round < 10 ? 100 : round < 20 ? 5000 : 200000;
        tagBPoint control[4];
        Cubic exact{};
        for (int i = 0; i < 4; ++i) {
            control[i] = {static_cast<int32_t>(random() % extent) - extent / 2,
                          static_cast<int32_t>(random() % extent) - extent / 2};
            exact.x[i] = control[i].x;
            exact.y[i] = control[i].y;
        }
        SCOPED_TRACE(::testing::Message() << "round " << round);
        BPointArray curve;
        ASSERT_EQ(curve.MakeBezierBy4Point(control, 0), 1);
        ASSERT_GE(curve.count(), 2u);
        EXPECT_EQ(curve.point(0), BPoint(control[0])) << "the start is kept exactly";
        EXPECT_EQ(curve.point(curve.count() - 1), BPoint(control[3])) << "the end is kept exactly";
        const std::vector<BPoint> vertices = PointsOf(curve);
        double worstVertex = 0;
        for (const BPoint& vertex : vertices) {
            worstVertex = std::max(worstVertex, exact.DistanceTo(vertex));
        }
        EXPECT_LE(worstVertex, 1.0) << "every vertex lies within 1 unit of the curve";
        double worstCurve = 0;
        for (int s = 0; s <= 1000; ++s) {
            double px = 0;
            double py = 0;
            exact.Eval(s / 1000.0, px, py);
            double nearest = 1e300;
            for (size_t i = 1; i < vertices.size(); ++i) {
                nearest = std::min(nearest, DistanceToSegment(px, py, vertices[i - 1], vertices[i]));
            }
            worstCurve = std::max(worstCurve, nearest);
        }
        EXPECT_LE(worstCurve, 2.0) << "and the curve stays near the polyline";
    }
}

TEST_F(PointArray, AHugeCurveNeedsABoundedBuffer)
{
    tagBPoint control[4] = {{0, 0}, {1000000000, 0}, {-1000000000, 1000000000}, {1000000000, 1000000000}};
    BPointArray curve;
    ASSERT_EQ(curve.MakeBezierBy4Point(control, 0), 1);
    EXPECT_LE(curve.count(), (1u << 17) + 2);
    EXPECT_EQ(curve.point(0), BPoint(0, 0));
    EXPECT_EQ(curve.point(curve.count() - 1), BPoint(1000000000, 1000000000));
}

TEST_F(PointArray, BezierEdges)
{
    int32_t three[] = {0, 0, 1, 1, 2, 2};
    EXPECT_EQ(BPointArray(3, three).quadBezier().count(), 0u);
    int32_t five[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    EXPECT_EQ(BPointArray(5, five).quadBezier().count(), 0u);
    int32_t same[] = {7, 7, 7, 7, 7, 7, 7, 7};
    BPointArray dot = BPointArray(4, same).quadBezier();
    ASSERT_EQ(dot.count(), 2u);
    EXPECT_EQ(dot.point(0), BPoint(7, 7));
    EXPECT_EQ(dot.point(1), BPoint(7, 7));

    tagBPoint chain[7] = {{0, 0}, {10, 0}, {20, 10}, {30, 30}, {40, 50}, {50, 60}, {60, 60}};
    BPointArray joined;
    ASSERT_EQ(joined.MakeBezier(chain, 7, 0), 1);
    EXPECT_EQ(joined.point(0), BPoint(0, 0));
    EXPECT_EQ(joined.point(joined.count() - 1), BPoint(60, 60));
    EXPECT_EQ(joined.MakeBezier(chain, 3, 0), 0) << "no segment of four points";

    tagBPoint through[3] = {{0, 0}, {10, 0}, {10, 10}};
    int count = 3;
    BPointArray controls;
    ASSERT_EQ(controls.MakeBezierControlPointsEx(count, through), 1);
    EXPECT_EQ(count, 5);
    std::vector<BPoint> expected = {BPoint(0, 0), BPoint(5, 0), BPoint(10, 5), BPoint(10, 10), BPoint(10, 10)};
    EXPECT_EQ(PointsOf(controls), expected);
    BPointArray viaList;
    ASSERT_EQ(viaList.MakeBezierControlPoints(3, &through[0], &through[1], &through[2]), 1);
    EXPECT_EQ(PointsOf(viaList), expected);
    int two = 2;
    EXPECT_EQ(controls.MakeBezierControlPointsEx(two, through), 0);
}

TEST_F(PointArray, LineTestsAndAngles)
{
    struct Case {
        BPoint t;
        int expected;
    } cases[] = {{BPoint(5, 0), 2}, {BPoint(15, 0), 3}, {BPoint(-5, 0), 1}, {BPoint(5, 3), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pnt_on_line(BPoint(0, 0), BPoint(10, 0), c.t), c.expected) << c.t.x << "," << c.t.y;
    }
    EXPECT_EQ(pnt_on_line(BPoint(3, 3), BPoint(3, 3), BPoint(3, 3)), 2);
    // Coordinates at the ends of the 32-bit range: the cross product needs 66 bits.
    BPoint low(INT32_MIN, INT32_MIN);
    BPoint high(INT32_MAX, INT32_MAX);
    EXPECT_EQ(pnt_on_line(low, high, BPoint(0, 0)), 2);
    EXPECT_EQ(pnt_on_line(low, high, BPoint(INT32_MAX, INT32_MIN)), 0);
    EXPECT_EQ(pnt_on_line(BPoint(INT32_MIN, 0), BPoint(INT32_MAX, 0), BPoint(0, INT32_MAX)), 0);
    EXPECT_EQ(BPointArray::getAngle(BPoint(0, 0), BPoint(0, -10)), 90);
    EXPECT_EQ(BPointArray::getAngle(BPoint(0, 0), BPoint(-10, 0)), 180);
    EXPECT_NEAR(BPointArray::getAngle(BPoint(0, 0), BPoint(10, 10)), 315, 1e-5);
    EXPECT_EQ(BPointArray::getAngle(BPoint(4, 4), BPoint(4, 4)), 0);
}

TEST_F(PointArray, TransformsAndAccess)
{
    BPointArray a;
    ASSERT_EQ(a.setPoints(2, 10, 0, 3, 4), 1);
    a.SetRotatePoints(BPoint(0, 0), 90);
    EXPECT_EQ(a.point(0), BPoint(0, 10));
    a.SetFlipPoints(BPoint(0, 0), 1);
    EXPECT_EQ(a.point(0), BPoint(0, -10));
    EXPECT_EQ(a.SetOffset(1, 1), 2);
    EXPECT_EQ(a.point(0), BPoint(1, -9));
    BPointArray shared = a;
    a.translate(100, 0);
    EXPECT_EQ(shared.point(0), BPoint(1, -9)) << "a write detaches";
    BRect bounds = a.boundingRect();
    EXPECT_EQ(bounds.left, std::min(a.point(0).x, a.point(1).x));
    EXPECT_EQ(bounds.bottom, std::max(a.point(0).y, a.point(1).y));
    EXPECT_EQ(bounds.right, 101);
    EXPECT_EQ(BPointArray().boundingRect(), BRect(0, 0, 0, 0));
    ASSERT_EQ(a.putPoints(3, 1, 7, 7), 1);
    EXPECT_EQ(a.count(), 4u);
    EXPECT_EQ(a.point(3), BPoint(7, 7));
    ASSERT_EQ(a.addPoints(2, 8, 8, 9, 9), 1);
    EXPECT_EQ(a.point(5), BPoint(9, 9));
    a.setPoint(99, 1, 1);
    EXPECT_EQ(a.count(), 6u) << "setPoint past the end does nothing";
    tagBPoint* copy = a.getPoints();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[5].x, 9);
    TqFree(copy);
    tagBPoint two[2];
    EXPECT_EQ(a.getPoints(two, 2), 1);
    EXPECT_EQ(BPointArray().getPoints(two, 2), 0);
    BPointArray big;
    big.setPoints(2, 40000, -40000, 5, 6);
    int16_t* narrow = big.shortPoints();
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow[0], INT16_MAX);
    EXPECT_EQ(narrow[1], INT16_MIN);
    EXPECT_EQ(big.shortPoints(1, 1)[0], 5);
    EXPECT_EQ(big.shortPoints(0, 0), nullptr);
    BPointArray::cleanBuffers();
    BPointArray closed(BRect(0, 0, 4, 3), true);
    ASSERT_EQ(closed.count(), 5u);
    EXPECT_EQ(closed.point(2), BPoint(4, 3));
    EXPECT_EQ(closed.point(4), BPoint(0, 0));
}

TEST_F(PointArray, DegreeArcsPiesAndRoundRectangles)
{
    BPointArray arc;
    ASSERT_EQ(arc.MakeArcTo(0, 0, 200, 0, 90, 100, 0), 1);
    EXPECT_LE(WorstOffEllipse(arc, 100, 50, 100, 50), 1.0);
    EXPECT_EQ(arc.point(0), BPoint(200, 50));
    BPoint last = arc.point(arc.count() - 1);
    EXPECT_LE(std::abs(last.x - 100) + std::abs(last.y), 4);
    BPointArray clockwise;
    clockwise.MakeArcTo(0, 0, 200, 0, 90, 100, 1);
    EXPECT_GT(clockwise.count(), arc.count()) << "clockwise from 0 to 90 goes the long way";
    BPointArray huge;
    ASSERT_EQ(huge.MakeArcTo(0, 0, 200, 1e12, 1e12 + 45, 100, 0), 1) << "whole turns cost nothing";
    EXPECT_LE(WorstOffEllipse(huge, 100, 50, 100, 50), 1.0);

    BPoint first(0, 0);
    BPoint lastPoint(1, 1);
    BPointArray fill;
    ASSERT_EQ(fill.MakeFillArcTo(0, 0, 200, 0, 90, 100, &first, &lastPoint, 0), 1);
    EXPECT_EQ(fill.point(0), first);
    EXPECT_EQ(fill.point(fill.count() - 2), lastPoint);
    EXPECT_EQ(fill.point(fill.count() - 1), BPoint(100, 50));

    BRect box(0, 0, 200, 100);
    BPoint p1(200, 50);
    BPoint p2(100, 0);
    BPointArray pie;
    ASSERT_EQ(pie.MakePie(&box, &p1, &p2), 1);
    EXPECT_EQ(pie.point(0), BPoint(100, 50));
    EXPECT_EQ(pie.point(pie.count() - 1), BPoint(100, 50));

    BPointArray round;
    ASSERT_EQ(round.makeRoundRect(0, 0, 100, 60, 20, 10), 1);
    EXPECT_GT(round.count(), 8u);
    BRect bounds = round.boundingRect();
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, 100);
    EXPECT_LE(bounds.bottom, 60);
}

// Boxes whose extent leaves 32 bits still give their figures (or none) without overflow.
TEST_F(PointArray, BoxesAtTheEndsOfTheRange)
{
    BPointArray a;
    ASSERT_EQ(a.makeArc(0, 0, INT32_MIN, 100, 0, 100), 1);
    EXPECT_EQ(a.count(), 0u);
    ASSERT_EQ(a.MakeArcTo(INT32_MIN, INT32_MIN, INT32_MAX, 0, 90, INT32_MAX, 0), 1);
    ASSERT_GT(a.count(), 2u);
    EXPECT_GE(a.point(0).x, INT32_MAX - 2) << "the right middle of the whole range";
    EXPECT_EQ(a.point(0).y, 0);
    BPoint first(1, 1);
    BPoint last(2, 2);
    ASSERT_EQ(a.MakeFillArcTo(INT32_MIN, INT32_MIN, INT32_MAX, 0, 90, INT32_MAX, &first, &last, 0), 1);
    EXPECT_EQ(a.point(a.count() - 1), BPoint(-1, -1)) << "the centre";
}

// A document close drops the whole heap pool, the 16-bit scratch buffer with it: the next
// use takes a new one instead of writing into, or freeing, the dropped one.
TEST_F(PointArray, TheScratchBufferGoesWithTheHeap)
{
    {
        BPointArray before;
        before.setPoints(3, 1, 2, 3, 4, 5, 6);
        ASSERT_NE(before.shortPoints(), nullptr);
    }
    FennikHeapMemFree();
    BPointArray after;
    after.setPoints(2, 7, 8, 9, 10);
    int16_t* narrow = after.shortPoints();
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow[0], 7);
    EXPECT_EQ(narrow[3], 10);
    BPointArray::cleanBuffers();
}

// A sweep of a whole turn, either way, is the full circle, and turns beyond the first keep
// drawing it: only the far end moves.
TEST_F(PointArray, AWholeTurnOfDegreesIsAFullCircle)
{
    struct Case {
        double start;
        double end;
        char clockwise;
        double lastDegrees;
    } cases[] = {{0, 360, 0, 360}, {0, -360, 1, -360}, {30, 390, 0, 390}, {0, 400, 0, 400}, {0, 3610, 0, 370}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.end);
        BPointArray arc;
        ASSERT_EQ(arc.MakeArcTo(0, 0, 200, c.start, c.end, 200, c.clockwise), 1);
        ASSERT_GT(arc.count(), 100u);
        EXPECT_LE(WorstOffEllipse(arc, 100, 100, 100, 100), 1.0);
        BRect bounds = arc.boundingRect();
        EXPECT_EQ(bounds.left, 0);
        EXPECT_EQ(bounds.top, 0);
        EXPECT_EQ(bounds.right, 200);
        EXPECT_EQ(bounds.bottom, 200);
        BPoint last = arc.point(arc.count() - 1);
        double radians = c.lastDegrees * 3.141592653589793 / 180;
        EXPECT_LE(std::hypot(last.x - (100 + 100 * std::cos(radians)), last.y - (100 - 100 * std::sin(radians))), 4)
            << "ends near " << c.lastDegrees << " degrees";
    }
}

TEST_F(PointArray, AMatrixMapsTheConstructionPoints)
{
    BWMatrix shift(1, 0, 0, 1, 1000, -500);
    BPointArray plain;
    BPointArray mapped;
    plain.makeArc(0, 0, 101, 51, 0, 5760);
    mapped.makeArc(0, 0, 101, 51, 0, 5760, shift);
    ASSERT_EQ(plain.count(), mapped.count());
    for (uint32_t i = 0; i < plain.count(); ++i) {
        ASSERT_EQ(mapped.point(i), BPoint(plain.point(i).x + 1000, plain.point(i).y - 500));
    }
}

// A builder that cannot get memory leaves the array as it was.
void SweepBuilders(bool escape)
{
    std::optional<BPointArray> a;
    std::optional<BPointArray> sharer;
    static const tagBPoint kCubic[4] = {{0, 0}, {3000, 0}, {0, 3000}, {3000, 3000}};
    static const BRect kBox(0, 0, 300, 200);
    static const BPoint kP1(300, 100);
    static const BPoint kP2(150, 0);
    struct Case {
        const char* name;
        std::function<void(BPointArray&)> build;
    } cases[] = {
        {"makeEllipse", [](BPointArray& p) { p.makeEllipse(0, 0, 4001, 3001); }},
        {"makeArc", [](BPointArray& p) { p.makeArc(0, 0, 4001, 3001, 100, 2000); }},
        {"makeEllipse2", [](BPointArray& p) { p.makeEllipse2(0, 0, 4001, 3001); }},
        {"makeArc2", [](BPointArray& p) { p.makeArc2(0, 0, 401, 301, 100, -2000); }},
        {"makeRoundRect", [](BPointArray& p) { p.makeRoundRect(0, 0, 4000, 3000, 800, 600); }},
        {"MakeBezierBy4Point appending", [](BPointArray& p) { p.MakeBezierBy4Point(kCubic, 1); }},
        {"MakeArcTo", [](BPointArray& p) { p.MakeArcTo(0, 0, 400, 10, 300, 300, 0); }},
        {"MakePie", [](BPointArray& p) { p.MakePie(&kBox, &kP1, &kP2); }},
        {"addPoints",
         [](BPointArray& p) {
             for (int i = 0; i < 60; ++i) {
                 if (p.addPoint(i, i) == 0) {
                     break;
                 }
             }
         }},
        {"translate of a shared array", [](BPointArray& p) { p.translate(3, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] {
            a.emplace();
            a->setPoints(3, 1, 2, 3, 4, 5, 6);
            sharer.emplace(*a);
        };
        sweep.operation = [&] { c.build(*a); };
        sweep.check = [&] {
            if (std::string(c.name) == "addPoints") {
                EXPECT_GE(a->count(), 3u);
                EXPECT_EQ(sharer->count(), 3u) << "the sharer keeps its points";
            } else {
                ASSERT_EQ(a->count(), 3u);
                EXPECT_EQ(a->point(2), BPoint(5, 6));
            }
            EXPECT_EQ(a->addPoint(9, 9), 1) << "still usable";
        };
        sweep.release = [&] {
            sharer.reset();
            a.reset();
        };
        EXPECT_GT(SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(PointArray, EveryAllocationFailureLeavesTheArrayAsItWas) { SweepBuilders(false); }

TEST_F(PointArray, EveryAllocationFailureUnwindsCleanly) { SweepBuilders(true); }

}  // namespace
