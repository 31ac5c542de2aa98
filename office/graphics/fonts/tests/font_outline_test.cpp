// The WordArt outline capture on hand-made outlines: cubic segments of CFF faces as
// quadratic triples that stay on the curve, the flags of each contour, the origin and
// the record's capacity.
#include <cmath>
#include <vector>

#include "font_fixture.h"

namespace fonts_testing {
namespace {

struct Made {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    FT_Outline outline{};

    Made(std::vector<FT_Vector> p, std::vector<char> t, std::vector<short> e) : points(p), tags(t), ends(e)
    {
        outline.n_points = static_cast<short>(points.size());
        outline.n_contours = static_cast<short>(ends.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
    }
};

struct Captured {
    bool ok;
    std::vector<int32_t> xy;
    std::vector<uint8_t> flags;
};

Captured Capture(const FT_Outline& outline, int32_t capacity, int32_t originX = 0, int32_t originY = 0)
{
    std::vector<int32_t> points(2 * static_cast<size_t>(capacity) + 2);
    std::vector<uint8_t> tags(static_cast<size_t>(capacity) + 1);
    _tTqOutlineInfo record{points.data(), tags.data(), 0, 0, capacity, originX, originY};
    bool ok = FennikCaptureOutline(outline, &record);
    points.resize(2 * static_cast<size_t>(record.count));
    tags.resize(static_cast<size_t>(record.count));
    return {ok, points, tags};
}

constexpr char kOn = FT_CURVE_TAG_ON;
constexpr char kCubic = FT_CURVE_TAG_CUBIC;
constexpr char kConic = FT_CURVE_TAG_CONIC;

TEST(OutlineCapture, CubicsBecomeQuadraticTriplesOnTheCurve)
{
    // One contour: a cubic from (0, 0) over (0, 100) and (100, 100) to (100, 0) pixels, closed.
    Made cubic({{0, 0}, {0, 6400}, {6400, 6400}, {6400, 0}}, {kOn, kCubic, kCubic, kOn}, {3});
    Captured c = Capture(cubic.outline, 256, 10, 200);
    ASSERT_TRUE(c.ok);
    const size_t n = c.flags.size();
    ASSERT_GE(n, 1u + 3 * 2 + 1) << "at least two quadratics and the closing line";
    EXPECT_EQ(c.flags[0], 6);
    EXPECT_EQ(c.xy[0], 10) << "placed at the origin";
    EXPECT_EQ(c.xy[1], 200);
    const size_t triples = (n - 2) / 3;
    for (size_t t = 0; t < triples; ++t) {
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(c.flags[1 + 3 * t + k], 4) << t;
        }
        // Each piece starts where the one before ended.
        size_t start = 1 + 3 * t;
        EXPECT_EQ(c.xy[2 * start], t == 0 ? c.xy[0] : c.xy[2 * (start - 1)]);
    }
    EXPECT_EQ(c.flags[n - 1], 2 | 1) << "the closing line ends the contour";
    // Every quadratic's middle lies within a pixel of the cubic (y down, so the bulge is up).
    for (size_t t = 0; t < triples; ++t) {
        size_t s = 1 + 3 * t;
        double x0 = c.xy[2 * s], y0 = c.xy[2 * s + 1], qx = c.xy[2 * s + 2], qy = c.xy[2 * s + 3];
        double x1 = c.xy[2 * s + 4], y1 = c.xy[2 * s + 5];
        double mx = 0.25 * x0 + 0.5 * qx + 0.25 * x1 - 10, my = 200 - (0.25 * y0 + 0.5 * qy + 0.25 * y1);
        // The cubic's point with that x: solve x(t) = 300 t^2 - 200 t^3 (pixels / 1) by bisection.
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) {
            double m = (lo + hi) / 2;
            double x = 300 * m * m - 200 * m * m * m;
            (x < mx ? lo : hi) = m;
        }
        double u = lo;
        double y = 300 * u * (1 - u);
        EXPECT_NEAR(my, y, 1.0) << "piece " << t;
    }
}

TEST(OutlineCapture, FlagsOfLinesConicsAndContours)
{
    // A triangle, then a contour with one conic.
    Made two({{0, 0}, {640, 0}, {640, 640}, {0, 0}, {640, 640}, {1280, 0}}, {kOn, kOn, kOn, kOn, kConic, kOn}, {2, 5});
    Captured c = Capture(two.outline, 64);
    ASSERT_TRUE(c.ok);
    const std::vector<uint8_t> expected = {6, 2, 2, 3, 6, 4, 4, 4, 3};
    EXPECT_EQ(c.flags, expected);
    EXPECT_EQ(c.xy[2 * 2 + 1], -10) << "y turns downwards";
    EXPECT_EQ(c.xy[2 * 6], 10) << "the conic's control in pixels";
}

TEST(OutlineCapture, AnOutlineBeyondTheRecordGivesNone)
{
    Made triangle({{0, 0}, {640, 0}, {640, 640}}, {kOn, kOn, kOn}, {2});
    EXPECT_TRUE(Capture(triangle.outline, 4).ok) << "four points: three and the closing line";
    Captured none = Capture(triangle.outline, 3);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.flags.empty());
    _tTqOutlineInfo nowhere{nullptr, nullptr, 0, 0, 8};
    EXPECT_FALSE(FennikCaptureOutline(triangle.outline, &nowhere));
    // Far origins saturate instead of wrapping.
    Captured far = Capture(triangle.outline, 8, INT32_MAX, INT32_MIN);
    ASSERT_TRUE(far.ok);
    EXPECT_EQ(far.xy[2], INT32_MAX);
    EXPECT_EQ(far.xy[5], INT32_MIN);
}

}  // namespace
}  // namespace fonts_testing
