// The engine's stroker: iroundex, the snapping of caps and miter joins, miter limit 2, and
// strokes of 1 to 20 pixels with each cap and with dashes judged against cairo.
#include <gtest/gtest.h>

#include <agg_conv_dash.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "dib_fixture.h"
#include "graphics/agg_stroke_snap.h"

namespace {

using coverage_testing::CairoFigure;
using coverage_testing::Grid;
using coverage_testing::Sweep;

struct Pt {
    double x, y;
};

agg::path_storage Polyline(const std::vector<Pt>& points, bool closed = false)
{
    agg::path_storage path;
    path.move_to(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        path.line_to(points[i].x, points[i].y);
    if (closed)
        path.close_polygon();
    return path;
}

std::vector<Pt> Outline(agg::path_storage& path, double width, agg::line_cap_e cap, bool snap = true,
                        double miterLimit = 2)
{
    agg_conv_stroke<agg::path_storage> stroke(path);
    stroke.width(width);
    stroke.line_cap(cap);
    stroke.pixel_snap(snap);
    stroke.miter_limit(miterLimit);
    std::vector<Pt> out;
    double x;
    double y;
    unsigned cmd;
    stroke.rewind(0);
    while (!agg::is_stop(cmd = stroke.vertex(&x, &y)))
        if (agg::is_vertex(cmd))
            out.push_back({x, y});
    return out;
}

bool Whole(const Pt& p) { return p.x == std::floor(p.x) && p.y == std::floor(p.y); }

int WholeCount(const std::vector<Pt>& points)
{
    int n = 0;
    for (const Pt& p : points)
        n += Whole(p);
    return n;
}

template <class Source>
Grid Stroked(Source& source, double width, agg::line_cap_e cap, int w, int h)
{
    agg_rasterizer_scanline_aa ras;
    ras.clip_box(0, 0, w, h);
    agg_conv_stroke<Source> stroke(source);
    stroke.width(width);
    stroke.line_cap(cap);
    ras.add_path(stroke);
    return Sweep(ras, w, h);
}

TEST(Iroundex, RoundsToA256thThenFloors)
{
    struct Row {
        double v;
        int expected;
    };
    const Row rows[] = {
        {10.3, 10}, {50.7, 50},      {19.5, 19},       {20.5, 20},
        {3.0, 3},   {2.998, 2},      {2.999, 3},                     // 767.74 256ths round up to a whole 768
        {-0.3, -1}, {-1.0, -1},      {-2.9999, -3},    {-0.001, 0},  // -0.256 256ths round to 0
        {0.0, 0},   {1e20, INT_MAX}, {-1e20, INT_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(iroundex(row.v), row.expected) << row.v;
}

// Which outline points come out whole, by the segments beside each cap and join.
TEST(StrokeSnap, CapsAndJoinsSnapBySegment)
{
    struct Row {
        const char* why;
        std::vector<Pt> points;
        bool closed;
        double width;
        agg::line_cap_e cap;
        size_t vertices;
        int whole;
    };
    const Row rows[] = {
        {"both segments axis-aligned, round cap asked: butt ends, every point whole",
         {{10.3, 10.3}, {30.3, 10.3}, {30.3, 30.3}},
         false,
         3,
         agg::round_cap,
         6,
         6},
        {"horizontal then slanted: forward join snapped only, backward join exact then snapped",
         {{10, 10.25}, {40, 10.25}, {60, 30.25}},
         false,
         4,
         agg::butt_cap,
         7,
         4},
        {"slanted then horizontal: the same with the ends exchanged",
         {{10, 30.25}, {30, 10.25}, {60, 10.25}},
         false,
         4,
         agg::butt_cap,
         7,
         4},
        {"no axis-aligned segment: nothing snapped", {{10, 10}, {30, 20}, {50, 10.5}}, false, 3, agg::butt_cap, 6, 0},
        {"closed rectangle off the grid: all eight corners whole",
         {{10.4, 10.4}, {40.6, 10.4}, {40.6, 30.6}, {10.4, 30.6}},
         true,
         1,
         agg::round_cap,
         8,
         8},
    };
    for (const Row& row : rows) {
        agg::path_storage path = Polyline(row.points, row.closed);
        const std::vector<Pt> snapped = Outline(path, row.width, row.cap);
        EXPECT_EQ(snapped.size(), row.vertices) << row.why;
        EXPECT_EQ(WholeCount(snapped), row.whole) << row.why;
        const std::vector<Pt> exact = Outline(path, row.width, agg::butt_cap, false);
        EXPECT_EQ(WholeCount(exact), 0) << row.why << ": the fixture must sit off the grid";
    }
}

// A limited miter gives two points, each snapped only when its own segment is axis-aligned;
// the inner join of a slanted then horizontal pair comes exact, then snapped.
TEST(StrokeSnap, LimitedMiterSnapsEachPointBySegment)
{
    agg::path_storage path = Polyline({{10, 10.25}, {60, 10.25}, {20, 20.25}});
    const std::vector<Pt> expected = {
        {10, 11},
        {10, 8},             // butt cap at the horizontal end, snapped
        {62, 8},             // limited miter, horizontal side: snapped
        {63.1171, 11.0169},  // limited miter, slanted side: exact
        {20.3638, 21.7052},
        {19.6362, 18.7948},  // butt cap at the slanted end
        {47.8153, 11.75},
        {47, 11},  // inner join: exact, then snapped
    };
    const std::vector<Pt> outline = Outline(path, 3, agg::butt_cap);
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(outline[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(outline[i].y, expected[i].y, 1e-4) << i;
    }
}

TEST(StrokeSnap, MiterLimitIsTwo)
{
    // A sharp turn between slanted segments: the miter is cut across its bisector at
    // limit × half width from the corner.
    const Pt a{10, 40}, b{40, 35}, c{10, 30.3};
    agg::path_storage path = Polyline({a, b, c});
    const double l1 = std::hypot(b.x - a.x, b.y - a.y);
    const double l2 = std::hypot(c.x - b.x, c.y - b.y);
    double ox = (b.x - a.x) / l1 - (c.x - b.x) / l2;
    double oy = (b.y - a.y) / l1 - (c.y - b.y) / l2;
    const double ol = std::hypot(ox, oy);
    ox /= ol;
    oy /= ol;
    auto reach = [&](double limit) {
        double far = 0;
        for (const Pt& p : Outline(path, 4, agg::butt_cap, true, limit))
            far = std::max(far, (p.x - b.x) * ox + (p.y - b.y) * oy);
        return far;
    };
    EXPECT_NEAR(reach(2), 4.0, 1e-9) << "the engine's limit, 2 × the half width";
    EXPECT_NEAR(reach(4), 8.0, 1e-9) << "AGG's limit would reach twice as far";
}

TEST(StrokeSnap, AxisAlignedEndsAreButtAtWholePixels)
{
    // A 1-pixel horizontal line with round caps fills whole pixels of one row, butt-ended.
    agg::path_storage horizontal = Polyline({{10.3, 20}, {50.7, 20}});
    const Grid h = Stroked(horizontal, 1, agg::round_cap, 64, 40);
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            ASSERT_EQ(h.at(x, y), y == 19 && x >= 10 && x < 50 ? 255 : 0) << x << "," << y;

    // A 2-pixel vertical line with square caps: columns 19 and 20, rows 10 to 49.
    agg::path_storage vertical = Polyline({{20, 10.3}, {20, 50.7}});
    const Grid v = Stroked(vertical, 2, agg::square_cap, 40, 64);
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            ASSERT_EQ(v.at(x, y), (x == 19 || x == 20) && y >= 10 && y < 50 ? 255 : 0) << x << "," << y;

    // The same 1-pixel line at a slant keeps its round caps: two half discs of radius 0.5.
    agg::path_storage slanted = Polyline({{10.3, 20}, {50.7, 40}});
    const long round = Stroked(slanted, 1, agg::round_cap, 64, 64).total();
    const long butt = Stroked(slanted, 1, agg::butt_cap, 64, 64).total();
    EXPECT_NEAR(static_cast<double>(round - butt), M_PI / 4 * 255, 40);
}

TEST(StrokeSnap, DegenerateInputDrawsNothing)
{
    struct Row {
        const char* why;
        std::vector<Pt> points;
        bool closed;
    };
    const Row rows[] = {
        {"one point", {{10, 10}}, false},
        {"all points the same", {{10, 10}, {10, 10}, {10, 10}}, true},
    };
    for (const Row& row : rows) {
        agg::path_storage path = Polyline(row.points, row.closed);
        EXPECT_TRUE(Outline(path, 5, agg::round_cap).empty()) << row.why;
    }
    // A closed figure of two distinct points is stroked as the open line between them.
    agg::path_storage two = Polyline({{10, 10}, {30, 20}}, true);
    EXPECT_EQ(Outline(two, 2, agg::butt_cap).size(), 4u);
}

class StrokeJudge : public dib_testing::DibTest {};

// Strokes 1 to 20 pixels wide with each cap, and dashes, against cairo at gamma 0. The
// slanted polyline's joins turn by 104 and 90 degrees, inside the miter limit.
TEST_F(StrokeJudge, WidthsCapsAndDashesMatchCairo)
{
    constexpr int kW = 140;
    constexpr int kH = 90;
    const std::vector<Pt> zigzag = {{15, 70}, {45, 20}, {85, 60}, {120, 25}};
    const char* capNames[] = {"butt", "square", "round"};
    coverage_testing::MaskJudge judge;
    for (double width : {1.0, 2.0, 3.0, 5.0, 8.0, 13.0, 20.0}) {
        for (int cap = 0; cap < 3; ++cap) {
            agg::path_storage path = Polyline(zigzag);
            CairoFigure cairo;
            cairo.moveTo(15, 70).lineTo(45, 20).lineTo(85, 60).lineTo(120, 25).stroke(width, cap);
            judge.add("zigzag width " + std::to_string(width) + " cap " + capNames[cap],
                      Stroked(path, width, static_cast<agg::line_cap_e>(cap), kW, kH), cairo);
        }
    }
    // Axis-aligned figures whose edges already lie on whole pixels: snapping changes nothing,
    // and their ends are butt whatever the cap.
    for (double width : {1.0, 4.0, 9.0}) {
        const double o = std::fmod(width, 2) == 1 ? 0.5 : 0;
        agg::path_storage rect =
            Polyline({{20 + o, 15 + o}, {110 + o, 15 + o}, {110 + o, 70 + o}, {20 + o, 70 + o}}, true);
        CairoFigure cairoRect;
        cairoRect.moveTo(20 + o, 15 + o).lineTo(110 + o, 15 + o).lineTo(110 + o, 70 + o).lineTo(20 + o, 70 + o);
        cairoRect.close().stroke(width, 0);
        judge.add("rectangle width " + std::to_string(width), Stroked(rect, width, agg::butt_cap, kW, kH), cairoRect);
        agg::path_storage line = Polyline({{10, 45 + o}, {130, 45 + o}});
        CairoFigure cairoLine;
        cairoLine.moveTo(10, 45 + o).lineTo(130, 45 + o).stroke(width, 0);
        judge.add("horizontal line, round cap judged butt, width " + std::to_string(width),
                  Stroked(line, width, agg::round_cap, kW, kH), cairoLine);
    }
    // Rings thinner than this lie near half coverage all round, where cairo's own sampling
    // (15 rows a pixel) flips pixels of the raw cut whatever the stroker; thin rings are
    // judged through the RGB565 store, where that error counts as a match
    // (StrokeFigureJudge, and AWrongStrokeFailsTheJudge shows it still fails wrong rings).
    for (double width : {12.0, 20.0}) {
        // Flattened finely, so that the stroke is judged and not the ellipse's chords.
        agg::ellipse ellipse(70, 45, 50, 30);
        ellipse.approximation_scale(8);
        CairoFigure cairo;
        cairo.ellipse(70, 45, 50, 30).stroke(width, 0);
        judge.add("ellipse width " + std::to_string(width), Stroked(ellipse, width, agg::butt_cap, kW, kH), cairo);
    }
    struct DashRow {
        double width;
        int cap;
        std::vector<double> dashes;
    };
    // Round caps are flattened at approximation scale 1 (a 3-pixel cap in 4 chords), so they
    // are judged on dashes long enough for the chords not to dominate.
    const DashRow dashRows[] = {{3, 0, {9, 3}}, {3, 0, {12, 6, 3, 6}}, {8, 2, {24, 12}}, {6, 1, {18, 6}}};
    for (const DashRow& row : dashRows) {
        agg::path_storage path = Polyline(zigzag);
        agg::conv_dash<agg::path_storage> dash(path);
        for (size_t i = 0; i + 1 < row.dashes.size(); i += 2)
            dash.add_dash(row.dashes[i], row.dashes[i + 1]);
        CairoFigure cairo;
        cairo.moveTo(15, 70).lineTo(45, 20).lineTo(85, 60).lineTo(120, 25).stroke(row.width, row.cap, row.dashes);
        judge.add("dashed zigzag width " + std::to_string(row.width) + " cap " + capNames[row.cap],
                  Stroked(dash, row.width, static_cast<agg::line_cap_e>(row.cap), kW, kH), cairo);
    }
    judge.expectAllMatch(Scratch(""));
}

}  // namespace

namespace {

// The judge must fail a wrong stroke: each row draws the zigzag with one thing wrong (or,
// in the control row, nothing) against cairo's right one, read raw and as RGB565 stores
// it (where coverage within cairo's own sampling step counts as cairo's).
TEST_F(StrokeJudge, AWrongStrokeFailsTheJudge)
{
    constexpr int kW = 140;
    constexpr int kH = 90;
    struct Row {
        const char* why;
        double width;
        int cap;
        double shift;
        double ourWidth;
        int ourCap;
        double ourShift;
        std::vector<double> dashes;
        double ourDashStart;
    };
    const Row rows[] = {
        {"control: the right stroke", 5, 0, 0, 5, 0, 0, {}, 0},
        {"1 px stroke drawn 2 px wide", 1, 0, 0, 2, 0, 0, {}, 0},
        {"5 px stroke drawn 6 px wide", 5, 0, 0, 6, 0, 0, {}, 0},
        {"20 px stroke drawn 21 px wide", 20, 0, 0, 21, 0, 0, {}, 0},
        {"1 px stroke half a pixel off", 1, 0, 0, 1, 0, 0.5, {}, 0},
        {"8 px stroke half a pixel off", 8, 0, 0, 8, 0, 0.5, {}, 0},
        {"1 px stroke a quarter pixel off", 1, 0, 0, 1, 0, 0.25, {}, 0},
        {"8 px butt cap drawn round", 8, 0, 0, 8, 2, 0, {}, 0},
        {"3 px butt cap drawn square", 3, 0, 0, 3, 1, 0, {}, 0},
        {"dashes a third of a period late", 3, 0, 0, 3, 0, 0, {9, 3}, 4},
        {"dashes one pixel late", 3, 0, 0, 3, 0, 0, {9, 3}, 1},
    };
    const std::vector<Pt> zigzag = {{15, 70}, {45, 20}, {85, 60}, {120, 25}};
    coverage_testing::MaskJudge judge;
    for (const Row& row : rows) {
        std::vector<Pt> ours = zigzag;
        for (Pt& p : ours)
            p.x += row.ourShift;
        agg::path_storage path = Polyline(ours);
        agg::conv_dash<agg::path_storage> dash(path);
        for (size_t i = 0; i + 1 < row.dashes.size(); i += 2)
            dash.add_dash(row.dashes[i], row.dashes[i + 1]);
        dash.dash_start(row.ourDashStart);
        const Grid grid = row.dashes.empty()
                              ? Stroked(path, row.ourWidth, static_cast<agg::line_cap_e>(row.ourCap), kW, kH)
                              : Stroked(dash, row.ourWidth, static_cast<agg::line_cap_e>(row.ourCap), kW, kH);
        CairoFigure cairo;
        cairo.moveTo(15, 70).lineTo(45, 20).lineTo(85, 60).lineTo(120, 25).stroke(row.width, row.cap, row.dashes);
        judge.add(row.why, grid, cairo);
        judge.addStoredRgb565(std::string(row.why) + ", stored", grid, cairo);
    }
    // Thin rings, judged only through the store (raw, cairo's own sampling error flips their
    // half-covered pixels): a quarter pixel off in width, place or radius fails too.
    struct Ring {
        const char* why;
        double width, ourWidth, ourShift, ourGrowth;
    };
    const Ring rings[] = {
        {"control: the right 2 px ring", 2, 2, 0, 0},
        {"2 px ring drawn 2.5 px wide", 2, 2.5, 0, 0},
        {"1 px ring a quarter pixel off", 1, 1, 0.25, 0},
        {"3 px ring a quarter pixel larger", 3, 3, 0, 0.25},
    };
    const size_t firstRing = 2 * std::size(rows);
    for (const Ring& ring : rings) {
        agg::ellipse ellipse(70 + ring.ourShift, 45, 50 + ring.ourGrowth, 30 + ring.ourGrowth);
        ellipse.approximation_scale(8);
        CairoFigure cairo;
        cairo.ellipse(70, 45, 50, 30).stroke(ring.width, 0);
        judge.addStoredRgb565(ring.why, Stroked(ellipse, ring.ourWidth, agg::butt_cap, kW, kH), cairo);
    }
    const std::vector<coverage_testing::Verdict> verdicts = judge.judge(Scratch(""));
    ASSERT_EQ(verdicts.size(), 2 * std::size(rows) + std::size(rings));
    for (size_t i = 0; i < verdicts.size(); ++i) {
        const bool passes = verdicts[i].iou >= 0.995 && verdicts[i].farDifference <= 64;
        const bool control = i < 2 || i == firstRing;
        EXPECT_EQ(passes, control) << judge.why(i) << ": IoU " << verdicts[i].iou << ", far difference "
                                   << verdicts[i].farDifference;
    }
}

}  // namespace
