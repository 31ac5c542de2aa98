// The engine's arc: its vertex sequences in plain, pie and arc-to modes, the step rule's
// promise (every chord within 1/8 pixel of the ellipse), the box, and arguments that must
// neither hang nor flood the rasteriser (huge or non-finite angles, radii and scales).
#include <gtest/gtest.h>

#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_pixfmt_gray.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "graphics/agg_arc.h"
#include "scale_fixture.h"

namespace {

constexpr double kArcPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The engine's sine is a polynomial: its points sit this close to the true ellipse.
constexpr double kSinAccuracy = 1e-6;

struct ArcVertex {
    unsigned cmd;
    double x, y;
};

std::vector<ArcVertex> Vertices(agg_arc& arc)
{
    std::vector<ArcVertex> out;
    arc.rewind(0);
    ArcVertex v{};
    while (!agg::is_stop(v.cmd = arc.vertex(&v.x, &v.y))) {
        out.push_back(v);
    }
    return out;
}

// The 8-bit coverage mask AGG's rasterizer makes of a figure in a square of `size` pixels.
template <class VertexSource>
std::vector<uint8_t> Coverage(VertexSource& figure, int size, agg::filling_rule_e rule = agg::fill_non_zero)
{
    std::vector<uint8_t> mask(static_cast<size_t>(size) * size, 0);
    agg::rendering_buffer buffer(mask.data(), size, size, size);
    agg::pixfmt_gray8 pixels(buffer);
    agg::renderer_base<agg::pixfmt_gray8> base(pixels);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> solid(base);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    rasterizer.filling_rule(rule);
    rasterizer.add_path(figure);
    solid.color(agg::gray8(255));
    agg::render_scanlines(rasterizer, scanline, solid);
    return mask;
}

// How far the ellipse strays from the chord between two of its points, measured at the
// arc's middle (the widest gap of a short elliptic arc).
double ChordGap(double cx, double cy, double rx, double ry, const ArcVertex& a, const ArcVertex& b)
{
    double ta = std::atan2((a.y - cy) / ry, (a.x - cx) / rx);
    double tb = std::atan2((b.y - cy) / ry, (b.x - cx) / rx);
    double d = std::remainder(tb - ta, 2 * kArcPi);
    double tm = ta + d / 2;
    double mx = cx + rx * std::cos(tm);
    double my = cy + ry * std::sin(tm);
    double ex = b.x - a.x;
    double ey = b.y - a.y;
    double len = std::hypot(ex, ey);
    return len == 0 ? std::hypot(mx - a.x, my - a.y) : std::fabs((mx - a.x) * ey - (my - a.y) * ex) / len;
}

// The step rule keeps the chords of a circle of the mean radius within 1/8 pixel (over the
// approximation scale); the ellipse stretches that circle by at most its larger radius over
// the mean.
void ExpectOnEllipse(const std::vector<ArcVertex>& vs, size_t from, size_t to, double cx, double cy, double rx,
                     double ry, double scale = 1)
{
    double mean = (std::fabs(rx) + std::fabs(ry)) / 2;
    double maxGap = 0.125 / scale * std::max(std::fabs(rx), std::fabs(ry)) / mean + 1e-4;
    for (size_t i = from; i < to; ++i) {
        double u = (vs[i].x - cx) / rx;
        double w = (vs[i].y - cy) / ry;
        EXPECT_NEAR(u * u + w * w, 1, 4 * kSinAccuracy) << "vertex " << i;
        if (i > from) {
            EXPECT_LE(ChordGap(cx, cy, rx, ry, vs[i - 1], vs[i]), maxGap) << "chord " << i;
        }
    }
}

TEST(AggArc, QuarterCounterClockwise)
{
    agg_arc arc(0, 0, 100, 100, 0, kArcPi / 2, true);
    auto vs = Vertices(arc);
    ASSERT_GE(vs.size(), 3u);
    EXPECT_EQ(vs.front().cmd, unsigned{agg::path_cmd_move_to});
    EXPECT_NEAR(vs.front().x, 100, 1e-4);
    EXPECT_NEAR(vs.front().y, 0, 1e-4);
    EXPECT_EQ(vs.back().cmd, unsigned{agg::path_cmd_line_to});
    EXPECT_NEAR(vs.back().x, 0, 1e-4);
    EXPECT_NEAR(vs.back().y, 100, 1e-4);
    ExpectOnEllipse(vs, 0, vs.size(), 0, 0, 100, 100);
    // The step rule: points one step apart, up to the last regular step closer to the end
    // than an eighth of a step, then the end point.
    double da = 2 * std::acos(100 / 100.125);
    size_t regular = static_cast<size_t>(std::ceil((kArcPi / 2 - da / 8) / da));
    EXPECT_EQ(vs.size(), regular + 1);
    EXPECT_DOUBLE_EQ(arc.angleStep(), da);
    for (size_t i = 1; i < vs.size(); ++i) {
        EXPECT_EQ(vs[i].cmd, unsigned{agg::path_cmd_line_to});
    }
    EXPECT_NEAR(arc.firstVertex().x, 100, 1e-4);
    EXPECT_NEAR(arc.lastVertex().y, 100, 1e-4);
}

TEST(AggArc, ClockwiseRunsTheLongWay)
{
    agg_arc arc(0, 0, 100, 50, 0, kArcPi / 2, false);
    EXPECT_DOUBLE_EQ(arc.startAngle(), 2 * kArcPi);
    EXPECT_DOUBLE_EQ(arc.endAngle(), kArcPi / 2);
    EXPECT_LT(arc.angleStep(), 0);
    auto vs = Vertices(arc);
    EXPECT_NEAR(vs.front().x, 100, 1e-4);
    EXPECT_NEAR(vs.back().y, 50, 1e-4);
    double lowest = 0;
    double leftmost = 0;
    for (const ArcVertex& v : vs) {
        lowest = std::min(lowest, v.y);
        leftmost = std::min(leftmost, v.x);
    }
    // Three quarters: through the top (y -50) and the far left (x -100).
    EXPECT_NEAR(lowest, -50, 0.2);
    EXPECT_NEAR(leftmost, -100, 0.2);
    ExpectOnEllipse(vs, 0, vs.size(), 0, 0, 100, 50);
}

TEST(AggArc, AnglesRows)
{
    struct Row {
        const char* why;
        double a1, a2;
        bool ccw;
        double start, end;
    } rows[] = {
        {"ccw, end behind start", 1, 0.5, true, 1, 0.5 + 2 * kArcPi},
        {"ccw, several turns behind", 1, 1 - 6 * kArcPi - 0.25, true, 1, 1 + 2 * kArcPi - 0.25},
        {"ccw, one turn exactly", 0, 2 * kArcPi, true, 0, 2 * kArcPi},
        {"ccw, equal", 2, 2, true, 2, 2},
        {"ccw, start a turn ahead", 2 * kArcPi, 0, true, 0, 0},
        {"ccw, start beyond a turn", 7, 8, true, 7 - 2 * kArcPi, 8 - 2 * kArcPi},
        {"cw, start behind end", 0, 1, false, 2 * kArcPi, 1},
        {"cw, start ahead", 3, 1, false, 3, 1},
        {"ccw, two turns and a bit stay", 0, 4 * kArcPi + 1, true, 0, 4 * kArcPi + 1},
        {"ccw, three turns and a bit lose two", 0, 6 * kArcPi + 1, true, 0, 2 * kArcPi + 1},
        {"cw, four turns and a bit lose two", 8 * kArcPi + 1, 0, false, 4 * kArcPi + 1, 0},
    };
    for (const Row& row : rows) {
        agg_arc arc(0, 0, 10, 10, row.a1, row.a2, row.ccw);
        ASSERT_TRUE(arc.isInitialized()) << row.why;
        EXPECT_NEAR(arc.startAngle(), row.start, 1e-12) << row.why;
        EXPECT_NEAR(arc.endAngle(), row.end, 1e-12) << row.why;
    }
}

TEST(AggArc, PieRunsFromAndToTheCentre)
{
    agg_arc arc(30, 40, 20, 10, 0, kArcPi, true);
    arc.setPie(true);
    auto vs = Vertices(arc);
    ASSERT_GE(vs.size(), 4u);
    EXPECT_EQ(vs.front().cmd, unsigned{agg::path_cmd_move_to});
    EXPECT_EQ(vs.front().x, 30);
    EXPECT_EQ(vs.front().y, 40);
    EXPECT_EQ(vs.back().cmd, unsigned{agg::path_cmd_line_to});
    EXPECT_EQ(vs.back().x, 30);
    EXPECT_EQ(vs.back().y, 40);
    EXPECT_NEAR(vs[1].x, 50, 1e-4);              // the arc's start
    EXPECT_NEAR(vs[vs.size() - 2].x, 10, 1e-4);  // its end
    ExpectOnEllipse(vs, 1, vs.size() - 1, 30, 40, 20, 10);
    EXPECT_EQ(arc.lastVertex().x, 30);

    // Rewinding replays the same figure, and init turns the pie off.
    EXPECT_EQ(Vertices(arc).size(), vs.size());
    arc.init(30, 40, 20, 10, 0, kArcPi, true);
    EXPECT_NEAR(Vertices(arc).front().x, 50, 1e-4);
}

TEST(AggArc, ArcToStartsAtThePen)
{
    agg_arc arc(0, 0, 100, 100, 0, kArcPi / 2, true);
    double x = 0;
    double y = 0;
    arc.setArcTo(x, y);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, 100, 1e-4);
    auto vs = Vertices(arc);
    EXPECT_EQ(vs[0].cmd, unsigned{agg::path_cmd_move_to});
    EXPECT_EQ(vs[0].x, 0);
    EXPECT_EQ(vs[0].y, 0);
    EXPECT_NEAR(vs[1].x, 100, 1e-4);
    EXPECT_NEAR(vs.back().y, 100, 1e-4);

    // A pie in arc-to mode is an arc-to: no centre at either end.
    arc.setPie(true);
    auto pie = Vertices(arc);
    EXPECT_EQ(pie.size(), vs.size());
    EXPECT_NEAR(pie.back().y, 100, 1e-4);

    agg_arc refused(0, 0, 10, 10, kNaN, 1, true);
    double px = 7;
    double py = 8;
    refused.setArcTo(px, py);
    EXPECT_EQ(px, 7);
    EXPECT_EQ(py, 8);
}

TEST(AggArc, BoundaryOfTheGeneratedVertices)
{
    agg_arc circle(50, 50, 10, 10, 0, 2 * kArcPi, true);
    int32_t l = 0, t = 0, r = 0, b = 0;
    circle.getBoundary(l, t, r, b);
    EXPECT_NEAR(l, 40, 1);
    EXPECT_NEAR(t, 40, 1);
    EXPECT_NEAR(r, 60, 1);
    EXPECT_NEAR(b, 60, 1);
    // Stored: a later change of angles does not recompute it.
    circle.setAngle(0, 0.1);
    int32_t l2 = 0, t2 = 0, r2 = 0, b2 = 0;
    circle.getBoundary(l2, t2, r2, b2);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(b2, b);

    struct Row {
        const char* why;
        double cx, cy;
        bool pie;
        _TqRect box;
    } rows[] = {
        {"pie takes in the centre", 20, 20, true, {20, 20, 30, 30}},
        {"beyond 9999", 20000, 30000, false, {20000, 30000, 20010, 30010}},
        {"all negative", -100, -200, false, {-100, -200, -90, -190}},
    };
    for (const Row& row : rows) {
        agg_arc arc(row.cx, row.cy, 10, 10, 0, kArcPi / 2, true);
        arc.setPie(row.pie);
        int32_t bl = 0, bt = 0, br = 0, bb = 0;
        arc.getBoundary(bl, bt, br, bb);
        long wide[4] = {};
        arc.getBoundary(wide[0], wide[1], wide[2], wide[3]);
        EXPECT_EQ(wide[0], bl) << row.why;
        EXPECT_EQ(wide[3], bb) << row.why;
        EXPECT_EQ(bl, row.box.left) << row.why;
        EXPECT_EQ(bt, row.box.top) << row.why;
        EXPECT_NEAR(br, row.box.right, 1) << row.why;
        EXPECT_NEAR(bb, row.box.bottom, 1) << row.why;
    }

    agg_arc withArcTo(0, 0, 10, 10, 0, kArcPi / 2, true);
    double x = -30;
    double y = 5;
    withArcTo.setArcTo(x, y);
    int32_t al = 0, at = 0, ar = 0, ab = 0;
    withArcTo.getBoundary(al, at, ar, ab);
    EXPECT_EQ(al, -30);

    agg_arc manual;
    manual.initBoundary(3, 4);
    manual.boundary(-2, 9);
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    manual.getBoundary(ml, mt, mr, mb);
    EXPECT_EQ(ml, -2);
    EXPECT_EQ(mt, 3);
    EXPECT_EQ(mr, 4);
    EXPECT_EQ(mb, 9);
}

TEST(AggArc, ApproximationScaleRefinesSteps)
{
    agg_arc arc(0, 0, 200, 200, 0, kArcPi, true);
    size_t coarse = Vertices(arc).size();
    arc.approximation_scale(4);
    EXPECT_EQ(arc.approximation_scale(), 4);
    auto fine = Vertices(arc);
    EXPECT_GT(fine.size(), coarse);
    ExpectOnEllipse(fine, 0, fine.size(), 0, 0, 200, 200, 4);
    for (double bad : {0.0, -1.0, kNaN, kInf}) {
        arc.approximation_scale(bad);
        EXPECT_EQ(arc.approximation_scale(), 4) << bad;
    }
    EXPECT_EQ(Vertices(arc).size(), fine.size());
}

// Arguments that used to hang or flood: every run ends, with a bounded number of vertices.
TEST(AggArc, HugeAndNonFiniteArgumentsEnd)
{
    struct Row {
        const char* why;
        double x, y, rx, ry, a1, a2;
        bool ccw;
        bool drawn;
    } rows[] = {
        {"start angle 1e20", 0, 0, 10, 10, 1e20, 0, true, true},
        {"end angle -1e20", 0, 0, 10, 10, 0, -1e20, true, true},
        {"clockwise 1e20", 0, 0, 10, 10, -1e20, 1e20, false, true},
        {"sweep of 1e20", 0, 0, 10, 10, 0, 1e20, true, true},
        {"radius 1e12", 0, 0, 1e12, 1e12, 0, 2 * kArcPi, true, true},
        {"radius 1e300", 0, 0, 1e300, 1e300, 0, 1, true, true},
        {"radius 1e12, sweep 1e20", 0, 0, 1e12, 1e12, 0, 1e20, true, true},
        {"radius 0", 5, 5, 0, 0, 0, 2 * kArcPi, true, true},
        {"NaN start", 0, 0, 10, 10, kNaN, 1, true, false},
        {"NaN end", 0, 0, 10, 10, 0, kNaN, false, false},
        {"infinite end", 0, 0, 10, 10, 0, kInf, true, false},
        {"NaN radius", 0, 0, kNaN, 10, 0, 1, true, false},
        {"infinite radius", 0, 0, 10, -kInf, 0, 1, true, false},
        {"NaN centre", kNaN, 0, 10, 10, 0, 1, true, false},
    };
    for (const Row& row : rows) {
        agg_arc arc(row.x, row.y, row.rx, row.ry, row.a1, row.a2, row.ccw);
        EXPECT_EQ(arc.isInitialized(), row.drawn) << row.why;
        for (bool pie : {false, true}) {
            arc.setPie(pie);
            auto vs = Vertices(arc);
            if (!row.drawn) {
                EXPECT_TRUE(vs.empty()) << row.why;
                continue;
            }
            // At most three turns at the finest step, and the pie's centre twice.
            EXPECT_LE(vs.size(), size_t{3 * 16384 + 4}) << row.why;
            for (const ArcVertex& v : vs) {
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << row.why;
            }
        }
        int32_t l = 0, t = 0, r = 0, b = 0;
        arc.getBoundary(l, t, r, b);
        if (!row.drawn) {
            EXPECT_GT(l, r) << row.why << ": an empty box";
        }
    }

    // A refused angle pair later given finite values draws again.
    agg_arc arc(0, 0, 10, 10, kNaN, 1, true);
    arc.setAngle(0, 1);
    EXPECT_TRUE(arc.isInitialized());
    EXPECT_FALSE(Vertices(arc).empty());
    arc.setAngle(kInf, 1);
    EXPECT_TRUE(Vertices(arc).empty());
}

// Whole turns dropped from a long sweep must not change the filled figure: a pie wound
// round several times keeps, at every point, a winding of the same parity and at least one.
TEST(AggArc, LongSweepsFillAsWound)
{
    constexpr int kSize = 64;
    constexpr double kCentre = 32;
    constexpr double kRadius = 24;
    struct Row {
        const char* why;
        double a1, a2;
        bool ccw;
        bool evenOddWedge, evenOddRest, nonZeroRest;
    } rows[] = {
        {"one wedge", 0, 1, true, true, false, false},
        {"a turn and a wedge", 0, 2 * kArcPi + 1, true, false, true, true},
        {"two turns and a wedge", 0, 4 * kArcPi + 1, true, true, false, true},
        {"three turns and a wedge", 0, 6 * kArcPi + 1, true, false, true, true},
        {"ten turns and a wedge", 0, 20 * kArcPi + 1, true, true, false, true},
        {"two turns and a wedge, clockwise", 4 * kArcPi + 1, 0, false, true, false, true},
    };
    // The wedge runs from angle 0 to 1; the rest of the disc is sampled half-way round.
    auto covered = [&](agg_arc& arc, agg::filling_rule_e rule, double angle) {
        std::vector<uint8_t> mask = Coverage(arc, kSize, rule);
        int x = static_cast<int>(kCentre + kRadius / 2 * std::cos(angle));
        int y = static_cast<int>(kCentre + kRadius / 2 * std::sin(angle));
        return mask[y * kSize + x] == 255;
    };
    for (const Row& row : rows) {
        agg_arc arc(kCentre, kCentre, kRadius, kRadius, row.a1, row.a2, row.ccw);
        arc.setPie(true);
        EXPECT_EQ(covered(arc, agg::fill_even_odd, 0.5), row.evenOddWedge) << row.why;
        EXPECT_EQ(covered(arc, agg::fill_even_odd, 3.5), row.evenOddRest) << row.why;
        EXPECT_TRUE(covered(arc, agg::fill_non_zero, 0.5)) << row.why;
        EXPECT_EQ(covered(arc, agg::fill_non_zero, 3.5), row.nonZeroRest) << row.why;
    }
}

// The arc's figures at the drawing context's approximation scale, rasterised by AGG, against
// cairo's arcs of the same ellipse (judges/arc_judge.py): the direction, the angle sense and
// the pie's centre all show, filled edges agree to the half-covered pixel, and strokes with
// butt ends (on circles, where the judge also knows the exact coverage) keep their ends
// square to the curve.
TEST(AggArc, FiguresMatchCairo)
{
    constexpr int kSize = 96;
    struct Row {
        const char* name;
        double x, y, rx, ry, a1, a2;
        bool ccw, pie;
        double width;  // 0: filled
    } rows[] = {
        {"quarter pie", 48, 48, 40, 40, 0, kArcPi / 2, true, true, 0},
        {"three-quarter pie, clockwise", 48, 48, 40, 40, 0, kArcPi / 2, false, true, 0},
        {"flat ellipse chord", 48, 48, 44, 18, 0.3, 2.5, true, false, 0},
        {"tall pie across zero", 48, 48, 15, 42, -1, 1, true, true, 0},
        {"full ellipse", 47.5, 48.25, 30.5, 20.25, 0, 2 * kArcPi, true, false, 0},
        {"clockwise chord, end behind", 48, 48, 35, 35, 1, 2, false, false, 0},
        {"small pie", 20, 70, 6, 5, 0.5, 4, true, true, 0},
        {"mid-size circle", 30.3, 29.7, 20, 20, 0, 2 * kArcPi, true, false, 0},
        {"flat full ellipse, clockwise", 48.4, 70.6, 44, 9.5, 2 + 2 * kArcPi, 2, false, false, 0},
        {"hairline arc", 48.3, 47.7, 40, 40, 0.2, 5.5, true, false, 1},
        {"5-pixel arc", 48.3, 47.7, 30, 30, 0.2, 5.5, true, false, 5},
        {"20-pixel arc", 48.3, 47.7, 30, 30, 0.2, 5.5, true, false, 20},
        {"20-pixel arc, tight", 48.3, 47.7, 14, 14, 1, 4, true, false, 20},
    };
    std::string json = "{\"size\": " + std::to_string(kSize) + ", \"cases\": [";
    std::vector<uint8_t> masks;
    for (const Row& row : rows) {
        agg_arc arc(row.x, row.y, row.rx, row.ry, row.a1, row.a2, row.ccw);
        arc.setPie(row.pie);
        arc.approximation_scale(FigureApproximationScale((row.rx + row.ry) / 2, row.width));
        agg::conv_stroke<agg_arc> stroke(arc);
        stroke.width(row.width);
        stroke.miter_limit(2);
        std::vector<uint8_t> mask = row.width > 0 ? Coverage(stroke, kSize) : Coverage(arc, kSize);
        masks.insert(masks.end(), mask.begin(), mask.end());

        char item[512];
        snprintf(item, sizeof item,
                 "%s{\"name\": \"%s\", \"x\": %.17g, \"y\": %.17g, \"rx\": %.17g, \"ry\": %.17g, "
                 "\"a1\": %.17g, \"a2\": %.17g, \"ccw\": %s, \"pie\": %s, \"width\": %.17g}",
                 &row == rows ? "" : ", ", row.name, row.x, row.y, row.rx, row.ry, row.a1, row.a2,
                 row.ccw ? "true" : "false", row.pie ? "true" : "false", row.width);
        json += item;
    }
    json += "]}";
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("agg_arc_judge_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    scale_testing::WriteBytes((folder / "cases.json").string(), json.data(), json.size());
    scale_testing::WriteBytes((folder / "masks.bin").string(), masks.data(), masks.size());
    scale_testing::RunJudge("arc_judge.py", (folder / "cases.json").string() + " " + (folder / "masks.bin").string());
    if (!HasFailure()) {
        std::filesystem::remove_all(folder);
    }
}

// The scale grows with the stroke's width against the radius, and odd arguments give the
// fill's scale rather than an unusable one.
TEST(AggArc, FigureApproximationScaleRows)
{
    struct Row {
        double radius, width, scale;
    } rows[] = {
        {40, 0, 4},   {40, 1, 4.05}, {10, 10, 40}, {55, 20, 4 * 400 / 55.0}, {0, 5, 4}, {-3, 5, 4},
        {kNaN, 5, 4}, {10, kInf, 4}, {10, -2, 4},  {1e-300, 20, 1e9},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(FigureApproximationScale(row.radius, row.width), row.scale, 1e-9 * row.scale)
            << row.radius << " " << row.width;
    }
}

}  // namespace
