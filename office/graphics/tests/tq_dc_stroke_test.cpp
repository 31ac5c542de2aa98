// The drawing context's stroke pipeline: compound sub-lines per kind and flip, the stroke
// and dash templates (far dashed figures too), arrow heads against cairo, frameFigure's
// gamma, reset, refused memory and changed regions, and compound outlines judged.
#include <gtest/gtest.h>

#include <agg_ellipse.h>
#include <agg_path_storage.h>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "coverage_fixture.h"
#include "dib_fixture.h"
#include "graphics/brgn2.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "new_failure_fixture.h"
#include "rt/mem_pool.h"
#include "shapes_fixture.h"

namespace {

using coverage_testing::CairoFigure;
using coverage_testing::Grid;
using coverage_testing::Sweep;

constexpr int kStrokeW = 130;
constexpr int kStrokeH = 100;

class StrokeDC : public dib_testing::DibTest {
protected:
    void SetUp() override
    {
        DibTest::SetUp();
        dc.curPen = &pen;
        dc.rasterizer.clip_box(0, 0, kStrokeW, kStrokeH);
    }
    Grid sweep() { return Sweep(dc.rasterizer, kStrokeW, kStrokeH); }

    TqKdwPen pen{1, 1, 0u};
    TqDC dc;
};

// The sub-lines the pen's compound kind gives: offset (outward / left-hand normal positive)
// and width, for a compound width of 120.
struct Sub {
    double offset;
    double width;
};

struct LineStyleRow {
    const char* why;
    int8_t kind;
    uint8_t flip;
    uint8_t plain;
    std::vector<Sub> lines;   // open lines
    std::vector<Sub> closed;  // rectangles, round rectangles, ellipses
};

const LineStyleRow kLineStyleRows[] = {
    {"single", 1, 0, 0, {}, {}},
    {"unknown kind 6", 6, 0, 0, {}, {}},
    {"plain drawing forces single", 2, 0, 1, {}, {}},
    {"double", 2, 0, 0, {{40, 40}, {-40, 40}}, {{40, 40}, {-40, 40}}},
    {"thick-thin", 3, 0, 0, {{45, 30}, {-30, 60}}, {{24, 48}, {-48, 24}}},
    {"thick-thin, flip 1 keeps the sides", 3, 1, 0, {{45, 30}, {-30, 60}}, {{24, 48}, {-48, 24}}},
    {"thick-thin, flip 2 turns a line over", 3, 2, 0, {{30, 60}, {-45, 30}}, {{24, 48}, {-48, 24}}},
    {"thin-thick", 4, 0, 0, {{30, 60}, {-45, 30}}, {{48, 24}, {-24, 48}}},
    {"thin-thick, flip 3 turns a line over", 4, 3, 0, {{45, 30}, {-30, 60}}, {{48, 24}, {-24, 48}}},
    {"triple", 5, 0, 0, {{60, 20}, {0, 40}, {-60, 20}}, {{60, 20}, {0, 40}, {-60, 20}}},
};

struct Freed {
    double* p;
    ~Freed() { TqFree(p); }
};

TEST_F(StrokeDC, CompoundSubLinesPerKind)
{
    pen.effectiveWidth = 120;
    for (const LineStyleRow& row : kLineStyleRows) {
        SCOPED_TRACE(row.why);
        pen.lineStyle = row.kind;
        dc.flipMode = row.flip;
        dc.plainDrawing = row.plain;

        // A line travelling down the screen: its left-hand normal (-dy, dx) points to -x.
        Freed line{dc.getLineStylePos(50, 10, 50, 70)};
        Freed rect{dc.getLineStyleRectPos(100, 200, 300, 260)};
        Freed ellipse{dc.getLineStyleEllipsePos(300, 400)};
        Freed round{dc.getLineStyleRoundRectPos(100, 200, 300, 260, 10, 70)};
        if (row.lines.empty()) {
            EXPECT_EQ(line.p, nullptr);
            EXPECT_EQ(rect.p, nullptr);
            EXPECT_EQ(ellipse.p, nullptr);
            EXPECT_EQ(round.p, nullptr);
            continue;
        }
        ASSERT_NE(line.p, nullptr);
        for (size_t i = 0; i < row.lines.size(); ++i) {
            const double* r = line.p + 5 * i;
            const Sub& s = row.lines[i];
            EXPECT_DOUBLE_EQ(r[0], 50 - s.offset) << i;
            EXPECT_DOUBLE_EQ(r[1], 10) << i;
            EXPECT_DOUBLE_EQ(r[2], 50 - s.offset) << i;
            EXPECT_DOUBLE_EQ(r[3], 70) << i;
            EXPECT_DOUBLE_EQ(r[4], s.width) << i;
        }
        ASSERT_NE(rect.p, nullptr);
        ASSERT_NE(ellipse.p, nullptr);
        ASSERT_NE(round.p, nullptr);
        for (size_t i = 0; i < row.closed.size(); ++i) {
            const Sub& s = row.closed[i];
            const double* r = rect.p + 5 * i;
            EXPECT_DOUBLE_EQ(r[0], 100 - s.offset) << i;
            EXPECT_DOUBLE_EQ(r[1], 200 - s.offset) << i;
            EXPECT_DOUBLE_EQ(r[2], 300 + s.offset) << i;
            EXPECT_DOUBLE_EQ(r[3], 260 + s.offset) << i;
            EXPECT_DOUBLE_EQ(r[4], s.width) << i;
            const double* e = ellipse.p + 4 * i;
            EXPECT_DOUBLE_EQ(e[0], 300 + s.offset) << i;
            EXPECT_DOUBLE_EQ(e[1], 400 + s.offset) << i;
            EXPECT_DOUBLE_EQ(e[2], s.width) << i;
            EXPECT_DOUBLE_EQ(e[3], std::hypot(300 + s.offset, 400 + s.offset) / 500) << i;
            const double* q = round.p + 7 * i;
            EXPECT_DOUBLE_EQ(q[0], 100 - s.offset) << i;
            EXPECT_DOUBLE_EQ(q[4], s.width) << i;
            // Corner radii move with the sides, and an inward one stops at a sharp corner.
            EXPECT_DOUBLE_EQ(q[5], std::max(10 + s.offset, 0.0)) << i;
            EXPECT_DOUBLE_EQ(q[6], std::max(70 + s.offset, 0.0)) << i;
        }
    }
}

TEST_F(StrokeDC, SubLineOfASlantedLineKeepsItsDirection)
{
    pen.effectiveWidth = 30;
    pen.lineStyle = 2;
    Freed line{dc.getLineStylePos(0, 0, 30, 40)};
    ASSERT_NE(line.p, nullptr);
    // Offset 10 along (-40, 30) / 50; the end is the start plus (30, 40).
    const double expected[] = {-8, 6, 22, 46, 10, 8, -6, 38, 34, 10};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(line.p[i], expected[i], 1e-12) << i;
    // A line of no length has no normal: its sub-lines lie on it.
    Freed point{dc.getLineStylePos(5, 5, 5, 5)};
    ASSERT_NE(point.p, nullptr);
    EXPECT_EQ(point.p[0], 5);
    EXPECT_EQ(point.p[6], 5);
}

// Runs of coverage along row y: lengths of the alternating painted and empty stretches,
// from the first painted one to the last.
std::vector<int> Runs(const Grid& g, int y)
{
    std::vector<int> runs;
    bool painted = false;
    for (int x = 0; x < g.width; ++x) {
        const bool on = g.at(x, y) >= 128;
        if (runs.empty() && !on)
            continue;
        if (runs.empty() || on != painted) {
            runs.push_back(0);
            painted = on;
        }
        ++runs.back();
    }
    if (!runs.empty() && !painted)
        runs.pop_back();
    return runs;
}

TEST_F(StrokeDC, DashTemplates)
{
    _tagLOGDASH tenTen[] = {{10, 10}};
    _tagLOGDASH zero[] = {{0, 0}};
    _tagLOGDASH negative[] = {{5, -5}};
    // AGG keeps 16 pairs: lengths only after them leave it none to walk.
    _tagLOGDASH lateLength[17] = {};
    lateLength[16] = {10, 10};
    struct Row {
        const char* why;
        _tagLOGDASH* dashes;
        int count;
        double scale;
        std::vector<int> runs;
    };
    const Row rows[] = {
        {"dashes 10 on 10 off", tenTen, 1, 1, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"a dash scale of 1.5 lengthens both", tenTen, 1, 1.5, {15, 15, 15, 15, 15, 15, 15}},
        {"count 0 strokes solid", tenTen, 0, 1, {110}},
        {"a null list strokes solid", nullptr, 3, 1, {110}},
        {"a list of no length strokes solid (and ends)", zero, 1, 1, {110}},
        {"a negative gap strokes solid", negative, 1, 1, {110}},
        {"lengths only past the 16th pair stroke solid (and end)", lateLength, 17, 1, {110}},
    };
    for (const Row& row : rows) {
        agg_path_base path;
        path.move_to(0, 20.5);
        path.line_to(110, 20.5);
        dc.addRasterizerDashStrokePath(path, row.dashes, row.count, 1, row.scale);
        EXPECT_EQ(Runs(sweep(), 20), row.runs) << row.why;
        dc.rasterizer.reset();

        agg::trans_affine identity;
        dc.addRasterizerTransDashStrokePath(path, identity, row.dashes, row.count, 1, row.scale);
        EXPECT_EQ(Runs(sweep(), 20), row.runs) << row.why << ", transformed";
        dc.rasterizer.reset();
    }
}

TEST_F(StrokeDC, StrokeTemplatesTakeThePensWidthAndTheMatrix)
{
    // A vertical 3-pixel stroke: 3 columns; through a matrix that scales by 2 it is 6.
    pen.width = 3;
    agg_path_base path;
    path.move_to(20.5, 10);
    path.line_to(20.5, 30);
    dc.addRasterizerStrokePath(path);
    const Grid plain = sweep();
    dc.rasterizer.reset();
    EXPECT_EQ(Runs(plain, 20), (std::vector<int>{3}));

    agg::trans_affine twice = agg::trans_affine_scaling(2);
    dc.addRasterizerTransStrokePath(path, twice);
    EXPECT_EQ(Runs(sweep(), 40), (std::vector<int>{6}));
    dc.rasterizer.reset();

    // Two and three sources of one type land in one rasterization.
    agg_path_base a;
    a.move_to(10, 10);
    a.line_to(30, 10);
    a.line_to(30, 30);
    a.close_polygon();
    agg_path_base b;
    b.move_to(50, 10);
    b.line_to(70, 10);
    b.line_to(70, 30);
    b.close_polygon();
    agg_path_base c;
    c.move_to(90, 10);
    c.line_to(110, 10);
    c.line_to(110, 30);
    c.close_polygon();
    dc.addRasterizerPath2(a, b);
    const long two = sweep().total();
    dc.rasterizer.reset();
    dc.addRasterizerPath3(a, b, c);
    const long three = sweep().total();
    dc.rasterizer.reset();
    EXPECT_NEAR(two, 2 * 200 * 255, 255);
    EXPECT_NEAR(three, 3 * 200 * 255, 255);
}

TEST_F(StrokeDC, FillLinePathStrokesButtAtTheGivenWidth)
{
    pen.width = 1;
    pen.lineCap = 2;
    agg_path_base path;
    path.move_to(10.5, 10);
    path.line_to(60.5, 60);  // slanted: a round cap would show beyond the ends
    dc.addRasterizerFillLinePath(path, 8);
    const double area = sweep().total() / 255.0;
    // 8 × 50√2 = 565.7; round caps would add 50.
    EXPECT_NEAR(area, 8 * 50 * std::sqrt(2.0), 6);
}

// A bound stand-in target: frameFigure renders through the context's renderer.
struct StrokeTarget {
    explicit StrokeTarget(TqDC& dc)
    {
        pixels.assign(static_cast<size_t>(kStrokeW) * kStrokeH, 0xFFFF);
        buffer.attach(reinterpret_cast<uint8_t*>(pixels.data()), kStrokeW, kStrokeH, kStrokeW * 2);
        format.attach(buffer);
        renderer.attach(format);
        dc.renderBuffer = buffer;
        dc.pixelFormat = &format;
        dc.renderer = &renderer;
        context = &dc;
    }
    ~StrokeTarget()
    {
        context->renderer = nullptr;
        context->pixelFormat = nullptr;
    }
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kStrokeW + x]; }
    std::vector<uint16_t> pixels;
    agg_row_accessor_u8 buffer;
    agg_pixfmt_rgb565 format;
    agg_renderer_rgb565 renderer;
    TqDC* context = nullptr;
};

// Black over white: the blue channel (5 bits) shows the alpha a pixel was painted with.
int PaintedBlue(uint16_t pixel) { return pixel & 31; }

TEST_F(StrokeDC, FrameFigureRendersAtTheStrokeGammaAndResets)
{
    StrokeTarget target(dc);
    struct Row {
        const char* why;
        uint8_t gammaMode;
        double coverage;  // of the one pixel the square covers
        int expectedBlue;
    };
    // White blended towards black by alpha a leaves blue 31·(255 - a)/255, rounded by the
    // pixel format.
    const Row rows[] = {
        {"mode 0: coverage 128 paints 128", 0, 128 / 256.0, 15},
        {"mode 1: coverage 128 paints 64", 1, 128 / 256.0, 23},
        {"mode 2: coverage 111 stays unpainted", 2, 111 / 256.0, 31},
        {"mode 2: coverage 112 paints fully", 2, 112 / 256.0, 0},
    };
    for (const Row& row : rows) {
        std::fill(target.pixels.begin(), target.pixels.end(), 0xFFFF);
        dc.strokeGammaMode = row.gammaMode;
        // A box a whole pixel high and `coverage` of a pixel wide.
        dc.rasterizer.move_to_d(10, 10);
        dc.rasterizer.line_to_d(10 + row.coverage, 10);
        dc.rasterizer.line_to_d(10 + row.coverage, 11);
        dc.rasterizer.line_to_d(10, 11);
        dc.rasterizer.close_polygon();
        agg::scanline_u8 sl;
        dc.frameFigure(sl);
        EXPECT_NEAR(PaintedBlue(target.at(10, 10)), row.expectedBlue, 1) << row.why;
        EXPECT_EQ(dc.rasterizer.gamma_mode(), 0) << row.why << ": a fill after it is not squared";
        EXPECT_FALSE(dc.rasterizer.rewind_scanlines()) << row.why << ": no cells left";
    }
    // Without a target nothing is drawn, and the rasterizer is reset all the same.
    dc.renderer = nullptr;
    dc.rasterizer.move_to_d(10, 10);
    dc.rasterizer.line_to_d(20, 10);
    dc.rasterizer.line_to_d(20, 20);
    dc.rasterizer.close_polygon();
    agg::scanline_u8 sl;
    std::fill(target.pixels.begin(), target.pixels.end(), 0xFFFF);
    dc.frameFigure(sl);
    EXPECT_EQ(target.at(15, 12), 0xFFFF);
    EXPECT_FALSE(dc.rasterizer.rewind_scanlines());
}

TEST_F(StrokeDC, FrameFigureDrawsPatternPensFromTheTargetOrigin)
{
    StrokeTarget target(dc);
    // Every row: four pen-colour pixels, then four background ones.
    const uint8_t bits[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    ASSERT_EQ(pen.createPatternPen(6, bits, 0x0000FF, 0xFF0000, 8, 8), 1);  // red on blue
    agg_path_base path;
    path.move_to(3, 20);
    path.line_to(45, 20);
    dc.addRasterizerStrokePath(path);
    agg::scanline_u8 sl;
    dc.frameFigure(sl);
    for (int x = 3; x < 45; ++x)
        EXPECT_EQ(target.at(x, 19), x % 8 < 4 ? 0xF800 : 0x001F) << x;
    EXPECT_EQ(target.at(2, 19), 0xFFFF);
    EXPECT_EQ(target.at(45, 19), 0xFFFF);

    // The context's fill alpha carries the pattern, as it does a pattern brush.
    dc.fillAlpha = 0;
    dc.addRasterizerStrokePath(path);
    std::fill(target.pixels.begin(), target.pixels.end(), 0xFFFF);
    dc.frameFigure(sl);
    EXPECT_EQ(target.at(10, 19), 0xFFFF);
}

// Width 3 with the pen's round cap gives rounded ends; the null pen's are butt. Slanted, so
// that snapping leaves the caps alone.
TEST_F(StrokeDC, StrokeTakesThePensCapButtForTheNullPen)
{
    pen.width = 3;
    pen.lineCap = 2;
    agg_path_base path;
    path.move_to(20, 20);
    path.line_to(80, 50);
    dc.addRasterizerStrokePath(path);
    const double round = sweep().total() / 255.0;
    dc.rasterizer.reset();
    pen.style = 255;
    dc.addRasterizerStrokePath(path);
    const double butt = sweep().total() / 255.0;
    dc.rasterizer.reset();
    const double body = 3 * std::hypot(60, 30);
    EXPECT_NEAR(butt, body, body * 0.01);
    EXPECT_NEAR(round - butt, M_PI * 1.5 * 1.5, 1.0) << "two half discs of radius 1.5";
}

// A right-angled corner of a 20-wide line fills the outer square (100) whatever join the pen
// keeps: every stroke is mitred, a round or bevel join would leave 78.5 or 50. The pen's join
// is still what the context answers. The sides stay on whole pixels.
TEST_F(StrokeDC, StrokeMitresWhateverJoinThePenKeeps)
{
    pen.width = 20;
    agg_path_base path;
    path.move_to(20, 80);
    path.line_to(60, 80);
    path.line_to(60, 30);
    for (const uint8_t join : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "join " << int{join});
        pen.lineJoin = join;
        EXPECT_EQ(dc.getLineJoin(), join);
        dc.addRasterizerStrokePath(path);
        const Grid g = sweep();
        dc.rasterizer.reset();
        // The outer corner's square, right of and below the line's turning point.
        long sum = 0;
        for (int y = 80; y < 90; ++y)
            for (int x = 60; x < 70; ++x)
                sum += g.at(x, y);
        EXPECT_NEAR(sum / 255.0, 100, 1.5);
        EXPECT_EQ(g.at(69, 50), 255) << "the side's last column whole";
    }
}

// Every member of the family over every vertex source it serves: each adds the stroke (a
// dashed one less of it), through the matrix when it takes one.
template <class Source, class Make>
void EveryMember(TqDC& dc, const char* name, Make make)
{
    SCOPED_TRACE(name);
    _tagLOGDASH dashes[] = {{6, 6}};
    agg::trans_affine shift = agg::trans_affine_translation(0, 40);
    auto covered = [&](int top) {
        Grid g = Sweep(dc.rasterizer, kStrokeW, kStrokeH);
        dc.rasterizer.reset();
        long sum = 0;
        for (int y = top; y < top + 40; ++y)
            for (int x = 0; x < kStrokeW; ++x)
                sum += g.at(x, y);
        return sum;
    };
    Source a = make();
    Source b = make();
    Source c = make();
    dc.addRasterizerStrokePath(a);
    const long solid = covered(0);
    EXPECT_GT(solid, 0);
    dc.addRasterizerTransStrokePath(a, shift);
    EXPECT_EQ(covered(40), solid) << "moved by the matrix";
    dc.addRasterizerDashStrokePath(a, dashes, 1);
    const long dashed = covered(0);
    EXPECT_GT(dashed, solid / 4);
    EXPECT_LT(dashed, solid * 3 / 4);
    dc.addRasterizerTransDashStrokePath(a, shift, dashes, 1);
    EXPECT_EQ(covered(40), dashed);

    agg_conv_stroke<Source> sa(a);
    agg_conv_stroke<Source> sb(b);
    agg_conv_stroke<Source> sc(c);
    agg::trans_affine identity;
    agg::conv_transform<agg_conv_stroke<Source>> ta(sa, identity);
    agg::conv_transform<agg_conv_stroke<Source>> tb(sb, identity);
    agg::conv_transform<agg_conv_stroke<Source>> tc(sc, identity);
    dc.addRasterizerPath2(ta, tb);
    EXPECT_GT(covered(0), 0);
    dc.addRasterizerPath3(ta, tb, tc);
    EXPECT_GT(covered(0), 0);
}

TEST_F(StrokeDC, FamilyServesEveryVertexSource)
{
    pen.width = 2;
    EveryMember<agg_path_base>(dc, "path", [] {
        agg_path_base p;
        p.move_to(10, 10);
        p.line_to(110, 30);
        return p;
    });
    agg_path_base curve;
    curve.move_to(10, 30);
    curve.curve4(40, 0, 80, 40, 110, 10);
    EveryMember<agg_curve_path>(dc, "curve path", [&] { return agg_curve_path(curve); });
    EveryMember<agg_rounded_rect>(dc, "rounded rectangle", [] { return agg_rounded_rect(10, 5, 110, 35, 8); });
    EveryMember<agg_ellipse>(dc, "ellipse", [] { return agg_ellipse(60, 20, 50, 14); });
    EveryMember<agg_arc>(dc, "arc", [] { return agg_arc(60, 20, 50, 14, 0, 3); });
}

TEST_F(StrokeDC, ArrowKindZeroOrSizeZeroOrNullIsAbsent)
{
    pen.effectiveWidth = 3;
    const _tagLOGARROW absent[] = {{0, 5}, {1, 0}, {0, 0}, {9, 5}};
    agg::trans_affine identity;
    for (const _tagLOGARROW& arrow : absent) {
        dc.addArrowPath(&arrow, identity, 1, 0, 60, 40);
        EXPECT_EQ(sweep().total(), 0) << int(arrow.kind) << "/" << int(arrow.size);
    }
    dc.addArrowPath(nullptr, identity, 1, 0, 60, 40);
    EXPECT_EQ(sweep().total(), 0);
}

// A head of any kind at a non-finite point, along a non-finite direction or through a
// non-finite matrix draws nothing (and ends).
TEST_F(StrokeDC, ArrowHeadsAtNonFiniteGeometryDrawNothing)
{
    pen.effectiveWidth = 3;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* why;
        double dx, dy, x, y;
        agg::trans_affine matrix;
    };
    const Row rows[] = {
        {"NaN direction", nan, 1, 60, 40, {}},
        {"NaN across an infinite direction", inf, nan, 60, 40, {}},
        {"NaN tip", 1, 0, nan, 40, {}},
        {"infinite tip", 1, 0, 60, -inf, {}},
        {"NaN matrix", 1, 0, 60, 40, agg::trans_affine(nan, 0, 0, 1, 0, 0)},
        {"infinite matrix", 1, 0, 60, 40, agg::trans_affine_scaling(inf)},
    };
    for (const Row& row : rows) {
        for (uint8_t kind = 1; kind <= 5; ++kind) {
            const _tagLOGARROW arrow{kind, 5};
            dc.addArrowPath(&arrow, row.matrix, row.dx, row.dy, row.x, row.y);
            EXPECT_EQ(sweep().total(), 0) << row.why << ", kind " << int(kind);
            dc.rasterizer.reset();
        }
    }
}

// Arrow heads of kinds 1 to 5 against cairo's drawing of the same shapes, placed at a tip
// and pointing back along a slanted line, through a matrix.
TEST_F(StrokeDC, ArrowHeadsMatchCairo)
{
    pen.width = 12;
    pen.effectiveWidth = 12;
    const double tipX = 40.3;
    const double tipY = 38.6;
    const double dx = 3;
    const double dy = 1;
    const double angle = std::atan2(dy, dx);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const agg::trans_affine shift = agg::trans_affine_translation(4, -2);
    auto at = [&](double x, double y) { return agg::point_d{tipX + x * c - y * s + 4, tipY + x * s + y * c - 2}; };
    coverage_testing::MaskJudge judge;
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        // Size 8: the long class across, the medium one along: the open head's turn stays
        // inside the miter limit.
        const _tagLOGARROW arrow{kind, 8};
        double length = 0;
        double half = 0;
        double back = 0;
        pen.getArrowInfo(&arrow, &length, &half, &back);
        ASSERT_GT(length, 0);
        dc.addArrowPath(&arrow, shift, dx, dy, tipX, tipY);
        const Grid ours = sweep();
        dc.rasterizer.reset();

        CairoFigure cairo;
        auto polygon = [&](std::initializer_list<agg::point_d> points) {
            bool first = true;
            for (const agg::point_d& p : points) {
                const agg::point_d q = at(p.x, p.y);
                first ? cairo.moveTo(q.x, q.y) : cairo.lineTo(q.x, q.y);
                first = false;
            }
        };
        if (kind == 1) {
            polygon({{0, 0}, {length, -half}, {length, half}});
            cairo.close().fill();
        } else if (kind == 2) {
            const double base = pen.getArrowLineWidth(2);
            polygon({{base + length, -half}, {base, 0}, {base + length, half}});
            cairo.stroke(12, 2);
        } else if (kind == 3) {
            polygon({{0, 0}, {length, -half}, {back, 0}, {length, half}});
            cairo.close().fill();
        } else if (kind == 4) {
            polygon({{-length, 0}, {0, -half}, {length, 0}, {0, half}});
            cairo.close().fill();
        } else {
            const agg::point_d centre = at(0, 0);
            cairo.ellipse(centre.x, centre.y, length, half, angle).fill();
        }
        judge.add("arrow kind " + std::to_string(kind), ours, cairo);
    }
    judge.expectAllMatch(Scratch(""));
}

}  // namespace

namespace {

// Strokes rendered by a bound context, black on white.
class BoundStroke : public shapes_testing::ShapesTest {
protected:
    static agg_path_base Line(double x1, double y1, double x2, double y2)
    {
        agg_path_base path;
        path.move_to(x1, y1);
        path.line_to(x2, y2);
        return path;
    }
    // Inked pixels of row y inside [from, to) and outside it.
    std::pair<int, int> InkedInOut(int y, int from, int to) const
    {
        int in = 0;
        int out = 0;
        for (int x = 0; x < dc->width; ++x)
            (x >= from && x < to ? in : out) += Ink(x, y) > 0;
        return {in, out};
    }
};

// A region whose shapes change while it is in force frees the mask the renderer holds; a
// stroke must clip by the new shapes, never read the old mask.
TEST_F(BoundStroke, AStrokeClipsByARegionChangedWhileInForce)
{
    BRgn2 region;
    ASSERT_EQ(region.addRectRgn(0, 0, 16, 64, kRgnUnion), 1);
    dc->setClipRgn(&region);
    ASSERT_EQ(region.addRectRgn(40, 0, 64, 64, kRgnUnion), 1);

    agg_path_base row = Line(0, 10.5, 64, 10.5);
    dc->addRasterizerStrokePath(row);
    agg::scanline_u8 sl;
    dc->frameFigure(sl);
    EXPECT_EQ(InkedInOut(10, 16, 40), std::make_pair(0, 40)) << "frameFigure";

    ASSERT_EQ(region.addRectRgn(16, 0, 24, 64, kRgnUnion), 1);
    tagBPoint points[] = {{0, 20}, {64, 20}};
    dc->polyline(points, 2);
    EXPECT_EQ(InkedInOut(19, 24, 40), std::make_pair(0, 48)) << "a frame-only shape";
    dc->setClipRgn(dc->ownClipRegion);
}

// frameFigure sweeps with a scanline of its own: AGG's scanline keeps a freed array when
// its growth is refused, and a caller's scanline would carry it into the next render and
// its destructor.
TEST_F(BoundStroke, FrameFigureSurvivesARefusedAllocation)
{
    agg_path_base small = Line(10, 10.5, 14, 10.5);
    agg_path_base wide = Line(0, 30.5, 64, 30.5);
    const int failures = new_failure::SweepNewFailures(
        [&] { Clear(); },
        [&] {
            agg::scanline_u8 sl;
            try {
                dc->addRasterizerStrokePath(small);
                dc->frameFigure(sl);
                dc->addRasterizerStrokePath(wide);
                dc->frameFigure(sl);
            } catch (const std::bad_alloc&) {
                dc->resetRasterizer();
            }
        },
        [&] { EXPECT_FALSE(dc->rasterizer.rewind_scanlines()) << "the rasterizer is left reset"; });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(InkedInOut(30, 0, 64), std::make_pair(64, 0)) << "a run with memory draws the stroke";
    EXPECT_EQ(InkedInOut(10, 10, 14), std::make_pair(4, 0));
}

}  // namespace

namespace {

// Outlines drawn by the context against cairo A8 masks of their sub-lines: compound pens on
// closed figures (outward away from the inside), a dashed double ellipse whose outer dashes
// are longer, and rings off the pixel grid 1 to 20 pixels wide.
class StrokeFigureJudge : public BoundStroke {
protected:
    void SetUp() override
    {
        BoundStroke::SetUp();
        Bind(kSize, kSize);
    }
    static constexpr int kSize = 96;

    struct Row {
        std::string why;
        int8_t kind;
        int32_t style;
        int32_t width;
        std::function<void(TqDC&)> draw;
        CairoFigure cairo;
    };
    void Judge(const std::vector<Row>& rows)
    {
        coverage_testing::MaskJudge judge;
        for (const Row& row : rows) {
            Clear();
            UsePen(row.style, row.width);
            pen->setLineStyle(row.kind);
            UseNullBrush();
            row.draw(*dc);
            Grid grid;
            grid.width = kSize;
            grid.height = kSize;
            grid.alpha = Inks();
            judge.addStoredRgb565(row.why, grid, row.cairo);
        }
        judge.expectAllMatch(Scratch(""));
    }
};

// A rectangle's sub-line: the box moved outward by offset, stroked at width.
void RectSubLine(CairoFigure& cairo, double l, double t, double r, double b, double offset, double width)
{
    cairo.moveTo(l - offset, t - offset).lineTo(r + offset, t - offset).lineTo(r + offset, b + offset);
    cairo.lineTo(l - offset, b + offset).close().stroke(width, 0);
}

TEST_F(StrokeFigureJudge, CompoundOutlinesAndRingsMatchCairo)
{
    std::vector<Row> rows;
    const auto frameRect = [](TqDC& context) { context.frameRect(20, 22, 76, 70); };
    rows.push_back({"thick-thin rectangle: thick outside", 3, 1, 10, frameRect, CairoFigure()});
    RectSubLine(rows.back().cairo, 20, 22, 76, 70, 2, 4);
    RectSubLine(rows.back().cairo, 20, 22, 76, 70, -4, 2);
    rows.push_back({"thin-thick rectangle: thin outside", 4, 1, 10, frameRect, CairoFigure()});
    RectSubLine(rows.back().cairo, 20, 22, 76, 70, 4, 2);
    RectSubLine(rows.back().cairo, 20, 22, 76, 70, -2, 4);

    // Centre (48, 48), radii 32 and 28.
    const auto frameEllipse = [](TqDC& context) { context.frameEllipse(16, 20, 80, 76); };
    rows.push_back({"thick-thin ellipse", 3, 1, 15, frameEllipse, CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 35, 31).stroke(6, 0).ellipse(48, 48, 26, 22).stroke(3, 0);
    rows.push_back({"triple ellipse", 5, 1, 18, frameEllipse, CairoFigure()});
    rows.back().cairo.ellipse(48, 48, 41, 37).stroke(3, 0).ellipse(48, 48, 32, 28).stroke(6, 0);
    rows.back().cairo.ellipse(48, 48, 23, 19).stroke(3, 0);
    // Style 2 dashes as long as the pen is wide, each sub-ellipse's scaled by its radii.
    rows.push_back({"dashed double ellipse", 2, 2, 12, frameEllipse, CairoFigure()});
    for (const double offset : {4.0, -4.0}) {
        const double scale = std::hypot(32 + offset, 28 + offset) / std::hypot(32, 28);
        rows.back().cairo.ellipse(48, 48, 32 + offset, 28 + offset).stroke(4, 0, {12 * scale, 12 * scale});
    }

    // Centre (48.5, 47.5), radii 31.5 and 26.5: no edge on the grid.
    for (int32_t width : {1, 2, 3, 4, 7, 10, 16, 20}) {
        rows.push_back({"ring off the grid, width " + std::to_string(width), 1, 1, width,
                        [](TqDC& context) { context.frameEllipse(17, 21, 80, 74); }, CairoFigure()});
        rows.back().cairo.ellipse(48.5, 47.5, 31.5, 26.5).stroke(width, 0);
    }
    Judge(rows);
}

}  // namespace

namespace {

// A dashed figure reaching far beyond the target is dashed only where it can be seen, from
// the phase the whole walk gives there: the same pixels as a short figure of that phase,
// at once rather than after billions of dashes.
TEST_F(BoundStroke, FarDashedFiguresDashOnlyWhatShows)
{
    struct Row {
        const char* why;
        tagBDPoint from, to;            // far
        tagBDPoint shortFrom, shortTo;  // the same where it shows
        bool samePhase;
    };
    // Style 4, width 3: dashes of 12 on 6 off, a period of 18; 10,000,005 is 15 modulo 18.
    const Row rows[] = {
        {"far end", {-15, 30.5}, {1e9, 30.5}, {-15, 30.5}, {200, 30.5}, true},
        {"far start", {-10000005, 30.5}, {200, 30.5}, {-15, 30.5}, {200, 30.5}, true},
        {"beyond the int range", {-15, 40.5}, {1e15, 40.5}, {-15, 40.5}, {200, 40.5}, true},
        {"both ends far, slanted", {-1e7, -1e7}, {1e9, 1e9}, {0, 0}, {100, 100}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        UsePen(4, 3);
        std::vector<uint16_t> expected;
        for (const bool far : {false, true}) {
            Clear();
            agg_path_base path;
            const tagBDPoint& a = far ? row.from : row.shortFrom;
            const tagBDPoint& b = far ? row.to : row.shortTo;
            path.move_to(a.x, a.y);
            path.line_to(b.x, b.y);
            int32_t count = 0;
            _tagLOGDASH* dashes = pen->getLogDesh(&count);
            ASSERT_NE(dashes, nullptr);
            dc->addRasterizerDashStrokePath(path, dashes, count);
            TqFree(dashes);
            agg::scanline_u8 sl;
            dc->frameFigure(sl);
            if (!far) {
                expected = Pixels();
            }
        }
        if (row.samePhase) {
            EXPECT_EQ(Pixels(), expected);
        }
        EXPECT_GT(TotalInk(), 0);
    }
    // A dashed ellipse of a billion-pixel radius and a far polyline through the operations,
    // with memory refused at each step of the far dashing in turn.
    UsePen(2, 1);
    dc->frameEllipse(-1000000000, -1000000000, 1000000000, 30);
    tagBPoint points[] = {{0, 20}, {INT32_MAX, 20}, {INT32_MAX, 21}, {INT32_MIN, 21}};
    const int failures = new_failure::SweepNewFailures(
        [&] { Clear(); }, [&] { dc->polyline(points, 4); },
        [&] { EXPECT_FALSE(dc->rasterizer.rewind_scanlines()) << "the rasterizer is left reset"; });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(InkedInOut(19, 0, 64).first, 32) << "every other pixel of row 19 dashed";
}

}  // namespace

namespace {

// The stretches of a figure inside the dash window and the phase each starts with: a square
// of side 100 walked clockwise from (0, 0), the window holding its middle band.
TEST(DashWindow, StretchesKeepTheWalksPhase)
{
    struct Stretch {
        std::vector<agg::point_d> points;
        double phase;
    };
    agg_path_base square;
    square.move_to(0, 0);
    square.line_to(100, 0);
    square.line_to(100, 100);
    square.line_to(0, 100);
    square.close_polygon();
    square.move_to(500, 500);  // a second sub-path, wholly outside: nothing, and a new walk
    square.line_to(600, 500);
    EXPECT_DOUBLE_EQ(DashWalkLength(square), 500);

    std::vector<Stretch> stretches;
    ForEachDashWindowStretch(square, agg::rect_d(-10, 40, 110, 60), 30, [&](agg::path_storage& path, double phase) {
        Stretch stretch{{}, phase};
        double x = 0;
        double y = 0;
        path.rewind(0);
        for (unsigned cmd; !agg::is_stop(cmd = path.vertex(&x, &y));)
            stretch.points.push_back({x, y});
        stretches.push_back(stretch);
    });
    ASSERT_EQ(stretches.size(), 2u);
    // Down the right side from 140 walked (140 mod 30 = 20); up the left side, the closing
    // segment, from 340 (10).
    EXPECT_EQ(stretches[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(stretches[0].points[0].x, 100);
    EXPECT_DOUBLE_EQ(stretches[0].points[0].y, 40);
    EXPECT_DOUBLE_EQ(stretches[0].points[1].y, 60);
    EXPECT_NEAR(stretches[0].phase, 20, 1e-9);
    EXPECT_DOUBLE_EQ(stretches[1].points[0].x, 0);
    EXPECT_DOUBLE_EQ(stretches[1].points[0].y, 60);
    EXPECT_DOUBLE_EQ(stretches[1].points[1].y, 40);
    EXPECT_NEAR(stretches[1].phase, 10, 1e-9);

    // A stretch runs on through a corner inside the window, keeping the join.
    stretches.clear();
    ForEachDashWindowStretch(square, agg::rect_d(50, -10, 150, 50), 30, [&](agg::path_storage& path, double phase) {
        stretches.push_back({{}, phase});
        stretches.back().points.resize(path.total_vertices());
    });
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].points.size(), 3u);
    EXPECT_NEAR(stretches[0].phase, 20, 1e-9);

    // Segments beside, along and through a window's corner; non-finite ones are outside.
    struct Row {
        const char* why;
        double x1, y1, x2, y2;
        bool visible;
        double t0, t1;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {"inside", 1, 1, 9, 9, true, 0, 1},         {"crossing", -10, 5, 20, 5, true, 1.0 / 3, 2.0 / 3},
        {"beside", -10, -1, 20, -1, false, 0, 0},   {"on an edge", -10, 0, 20, 0, true, 1.0 / 3, 2.0 / 3},
        {"a point inside", 5, 5, 5, 5, true, 0, 1}, {"past a corner", 8, -5, 15, 2, false, 0, 0},
        {"infinite", -inf, 5, 5, 5, false, 0, 0},   {"NaN", 1, 1, std::nan(""), 5, false, 0, 0},
    };
    for (const Row& row : rows) {
        double t0 = -1;
        double t1 = -1;
        ASSERT_EQ(ClipSegmentToWindow(agg::rect_d(0, 0, 10, 10), row.x1, row.y1, row.x2, row.y2, t0, t1), row.visible)
            << row.why;
        if (row.visible) {
            EXPECT_NEAR(t0, row.t0, 1e-12) << row.why;
            EXPECT_NEAR(t1, row.t1, 1e-12) << row.why;
        }
    }
}

}  // namespace

namespace {

// A thick-thin line turned upside down (flip mode 2, about the figure clip box) takes the
// other table row before the flip, so on the screen its thick part stays above its thin
// one; a left-right flip (mode 1) keeps the row.
TEST_F(BoundStroke, ThickThinLineUnderAVerticalFlipKeepsItsThickPartAbove)
{
    struct Row {
        const char* why;
        uint8_t flip;
        std::vector<std::pair<int, int>> runs;  // inked rows down column 32: first row, count
    };
    // Compound width 16 along y = 20: thick 8 rows, thin 4, centred at -4 and +6 (no flip)
    // or +4 and -6 (flip 2, then mirrored about y = 32).
    const Row rows[] = {
        {"no flip", 0, {{12, 8}, {24, 4}}},
        {"left-right flip", 1, {{12, 8}, {24, 4}}},
        {"upside down", 2, {{36, 8}, {48, 4}}},
    };
    for (const Row& row : rows) {
        Clear();
        UsePen(1, 16);
        pen->setLineStyle(3);
        dc->flipMode = row.flip;
        dc->setFigureClipBox(0, 0, 64, 64);
        dc->drawLine(10, 20, 54, 20);
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < 64; ++y) {
            if (Ink(32, y) < 128)
                continue;
            if (!runs.empty() && runs.back().first + runs.back().second == y)
                ++runs.back().second;
            else
                runs.push_back({y, 1});
        }
        EXPECT_EQ(runs, row.runs) << row.why;
    }
    dc->flipMode = 0;
    dc->clearFigureClipBox();
}

}  // namespace
