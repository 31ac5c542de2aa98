// The corner and diagonal gradients, their reflection, and the never-empty colour table.
#include <gtest/gtest.h>

#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <climits>
#include <cmath>
#include <limits>

#include "graphics/agg_gradients.h"

namespace {

TEST(GradientConer, BoxRows)
{
    struct Probe {
        double x, y;  // device pixels
        int want;     // 1/16 pixel
    };
    struct Row {
        const char* why;
        double x0, y0, x1, y1;
        uint8_t type;
        double ratio;
        Probe probes[3];
    };
    const Row rows[] = {
        {"200 × 100 from the top-left", 0, 0, 200, 100, 0, 2, {{100, 50, 800}, {200, 100, 1600}, {0, 0, 0}}},
        {"a band is a right angle round the corner",
         0,
         0,
         200,
         100,
         0,
         2,
         {{200, 10, 1600}, {20, 100, 1600}, {40, 20, 320}}},
        {"from (10, 10) to (0, 0) measures left and up", 10, 10, 0, 0, 3, 1, {{0, 0, 160}, {10, 0, 160}, {5, 8, 80}}},
        {"the taller box 100 × 200", 0, 0, 100, 200, 4, 2, {{50, 100, 800}, {100, 200, 1600}, {100, 0, 1600}}},
        {"from the bottom-right of a taller box", 100, 200, 0, 0, 7, 2, {{0, 0, 1600}, {50, 100, 800}, {100, 200, 0}}},
        {"from the top-right", 200, 0, 0, 100, 1, 2, {{0, 100, 1600}, {100, 50, 800}, {200, 0, 0}}},
    };
    for (const Row& row : rows) {
        agg_gradient_coner g;
        g.init(row.x0, row.y0, row.x1, row.y1);
        EXPECT_EQ(g.cornerType, row.type) << row.why;
        EXPECT_DOUBLE_EQ(g.ratio, row.ratio) << row.why;
        for (const Probe& p : row.probes)
            EXPECT_EQ(g.calculate(static_cast<int>(16 * p.x), static_cast<int>(16 * p.y), 0), p.want)
                << row.why << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST(GradientConer, DegenerateAndHugeBoxesStayDefined)
{
    agg_gradient_coner point;
    point.init(5, 5, 5, 5);
    EXPECT_EQ(point.calculate(16 * 8, 16 * 6, 0), 48) << "a point box measures both axes alike";

    agg_gradient_coner flat;
    flat.init(0, 0, 100, 0);
    EXPECT_EQ(flat.calculate(800, 160, 0), 160);

    agg_gradient_coner huge;
    huge.init(-1e12, -1e12, 1e12, 1e12);
    EXPECT_EQ(huge.x0, INT_MIN);
    EXPECT_EQ(huge.calculate(INT_MAX, INT_MAX, 0), INT_MAX) << "saturates, never wraps";

    agg_gradient_coner nan;
    nan.init(std::nan(""), 0, 10, 10);
    (void)nan.calculate(0, 0, 0);  // defined behaviour is all that is asked (UBSan watches)
}

// The diagonal gradient's band through a point of the box: the box normalised to a unit
// square, u + v constant along a band, the value half the diagonal per unit of u + v.
double SlantJudge(double left, double top, double right, double bottom, double x, double y, bool fromRight)
{
    const double u = fromRight ? (right - x) / (right - left) : (x - left) / (right - left);
    const double v = (y - top) / (bottom - top);
    return 16 * std::hypot(right - left, bottom - top) * (u + v) / 2;
}

TEST(GradientSlant, ValuesAcrossTheBoxMatchTheBandJudge)
{
    struct Box {
        double left, top, right, bottom;
    };
    for (const Box& b : {Box{0, 0, 200, 100}, Box{10, 20, 50, 220}, Box{-30, 5, 30, 65}}) {
        for (bool fromRight : {false, true}) {
            agg_gradient_slant g;
            if (fromRight)
                g.init(b.right, b.top, b.left, b.bottom);
            else
                g.init(b.left, b.top, b.right, b.bottom);
            const int d = SaturateGradientValue(16 * std::hypot(b.right - b.left, b.bottom - b.top));
            agg_gradient_reflect_adaptor<agg_gradient_slant> reflect(g);
            for (int i = 0; i <= 8; ++i) {
                for (int j = 0; j <= 8; ++j) {
                    const double x = b.left + (b.right - b.left) * i / 8;
                    const double y = b.top + (b.bottom - b.top) * j / 8;
                    const double want = SlantJudge(b.left, b.top, b.right, b.bottom, x, y, fromRight);
                    EXPECT_NEAR(reflect.calculate(static_cast<int>(16 * x), static_cast<int>(16 * y), d), want, 2)
                        << "box (" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ") "
                        << (fromRight ? "from the right" : "from the left") << " at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(GradientSlant, LeftwardLineStoresTheMirrorAndSwapsOnlyX)
{
    agg_gradient_slant g;
    g.init(200, 10, 0, 110);
    EXPECT_EQ(g.mirrorX, 3200);
    EXPECT_EQ(g.x1, 0);
    EXPECT_EQ(g.y1, 160) << "the y values stay";
    EXPECT_DOUBLE_EQ(g.slope, 0.5);
    EXPECT_DOUBLE_EQ(g.intercept, 160);

    agg_gradient_slant right;
    right.init(0, 10, 200, 110);
    EXPECT_EQ(right.mirrorX, 0);
}

TEST(GradientSlant, FlatAndUprightLinesStayDefined)
{
    agg_gradient_slant upright;
    upright.init(5, 0, 5, 100);
    EXPECT_EQ(upright.calculate(80, 800, 0), 800);
    agg_gradient_slant flat;
    flat.init(0, 5, 100, 5);
    EXPECT_EQ(flat.calculate(800, 80, 0), 800);
    agg_gradient_slant point;
    point.init(3, 3, 3, 3);
    (void)point.calculate(10, 10, 0);
}

TEST(GradientReflect, Rows)
{
    struct Row {
        int64_t value;
        int d;
        int want;
    };
    const Row rows[] = {
        {0, 100, 0},
        {50, 100, 50},
        {100, 100, 100},
        {150, 100, 50},
        {200, 100, 0},
        {-30, 100, 30},
        {250, 100, 50},
        {7, 0, 0},
        {7, -5, 0},
        {INT_MAX, INT_MAX, INT_MAX},
        {int64_t{INT_MAX} + 10, INT_MAX, INT_MAX - 10},
        {INT_MIN, 1000, 352},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReflectGradientValue(row.value, row.d), row.want) << row.value << " over " << row.d;
}

TEST(GradientSaturate, Rows)
{
    EXPECT_EQ(SaturateGradientValue(12.9), 12);
    EXPECT_EQ(SaturateGradientValue(-12.9), -12);
    EXPECT_EQ(SaturateGradientValue(1e30), INT_MAX);
    EXPECT_EQ(SaturateGradientValue(-1e30), INT_MIN);
    EXPECT_EQ(SaturateGradientValue(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(SaturateGradientValue(std::nan("")), 0);
}

// AGG's span generator over a table made from no colours (end colours two apart, a box
// under a pixel) reads the one fallback entry, never entry -1.
TEST(GradientColorTable, NeverEmpty)
{
    const agg::rgba8 fallback(10, 20, 30);
    agg_gradient_color_table empty(nullptr, 0, fallback);
    EXPECT_EQ(empty.size(), 1u);

    agg::trans_affine identity;
    agg::span_interpolator_linear<> inter(identity);
    agg::gradient_x fn;
    for (int d2 : {0, 16, 1600}) {
        agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_x, agg_gradient_color_table> span(
            inter, fn, empty, 0, d2);
        agg::rgba8 out[8];
        span.generate(out, -4, 0, 8);
        for (const agg::rgba8& c : out)
            EXPECT_TRUE(c.r == 10 && c.g == 20 && c.b == 30) << "range 0.." << d2;
    }

    const agg::rgba8 two[2] = {agg::rgba8(1, 1, 1), agg::rgba8(2, 2, 2)};
    agg_gradient_color_table table(two, 2, fallback);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].r, 1);
    EXPECT_EQ(table[1].r, 2);
    EXPECT_EQ(table[9].r, 2) << "an index past the end takes the last entry";
}

}  // namespace
