// The stroker's outlines: caps and joins of known shape, closed and open squares, dash
// patterns and their pieces, and pens that stroke nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "path_builder.h"
#include "shell_graphics/p2eStroke.h"

namespace {

using raster_testing::PathBuilder;

struct Outline {
    std::vector<tq_tagPATH> elements;
    int Subpaths() const
    {
        return static_cast<int>(std::count_if(elements.begin(), elements.end(), [](const tq_tagPATH& e) {
            return e.code == kPathMoveClosed || e.code == kPathMoveOpen;
        }));
    }
    // The box of all points, in pixels.
    std::vector<double> Box() const
    {
        double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
        for (const tq_tagPATH& e : elements) {
            if (e.code == kPathEnd) {
                continue;
            }
            l = std::min(l, e.x / 65536.0);
            t = std::min(t, e.y / 65536.0);
            r = std::max(r, e.x / 65536.0);
            b = std::max(b, e.y / 65536.0);
        }
        return {l, t, r, b};
    }
};

Outline Stroke(const std::vector<tq_tagPATH>& path, const ST_EVE_PEN& pen)
{
    p2eStroke stroke;
    tq_tagPATH* out = stroke.MakeStroke(path.data(), &pen);
    Outline outline;
    for (int i = 0; out != nullptr; ++i) {
        if (out[i].code == kPathEnd) {
            break;
        }
        outline.elements.push_back(out[i]);
    }
    _p2eFree(out);
    return outline;
}

ST_EVE_PEN Pen(uint16_t width, uint32_t cap = 0, uint32_t join = 0)
{
    ST_EVE_PEN pen;
    pen.width = width;
    pen.cap = cap;
    pen.join = join;
    return pen;
}

class Stroker : public ComponentHeapTest {};

TEST_F(Stroker, CapsOfAHorizontalLine)
{
    const auto line = PathBuilder().Move(0, 0, true).Line(10, 0).Path();
    struct Row {
        uint32_t cap;
        std::vector<double> box;
        size_t points;
    } rows[] = {
        // Move-to, the forward side's two points, the end cap, the reverse side, the start cap
        // and the line back to the first point.
        {0, {0, -1, 10, 1}, 7},
        {2, {-1, -1, 11, 1}, 7},  // half a width beyond each end
        // Half circles of 5 segments: the inner points at 36, 72, 108 and 144 degrees.
        {1, {-0.9511, -1, 10.9511, 1}, 15},
    };
    for (const Row& row : rows) {
        const Outline o = Stroke(line, Pen(2, row.cap));
        ASSERT_EQ(o.Subpaths(), 1) << row.cap;
        const auto box = o.Box();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(box[static_cast<size_t>(i)], row.box[static_cast<size_t>(i)], 1.0 / 512) << row.cap;
        }
        EXPECT_EQ(o.elements.size(), row.points) << row.cap;
    }
}

// Round caps and joins are flattened to 1/16 pixel: a chord of angle a strays h (1 - cos a/2)
// from a circle of radius h, so a half turn takes at least pi / a pieces, and no more than
// twice that (pens past 8,192 pixels once stepped by one raw unit: 205,887 points a cap).
TEST_F(Stroker, RoundCapsAndJoinsTakeWhatTheirFlatnessNeeds)
{
    const auto line = PathBuilder().Move(0, 0, true).Line(10, 0).Path();
    const auto corner = PathBuilder().Move(0, 0, true).Line(100, 0).Line(100, 100).Path();
    for (const uint16_t width : {2, 40, 1000, 8192, 8194, 20000, 61440, 65535}) {
        const double h = width / 2.0;
        const double needed = kP2ePi / 65536.0 / (2 * std::acos(1 - 1.0 / 16 / h));
        // Two caps of n pieces each: n + 1 points, and five more (the move, the sides' points).
        const size_t capPieces = (Stroke(line, Pen(width, 1)).elements.size() - 5) / 2;
        EXPECT_GE(capPieces, std::ceil(needed)) << width;
        EXPECT_LE(capPieces, 2 * needed + 1) << width;
        // A quarter turn: the round join's n + 1 outside points against the bevel's two.
        const size_t joinPieces =
            Stroke(corner, Pen(width, 0, 1)).elements.size() + 1 - Stroke(corner, Pen(width, 0, 2)).elements.size();
        EXPECT_GE(joinPieces, std::ceil(needed / 2)) << width;
        EXPECT_LE(joinPieces, needed + 1) << width;
    }
}

// A butt-capped segment's outline lies half the width either side of it, however long the
// segment is within the stroker's range (a one-pixel pen 60,000 pixels long once drew nothing).
TEST_F(Stroker, LongSegmentsKeepTheirWidth)
{
    for (const double length : {300.0, 10000.0, 60000.0, 65000.0}) {
        for (const uint16_t width : {1, 3, 10}) {
            for (const auto& [ux, uy] : {std::pair{1.0, 0.0}, std::pair{0.6, 0.8}}) {
                SCOPED_TRACE(::testing::Message()
                             << length << " px, width " << width << ", (" << ux << ", " << uy << ")");
                const double h = length / 2;
                const Outline o =
                    Stroke(PathBuilder().Move(-h * ux, -h * uy, true).Line(h * ux, h * uy).Path(), Pen(width));
                ASSERT_FALSE(o.elements.empty());
                for (const tq_tagPATH& e : o.elements) {
                    const double across = std::abs(e.y / 65536.0 * ux - e.x / 65536.0 * uy);
                    EXPECT_NEAR(across, width / 2.0, 1.0 / 1024);
                }
            }
        }
    }
}

TEST_F(Stroker, MiterLimitTurnsASharpCornerIntoABevel)
{
    const auto corner = PathBuilder().Move(0, 0, true).Line(20, 0).Line(20, 20).Path();
    ST_EVE_PEN sharp = Pen(4);
    const auto box = Stroke(corner, sharp).Box();
    EXPECT_NEAR(box[2], 22, 1.0 / 256) << "the miter point at (22, -2)";
    EXPECT_NEAR(box[1], -2, 1.0 / 256);
    ST_EVE_PEN limited = Pen(4);
    limited.miterLimit = 0x10000;
    const Outline bevel = Stroke(corner, limited);
    bool hasMiterPoint = false;
    for (const tq_tagPATH& e : bevel.elements) {
        hasMiterPoint = hasMiterPoint || (e.x == raster_testing::Fx(22) && e.y == raster_testing::Fx(-2));
    }
    EXPECT_FALSE(hasMiterPoint) << "limit 1.0 bevels";
    ST_EVE_PEN round = Pen(4, 0, 1);
    const Outline arc = Stroke(corner, round);
    for (const tq_tagPATH& e : arc.elements) {
        const double dx = e.x / 65536.0 - 20, dy = e.y / 65536.0;
        if (dx > 0.01 && dy < -0.01) {
            EXPECT_NEAR(std::hypot(dx, dy), 2, 0.01) << "round join points on the circle";
        }
    }
}

TEST_F(Stroker, ClosedSquareGetsTwoRingsAndAnOpenOneGetsCaps)
{
    const auto closed = PathBuilder().Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).Path();
    EXPECT_EQ(Stroke(closed, Pen(2)).Subpaths(), 2);
    const auto open = PathBuilder().Move(0, 0, true).Line(10, 0).Line(10, 10).Line(0, 10).Line(0, 0).Path();
    EXPECT_EQ(Stroke(open, Pen(2)).Subpaths(), 1);
}

TEST_F(Stroker, PensThatStrokeNothing)
{
    EXPECT_TRUE(Stroke(PathBuilder().Move(0, 0, true).Line(10, 0).Path(), Pen(0)).elements.empty()) << "width 0";
    EXPECT_TRUE(Stroke(PathBuilder().Move(3, 3, true).Line(3, 3).Path(), Pen(2, 1)).elements.empty())
        << "a dot with a round cap";
}

TEST_F(Stroker, DashPatternsOfEachStyle)
{
    struct Row {
        int32_t style;
        uint16_t dash, gap;
        std::vector<double> entries;
    } rows[] = {
        {1, 3, 2, {3, 2}},
        {2, 2, 2, {2, 2}},
        {3, 6, 2, {6, 2, 8, 2}},
        {3, 2, 2, {2, 2, 1, 2}},
        {4, 8, 2, {8, 2, 3, 2, 3, 2}},
        {4, 2, 4, {2, 4, 1, 4, 1, 4}},
        {0, 3, 2, {}},
        {1, 0, 0, {}},  // no period: solid
    };
    for (const Row& row : rows) {
        ST_EVE_PEN pen;
        pen.dashStyle = row.style;
        pen.dashLength = row.dash;
        pen.gapLength = row.gap;
        const _ST_P2E_PATH_DASH dash = p2eStroke::DashPattern(pen);
        ASSERT_EQ(dash.count, static_cast<int>(row.entries.size())) << row.style << " " << row.dash;
        for (int i = 0; i < dash.count; ++i) {
            EXPECT_EQ(dash.entries[i], raster_testing::Fx(row.entries[static_cast<size_t>(i)]))
                << row.style << " entry " << i;
        }
    }
}

// Dash pieces keep their places along a long segment: piece j of a 3-on, 2-off pattern spans
// 5 j to 5 j + 3 however far along it lies (stepped by 16.16 fractions, the pieces of a
// 10,000-pixel line once lagged by many pixels at its end).
TEST_F(Stroker, DashPiecesStayInPlaceAlongALongSegment)
{
    ST_EVE_PEN pen = Pen(2);
    pen.dashStyle = 1;
    pen.dashLength = 3;
    pen.gapLength = 2;
    for (const auto& [ux, uy] : {std::pair{1.0, 0.0}, std::pair{0.6, 0.8}}) {
        SCOPED_TRACE(::testing::Message() << "(" << ux << ", " << uy << ")");
        const double length = 10000;
        const Outline o = Stroke(PathBuilder().Move(0, 0, true).Line(length * ux, length * uy).Path(), pen);
        ASSERT_EQ(o.Subpaths(), 2000);
        // Each piece's reach along the line: its outline's least and greatest projection.
        int piece = -1;
        double from = 0, to = 0;
        const auto check = [&] {
            EXPECT_NEAR(from, 5.0 * piece, 1.0 / 256) << "piece " << piece;
            EXPECT_NEAR(to, 5.0 * piece + 3, 1.0 / 256) << "piece " << piece;
        };
        for (const tq_tagPATH& e : o.elements) {
            const double along = e.x / 65536.0 * ux + e.y / 65536.0 * uy;
            if (e.code == kPathMoveClosed) {
                if (piece >= 0) {
                    check();
                }
                ++piece;
                from = to = along;
            }
            from = std::min(from, along);
            to = std::max(to, along);
        }
        check();
    }
}

TEST_F(Stroker, DashPiecesAlongTwoSubpaths)
{
    ST_EVE_PEN pen = Pen(2);
    pen.dashStyle = 1;
    pen.dashLength = 3;
    pen.gapLength = 2;
    const auto path = PathBuilder().Move(0, 0, true).Line(10, 0).Move(0, 20, true).Line(4, 20).Path();
    const Outline o = Stroke(path, pen);
    ASSERT_EQ(o.Subpaths(), 3) << "0-3 and 5-8; the second subpath starts its pattern afresh: 0-3";
    std::vector<std::vector<double>> boxes;
    Outline piece;
    for (const tq_tagPATH& e : o.elements) {
        if (e.code == kPathMoveClosed && !piece.elements.empty()) {
            boxes.push_back(piece.Box());
            piece.elements.clear();
        }
        piece.elements.push_back(e);
    }
    boxes.push_back(piece.Box());
    const double expected[3][2] = {{0, 3}, {5, 8}, {0, 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(boxes[i][0], expected[i][0], 1.0 / 256) << "piece " << i;
        EXPECT_NEAR(boxes[i][2], expected[i][1], 1.0 / 256) << "piece " << i;
    }
}

}  // namespace
