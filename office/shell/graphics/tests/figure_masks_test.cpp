// Anti-aliased figures drawn through the porting API into a 480 x 800 RGB565 buffer, black
// on white, against cairo's A8 masks of the same geometry: fills under both rules, stars,
// polygons of up to 500 points, ellipses, circles, splines and curved paths, and strokes of
// every width, join, cap, miter limit and dash style. The stroke sweep runs a sample in CI;
// VORN_EVERY_CASE=UiRasterFigures runs it whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/component.h"
#include "coverage_judge.h"
#include "framework/common_ISingleton.h"
#include "path_builder.h"
#include "shell_graphics/p2eBezier.h"
#include "shell_graphics/p2e_math.h"
#include "shell_graphics/pl_dc.h"
#include "testing/case_sample.h"

namespace {

using coverage_testing::CairoFigure;
using coverage_testing::Grid;
using coverage_testing::MaskJudge;
using raster_testing::PathBuilder;

// Figures are drawn around (240, 400); the judge sees the window from here.
constexpr int kWindowX = 150, kWindowY = 300, kWindow = 180;

class FigureMasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        tqCQuorlinShareObj::CreateShareObj();
        buffer = pl_IFB_CreateBufferHandle(480, 800, 0);
        ASSERT_NE(buffer, nullptr);
        const tq_tagSIZE size{480, 800};
        ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &dc), 0x40300000u);
        pixels = static_cast<uint16_t*>(pl_IFB_GetBufferPointer(buffer));
    }
    void TearDown() override
    {
        pl_IDC_ReleaseDC(dc);
        pl_IFB_DestroyBufferHandle(buffer);
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    }

    // Draws on white and reads the window back as coverage of black.
    Grid Draw(const std::function<void(PL_DC)>& draw)
    {
        std::memset(pixels, 0xFF, 480 * 800 * 2);
        draw(dc);
        Grid grid;
        grid.width = grid.height = kWindow;
        for (int y = 0; y < kWindow; ++y) {
            for (int x = 0; x < kWindow; ++x) {
                const int green = (pixels[(kWindowY + y) * 480 + kWindowX + x] >> 5) & 0x3F;
                grid.alpha.push_back((63 - green) * 255 / 63);
            }
        }
        // Nothing outside the window.
        int outside = 0;
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 480; ++x) {
                const bool in = x >= kWindowX && x < kWindowX + kWindow && y >= kWindowY && y < kWindowY + kWindow;
                outside += !in && pixels[y * 480 + x] != 0xFFFF ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0) << "pixels drawn outside the figure's window";
        return grid;
    }

    PL_FB buffer = nullptr;
    PL_DC dc = nullptr;
    uint16_t* pixels = nullptr;
};

// Black on the pal side: the top byte inverted, 0 opaque.
void Brush(PL_DC dc, uint32_t style)
{
    const PAL_DC_BRUSH brush{0x00000000};
    PAL_DC_BRUSH_EXINFO extra{style, nullptr, 0, {}, nullptr};
    pl_IDC_SetBrushEx(dc, &brush, &extra);
}

void Pen(PL_DC dc, uint16_t width, uint32_t cap, uint32_t join, double miter, int32_t dash)
{
    const PAL_DC_PEN pen{0x00000000, width};
    const PAL_DC_PEN_EXINFO extra{cap, join, static_cast<int32_t>(miter * 65536), dash, 6, 3, 1};
    pl_IDC_SetPenEx(dc, &pen, &extra);
}

// The figure's points in the buffer, and in the judge's window.
using Points = std::vector<std::pair<double, double>>;
Points Shift(const Points& points, double dx, double dy)
{
    Points out;
    for (const auto& p : points) {
        out.emplace_back(p.first + dx, p.second + dy);
    }
    return out;
}

CairoFigure& Trace(CairoFigure& figure, const Points& window, bool close)
{
    figure.moveTo(window[0].first, window[0].second);
    for (size_t i = 1; i < window.size(); ++i) {
        figure.lineTo(window[i].first, window[i].second);
    }
    return close ? figure.close() : figure;
}

Points Star(double cx, double cy, double r, int points, int step)
{
    Points star;
    for (int i = 0; i < points; ++i) {
        const double a = -M_PI / 2 + 2 * M_PI * i * step / points;
        star.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return star;
}

Points Square(double x, double y, double s, bool clockwise)
{
    return clockwise ? Points{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}
                     : Points{{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
}

struct FillCase {
    std::string name;
    std::vector<Points> shapes;
    bool evenOdd;
};

TEST_F(FigureMasks, FillsMatchCairo)
{
    const FillCase fills[] = {
        {"square clockwise", {Square(200.5, 360.25, 60, true)}, false},
        {"square counter-clockwise", {Square(200.5, 360.25, 60, false)}, false},
        {"bow-tie, non-zero", {{{190, 350}, {290, 450}, {290, 350}, {190, 450}}}, false},
        {"bow-tie, even-odd", {{{190, 350}, {290, 450}, {290, 350}, {190, 450}}}, true},
        {"overlap same way, non-zero", {Square(185, 345, 70, true), Square(215.5, 375.5, 70, true)}, false},
        {"overlap same way, even-odd", {Square(185, 345, 70, true), Square(215.5, 375.5, 70, true)}, true},
        {"overlap opposite ways, non-zero", {Square(185, 345, 70, true), Square(215.5, 375.5, 70, false)}, false},
        {"star, non-zero", {Star(240, 400, 65, 5, 2)}, false},
        {"star, even-odd", {Star(240, 400, 65, 5, 2)}, true},
        {"seven-pointed star, even-odd", {Star(240.3, 399.7, 66, 7, 3)}, true},
    };
    MaskJudge judge;
    for (const FillCase& fill : fills) {
        PathBuilder path;
        CairoFigure cairo;
        for (const Points& shape : fill.shapes) {
            path.Polygon(shape);
            Trace(cairo, Shift(shape, -kWindowX, -kWindowY), true);
        }
        fill.evenOdd ? cairo.fillEvenOdd() : cairo.fill();
        std::vector<tq_tagPATH> elements = path.Path();
        const Grid ours = Draw([&](PL_DC dc) {
            Brush(dc, fill.evenOdd ? kEveBrushEvenOdd : 0);
            pl_IDC_DrawPath(dc, elements.data(), 1);
        });
        judge.addStoredRgb565(fill.name, ours, cairo);
    }
    for (int count : {5, 61, 62, 200, 500}) {
        // A wavy ring of `count` whole-pixel points, through the polygon route.
        std::vector<tq_tagPOINT> points;
        Points shape;
        for (int i = 0; i < count; ++i) {
            const double a = 2 * M_PI * i / count;
            const double r = 55 + 9 * std::sin(7 * a);
            points.push_back({static_cast<int>(std::lround(240 + r * std::cos(a))),
                              static_cast<int>(std::lround(400 + r * std::sin(a)))});
            shape.emplace_back(points.back().x, points.back().y);
        }
        CairoFigure cairo;
        Trace(cairo, Shift(shape, -kWindowX, -kWindowY), true).fill();
        const Grid ours = Draw([&](PL_DC dc) {
            Brush(dc, 0);
            pl_IDC_DrawFillPolygon(dc, points.data(), count);
        });
        judge.addStoredRgb565(std::to_string(count) + "-point polygon", ours, cairo);
    }
    struct Oval {
        tq_tagRECT rect;
    } ovals[] = {{{180, 350, 300, 450}}, {{200, 340, 280, 460}}, {{190, 350, 290, 450}}, {{231, 391, 249, 409}}};
    for (const Oval& oval : ovals) {
        tq_tagRECT rect = oval.rect;
        const double rx = (rect.right - rect.left) / 2.0, ry = (rect.bottom - rect.top) / 2.0;
        CairoFigure cairo;
        cairo.ellipse(rect.left + rx - kWindowX, rect.top + ry - kWindowY, rx, ry).fill();
        const Grid ours = Draw([&](PL_DC dc) {
            Brush(dc, 0);
            pl_IDC_DrawFillEllipse(dc, &rect);
        });
        judge.addStoredRgb565(rx == ry ? "circle" : "ellipse", ours, cairo);
    }
    {
        // A path with curves, flattened.
        const auto P = raster_testing::Fx;
        const tq_tagBPATH bpath[] = {
            {kPathMoveClosed, 0, 0, 0, 0, P(185), P(400)},
            {kPathCurveTo, P(185), P(330), P(300), P(330), P(295), P(400)},
            {kPathCurveTo, P(290), P(470), P(240), P(380), P(185), P(400)},
            {kPathEnd, 0, 0, 0, 0, 0, 0},
        };
        p2eBezier bezier;
        tq_tagPATH* flat = bezier.MakePath(bpath);
        ASSERT_NE(flat, nullptr);
        CairoFigure cairo;
        cairo.moveTo(185 - kWindowX, 400 - kWindowY)
            .curveTo(185 - kWindowX, 330 - kWindowY, 300 - kWindowX, 330 - kWindowY, 295 - kWindowX, 400 - kWindowY)
            .curveTo(290 - kWindowX, 470 - kWindowY, 240 - kWindowX, 380 - kWindowY, 185 - kWindowX, 400 - kWindowY)
            .close()
            .fill();
        const Grid ours = Draw([&](PL_DC dc) {
            Brush(dc, 0);
            pl_IDC_DrawPath(dc, flat, 1);
        });
        _p2eFree(flat);
        judge.addStoredRgb565("curved path", ours, cairo);
    }
    judge.expectAllMatch(::testing::TempDir());
}

TEST_F(FigureMasks, StrokesMatchCairo)
{
    const int widths[] = {1, 2, 3, 5, 8, 13, 20};
    const uint32_t caps[] = {0, 1, 2};  // ours: butt, round, square
    const int cairoCaps[] = {0, 2, 1};  // the judge's: butt, square, round
    const uint32_t joins[] = {0, 1, 2};
    const double limits[] = {1, 4};
    const int32_t dashes[] = {0, 1, 2, 3};
    const size_t total = std::size(widths) * std::size(caps) * std::size(joins) * std::size(limits) * std::size(dashes);
    // Kept: dashes with round caps (169), whose caps flattened at a quarter pixel strayed
    // across the half-coverage cut, and with square caps (269), once unioned by summing
    // coverage, which doubled the pixels where neighbouring pieces overlap.
    const case_sample::Sample sample("UiRasterFigures", total, 11, {0, 169, 269, total - 1});
    const Points zigzag{{190.5, 440}, {215, 350.5}, {240.25, 430}, {262, 372}, {290, 442.5}};
    MaskJudge judge;
    for (size_t index : sample.cases()) {
        size_t k = index;
        const int32_t dash = dashes[k % std::size(dashes)];
        k /= std::size(dashes);
        const double limit = limits[k % std::size(limits)];
        k /= std::size(limits);
        const uint32_t join = joins[k % std::size(joins)];
        k /= std::size(joins);
        const size_t cap = k % std::size(caps);
        k /= std::size(caps);
        const int width = widths[k];
        std::vector<tq_tagPATH> path;
        for (size_t i = 0; i < zigzag.size(); ++i) {
            path.push_back({i == 0 ? kPathMoveOpen : kPathLineTo, raster_testing::Fx(zigzag[i].first),
                            raster_testing::Fx(zigzag[i].second)});
        }
        path.push_back({kPathEnd, 0, 0});
        const std::vector<double> pattern[] = {{}, {6, 3}, {6, 3}, {6, 3, 6, 3}};
        CairoFigure cairo;
        Trace(cairo, Shift(zigzag, -kWindowX, -kWindowY), false)
            .stroke(width, cairoCaps[cap], static_cast<int>(join), limit, pattern[dash]);
        const Grid ours = Draw([&](PL_DC dc) {
            Pen(dc, static_cast<uint16_t>(width), caps[cap], join, limit, dash);
            pl_IDC_DrawPath(dc, path.data(), 0);
        });
        judge.addStoredRgb565("width " + std::to_string(width) + " cap " + std::to_string(caps[cap]) + " join " +
                                  std::to_string(join) + " limit " + std::to_string(limit) + " dash " +
                                  std::to_string(dash),
                              ours, cairo);
    }
    {
        // A spline: one cubic from the first point through the last three.
        tq_tagPOINT points[] = {{190, 440}, {200, 300}, {300, 460}, {290, 360}};
        CairoFigure cairo;
        cairo.moveTo(190 - kWindowX, 440 - kWindowY)
            .curveTo(200 - kWindowX, 300 - kWindowY, 300 - kWindowX, 460 - kWindowY, 290 - kWindowX, 360 - kWindowY)
            .stroke(4, 0, 0, 4);
        const Grid ours = Draw([&](PL_DC dc) {
            Pen(dc, 4, 0, 0, 4, 0);
            pl_IDC_DrawSpline(dc, points, 4);
        });
        judge.addStoredRgb565("spline", ours, cairo);
    }
    judge.expectAllMatch(::testing::TempDir());
}

}  // namespace
