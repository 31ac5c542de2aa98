// The fill pipeline: solid, pattern and gradient brushes over the outline in the
// rasterizer, the box rules, the filling rule, clipping, and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "dib_fixture.h"
#include "new_failure_fixture.h"
#include "tq_dc_context_fixture.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::kWhite565;
using dc_testing::To565;

class FillPipeline : public dc_testing::DCContext {
protected:
    // A solid black brush and a horizontal line figure from x1 to x2 at y.
    agg_path_base BlackLine(int32_t x1, int32_t x2, int32_t y)
    {
        brush.createSolidBrush(0, 0, 0);
        agg_path_base path;
        path.move_to(x1, y);
        path.line_to(x2, y);
        return path;
    }

    // A pentagram whose inner pentagon is wound twice.
    void AddStar(double cx, double cy, double r)
    {
        std::pair<double, double> p[5];
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + i * 4 * M_PI / 5;
            p[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
        }
        AddPolygon({p[0], p[1], p[2], p[3], p[4]});
    }
};

TEST_F(FillPipeline, SolidFillsExactlyTheOutline)
{
    Bind(30, 30);
    brush.createSolidBrush(255, 0, 0);
    AddRect(10, 10, 20, 20);
    Fill(10, 10, 20, 20);
    EXPECT_EQ(Painted(), 100);
    EXPECT_EQ(Pixel(10, 10), To565(255, 0, 0));
    EXPECT_EQ(Pixel(19, 19), To565(255, 0, 0));
    EXPECT_EQ(Pixel(20, 20), kWhite565);
}

TEST_F(FillPipeline, APointBoxOrOneAboveOrLeftOfTheTargetPaintsNothing)
{
    struct Row {
        const char* why;
        double l, t, r, b;
    };
    const Row rows[] = {
        {"above", 0, -40, 30, 0},
        {"left", -40, 0, 0, 30},
        {"a point", 5, 5, 5, 5},
        {"corners swapped, above", 30, 0, 0, -40},
        {"not a number", 0, 0, std::nan(""), 30},
    };
    Bind(30, 30);
    brush.createSolidBrush(0, 0, 255);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        AddRect(-100, -100, 100, 100);
        Fill(row.l, row.t, row.r, row.b);
        EXPECT_EQ(Painted(), 0);
    }
    // The discarded outlines are gone: the next fill paints its own figure only.
    AddRect(0, 0, 2, 2);
    Fill(0, 0, 2, 2);
    EXPECT_EQ(Painted(), 4);
}

TEST_F(FillPipeline, FillModeZeroIsEvenOddAndLeavesTheRuleReset)
{
    struct Row {
        uint8_t fillMode;
        bool centrePainted;
    };
    for (const Row row : {Row{0, false}, Row{1, true}, Row{2, true}}) {
        SCOPED_TRACE(int(row.fillMode));
        Bind(60, 60);
        brush.createSolidBrush(0, 0, 0);
        dc->polyFillMode = row.fillMode;
        AddStar(30, 30, 28);
        Fill(2, 2, 58, 58);
        EXPECT_EQ(Pixel(30, 30) != kWhite565, row.centrePainted);
        EXPECT_NE(Pixel(30, 6), kWhite565) << "an arm";
        EXPECT_EQ(dc->rasterizer.filling_rule(), agg::fill_non_zero);
        EXPECT_EQ(dc->rasterizer.gamma_mode(), 0);
    }
}

TEST_F(FillPipeline, FiguresFarBeyondTheTargetAreClippedInDouble)
{
    Bind(40, 10);
    brush.createSolidBrush(0, 0, 0);
    AddPolygon({{-1e12, -1e12}, {25, -1e12}, {25, 1e12}, {-1e12, 1e12}});
    Fill(-1e12, -1e12, 25, 1e12);
    for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(Pixel(x, 5) != kWhite565, x < 25) << x;
    }
}

TEST_F(FillPipeline, AFigureWithANonFinitePointIsDroppedWhole)
{
    Bind(20, 20);
    brush.createSolidBrush(0, 0, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        AddRect(0, 0, 10, 10);
        AddPolygon({{12, 12}, {bad, 12}, {18, 18}});
        Fill(0, 0, 20, 20);
        EXPECT_EQ(Painted(), 0);
    }
}

TEST_F(FillPipeline, TheClipRectangleBoundsTheFill)
{
    Bind(30, 30);
    brush.createSolidBrush(0, 0, 0);
    const _TqRect clip{5, 5, 15, 10};
    dc->setClipRect(&clip);
    AddRect(0, 0, 30, 30);
    Fill(0, 0, 30, 30);
    EXPECT_EQ(Painted(), 50);
    EXPECT_NE(Pixel(5, 5), kWhite565);
    EXPECT_EQ(Pixel(15, 10), kWhite565);

    dc->intersectClipRect(10, 0, 30, 30);
    Bind(30, 30);
    dc->setClipRect(&clip);
    dc->intersectClipRect(10, 0, 30, 30);
    AddRect(0, 0, 30, 30);
    Fill(0, 0, 30, 30);
    EXPECT_EQ(Painted(), 25);

    dc->setClipRect(nullptr);
    AddRect(0, 0, 30, 30);
    Fill(0, 0, 30, 30);
    EXPECT_EQ(Painted(), 900);
}

// A clip cuts a figure at its pixels: inside the clip each pixel is blended as with the figure
// drawn whole, whichever edge crosses the figure (an outline cut at the clip's edge moved by a
// rounding and left pixels of another blend, which a partial redraw of a screen shows).
TEST_F(FillPipeline, InsideTheClipRectangleAFigureIsBlendedAsDrawnWhole)
{
    constexpr int kSize = 40;
    auto drawStar = [this] {
        Bind(kSize, kSize);
        brush.createSolidBrush(40, 40, 40);
        AddStar(19.3, 20.7, 17.1);
        Fill(0, 0, kSize, kSize);
    };
    drawStar();
    std::vector<uint16_t> whole;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            whole.push_back(Pixel(x, y));
        }
    }
    const _TqRect clips[] = {
        {0, 0, kSize, 21}, {0, 19, kSize, kSize}, {0, 0, 17, kSize}, {23, 0, kSize, kSize}, {11, 9, 29, 27}};
    for (const _TqRect& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom);
        Bind(kSize, kSize);
        dc->setClipRect(&clip);
        brush.createSolidBrush(40, 40, 40);
        AddStar(19.3, 20.7, 17.1);
        Fill(0, 0, kSize, kSize);
        int differing = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const uint16_t want = inside ? whole[static_cast<size_t>(y * kSize + x)] : kWhite565;
                differing += Pixel(x, y) != want ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        dc->setClipRect(nullptr);
    }
}

TEST_F(FillPipeline, ClipRectanglesThatDoNotMeetLeaveNothingToPaint)
{
    const struct {
        _TqRect clip;
        _TqRect intersected;
    } rows[] = {
        {{5, 5, 15, 10}, {20, 20, 30, 30}},  // below and right: the intersection turns inside out
        {{20, 20, 30, 30}, {5, 5, 15, 10}},
        {{5, 5, 15, 10}, {20, 0, 25, 30}},  // beside
    };
    for (const auto& row : rows) {
        Bind(30, 30);
        brush.createSolidBrush(0, 0, 0);
        dc->setClipRect(&row.clip);
        dc->intersectClipRect(row.intersected.left, row.intersected.top, row.intersected.right, row.intersected.bottom);
        dc->fillRect(0, 0, 30, 30);
        EXPECT_EQ(Painted(), 0) << row.intersected.left << "," << row.intersected.top;
    }
}

// The clip's pixels bound a fill wherever the clip lies: partly or wholly off the surface,
// of no width, or with the figure's edge exactly on the clip's edge.
TEST_F(FillPipeline, AClipRectangleHoldsAtAndBeyondTheSurfacesEdges)
{
    const struct {
        _TqRect clip;
        _TqRect figure;
        int painted;
    } rows[] = {
        {{-5, -5, 10, 10}, {0, 0, 30, 30}, 100},                                         // over the top-left corner
        {{20, 20, 60, 60}, {0, 0, 30, 30}, 100},                                         // over the bottom-right corner
        {{40, 40, 60, 60}, {0, 0, 30, 30}, 0},                                           // wholly off the surface
        {{-20, -20, -1, -1}, {0, 0, 30, 30}, 0},  {{10, 0, 10, 30}, {0, 0, 30, 30}, 0},  // of no width
        {{0, 10, 30, 10}, {0, 0, 30, 30}, 0},                                            // of no height
        {{10, 10, 20, 20}, {20, 10, 30, 20}, 0},   // the figure begins where the clip ends
        {{10, 10, 20, 20}, {0, 0, 10, 30}, 0},     // the figure ends where the clip begins
        {{10, 10, 20, 20}, {19, 10, 30, 20}, 10},  // one column shared
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.clip.left << "," << row.clip.top << "," << row.clip.right << ","
                                        << row.clip.bottom);
        Bind(30, 30);
        brush.createSolidBrush(0, 0, 0);
        dc->setClipRect(&row.clip);
        AddRect(row.figure.left, row.figure.top, row.figure.right, row.figure.bottom);
        Fill(0, 0, 30, 30);
        EXPECT_EQ(Painted(), row.painted);
        dc->setClipRect(nullptr);
    }
}

TEST_F(FillPipeline, AClipRectangleKeptThroughARebindingHoldsFromTheFirstFill)
{
    Bind(10, 10);
    const _TqRect clip{0, 0, 3, 2};
    dc->setClipRect(&clip);
    Bind(10, 10);
    brush.createSolidBrush(0, 0, 0);
    for (int fill = 0; fill < 2; ++fill) {
        AddRect(0, 0, 10, 10);
        Fill(0, 0, 10, 10);
        EXPECT_EQ(Painted(), 6) << fill;
    }
}

TEST_F(FillPipeline, AClipMaskOnTheRendererWeighsEveryPixel)
{
    Bind(8, 2, 0);
    std::vector<uint8_t> mask(16, 0);
    for (int y = 0; y < 2; ++y) {
        mask[y * 8 + 4] = 128;
        mask[y * 8 + 5] = mask[y * 8 + 6] = mask[y * 8 + 7] = 255;
    }
    dc->renderer->set_clip_mask(mask.data());
    brush.createSolidBrush(255, 255, 255);
    AddRect(0, 0, 8, 2);
    Fill(0, 0, 8, 2);
    dc->renderer->set_clip_mask(nullptr);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Pixel(x, 1), 0) << x;
    }
    const uint16_t half = Pixel(4, 1);
    EXPECT_NEAR(half >> 11, 16, 1);
    EXPECT_EQ(Pixel(5, 1), kWhite565);
}

TEST_F(FillPipeline, FillAlphaBlendsAndXorFlipsWholePixels)
{
    Bind(4, 1, 0);
    brush.createSolidBrush(255, 255, 255);
    dc->fillAlpha = 128;
    AddRect(0, 0, 2, 1);
    Fill(0, 0, 2, 1);
    EXPECT_NEAR(Pixel(0, 0) >> 11, 16, 1);
    dc->fillAlpha = 255;
    dc->setROP2(kTqRopXor);
    AddRect(2, 0, 4, 1);
    Fill(2, 0, 4, 1);
    EXPECT_EQ(Pixel(3, 0), kWhite565);
    AddRect(2, 0, 4, 1);
    Fill(2, 0, 4, 1);
    EXPECT_EQ(Pixel(3, 0), 0);
}

TEST_F(FillPipeline, PatternBrushesStartAtTheBoxCorner)
{
    // One set bit: the bottom row's leftmost pixel of a 2 × 2 pattern in black on white.
    const uint8_t bits[2] = {0x80, 0x00};
    for (int left : {4, 5, -3}) {
        SCOPED_TRACE(left);
        Bind(12, 12, 0x1234);
        ASSERT_EQ(brush.createPatternBrush(bits, 0x000000, 0xFFFFFF, 2, 2), 1);
        AddRect(0, 0, 12, 12);
        Fill(left, 2, left + 6, 8);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool black = ((x - left) & 1) == 0 && ((y - 2) & 1) == 1;
                ASSERT_EQ(Pixel(x, y), black ? 0 : kWhite565) << x << "," << y;
            }
        }
    }
}

TEST_F(FillPipeline, APatternOnATurnedShapeStartsAtTheTurnedBoundsCorner)
{
    // The box (4, 2)-(10, 6) turned by 90 about its centre has the bounds (5, 1)-(9, 7).
    const uint8_t bits[2] = {0x80, 0x00};
    Bind(12, 12, 0x1234);
    dc->rotationAngle = 90;
    ASSERT_EQ(brush.createPatternBrush(bits, 0x000000, 0xFFFFFF, 2, 2), 1);
    AddRect(0, 0, 12, 12);
    Fill(4, 2, 10, 6);
    EXPECT_EQ(Pixel(5, 2), 0);
    EXPECT_EQ(Pixel(4, 2), kWhite565);
}

TEST_F(FillPipeline, PlainDrawingFillsGradientsWithTheirMiddleAndPatternsNotAtAll)
{
    Bind(10, 10);
    dc->plainDrawing = 1;
    brush.createGradientBrush(1, 1, 0x000000, 0xFEFEFE, nullptr, nullptr);
    AddRect(0, 0, 10, 10);
    Fill(0, 0, 10, 10);
    EXPECT_EQ(Pixel(0, 0), To565(127, 127, 127));
    EXPECT_EQ(Pixel(9, 9), To565(127, 127, 127));

    Bind(10, 10);
    const uint8_t bits[2] = {0x80, 0x40};
    ASSERT_EQ(brush.createPatternBrush(bits, 0x000000, 0x0000FF, 2, 2), 1);
    AddRect(0, 0, 10, 10);
    Fill(0, 0, 10, 10);
    EXPECT_EQ(Painted(), 0);
}

TEST_F(FillPipeline, BrushesOfNoKindOrPicturesPaintNothing)
{
    Bind(10, 10);
    brush.kind = kTqBrushNone;
    AddRect(0, 0, 10, 10);
    Fill(0, 0, 10, 10);
    EXPECT_EQ(Painted(), 0);
}

TEST_F(FillPipeline, AGradientOfTwoCloseColoursOverAnyBoxPaintsOneColour)
{
    // The end colours are moved one unit towards each other: nothing is left between them.
    Bind(20, 20);
    for (int type = 1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        brush.createGradientBrush(static_cast<int8_t>(type), 1, 0x000000, 0x020202, nullptr, nullptr);
        for (double size : {0.25, 12.0}) {
            AddRect(2, 2, 2 + size, 2 + size);
            Fill(2, 2, 2 + size, 2 + size);
        }
        EXPECT_LE(Pixel(5, 5), To565(8, 8, 8));
    }
}

TEST_F(FillPipeline, AVerticalGradientStaysUprightOnATurnedShapeUnlessItTurnsWithIt)
{
    // A 40 × 20 box turned by 90: the bounds become 20 × 40, and the gradient runs down
    // them; turning with the shape, it runs across.
    for (uint8_t turns : {0, 1}) {
        SCOPED_TRACE(int(turns));
        Bind(80, 80);
        dc->rotationAngle = 90;
        brush.createGradientBrush(1, 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
        brush.setEnableRotate(turns);
        AddRect(30, 20, 50, 60);
        Fill(20, 30, 60, 50);
        const uint16_t top = Pixel(40, 21);
        const uint16_t bottom = Pixel(40, 58);
        const uint16_t left = Pixel(31, 40);
        const uint16_t right = Pixel(48, 40);
        if (turns == 0) {
            EXPECT_LT(top >> 11, 4);
            EXPECT_GT(bottom >> 11, 27);
            EXPECT_EQ(left, right);
        } else {
            EXPECT_EQ(top, bottom);
            EXPECT_NE(left >> 11, right >> 11);
        }
    }
}

TEST_F(FillPipeline, ACentreGradientIsADiamondOnBoxesAndACircleOnEllipses)
{
    // Box 100 × 50 about (60, 35), mapped onto a square or circle of radius 50. The bands of
    // the diamond (AGG's, max(|x|, |y|)) are rectangles: (85, 35) and (85, 46) share one; on
    // the circle the second lies further out.
    for (char ellipse : {0, 1}) {
        SCOPED_TRACE(int(ellipse));
        Bind(120, 70);
        brush.createGradientBrush(6, 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
        AddRect(10, 10, 110, 60);
        Fill(10, 10, 110, 60, ellipse);
        const int axis = Pixel(85, 35) >> 11;
        const int corner = Pixel(85, 46) >> 11;
        if (ellipse == 0) {
            EXPECT_NEAR(corner, axis, 1);
        } else {
            EXPECT_GT(corner, axis + 3);
        }
        EXPECT_EQ(Pixel(60, 10 + 25 / 2) >> 11, Pixel(60 + 25, 35) >> 11) << "the box maps onto a circle";
    }
}

TEST_F(FillPipeline, ALineFigureIsFilledAsAOnePixelLineInTheBrush)
{
    Bind(40, 20);
    agg_path_base path = BlackLine(5, 35, 10);
    dc->fillLineFigure(path, 5, 10, 35, 10);
    int painted = 0;
    for (int x = 0; x < 40; ++x) {
        painted += Pixel(x, 9) != kWhite565 || Pixel(x, 10) != kWhite565;
    }
    EXPECT_GE(painted, 29);
    EXPECT_LE(painted, 31);
    EXPECT_EQ(Pixel(20, 7), kWhite565);
    EXPECT_EQ(Pixel(20, 12), kWhite565);
}

TEST_F(FillPipeline, ALineFigureTurnsAboutItsBox)
{
    Bind(40, 40);
    dc->rotationAngle = 90;
    agg_path_base path = BlackLine(10, 30, 20);
    dc->fillLineFigure(path, 10, 20, 30, 20);
    EXPECT_EQ(Pixel(25, 20), kWhite565);
    EXPECT_TRUE(Pixel(20, 25) != kWhite565 || Pixel(19, 25) != kWhite565);
}

TEST_F(FillPipeline, AShortHeapAtAnyStepLosesTheFigureNotTheContext)
{
    Bind(30, 30);
    for (int type : {0, 6}) {
        SCOPED_TRACE(type);
        if (type == 0) {
            brush.createSolidBrush(0, 0, 0);
        } else {
            brush.createGradientBrush(static_cast<int8_t>(type), 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
        }
        const int failures =
            new_failure::SweepNewFailures([&] { AddRect(0, 0, 30, 30); }, [&] { Fill(0, 0, 30, 30); },
                                          [&] {
                                              EXPECT_EQ(dc->rasterizer.filling_rule(), agg::fill_non_zero);
                                              dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(900, kWhite565));
                                          });
        EXPECT_GT(failures, 0);
        EXPECT_EQ(Painted(), 900) << "the run without a failure paints it all";
    }
}

// A refused pool request stops the running engine operation by unwinding through the
// context; the figure it was drawing must not stay in the rasterizer, where the next
// even-odd fill of the same figure would cancel it out.
TEST_F(FillPipeline, AStoppedOperationLeavesNoCellsForTheNextFill)
{
    Bind(30, 30);
    dc->polyFillMode = 0;
    brush.createGradientBrush(6, 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
    const auto fillEllipse = [&] { dc->fillEllipse(2, 2, 28, 28); };
    int stops = 0;
    for (long n = 1; dib_testing::WithRefusal(n, fillEllipse); ++n) {
        SCOPED_TRACE(n);
        ++stops;
        dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(900, kWhite565));
        fillEllipse();
        EXPECT_NE(Pixel(15, 15), kWhite565) << "the centre after a stop";
        EXPECT_EQ(dc->rasterizer.filling_rule(), agg::fill_non_zero);
    }
    EXPECT_GT(stops, 0) << "the gradient's colour table comes from the pool";
}

TEST_F(FillPipeline, AShortHeapAddingALineFigureLosesIt)
{
    Bind(30, 30);
    agg_path_base path = BlackLine(0, 30, 10);
    const int failures = new_failure::SweepNewFailures([] {}, [&] { dc->fillLineFigure(path, 0, 10, 30, 10); }, [&] {});
    EXPECT_GT(failures, 0);
    EXPECT_GT(Painted(), 0);
}

}  // namespace

namespace {

// A span allocator grows as the spans widen row by row; a refusal at the growth must not
// leave it holding the freed smaller array (which unwinding would free a second time).
TEST_F(FillPipeline, AShortHeapAsSpansWidenLosesTheFigureNotTheContext)
{
    const uint8_t bits[2] = {0x80, 0x40};
    const struct {
        const char* brush;
        std::function<void(TqKdwBrush&)> make;
    } brushes[] = {
        {"gradient", [](TqKdwBrush& b) { b.createGradientBrush(2, 1, 0x000000, 0x0000FF, nullptr, nullptr); }},
        {"pattern", [&](TqKdwBrush& b) { ASSERT_EQ(b.createPatternBrush(bits, 0x000000, 0x0000FF, 2, 2), 1); }},
    };
    Bind(600, 20);
    for (const auto& row : brushes) {
        SCOPED_TRACE(row.brush);
        row.make(brush);
        // One pixel wide at the top, the whole target wide at the bottom.
        const auto triangle = [&] { AddPolygon({{300, 0}, {600, 20}, {0, 20}}); };
        const int failures = new_failure::SweepNewFailures(
            triangle, [&] { Fill(0, 0, 600, 20); }, [] {});
        EXPECT_GT(failures, 1);
        dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(600 * 20, kWhite565));
        AddRect(0, 0, 600, 20);
        Fill(0, 0, 600, 20);
        EXPECT_EQ(Painted(), 600 * 20) << "the next fill is whole";
    }
}

}  // namespace

namespace {

// Boxes far beyond the int range, of extreme shape or not finite, under every gradient
// type, turned or not: the outline decides what is painted, the box only where the colours
// go, and no arithmetic of the layout may overflow (the sanitizers watch it).
TEST_F(FillPipeline, GradientsOverHostileBoxesPaintTheOutlineOrNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* why;
        double left, top, right, bottom;
        bool painted;
    } boxes[] = {
        {"far beyond the int range", -1e12, -1e12, 1e12, 1e12, true},
        {"a needle", 0, -1e9, 0.5, 1e9, true},
        {"a sliver", -1e9, 0, 1e9, 0.01, true},
        {"inside out", 1e10, 1e10, -1e10, -1e10, true},
        {"not a number", nan, 0, 20, 20, false},
        {"infinite", -inf, 0, inf, 20, false},
    };
    Bind(20, 20);
    for (int16_t angle : {0, 30}) {
        for (uint8_t turns : {0, 1}) {
            for (int type = 1; type <= 7; ++type) {
                brush.createGradientBrush(static_cast<int8_t>(type), 2, 0x0000FF, 0x00FF00, nullptr, nullptr);
                brush.setEnableRotate(turns);
                dc->rotationAngle = angle;
                for (const auto& box : boxes) {
                    SCOPED_TRACE(testing::Message() << box.why << ", type " << type << ", angle " << angle
                                                    << (turns != 0 ? ", turning" : ""));
                    dc_testing::SetPixels(bitmap.dib, std::vector<uint16_t>(400, kWhite565));
                    AddRect(0, 0, 20, 20);
                    Fill(box.left, box.top, box.right, box.bottom);
                    EXPECT_EQ(Painted(), box.painted ? 400 : 0);
                }
            }
        }
    }
    dc->rotationAngle = 0;
}

}  // namespace
