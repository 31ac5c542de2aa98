// Edge lists and anti-aliased fills by rows whose pixels are known exactly: whole and half
// pixel rectangles, the fill rules on squares traced either way, bow-ties and overlaps,
// clipping against the box and the carry from left of it, and figures that are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "path_builder.h"
#include "rect_compare.h"
#include "shell_graphics/p2eVector.h"

namespace {

using raster_testing::PathBuilder;

constexpr uint16_t kWhite = 0xFFFF;

struct Canvas {
    int width, height;
    std::vector<uint16_t> pixels;
    Canvas(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int Count(uint16_t value) const
    {
        int n = 0;
        for (uint16_t p : pixels) {
            n += p == value ? 1 : 0;
        }
        return n;
    }
};

// Fills the path onto the canvas; answers the shape's bounds.
tq_tagRECT Fill(Canvas& canvas, const std::vector<tq_tagPATH>& path, uint32_t color, uint8_t rule = kRuleNonZero,
                tq_tagRECT clip = {0, 0, -1, -1})
{
    if (clip.right < 0) {
        clip = {0, 0, canvas.width, canvas.height};
    }
    p2eVector vector;
    tq_tagRECT bounds{-1, -1, -1, -1};
    vector.MakeFillVector(path.data(), 1, rule);
    vector.Render(canvas.pixels.data(), canvas.width, color, &clip, &bounds);
    return bounds;
}

class Coverage : public ComponentHeapTest {};

// Fills a figure lying in row 10 of a 20 x 20 canvas by either rule and checks each column
// of the row against its share of the pixel (green within `tolerance` steps) and the rows
// around it bare.
template <typename Share>
void ExpectRowTenCovered(const std::vector<std::pair<double, double>>& outline, Share shareOf, double tolerance)
{
    for (uint8_t rule : {kRuleNonZero, kRuleEvenOdd}) {
        SCOPED_TRACE(::testing::Message() << "rule " << int{rule});
        Canvas canvas(20, 20);
        Fill(canvas, PathBuilder().Polygon(outline).Path(), 0xFFFFFFFF, rule);
        for (int column = 0; column < 20; ++column) {
            EXPECT_NEAR(canvas.at(column, 10) >> 5 & 0x3F, 63 * shareOf(column), tolerance) << "column " << column;
            EXPECT_EQ(canvas.at(column, 9), 0) << "column " << column;
            EXPECT_EQ(canvas.at(column, 11), 0) << "column " << column;
        }
    }
}

TEST_F(Coverage, WholePixelRectanglesLeaveNoPartialPixels)
{
    for (uint32_t color : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}) {
        Canvas canvas(40, 30);
        Fill(canvas, PathBuilder().Polygon({{10, 10}, {10, 20}, {25, 20}, {25, 10}}).Path(), color);
        const uint16_t pixel = evecolor::ToPixel(color);
        EXPECT_EQ(canvas.Count(pixel), 15 * 10) << std::hex << color;
        EXPECT_EQ(canvas.Count(0), 40 * 30 - 150) << "no partly blended pixel";
        EXPECT_EQ(canvas.at(10, 10), pixel);
        EXPECT_EQ(canvas.at(24, 19), pixel);
    }
    EXPECT_EQ(evecolor::ToPixel(0xFF0000FF), 0xF800) << "red is high";
    EXPECT_EQ(evecolor::ToPixel(0xFF00FF00), 0x07E0);
    EXPECT_EQ(evecolor::ToPixel(0xFFFF0000), 0x001F);
}

TEST_F(Coverage, HalfPixelEdgesBlendAtWeight129)
{
    Canvas canvas(30, 4);
    Fill(canvas, PathBuilder().Polygon({{10.5, 0}, {10.5, 4}, {20.5, 4}, {20.5, 0}}).Path(), 0xFFFFFFFF);
    // Weight 129 of white over black: each channel (max x 129) / 255.
    const uint16_t half = static_cast<uint16_t>((31 * 129 / 255) << 11 | (63 * 129 / 255) << 5 | (31 * 129 / 255));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(canvas.at(9, y), 0);
        EXPECT_EQ(canvas.at(10, y), half);
        EXPECT_EQ(canvas.at(15, y), kWhite);
        EXPECT_EQ(canvas.at(20, y), half);
        EXPECT_EQ(canvas.at(21, y), 0);
    }
}

TEST_F(Coverage, AlphaBlendsAndAlphaZeroLeavesThePixels)
{
    Canvas canvas(8, 8);
    Fill(canvas, PathBuilder().Polygon({{0, 0}, {0, 8}, {8, 8}, {8, 0}}).Path(), 0x00FFFFFF);
    EXPECT_EQ(canvas.Count(0), 64);
    Fill(canvas, PathBuilder().Polygon({{0, 0}, {0, 8}, {8, 8}, {8, 0}}).Path(), 0x80FFFFFF);
    const uint16_t half = static_cast<uint16_t>((31 * 129 / 255) << 11 | (63 * 129 / 255) << 5 | (31 * 129 / 255));
    EXPECT_EQ(canvas.Count(half), 64);
}

TEST_F(Coverage, FillRulesDecideOverlapsWhicheverWayTheyAreTraced)
{
    const auto square = [](PathBuilder& b, double x, double y, double s, bool clockwise) -> PathBuilder& {
        return clockwise ? b.Polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}})
                         : b.Polygon({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}});
    };
    struct Row {
        const char* name;
        bool secondClockwise;
        uint8_t rule;
        bool overlapFilled;
    } rows[] = {
        {"same direction, non-zero", true, kRuleNonZero, true},
        {"same direction, even-odd", true, kRuleEvenOdd, false},
        {"opposite directions, non-zero", false, kRuleNonZero, false},
        {"opposite directions, even-odd", false, kRuleEvenOdd, false},
    };
    for (const Row& row : rows) {
        Canvas canvas(30, 30);
        PathBuilder b;
        square(b, 0, 0, 20, true);
        square(b, 10, 10, 20, row.secondClockwise);
        Fill(canvas, b.Path(), 0xFFFFFFFF, row.rule);
        EXPECT_EQ(canvas.at(5, 5), kWhite) << row.name;
        EXPECT_EQ(canvas.at(25, 25), kWhite) << row.name;
        EXPECT_EQ(canvas.at(15, 15), row.overlapFilled ? kWhite : 0) << row.name;
        EXPECT_EQ(canvas.Count(kWhite) + canvas.Count(0), 900) << row.name << ": whole pixels only";
    }
    for (bool clockwise : {true, false}) {
        Canvas canvas(30, 30);
        PathBuilder b;
        square(b, 3, 4, 10, clockwise);
        Fill(canvas, b.Path(), 0xFFFFFFFF, kRuleNonZero);
        EXPECT_EQ(canvas.Count(kWhite), 100) << "traced " << (clockwise ? "clockwise" : "counter-clockwise");
    }
}

TEST_F(Coverage, BowTieFillsTwoTrianglesMeetingAtTheCrossing)
{
    for (uint8_t rule : {kRuleNonZero, kRuleEvenOdd}) {
        Canvas canvas(20, 20);
        Fill(canvas, PathBuilder().Polygon({{0, 0}, {20, 20}, {20, 0}, {0, 20}}).Path(), 0xFFFFFFFF, rule);
        EXPECT_EQ(canvas.at(2, 10), kWhite) << "left triangle";
        EXPECT_EQ(canvas.at(17, 10), kWhite) << "right triangle";
        EXPECT_EQ(canvas.at(10, 2), 0) << "top gap";
        EXPECT_EQ(canvas.at(10, 17), 0) << "bottom gap";
        // Half a pixel down the edges cross inside row 10: the two pixels beside the crossing
        // hold three quarters of a pixel of a triangle each.
        Canvas lower(20, 21);
        Fill(lower, PathBuilder().Polygon({{0, 0.5}, {20, 20.5}, {20, 0.5}, {0, 20.5}}).Path(), 0xFFFFFFFF, rule);
        EXPECT_NEAR(lower.at(9, 10) >> 5 & 0x3F, 63 * 0.75, 1.0) << "left of the crossing";
        EXPECT_NEAR(lower.at(10, 10) >> 5 & 0x3F, 63 * 0.75, 1.0) << "right of the crossing";
    }
}

TEST_F(Coverage, ClipsTheBoxAndCarriesCoverageFromItsLeft)
{
    Canvas canvas(40, 10);
    const auto square = PathBuilder().Polygon({{-30, 0}, {-30, 10}, {15, 10}, {15, 0}}).Path();
    Fill(canvas, square, 0xFFFFFFFF, kRuleNonZero, {5, 0, 40, 10});
    EXPECT_EQ(canvas.at(4, 5), 0) << "left of the clip";
    EXPECT_EQ(canvas.at(5, 5), kWhite) << "the carry from left of the clip";
    EXPECT_EQ(canvas.at(14, 5), kWhite);
    EXPECT_EQ(canvas.at(15, 5), 0);

    Canvas left(40, 10);
    Fill(left, PathBuilder().Polygon({{-30, 0}, {-30, 10}, {-5, 10}, {-5, 0}}).Path(), 0xFFFFFFFF);
    EXPECT_EQ(left.Count(0), 400) << "wholly left of the clip";

    Canvas sloped(40, 10);
    Fill(sloped, PathBuilder().Polygon({{-1000, 0}, {-1000, 10}, {20, 10}, {10, 0}}).Path(), 0xFFFFFFFF, kRuleNonZero,
         {2, 0, 40, 10});
    EXPECT_EQ(sloped.at(2, 5), kWhite);
    EXPECT_EQ(sloped.at(9, 9), kWhite);
    EXPECT_EQ(sloped.at(20, 5), 0);
}

// Edges wholly left of the box bring only their winding; where they start or end inside a
// row, that row is covered only where their winding holds. Each figure's lower (upper) side
// in the box is level at 10.375 (9.625), its right side beyond the box, so that no edge
// stands in it: the winding from the left alone decides (there a short edge starts or ends at
// another height than the long one, by 1/8 pixel). In the last the left side turns back at 10.5, two
// edges starting at one height, and the winding holds.
TEST_F(Coverage, WindingFromLeftOfTheBoxCountsOnlyWhereItHolds)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> polygon;
        int row;
        double coverage;
    };
    const Case cases[] = {
        {"ends inside the row", {{-20, 0}, {30, -1}, {30, 10.375}, {-15, 10.375}, {-20, 10.5}}, 10, 0.375},
        {"starts inside the row", {{-20, 20}, {30, 21}, {30, 9.625}, {-15, 9.625}, {-20, 9.5}}, 9, 0.375},
        {"turns back at one height",
         {{-30, 0}, {30, -1}, {30, 25}, {-20, 25}, {-20, 10.5}, {-25, 11.5}, {-30, 11.5}},
         10,
         1.0},
    };
    for (const Case& c : cases) {
        for (uint8_t rule : {kRuleNonZero, kRuleEvenOdd}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", rule " << int{rule});
            Canvas canvas(20, 20);
            Fill(canvas, PathBuilder().Polygon(c.polygon).Path(), 0xFFFFFFFF, rule);
            for (int x : {0, 7, 19}) {
                EXPECT_NEAR(canvas.at(x, c.row) >> 5 & 0x3F, 63 * c.coverage, 1.0) << "column " << x;
                EXPECT_EQ(canvas.at(x, c.row - 1 + 2 * (c.row == 10 ? 0 : 1)), kWhite) << "column " << x;
            }
        }
    }
}

// Two edges bent at every raw unit down one row (each a zigzag one raw unit wide, at 5 and at
// 10 pixels) that turn parallel across to 10.5 and 15.5 in the row's last sixteenth, so that
// their extents overlap and every corner counts: whether they keep their order is decided by
// walking both down the row once, not by searching each edge anew at each of the other's
// corners (61,440 corners each: the search takes a minute under the sanitizers).
TEST_F(Coverage, EdgesBentAtEveryUnitOfARowKeepTheirOrderCheaply)
{
    constexpr int kCorners = 61440;
    constexpr double kUnit = 1 / 65536.0;
    std::vector<std::pair<double, double>> outline;
    for (int i = 0; i <= kCorners; ++i) {
        outline.push_back({5 + (i % 2) * kUnit, 10 + i * kUnit});
    }
    outline.push_back({10.5, 11});
    outline.push_back({15.5, 11});
    for (int i = kCorners; i >= 0; --i) {
        outline.push_back({10 + (i % 2) * kUnit, 10 + i * kUnit});
    }
    // The share of a column between the two: above the turn from 5 to 10, below it from the
    // sloped left side to 5 pixels right of it.
    const auto coverageOf = [](int column) {
        constexpr int kSteps = 256;
        double sum = 0;
        for (int j = 0; j < kSteps; ++j) {
            const double y = (j + 0.5) / kSteps;
            const double left = y < 15 / 16.0 ? 5 : 5 + 5.5 * (y - 15 / 16.0) * 16;
            sum += std::clamp(left + 5, 1.0 * column, column + 1.0) - std::clamp(left, 1.0 * column, column + 1.0);
        }
        return sum / kSteps;
    };
    ExpectRowTenCovered(outline, coverageOf, 1.0);
}

// An edge zigzagging across pixels at every raw unit down a row spends equal time at each x
// of its swing, so a column it crosses is covered by the share of the swing left (or right)
// of it: the area of each segment, one raw unit tall, goes to every column it crosses, not
// to the last (where truncating its crossings to raw units put it, leaving the others bare).
TEST_F(Coverage, AnEdgeZigzaggingAtEveryRawUnitSpreadsItsAreaOverItsSwing)
{
    constexpr int kSegments = 65536;
    constexpr double kUnit = 1 / 65536.0;
    struct Case {
        const char* name;
        double lo, hi;   // the swing
        bool onTheLeft;  // the zigzag bounds the figure's left side, else its right
    };
    const Case cases[] = {
        {"left side, whole pixels", 3, 8, true},
        {"left side, within pixels", 2.25, 9.75, true},
        {"right side, within pixels", 10.5, 17.125, false},
    };
    for (const Case& row : cases) {
        std::vector<std::pair<double, double>> zigzag;
        for (int i = 0; i <= kSegments; ++i) {
            zigzag.push_back({i % 2 == 0 ? row.lo : row.hi, 10 + i * kUnit});
        }
        const double side = row.onTheLeft ? 18 : 1;  // the straight side
        std::vector<std::pair<double, double>> outline = zigzag;
        outline.push_back({side, 11});
        outline.push_back({side, 10});
        const auto coverageOf = [&](int column) {
            constexpr int kSteps = 4096;
            double sum = 0;
            for (int j = 0; j < kSteps; ++j) {
                const double x = row.lo + (row.hi - row.lo) * (j + 0.5) / kSteps;
                const double left = row.onTheLeft ? x : side, right = row.onTheLeft ? side : x;
                sum += std::clamp(right, 1.0 * column, column + 1.0) - std::clamp(left, 1.0 * column, column + 1.0);
            }
            return sum / kSteps;
        };
        SCOPED_TRACE(row.name);
        // Within a step and a half: the weight and the 565 channel each truncate.
        ExpectRowTenCovered(outline, coverageOf, 1.5);
    }
}

// A sample line crossing an edge at x = start + 0.5 - 2^-54 raw units (49 units down an edge
// of slope 1/98) rounds to the start, as on an upright edge there: a rounding that adds 0.5
// first makes it start + 1, which moves a pixel's coverage across a step at these widths.
TEST_F(Coverage, ACrossingAHairBelowHalfAUnitRoundsDown)
{
    const auto raw = [](p2eFixed units) { return static_cast<double>(units) / 65536.0; };
    const p2eFixed top = 2 * 65536 + 5 * 4096 + 2048 - 49;  // 49 units above a sample line
    const p2eFixed left = 3 * 65536 + 1000;
    const p2eFixed bottom = 6 * 65536;
    for (const p2eFixed width : {21122, 42430, 48785}) {
        const auto figure = [&](p2eFixed crossing) {
            Canvas canvas(8, 8);
            Fill(canvas,
                 PathBuilder()
                     .Polygon({{raw(left), raw(top)},
                               {raw(crossing), raw(top + 98)},
                               {raw(left + 1), raw(top + 196)},
                               {raw(left + 1), raw(bottom)},
                               {raw(left + width), raw(bottom)},
                               {raw(left + width), raw(top)}})
                     .Path(),
                 0xFFFFFFFF);
            return canvas.pixels;
        };
        EXPECT_EQ(figure(left + 1), figure(left)) << "width " << width << " units";
    }
}

TEST_F(Coverage, BoundsOfTheShape)
{
    Canvas canvas(10, 10);
    EXPECT_EQ(Fill(canvas, PathBuilder().Polygon({{-0.5, 1}, {-0.5, 3}, {4.25, 3}}).Path(), 0xFFFFFFFF),
              (tq_tagRECT{-2, 1, 5, 3}))
        << "the floor of a negative value is taken as (v - 0xFFFF) >> 16";
    const tq_tagRECT negative =
        Fill(canvas, PathBuilder().Polygon({{-3.5, -2.5}, {-3.5, -1}, {-1.5, -1}}).Path(), 0xFFFFFFFF);
    EXPECT_EQ(negative, (tq_tagRECT{-5, -4, -2, -1})) << "and the ceiling of one at or below 0 as v >> 16";
    p2eVector empty;
    tq_tagRECT bounds{9, 9, 9, 9};
    const tq_tagRECT clip{0, 0, 10, 10};
    empty.Render(canvas.pixels.data(), 10, 0xFFFFFFFF, &clip, &bounds);
    EXPECT_EQ(bounds, (tq_tagRECT{0, 0, 0, 0}));
}

TEST_F(Coverage, EdgesRunTopToBottomInMonotonePieces)
{
    p2eVector vector;
    const auto twoPoints = PathBuilder().Move(0, 0).Line(5, 5).Path();
    EXPECT_EQ(vector.MakeFillVector(twoPoints.data(), 0, 0), 0) << "one edge";
    const auto zigzag = PathBuilder().Move(0, 0).Line(2, 4).Line(4, 1).Line(6, 5).Line(0, 0).Path();
    ASSERT_EQ(vector.MakeFillVector(zigzag.data(), 0, 0), 1);
    ASSERT_EQ(vector.Count(), 4);
    for (int i = 0; i < vector.Count(); ++i) {
        const _ST_P2E_EDGE& e = vector.Edges()[i];
        for (int k = 1; k < e.pointCount; ++k) {
            EXPECT_GE(e.points[k].y, e.points[k - 1].y) << "edge " << i;
        }
        if (i > 0) {
            EXPECT_GE(e.topY, vector.Edges()[i - 1].topY) << "sorted by top";
        }
    }
    // A horizontal step to the left counts as upward and ends a downward chain.
    const auto step = PathBuilder().Move(5, 0).Line(5, 4).Line(2, 4).Line(2, 0).Line(5, 0).Path();
    ASSERT_EQ(vector.MakeFillVector(step.data(), 0, 0), 1);
    ASSERT_EQ(vector.Count(), 3) << "down; left and up; right";
    int upward = 0;
    for (int i = 0; i < vector.Count(); ++i) {
        upward += vector.Edges()[i].downward == 0 ? 1 : 0;
    }
    EXPECT_EQ(upward, 1);
}

TEST_F(Coverage, FiguresBeyondTheCoordinateRangeAreDropped)
{
    Canvas canvas(10, 10);
    std::vector<tq_tagPATH> huge = PathBuilder().Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).Path();
    huge[2].x = kP2eCoordinateLimit + 1;
    p2eVector vector;
    EXPECT_EQ(vector.MakeFillVector(huge.data(), 1, kRuleNonZero), 0);
    EXPECT_EQ(vector.Count(), 0);

    // Within the range, far-off vertices keep their slope: the edge from (0, 0) to
    // (2^30, 10) crosses row 5 at x = 2^29 and leaves the canvas wholly left of it filled.
    const auto far = PathBuilder().Polygon({{0, 0}, {0, 10}, {1073741824.0, 10}}).Path();
    Fill(canvas, far, 0xFFFFFFFF);
    EXPECT_EQ(canvas.at(9, 9), kWhite);
    EXPECT_EQ(canvas.at(9, 0), kWhite);
}

TEST_F(Coverage, MemoryRunningOutBuildsNoEdges)
{
    const auto path = PathBuilder().Polygon({{0, 0}, {3, 9}, {6, 1}, {9, 9}, {9, 0}}).Path();
    for (long refuse = 1; refuse <= 8; ++refuse) {
        common::RefuseComponentHeapRequest(refuse);
        p2eVector vector;
        const int built = vector.MakeFillVector(path.data(), 1, kRuleNonZero);
        common::RefuseComponentHeapRequest(0);
        EXPECT_TRUE(built == 0 || vector.Count() >= 2) << refuse;
    }
}

}  // namespace
