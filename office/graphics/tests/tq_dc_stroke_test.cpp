// The drawing context's stroke pipeline: compound sub-lines per kind and flip, the stroke
// and dash templates, arrow heads against cairo, and frameFigure's gamma and reset.
#include <gtest/gtest.h>

#include <agg_ellipse.h>
#include <agg_path_storage.h>

#include <cmath>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "dib_fixture.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "new_failure_fixture.h"
#include "rt/mem_pool.h"

namespace {

using coverage_testing::CairoFigure;
using coverage_testing::Grid;
using coverage_testing::Sweep;

constexpr int kW = 130;
constexpr int kH = 100;

class StrokeDC : public dib_testing::DibTest {
protected:
    void SetUp() override
    {
        DibTest::SetUp();
        dc.curPen = &pen;
        dc.rasterizer.clip_box(0, 0, kW, kH);
    }
    Grid sweep() { return Sweep(dc.rasterizer, kW, kH); }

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
struct Target {
    explicit Target(TqDC& dc)
    {
        pixels.assign(static_cast<size_t>(kW) * kH, 0xFFFF);
        buffer.attach(reinterpret_cast<uint8_t*>(pixels.data()), kW, kH, kW * 2);
        format.attach(buffer);
        renderer.attach(format);
        dc.renderBuffer = buffer;
        dc.pixelFormat = &format;
        dc.renderer = &renderer;
        context = &dc;
    }
    ~Target()
    {
        context->renderer = nullptr;
        context->pixelFormat = nullptr;
    }
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + x]; }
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
    Target target(dc);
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

// A refused allocation inside frameFigure is swallowed; the caller's scanline must not be
// left holding arrays that failed to grow, or its next stroke writes through them.
TEST_F(StrokeDC, AShortHeapInFrameFigureLeavesTheCallersScanlineUsable)
{
    Target target(dc);
    agg::scanline_u8 kept;
    const auto stroke = [&] {
        agg_path_base path;
        path.move_to(2, 20);
        path.line_to(kW - 2, 22);
        dc.addRasterizerStrokePath(path);
    };
    const int failures = new_failure::SweepNewFailures(
        stroke, [&] { dc.frameFigure(kept); }, [] {});
    EXPECT_GT(failures, 0);
    std::fill(target.pixels.begin(), target.pixels.end(), 0xFFFF);
    stroke();
    dc.frameFigure(kept);
    EXPECT_NE(target.at(kW / 2, 21), 0xFFFF);
}

TEST_F(StrokeDC, FrameFigureDrawsPatternPensFromTheTargetOrigin)
{
    Target target(dc);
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

// Every member of the family over every vertex source it serves: each adds the stroke (a
// dashed one less of it), through the matrix when it takes one.
template <class Source, class Make>
void EveryMember(TqDC& dc, const char* name, Make make)
{
    SCOPED_TRACE(name);
    _tagLOGDASH dashes[] = {{6, 6}};
    agg::trans_affine shift = agg::trans_affine_translation(0, 40);
    auto covered = [&](int top) {
        Grid g = Sweep(dc.rasterizer, kW, kH);
        dc.rasterizer.reset();
        long sum = 0;
        for (int y = top; y < top + 40; ++y)
            for (int x = 0; x < kW; ++x)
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
