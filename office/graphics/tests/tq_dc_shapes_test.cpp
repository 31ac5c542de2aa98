// The shape operations' rules: which operation draws what, with which pen and brush, and
// what they do to the current point; short and empty inputs; angles that never end.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "new_failure_fixture.h"
#include "shapes_fixture.h"

namespace {

using shapes_testing::Rgb565;
using shapes_testing::ShapesTest;

constexpr uint32_t kShapeRed = 0x0000FF;
constexpr uint32_t kShapeBlue = 0xFF0000;

class TqDCShapes : public ShapesTest {
protected:
    // The pixels an operation leaves on a clear target.
    std::vector<uint16_t> Drawn(const std::function<void()>& draw)
    {
        Clear();
        draw();
        return Pixels();
    }
    bool Blank() const { return TotalInk() == 0; }
};

// Every operation, called on a context whose target was bound and then released, leaves
// the old pixels alone and answers 0 from its worker.
TEST_F(TqDCShapes, NothingIsDrawnUnbound)
{
    tagBPoint points[] = {{5, 5}, {40, 8}, {30, 40}, {8, 30}, {5, 5}, {20, 20}, {30, 5}};
    unsigned short counts[] = {4, 3};
    dc->clearBitmapDC();
    const std::vector<std::function<void()>> ops = {
        [&] { dc->rectangle(5, 5, 40, 40); },
        [&] { dc->frameRect(5, 5, 40, 40); },
        [&] { dc->fillRect(5, 5, 40, 40); },
        [&] { dc->fillSolidRect(5, 5, 40, 40, 0ul); },
        [&] { dc->roundRect(5, 5, 40, 40, 8, 8); },
        [&] { dc->fillRoundRect(5, 5, 40, 40, 8, 8); },
        [&] { dc->ellipse(5, 5, 40, 40); },
        [&] { dc->fillEllipse(5, 5, 40, 40); },
        [&] { dc->pie(5, 5, 40, 40, 0, 90); },
        [&] { dc->fillPie(5, 5, 40, 40, 0, 90); },
        [&] { dc->arcTo(5, 5, 40, 40, 0, 90); },
        [&] { dc->polyline(points, 4); },
        [&] { dc->polylineTo(points, 3); },
        [&] { dc->polygon(points, 4); },
        [&] { dc->fillPolygon(points, 4); },
        [&] { dc->polyPolygon(points, counts, 2); },
        [&] { dc->fillPolyPolygon(points, counts, 2); },
        [&] { dc->polyBezier(points, 7); },
        [&] { dc->polyBezierTo(points, 6); },
        [&] { dc->drawLine(1, 1, 30, 30); },
    };
    for (const auto& op : ops) {
        op();
    }
    EXPECT_EQ(dc->rectangle(5, 5, 40, 40, 1), 0);
    EXPECT_EQ(dc->arc(5, 5, 40, 40, 0, 90, 1, 0), 0);
    EXPECT_EQ(dc->polyBezier(points, 7, 1, 0), 0);
    EXPECT_EQ(dc->curPoint.x, 0.0) << "arcTo, polylineTo and polyBezierTo move nothing unbound";
    dc->setBitmapDC(&bitmap);
    EXPECT_TRUE(Blank());
}

// A context whose own pen could not be made has none: the workers, which callers may run
// directly, then answer 0 and draw nothing instead of reading a pen that is not there.
TEST_F(TqDCShapes, WorkersWithoutAPenDrawNothing)
{
    tagBPoint points[] = {{5, 5}, {40, 8}, {30, 40}, {8, 30}, {5, 5}, {20, 20}, {30, 5}};
    unsigned short counts[] = {4, 3};
    tagBDPoint from{5, 5};
    tagBDPoint to{40, 40};
    dc->curPen = nullptr;
    const std::vector<std::pair<const char*, std::function<int()>>> workers = {
        {"rectangle", [&] { return dc->rectangle(5, 5, 40, 40, 1); }},
        {"roundRect", [&] { return dc->roundRect(5, 5, 40, 40, 8, 8, 1); }},
        {"ellipse", [&] { return dc->ellipse(5, 5, 40, 40, 1); }},
        {"arc", [&] { return dc->arc(5, 5, 40, 40, 0, 90, 1, 1); }},
        {"polyline", [&] { return dc->polyline(points, 4, 0); }},
        {"polyPolygon", [&] { return dc->polyPolygon(points, counts, 2, 1); }},
        {"polyBezier", [&] { return dc->polyBezier(points, 7, 1, 0); }},
        {"lineTo", [&] { return dc->lineTo(&from, &to, nullptr, nullptr); }},
    };
    for (const auto& [name, worker] : workers) {
        EXPECT_EQ(worker(), 0) << name;
        EXPECT_TRUE(Blank()) << name;
    }
    dc->rectangle(5, 5, 40, 40);
    EXPECT_FALSE(Blank()) << "the combined operation still fills with the brush";
    dc->setPen(pen);
}

TEST_F(TqDCShapes, CombinedOperationsPickOutlineFillOrNothing)
{
    struct Row {
        const char* why;
        bool pen;
        bool brush;
        bool expectOutline;
        bool expectInside;
    };
    const Row rows[] = {
        {"pen and brush", true, true, true, true},
        {"pen alone outlines", true, false, true, false},
        {"brush alone fills", false, true, false, true},
        {"neither draws nothing", false, false, false, false},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"rectangle", [&] { dc->rectangle(10, 10, 50, 50); }},
        {"roundRect", [&] { dc->roundRect(10, 10, 50, 50, 6, 6); }},
        {"ellipse", [&] { dc->ellipse(10, 10, 50, 50); }},
        {"pie", [&] { dc->pie(10, 10, 50, 50, 0, 359); }},
        {"polygon",
         [&] {
             tagBPoint p[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
             dc->polygon(p, 4);
         }},
    };
    for (const Row& row : rows) {
        for (const auto& [name, op] : ops) {
            UsePen(row.pen ? 1 : 255, 3);
            pen->setColor(0, 0, 0);
            brush->createSolidBrush(kShapeBlue);
            if (!row.brush) {
                UseNullBrush();
            }
            Clear();
            op();
            // The black outline darkens the blue channel too.
            const bool outline = (dc->getPixel16(30, 10) & 0x1F) < 8;
            EXPECT_EQ(outline, row.expectOutline) << row.why << ": " << name;
            EXPECT_EQ(dc->getPixel16(22, 36) == Rgb565(kShapeBlue), row.expectInside) << row.why << ": " << name;
        }
    }
}

// The single-line outline of a box on the target's first row and column is drawn as if
// those coordinates were 1; the fill still starts at 0.
TEST_F(TqDCShapes, RectangleOutlineMovesOffTheFirstRowAndColumn)
{
    UseNullBrush();
    const auto atZero = Drawn([&] { dc->frameRect(0, 0, 40, 30); });
    const auto atOne = Drawn([&] { dc->frameRect(1, 1, 40, 30); });
    EXPECT_EQ(atZero, atOne);
    EXPECT_NE(atOne, Drawn([&] { dc->frameRect(2, 2, 40, 30); }));

    UseNullPen();
    brush->createSolidBrush(0u);
    Clear();
    dc->rectangle(0, 0, 40, 30);
    EXPECT_EQ(Ink(0, 0), 255) << "the fill covers from (0, 0)";
}

TEST_F(TqDCShapes, RoundRectRadiiAreHalfTheAbsoluteEllipseSize)
{
    UseNullPen();
    const auto negative = Drawn([&] { dc->fillRoundRect(10, 10, 60, 50, -20, -20); });
    EXPECT_EQ(negative, Drawn([&] { dc->fillRoundRect(10, 10, 60, 50, 20, 20); }));
    EXPECT_EQ(negative, Drawn([&] { dc->fillRoundRect(10, 10, 60, 50, 21, 21); })) << "integer halves";
    EXPECT_NE(negative, Drawn([&] { dc->fillRoundRect(10, 10, 60, 50, 40, 40); }));
    Drawn([&] { dc->fillRoundRect(10, 10, 60, 50, -20, -20); });
    EXPECT_EQ(Ink(11, 11), 0) << "the corner of radius 10 is cut";
    EXPECT_EQ(Ink(14, 14), 255);
}

TEST_F(TqDCShapes, ArcDirectionChoosesTheWayRound)
{
    struct Row {
        uint8_t direction;
        bool upperRight;
        bool bottom;
        bool left;
    };
    // 0 to 90 degrees: counter-clockwise on the screen is the short quarter from three
    // o'clock up to twelve; clockwise goes the long way through six o'clock.
    const Row rows[] = {{1, true, false, false}, {0, false, true, true}};
    UsePen(1, 3);
    for (const Row& row : rows) {
        dc->arcDirection = row.direction;
        Clear();
        dc->frameArc(10, 10, 50, 50, 0, 90);
        EXPECT_EQ(Ink(44, 16) > 100, row.upperRight) << int(row.direction);
        EXPECT_EQ(Ink(30, 50) > 100, row.bottom) << int(row.direction);
        EXPECT_EQ(Ink(10, 30) > 100, row.left) << int(row.direction);
        EXPECT_EQ(Ink(49, 34) > 100, !row.upperRight) << "clockwise leaves three o'clock downwards";
    }
}

TEST_F(TqDCShapes, AnglesOfAnySizeEndAndNonFiniteOnesDrawNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float start;
        float end;
        bool draws;
    };
    const Row rows[] = {
        {1e20f, 90, true}, {0, -1e30f, true}, {720, 810, true}, {nan, 90, false}, {0, inf, false}, {-inf, nan, false},
    };
    UsePen(1, 2);
    for (const Row& row : rows) {
        Clear();
        dc->pie(10, 10, 50, 50, row.start, row.end);
        EXPECT_EQ(!Blank(), row.draws) << row.start << " " << row.end;
        EXPECT_EQ(dc->arc(10, 10, 50, 50, row.start, row.end, 0, 0), row.draws ? 1 : 0);
    }
    Clear();
    dc->frameArc(10, 10, 50, 50, 720, 810);
    const auto turnsLater = Pixels();
    EXPECT_EQ(turnsLater, Drawn([&] { dc->frameArc(10, 10, 50, 50, 0, 90); })) << "whole turns change nothing";
}

TEST_F(TqDCShapes, ArcToRunsFromTheCurrentPointAndEndsOnTheArc)
{
    UsePen(1, 2);
    dc->moveTo(5, 58);
    dc->arcTo(10, 10, 50, 50, 180, 270);
    EXPECT_NEAR(dc->curPoint.x, 30, 0.01) << "six o'clock";
    EXPECT_NEAR(dc->curPoint.y, 50, 0.01);
    EXPECT_GT(Ink(7, 44), 100) << "the line from the current point";
}

TEST_F(TqDCShapes, BezierCountsMustFitWholeSegments)
{
    tagBPoint p[] = {{5, 5}, {20, 60}, {40, -10}, {58, 30}, {40, 60}, {20, 60}, {5, 40}};
    struct Row {
        const char* why;
        int count;
        bool fromCurrent;
        bool draws;
    };
    const Row rows[] = {
        {"5 points are no whole segment", 5, false, false},
        {"7 points are two segments", 7, false, true},
        {"4 points are one segment", 4, false, true},
        {"1 point is none", 1, false, false},
        {"from the current point, 6 points are two segments", 6, true, true},
        {"from the current point, 7 points are not", 7, true, false},
        {"from the current point, 0 points are none", 0, true, false},
    };
    UsePen(1, 2);
    UseNullBrush();
    for (const Row& row : rows) {
        Clear();
        dc->moveTo(2, 2);
        const int result = dc->polyBezier(p, row.count, 0, row.fromCurrent ? 1 : 0);
        EXPECT_EQ(result, row.draws ? 1 : 0) << row.why;
        EXPECT_EQ(!Blank(), row.draws) << row.why;
    }
    Clear();
    dc->framePolyBezier(p, 7);
    const long seven = TotalInk();
    Clear();
    dc->framePolyBezier(p, 4);
    EXPECT_GT(seven, TotalInk()) << "the second segment is drawn too";

    dc->moveTo(2, 2);
    dc->polyBezierTo(p, 6);
    EXPECT_EQ(dc->curPoint.x, 20.0) << "the current point moves to the last point";
    EXPECT_EQ(dc->curPoint.y, 60.0);
}

TEST_F(TqDCShapes, ArrowsOnlyOnOpenLines)
{
    tagBPoint two[] = {{10, 32}, {54, 32}};
    tagBPoint three[] = {{10, 10}, {54, 10}, {30, 54}};
    UsePen(1, 2);
    const long plainLine = [&] {
        Drawn([&] { dc->polyline(two, 2); });
        return TotalInk();
    }();
    const auto plainTriangle = Drawn([&] { dc->framePolygon(three, 3); });
    pen->headArrow = {1, 5};
    pen->tailArrow = {1, 5};
    Drawn([&] { dc->polyline(two, 2); });
    EXPECT_GT(TotalInk(), plainLine) << "a 2-point polyline draws its arrows";
    EXPECT_EQ(Drawn([&] { dc->framePolygon(three, 3); }), plainTriangle) << "a closed polyline has no ends";

    dc->moveTo(3, 4);
    dc->polyline(two, 2);
    EXPECT_EQ(dc->curPoint.x, 3.0) << "the current point is restored";
    EXPECT_EQ(dc->curPoint.y, 4.0);
}

TEST_F(TqDCShapes, LineToMovesTheCurrentPointOnlyWhenItDraws)
{
    UsePen(1, 2);
    dc->moveTo(10, 10);
    dc->lineTo(10, 10);
    EXPECT_TRUE(Blank()) << "a line to the current point is nothing";

    UseNullPen();
    dc->lineTo(50, 50);
    EXPECT_TRUE(Blank());
    EXPECT_EQ(dc->curPoint.x, 10.0) << "the null pen keeps the current point";

    UsePen(1, 2);
    dc->lineTo(50, 50);
    EXPECT_FALSE(Blank());
    EXPECT_EQ(dc->curPoint.x, 50.0);

    Clear();
    dc->drawLine(5, 40, 40, 40);
    EXPECT_GT(Ink(20, 40) + Ink(20, 39), 200);
    EXPECT_EQ(dc->curPoint.x, 40.0) << "drawLine is a move and a line";
}

TEST_F(TqDCShapes, PolylineToCountsAndCurrentPoint)
{
    tagBPoint p[] = {{40, 10}, {40, 40}, {10, 40}};
    UsePen(1, 2);
    dc->moveTo(10, 10);
    dc->polylineTo(p, 0);
    EXPECT_TRUE(Blank());
    EXPECT_EQ(dc->curPoint.x, 10.0);

    dc->polylineTo(p, 1);
    EXPECT_EQ(dc->curPoint.x, 40.0) << "one point is a line to it";
    EXPECT_GT(Ink(25, 10) + Ink(25, 9), 200);

    Clear();
    dc->moveTo(10, 10);
    dc->polylineTo(p, 3);
    EXPECT_GT(Ink(25, 10) + Ink(25, 9), 200) << "from the current point";
    EXPECT_GT(Ink(25, 40) + Ink(25, 39), 200);
    EXPECT_EQ(dc->curPoint.x, 10.0);
    EXPECT_EQ(dc->curPoint.y, 40.0);
}

TEST_F(TqDCShapes, BPointPolylineDrawsTheSamePoints)
{
    tagBPoint p[] = {{5, 5}, {50, 20}, {20, 55}};
    BPoint q[] = {BPoint(5, 5), BPoint(50, 20), BPoint(20, 55)};
    UsePen(1, 3);
    const auto expected = Drawn([&] { dc->polyline(p, 3); });
    EXPECT_EQ(Drawn([&] { dc->polyline(q, 3); }), expected);
}

// Every worker dashes; only rectangles, ellipses, polylines and lines draw the pen's
// pattern, the others outline in the pen's colour.
TEST_F(TqDCShapes, WorkersDashAndSomeDrawPenPatterns)
{
    tagBPoint p[] = {{8, 8}, {56, 14}, {50, 56}, {12, 48}, {30, 8}, {58, 40}, {8, 58}};
    unsigned short counts[] = {4};
    struct Row {
        const char* name;
        std::function<void()> draw;
        bool pattern;
    };
    const Row rows[] = {
        {"rectangle", [&] { dc->frameRect(8, 8, 56, 56); }, true},
        {"ellipse", [&] { dc->frameEllipse(8, 8, 56, 56); }, true},
        {"polyline", [&] { dc->polyline(p, 4); }, true},
        {"line", [&] { dc->drawLine(8, 30, 56, 36); }, true},
        {"rounded rectangle", [&] { dc->frameRoundRect(8, 8, 56, 56, 16, 16); }, false},
        {"arc", [&] { dc->frameArc(8, 8, 56, 56, 10, 300); }, false},
        {"polygon set", [&] { dc->framePolyPolygon(p, counts, 1); }, false},
        {"Bezier chain", [&] { dc->framePolyBezier(p, 7); }, false},
        {"polyline from the current point", [&] { dc->polylineTo(p, 4); }, false},
    };
    const uint8_t checker[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
    for (const Row& row : rows) {
        UsePen(1, 4);
        dc->moveTo(30, 30);
        Drawn(row.draw);
        const long solid = TotalInk();
        UsePen(4, 4);
        dc->moveTo(30, 30);
        Drawn(row.draw);
        EXPECT_LT(TotalInk(), solid * 9 / 10) << row.name << ": dashed";

        pen->createPatternPen(4, checker, kShapeRed, kShapeBlue, 8, 8);
        dc->moveTo(30, 30);
        Drawn(row.draw);
        long blue = 0;
        long red = 0;
        for (uint16_t px : Pixels()) {
            blue += px == Rgb565(kShapeBlue);
            red += px == Rgb565(kShapeRed);
        }
        EXPECT_GT(red, 0) << row.name;
        EXPECT_EQ(blue > 0, row.pattern) << row.name << ": pattern";
    }
}

// A polygon without area: the brush paints it as a one-pixel line, while a polygon with a
// pen has an empty fill and its outline.
TEST_F(TqDCShapes, FlatPolygonIsALineInTheBrushOrAnOutline)
{
    tagBPoint flat[] = {{10, 30}, {30, 30}, {50, 30}};
    brush->createSolidBrush(kShapeBlue);
    pen->setColor(0xFF, 0, 0);
    UseNullPen();
    dc->fillPolygon(flat, 3);
    // One pixel of blue across the two rows the line straddles: red gone, blue kept.
    const auto redAt = [&](int y) { return dc->getPixel16(30, y) >> 11; };
    EXPECT_NEAR(redAt(29) + redAt(30), 31, 3);
    EXPECT_EQ(dc->getPixel16(30, 29) & 0x1F, 31);
    EXPECT_EQ(Ink(30, 27) + Ink(30, 32), 0);

    Clear();
    UsePen(1, 2);
    pen->setColor(0xFF, 0, 0);
    dc->polygon(flat, 3);
    long blue = 0;
    long red = 0;
    for (uint16_t px : Pixels()) {
        blue += px == Rgb565(kShapeBlue);
        red += px == Rgb565(kShapeRed);
    }
    EXPECT_EQ(blue, 0);
    EXPECT_GT(red, 20);
}

TEST_F(TqDCShapes, FillRectOfALineIsAOnePixelLineAndOfAPointNothing)
{
    UseNullPen();
    dc->fillRect(10, 20, 50, 20);
    EXPECT_GT(TotalInk(), 30 * 200);
    EXPECT_LT(TotalInk(), 45 * 255);
    Clear();
    dc->fillRect(10, 20, 10, 20);
    EXPECT_TRUE(Blank());
}

// A line turned about its own box keeps its place on the pixel grid: the horizontal line
// through y = 20 from x = 10 to 50 lies on one whole row (the stroker snaps it); a quarter
// turn about the box's centre (30, 20) lays it on one whole column next to x = 30. About
// a box grown by a pixel the centre moves half a pixel and the line smears over two.
TEST_F(TqDCShapes, LineFillsTurnAboutTheirOwnBox)
{
    tagBPoint flat[] = {{10, 20}, {30, 20}, {50, 20}};
    UseNullPen();
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"fillRect", [&] { dc->fillRect(10, 20, 50, 20); }},
        {"fillPolygon", [&] { dc->fillPolygon(flat, 3); }},
    };
    for (const auto& [name, op] : ops) {
        dc->rotationAngle = 0;
        Drawn(op);
        EXPECT_EQ(Ink(30, 19) + Ink(30, 20), 255) << name;
        EXPECT_EQ(std::max(Ink(30, 19), Ink(30, 20)), 255) << name;
        dc->rotationAngle = 90;
        Drawn(op);
        EXPECT_EQ(Ink(29, 20) + Ink(30, 20), 255) << name;
        EXPECT_EQ(std::max(Ink(29, 20), Ink(30, 20)), 255) << name << ": one whole column";
        EXPECT_EQ(Ink(28, 20) + Ink(31, 20), 0) << name;
    }
}

TEST_F(TqDCShapes, FillSolidRectTakesItsOwnColourWhateverTheBrush)
{
    UseNullBrush();
    UseNullPen();
    dc->fillSolidRect(10, 10, 20, 20, 0x0000FFul);
    EXPECT_EQ(dc->getPixel16(15, 15), Rgb565(kShapeRed)) << "red in the low byte";
    EXPECT_EQ(dc->getPixel16(20, 15), Rgb565(0xFFFFFF)) << "right edge excluded";
    dc->fillSolidRect(30, 30, 30, 30, 0ul);
    EXPECT_EQ(dc->getPixel16(30, 30), Rgb565(0xFFFFFF)) << "a point is nothing";
    dc->fillSolidRect(30, 40, 50, 40, 0ul);
    EXPECT_GT(Ink(40, 40) + Ink(40, 39), 200) << "a line is a one-pixel stroke";
}

// XOR fills are aliased, so painting twice gives the target back exactly.
TEST_F(TqDCShapes, XorFillsAreAliased)
{
    tagBPoint tri[] = {{5, 5}, {58, 17}, {21, 55}};
    UseNullPen();
    brush->createSolidBrush(0x00FF00);
    const auto before = Pixels();
    dc->setROP2(kTqRopXor);
    dc->fillPolygon(tri, 3);
    EXPECT_NE(Pixels(), before);
    dc->fillPolygon(tri, 3);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(TqDCShapes, FillPolyPolygonIsAliasedAndHonoursTheFillMode)
{
    // Two overlapping diamonds: slanted edges everywhere.
    tagBPoint p[] = {{20, 4}, {36, 20}, {20, 36}, {4, 20}, {32, 16}, {48, 32}, {32, 48}, {16, 32}};
    unsigned short counts[] = {4, 4};
    UseNullPen();
    dc->polyFillMode = 0;
    dc->fillPolyPolygon(p, counts, 2);
    for (int v : Inks()) {
        ASSERT_TRUE(v == 0 || v == 255) << "no partial coverage";
    }
    EXPECT_EQ(Ink(26, 26), 0) << "even-odd leaves the overlap";
    EXPECT_EQ(Ink(20, 20), 255);
    Clear();
    dc->polyFillMode = 1;
    dc->fillPolyPolygon(p, counts, 2);
    EXPECT_EQ(Ink(26, 26), 255) << "non-zero fills it";
}

TEST_F(TqDCShapes, EmptyPolygonEntriesAreSkipped)
{
    tagBPoint p[] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}, {35, 35}, {55, 35}, {55, 55}, {35, 55}};
    unsigned short withEmpty[] = {4, 0, 4};
    unsigned short plain[] = {4, 4};
    UsePen(1, 2);
    const auto expected = Drawn([&] { dc->polyPolygon(p, plain, 2); });
    EXPECT_EQ(Drawn([&] { dc->polyPolygon(p, withEmpty, 3); }), expected);
    unsigned short allEmpty[] = {0, 0};
    EXPECT_EQ(dc->polyPolygon(p, allEmpty, 2, 1), 0);
}

// Short and empty point lists read no point: ASan sees any read of the one-point list
// beyond its end, and of the null lists at all.
TEST_F(TqDCShapes, ShortListsReadNoPoint)
{
    tagBPoint one[] = {{10, 10}};
    unsigned short zero[] = {0};
    UsePen(1, 2);
    dc->polyline(static_cast<tagBPoint*>(nullptr), 0);
    dc->polyline(one, 1);
    dc->polylineTo(nullptr, 0);
    dc->polygon(nullptr, 0);
    dc->fillPolygon(one, 1);
    dc->framePolygon(one, 1);
    dc->polyPolygon(nullptr, nullptr, 0);
    dc->fillPolyPolygon(one, zero, 1);
    dc->polyBezier(nullptr, 0);
    dc->fillPolyBezier(one, 1);
    dc->polyBezierTo(nullptr, 3);
    EXPECT_TRUE(Blank());
}

TEST_F(TqDCShapes, RotationAndFlipTurnTheFigureAboutItsBox)
{
    UseNullPen();
    struct Row {
        const char* why;
        int16_t angle;
        uint8_t flip;
        bool clipBox;
        int x;
        int y;
    };
    // fillRect (10, 20, 50, 30): centre (30, 25).
    const Row rows[] = {
        {"unturned", 0, 0, false, 15, 25},
        {"a quarter turn about its own centre", 90, 0, false, 30, 10},
        {"flipped about the figure clip box", 0, 1, true, 48, 25},
    };
    for (const Row& row : rows) {
        dc->rotationAngle = row.angle;
        dc->flipMode = row.flip;
        if (row.clipBox) {
            dc->setFigureClipBox(0, 0, 64, 64);
        } else {
            dc->clearFigureClipBox();
        }
        Clear();
        dc->fillRect(10, 20, 50, 30);
        EXPECT_EQ(Ink(row.x, row.y), 255) << row.why;
        EXPECT_LT(TotalInk(), 40L * 10 * 255 + 1) << row.why;
        EXPECT_GT(TotalInk(), 40L * 10 * 255 - 255) << row.why;
    }
}

// Coordinates and sizes at the ends of their types: every operation ends, overflows
// nothing (the sanitizers stop on any signed overflow or out-of-range conversion) and
// leaves the context drawing exactly.
TEST_F(TqDCShapes, ExtremeBoxesAndSizesEndAndOverflowNothing)
{
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    tagBPoint wide[] = {{lo, lo}, {hi, 10}, {10, hi}, {lo, hi}, {hi, lo}, {0, 0}, {hi, hi}};
    unsigned short counts[] = {4, 3};
    UsePen(1, 3);
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"rectangle", [&] { dc->rectangle(lo, lo, hi, hi); }},
        {"fillRect", [&] { dc->fillRect(hi, hi, lo, lo); }},
        {"fillSolidRect", [&] { dc->fillSolidRect(lo, 5, hi, 9, 0ul); }},
        {"roundRect", [&] { dc->roundRect(lo, lo, hi, hi, lo, lo); }},
        {"fillRoundRect", [&] { dc->fillRoundRect(lo, 0, hi, 60, lo, hi); }},
        {"ellipse", [&] { dc->ellipse(lo, lo, hi, hi); }},
        {"fillEllipse", [&] { dc->fillEllipse(hi, lo, lo, hi); }},
        {"pie", [&] { dc->pie(lo, lo, hi, hi, 10, 200); }},
        {"chord", [&] { dc->fillArc(lo, lo, hi, hi, 10, 200); }},
        {"arcTo", [&] { dc->arcTo(lo, lo, hi, hi, 10, 200); }},
        {"polyline", [&] { dc->polyline(wide, 5); }},
        {"polygon", [&] { dc->polygon(wide, 5); }},
        {"polyPolygon", [&] { dc->polyPolygon(wide, counts, 2); }},
        {"polyBezier", [&] { dc->polyBezier(wide, 7); }},
        {"lineTo", [&] { dc->lineTo(1e300, -1e300); }},
    };
    for (const auto& [name, op] : ops) {
        for (const bool turned : {false, true}) {
            dc->rotationAngle = turned ? 30 : 0;
            dc->moveTo(2, 2);
            Clear();
            op();
        }
        dc->rotationAngle = 0;
        Clear();
        dc->fillSolidRect(10, 10, 20, 20, 0ul);
        EXPECT_EQ(TotalInk(), 100 * 255) << name << ": the next drawing is exact";
    }
    UseNullPen();
    Clear();
    dc->fillRect(lo, lo, hi, hi);
    EXPECT_EQ(TotalInk(), 64L * 64 * 255) << "a box beyond the target covers all of it";
}

// A line to a point that is no number draws nothing and leaves the current point; one
// far beyond the target is cut at its edge.
TEST_F(TqDCShapes, LineToNonFinitePointIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    UsePen(1, 2);
    for (const tagBDPoint to : {tagBDPoint{nan, 30}, tagBDPoint{30, inf}, tagBDPoint{-inf, nan}}) {
        dc->moveTo(10, 30);
        dc->lineTo(to.x, to.y);
        EXPECT_TRUE(Blank()) << to.x << " " << to.y;
        EXPECT_EQ(dc->curPoint.x, 10.0) << to.x << " " << to.y;
        EXPECT_EQ(dc->curPoint.y, 30.0) << to.x << " " << to.y;
    }
    dc->moveTo(10, 30);
    dc->lineTo(1e12, 30);
    EXPECT_GT(Ink(63, 30) + Ink(63, 29), 200) << "cut at the right edge";
    EXPECT_EQ(dc->curPoint.x, 1e12);
}

// A refused allocation at any point of an operation ends that operation alone: nothing
// leaks, no half-built figure is left in the rasterizer, and the next drawing is exact.
TEST_F(TqDCShapes, EveryOperationSurvivesARefusedAllocation)
{
    tagBPoint p[] = {{5, 5}, {50, 12}, {40, 50}, {10, 40}, {30, 30}, {58, 58}, {4, 60}};
    BPoint q[] = {BPoint(5, 5), BPoint(50, 12), BPoint(40, 50), BPoint(10, 40)};
    unsigned short counts[] = {4, 3};
    UsePen(2, 3, 2);
    pen->headArrow = {1, 5};
    pen->setLineStyle(2);
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"rectangle", [&] { dc->rectangle(5, 5, 50, 40); }},
        {"roundRect", [&] { dc->roundRect(5, 5, 50, 40, 12, 8); }},
        {"ellipse", [&] { dc->ellipse(5, 5, 50, 40); }},
        {"pie", [&] { dc->pie(5, 5, 50, 40, 10, 200); }},
        {"arc", [&] { dc->frameArc(5, 5, 50, 40, 10, 200); }},
        {"polyline", [&] { dc->polyline(p, 4); }},
        {"polylineTo", [&] { dc->polylineTo(p, 4); }},
        {"polygon", [&] { dc->polygon(p, 4); }},
        {"fillPolygon", [&] { dc->fillPolygon(p, 4); }},
        {"polyPolygon", [&] { dc->polyPolygon(p, counts, 2); }},
        {"fillPolyPolygon", [&] { dc->fillPolyPolygon(p, counts, 2); }},
        {"polyBezier", [&] { dc->polyBezier(p, 7); }},
        {"lineTo", [&] { dc->lineTo(60, 30); }},
        {"fillSolidRect", [&] { dc->fillSolidRect(5, 5, 50, 40, 0ul); }},
        {"fillRect", [&] { dc->fillRect(5, 5, 50, 40); }},
        {"fillRect of a line", [&] { dc->fillRect(5, 5, 50, 5); }},
        {"fillRoundRect", [&] { dc->fillRoundRect(5, 5, 50, 40, 12, 8); }},
        {"fillEllipse", [&] { dc->fillEllipse(5, 5, 50, 40); }},
        {"chord", [&] { dc->fillArc(5, 5, 50, 40, 10, 200); }},
        {"arcTo", [&] { dc->arcTo(5, 5, 50, 40, 10, 200); }},
        {"framePolygon", [&] { dc->framePolygon(p, 4); }},
        {"polyline of BPoints", [&] { dc->polyline(q, 4); }},
        {"polyBezierTo", [&] { dc->polyBezierTo(p, 6); }},
        {"fillPolyBezier", [&] { dc->fillPolyBezier(p, 7); }},
    };
    for (const auto& entry : ops) {
        const auto& name = entry.first;
        const auto& op = entry.second;
        const int failures = new_failure::SweepNewFailures([&] { dc->moveTo(2, 2); }, op,
                                                           [&] {
                                                               Clear();
                                                               dc->fillSolidRect(10, 10, 20, 20, 0ul);
                                                               EXPECT_EQ(TotalInk(), 100 * 255)
                                                                   << name << ": the next drawing is exact";
                                                           });
        EXPECT_GT(failures, 0) << name << " allocates";
    }
}

}  // namespace
