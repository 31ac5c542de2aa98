// The 3-D projection and what is drawn through it: the angles of an oblique view and its
// rectangular front, faces left out when they turn away, the caps of stacked segments, the
// crossings of a surface's band levels, the farthest-first order of its triangles, and the
// bands of a surface chart with their legend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_scale_fit.h"
#include "sheetchart/xls_surface_plot_info.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
// A device colour (0x00BBGGRR with the device flag): red.
constexpr int32_t kRedFill = xlsWindowDC::kDeviceColourFlags | 0x0000FF;

const std::vector<FakeSeries> kRows = {
    {"north", {5, 14, 23, 32, 41}, {}, {}, {}},
    {"east", {12, 19, 26, 33, 40}, {}, {}, {}},
    {"south", {45, 37, 29, 21, 13}, {}, {}, {}},
};

class Chart3D : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        target = std::make_unique<view_testing::DeviceTarget>(kWidth, kHeight);
        dc = std::make_unique<xlsWindowDC>(nullptr, target->dc(), 96, 96);
        made = std::make_unique<FakeChart>(kRows, xlsChartType::kColumn);
        made->source.fonts.push_back(std::make_unique<xlsFont>());
        made->chart.setDefaults();
    }
    void TearDown() override
    {
        painter.reset();
        made.reset();
        dc.reset();
        target.reset();
        EngineBase::TearDown();
    }

    xlsPlot* plot() { return made->chart.getPlot(); }

    // The plot's view, made 3-D.
    void view(int rotation, int elevation, bool perspective)
    {
        plot()->is3D = true;
        plot()->view3D.rotation = static_cast<int16_t>(rotation);
        plot()->view3D.elevation = static_cast<int16_t>(elevation);
        plot()->view3D.perspective = perspective;
        plot()->view3D.distance = 30;
    }

    bool Ink(int32_t x, int32_t y) const { return target->Pixel(x, y) != view_testing::kWhite; }

    // The chart laid out and drawn with its value axis fixed at 0 to `maximum` by 10.
    xlsSurfacePlotInfo* DrawSurface(double maximum)
    {
        made->chart.setChartType(xlsChartType::kSurface);
        made->chart.validateData();
        view(20, 15, false);
        auto* scale = dynamic_cast<xlsValueScale*>(plot()->getYAxis(0)->getScale());
        EXPECT_NE(scale, nullptr);
        scale->flags = xlsScaleFit::kAutoMinor;
        scale->autoScale = false;
        scale->dataMin = 0;
        scale->dataMax = maximum;
        scale->majorUnit = 10;
        scale->setMajorDivisions(static_cast<int>(maximum / 10));
        scale->valid = false;
        if (painter == nullptr) {
            painter = std::make_unique<xlsChartPainter>(&made->chart, new FixedTextLayout());
            painter->setBounds(0, 0, kWidth, kHeight);
        }
        painter->invalidate();
        painter->draw(dc.get());
        return dynamic_cast<xlsSurfacePlotInfo*>(painter->getPlotInfo());
    }

    // The column chart laid out and drawn in the view given; its axes.
    xlsAxesInfo* DrawColumns(int rotation, int elevation, bool perspective)
    {
        made->chart.validateData();
        view(rotation, elevation, perspective);
        painter = std::make_unique<xlsChartPainter>(&made->chart, new FixedTextLayout());
        painter->setBounds(0, 0, kWidth, kHeight);
        painter->draw(dc.get());
        auto* info = dynamic_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
        return info != nullptr ? info->getAxesInfo(0) : nullptr;
    }

    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    std::unique_ptr<FakeChart> made;
    std::unique_ptr<xlsChartPainter> painter;
};

TEST_F(Chart3D, AnObliqueViewTurnsHalfAsFarAndNeverPastAQuarter)
{
    struct Case {
        int rotation, elevation;
        bool perspective;
        int turned, raised;
    };
    const Case cases[] = {
        {20, 15, false, 10, 7},  {200, 15, false, -10, 7},  {300, -15, false, -30, -7}, {91, 0, false, 44, 0},
        {270, 0, false, -45, 0}, {360, 90, false, 180, 45}, {20, 15, true, 20, 15},     {200, 15, true, 200, 15},
    };
    for (const Case& c : cases) {
        view(c.rotation, c.elevation, c.perspective);
        const xlsChart3D box(plot(), 200, 150);
        EXPECT_EQ(box.getRotation(), c.turned) << c.rotation;
        EXPECT_EQ(box.getElevation(), c.raised) << c.elevation;
    }
}

TEST_F(Chart3D, TheObliqueBoxKeepsARectangularFrontAndSetsItsBackAside)
{
    view(20, 15, false);
    xlsChart3D box(plot(), 200, 150);
    const tagBPoint* c = box.Set3DAxis(300, 200, 80, 0, 0);
    // Front: 0 bottom-left, 1 bottom-right, 5 top-right, 4 top-left.
    EXPECT_EQ(c[0].y, c[1].y);
    EXPECT_EQ(c[4].y, c[5].y);
    EXPECT_EQ(c[0].x, c[4].x);
    EXPECT_EQ(c[1].x, c[5].x);
    EXPECT_LT(c[4].y, c[0].y);
    // Turned 10 degrees and raised 7: the back lies to the right of the front and above it.
    EXPECT_GT(c[3].x, c[0].x);
    EXPECT_LT(c[3].y, c[0].y);
    EXPECT_EQ(c[3].x - c[0].x, c[2].x - c[1].x);
    // Fitted into the box's own width and height, centred on the origin given.
    EXPECT_LE(c[2].x - c[0].x, 300);
    EXPECT_LE(c[0].y - c[7].y, 200);
    EXPECT_NEAR((c[0].x + c[2].x) / 2.0, 200, 1);
    EXPECT_NEAR((c[0].y + c[7].y) / 2.0, 150, 1);
}

TEST_F(Chart3D, PerspectiveNarrowsWhatLiesBehind)
{
    view(20, 15, true);
    xlsChart3D box(plot(), 200, 150);
    const tagBPoint* c = box.Set3DAxis(300, 200, 200, 0, 0);
    const int32_t front = c[1].x - c[0].x;
    const int32_t back = c[2].x - c[3].x;
    EXPECT_GT(front, 0);
    EXPECT_LT(back, front);
}

TEST_F(Chart3D, AFaceShowsUnlessItTurnsAway)
{
    view(20, 15, false);
    xlsChart3D box(plot(), 200, 150);
    const _Vertex3d away{0, 0, 1};
    const _Vertex3d toward{0, 0, -1};
    const _Vertex3d edgeOn{1, 0, 0};
    EXPECT_TRUE(box.getVisibleDark(nullptr, dc.get(), true));
    EXPECT_FALSE(box.getVisibleDark(&away, dc.get(), true));
    EXPECT_TRUE(box.getVisibleDark(&away, dc.get(), false));
    EXPECT_TRUE(box.getVisibleDark(&toward, dc.get(), true));
    EXPECT_TRUE(box.getVisibleDark(&edgeOn, dc.get(), true));
}

TEST_F(Chart3D, VectorArithmetic)
{
    const _Vertex3d x{1, 0, 0};
    const _Vertex3d y{0, 1, 0};
    const _Vertex3d z = x.crossProduct(y);
    EXPECT_FLOAT_EQ(z.z, 1);
    EXPECT_FLOAT_EQ(z.x, 0);
    EXPECT_FLOAT_EQ(x.dotProduct(y), 0);
    _Vertex3d v{3, 0, 4};
    EXPECT_FLOAT_EQ(v.normalize(), 5);
    EXPECT_FLOAT_EQ(v.getLength(), 1);
    _Vertex3d zero;
    EXPECT_FLOAT_EQ(zero.normalize(), 0);
    EXPECT_FLOAT_EQ(zero.x, 0);  // left as it was, not divided by zero
}

// A segment's top cap shows only where the stack ends: the caps between stacked segments are
// not drawn.
TEST_F(Chart3D, ASegmentGetsItsCapOnlyAtTheEndOfItsStack)
{
    view(20, 15, false);
    for (const bool topOfStack : {true, false}) {
        target->Clear();
        xlsChart3D box(plot(), 200, 150);
        box.Set3DAxis(300, 200, 80, 0, 0);
        box.setValueRange(0, 20);
        const xlsBrush fill(1, kRedFill, kRedFill, false);
        const xlsPen none(xlsPen::kNoLine, 0, 0, false);
        box.Draw3DBox(dc.get(), {0, 0, 0}, {0, 10, 0}, 40, 40, 0, topOfStack ? 10 : 20, &fill, &none);
        // The front's top edge: the first row of ink down the middle of the box.
        int32_t frontTop = -1;
        for (int32_t y = 0; y < kHeight && frontTop < 0; ++y) {
            if (Ink(200, y)) {
                frontTop = y;
            }
        }
        ASSERT_GE(frontTop, 0);
        // The front face's top edge lies where value 10 is: halfway up the 200-unit box.
        const tagBPoint* c = box.getDeviceCorners();
        const int32_t middle = (c[0].y + c[4].y) / 2;
        if (topOfStack) {
            EXPECT_LT(frontTop, middle - 3) << "the cap rises above the front's edge";
        } else {
            EXPECT_NEAR(frontTop, middle, 2) << "no cap: the front's edge is the top";
        }
    }
}

TEST_F(Chart3D, APyramidSegmentNarrowsTowardItsApex)
{
    view(20, 15, false);
    xlsChart3D box(plot(), 200, 150);
    box.Set3DAxis(300, 200, 80, 0, 0);
    box.setValueRange(0, 20);
    const xlsBrush fill(1, kRedFill, kRedFill, false);
    const xlsPen none(xlsPen::kNoLine, 0, 0, false);
    box.Draw3DPyramid(dc.get(), {0, 0, 0}, {0, 20, 0}, 40, 40, 0, 20, &fill, &none);
    const tagBPoint* c = box.getDeviceCorners();
    auto inkWidth = [this](int32_t y) {
        int32_t n = 0;
        for (int32_t x = 0; x < kWidth; ++x) {
            n += Ink(x, y) ? 1 : 0;
        }
        return n;
    };
    const int32_t low = c[0].y - 3;
    const int32_t high = c[4].y + 20;
    EXPECT_GT(inkWidth(low), inkWidth(high));
    EXPECT_GT(inkWidth(high), 0);
    // A height of nothing draws nothing.
    target->Clear();
    box.Draw3DPyramid(dc.get(), {0, 0, 0}, {0, 0, 0}, 40, 40, 0, 0, &fill, &none);
    EXPECT_EQ(inkWidth(c[0].y - 3), 0);
}

TEST_F(Chart3D, AnEdgeMeetsALevelBetweenItsEnds)
{
    struct Case {
        _Vertex3d a, b;
        float height;
        bool crosses;
        float x;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 10, 0}, 5, true, 5},   {{10, 10, 0}, {0, 0, 0}, 2.5f, true, 2.5f},
        {{0, 0, 0}, {10, 10, 0}, 12, false, 0}, {{0, 4, 0}, {10, 4, 0}, 4, false, 0},
        {{0, 0, 0}, {10, 10, 0}, 10, true, 10},
    };
    for (const Case& c : cases) {
        _Vertex3d out;
        EXPECT_EQ(xlsChart3D::getHeightPoint(c.a, c.b, c.height, out), c.crosses) << c.height;
        if (c.crosses) {
            EXPECT_FLOAT_EQ(out.y, c.height);
            EXPECT_FLOAT_EQ(out.x, c.x);
        }
    }
}

// A surface of one band outlines its grid's cells, never the diagonals that split them.
TEST_F(Chart3D, OneBandLeavesOutTheCellsDiagonal)
{
    view(20, 15, false);
    made->chart.setChartType(xlsChartType::kSurface);
    xlsChart3D box(plot(), 200, 150);
    box.Set3DAxis(200, 100, 200, 0, 0);
    box.setValueRange(0, 10);
    xlsBand band(0);
    band.filled = false;
    band.pen.set(xlsPen::kSolid, kRedFill, 20, false);
    std::vector<xlsBand*> bands = {&band};
    const _Vertex3d corners[3] = {{-50, 5, -50}, {50, 5, 50}, {50, 5, -50}};
    box.DrawTriangle(dc.get(), corners, false, 1, bands);
    tagBPoint device[3];
    box.toDevice(nullptr, corners, 3, device);
    auto middle = [&](int a, int b) {
        return std::pair{(device[a].x + device[b].x) / 2, (device[a].y + device[b].y) / 2};
    };
    const auto [dx, dy] = middle(0, 1);
    const auto [ex, ey] = middle(1, 2);
    const auto [fx, fy] = middle(2, 0);
    EXPECT_FALSE(Ink(dx, dy)) << "the diagonal is drawn";
    EXPECT_TRUE(Ink(ex, ey) || Ink(ex, ey + 1) || Ink(ex + 1, ey));
    EXPECT_TRUE(Ink(fx, fy) || Ink(fx, fy + 1) || Ink(fx + 1, fy));
}

TEST_F(Chart3D, TheFarthestTriangleIsDrawnFirst)
{
    view(0, 0, false);
    made->chart.setChartType(xlsChartType::kSurface);
    xlsChart3D box(plot(), 200, 150);
    box.Set3DAxis(100, 100, 100, 0, 0);
    box.setValueRange(0, 100);
    xlsSurfacePlotInfo info(nullptr);
    // Triangle 0 at the front, triangle 1 at the back, triangle 2 in between.
    const std::vector<_Vertex3d> vertices = {{0, 50, -50}, {10, 50, -50}, {0, 60, -50}, {0, 50, 50}, {10, 50, 50},
                                             {0, 60, 50},  {0, 50, 0},    {10, 50, 0},  {0, 60, 0}};
    std::vector<int> triangles = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    info.ZBuffering(&box, &vertices, triangles);
    EXPECT_EQ(triangles, (std::vector<int>{3, 4, 5, 6, 7, 8, 0, 1, 2}));
    // The front triangle, wound one way and the other.
    const _Vertex3d clockwise[3] = {vertices[0], vertices[2], vertices[1]};
    const _Vertex3d counter[3] = {vertices[0], vertices[1], vertices[2]};
    EXPECT_NE(info.isBackface(&box, clockwise), info.isBackface(&box, counter));
}

TEST_F(Chart3D, ASurfaceAxisOf0To50By10GivesFiveBandsTheLegendLists)
{
    xlsSurfacePlotInfo* info = DrawSurface(50);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getBandSize(), 5);
    const std::vector<std::string> expected = {"0-10", "10-20", "20-30", "30-40", "40-50"};
    std::vector<int32_t> colours;
    for (int i = 0; i < 5; ++i) {
        const xlsBand* band = info->getBand(i);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(Text(band->label), expected[static_cast<size_t>(i)]);
        EXPECT_EQ(band->index, i);
        EXPECT_TRUE(band->filled);
        EXPECT_NE(band->brush.getPattern(), 0);
        colours.push_back(band->brush.getFillColor());
    }
    EXPECT_EQ(info->getBand(5), nullptr);
    for (size_t i = 1; i < colours.size(); ++i) {
        EXPECT_NE(colours[i], colours[i - 1]) << "neighbouring bands share a colour";
    }
    const xlsLegendInfo* legend = painter->getLegendInfo();
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->getEntryCount(), 5);
    EXPECT_FALSE(legend->listsStaleBands());
    int listed = 0;
    for (const xlsLegendItemInfo& item : const_cast<xlsLegendInfo*>(legend)->getItems()) {
        listed += item.band != nullptr && item.placed ? 1 : 0;
    }
    EXPECT_EQ(listed, 5);
    // A band's name goes into a buffer; an empty one leaves it.
    xlsFormatBuffer buffer;
    info->getBand(2)->name2Buffer(&buffer);
    EXPECT_EQ(Text(buffer.toString()), "20-30");
    xlsBand unnamed(9);
    unnamed.name2Buffer(&buffer);
    EXPECT_EQ(Text(buffer.toString()), "20-30");
}

TEST_F(Chart3D, AWiderAxisAddsBandsAndKeepsTheOldOnes)
{
    xlsSurfacePlotInfo* info = DrawSurface(50);
    ASSERT_NE(info, nullptr);
    const xlsBand* first = info->getBand(0);
    const int32_t colour = first->brush.getFillColor();
    info = DrawSurface(70);
    ASSERT_EQ(info->getBandSize(), 7);
    EXPECT_EQ(info->getBand(0), first);
    EXPECT_EQ(info->getBand(0)->brush.getFillColor(), colour);
    EXPECT_EQ(Text(info->getBand(6)->label), "60-70");
    EXPECT_EQ(painter->getLegendInfo()->getEntryCount(), 7);
}

TEST_F(Chart3D, AWireFrameSurfaceHasUnfilledBands)
{
    plot()->surfaceWireframe = true;
    xlsSurfacePlotInfo* info = DrawSurface(50);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getBandSize(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(info->getBand(i)->filled);
        EXPECT_EQ(info->getBand(i)->brush.getPattern(), 0);
        EXPECT_NE(info->getBand(i)->pen.getStyle(), xlsPen::kNoLine);
    }
}

TEST_F(Chart3D, AColumnChartStandsItsSolidsInTheProjectedBox)
{
    view(20, 15, false);
    made->chart.validateData();
    view(20, 15, false);
    painter = std::make_unique<xlsChartPainter>(&made->chart, new FixedTextLayout());
    painter->setBounds(0, 0, kWidth, kHeight);
    painter->draw(dc.get());
    auto* info = dynamic_cast<xlsAxisPlotInfo*>(painter->getPlotInfo());
    ASSERT_NE(info, nullptr);
    const xlsChart3D* box = info->getChart3D();
    ASSERT_NE(box, nullptr);
    const xlsAxesInfo* axes = info->getAxesInfo(0);
    // The plot area's corners are the box's projected front, the value range the axis's.
    const tagBPoint* c = box->getDeviceCorners();
    EXPECT_EQ(axes->bottomLeft[0], c[0].x);
    EXPECT_EQ(axes->bottomLeft[1], c[0].y);
    EXPECT_EQ(axes->topRight[0], c[5].x);
    EXPECT_EQ(axes->topRight[1], c[5].y);
    EXPECT_DOUBLE_EQ(box->getValueMin(), axes->yInfo->getValScale()->scaleMin);
    EXPECT_DOUBLE_EQ(box->getValueMax(), axes->yInfo->getValScale()->scaleMax);
    // Something drawn inside the box.
    int inked = 0;
    for (int32_t y = c[4].y; y <= c[0].y; ++y) {
        for (int32_t x = c[0].x; x <= c[1].x; ++x) {
            inked += Ink(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 100);
}

// Which way a 3-D box's axes tick: by the turn of the view and the slant of the edge.
TEST_F(Chart3D, TicksFollowTheTurnedBox)
{
    struct Case {
        int rotation;
        bool perspective;
        bool steepCategoryLine;
        bool valueSideTurned;
        bool categoryAcross;
        bool categorySideTurned;
    };
    const Case cases[] = {
        {20, true, false, false, false, false},  // in front: as in 2-D
        {100, true, false, true, false, false},  // from behind the value axis ticks on its far side
        {20, true, true, false, true, false},    // a steep category edge ticks across
        {100, true, true, true, true, true},     // ... and from the side on its far side
        {280, true, true, false, true, true},
        {100, false, true, false, false, false},  // an oblique view keeps the 2-D directions
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (c.perspective ? " perspective" : "")
                                        << (c.steepCategoryLine ? " steep" : ""));
        xlsAxesInfo* axes = DrawColumns(c.rotation, 15, c.perspective);
        ASSERT_NE(axes, nullptr);
        bool side = false;
        EXPECT_TRUE(axes->yInfo->getTickDirection(side));
        EXPECT_EQ(side, axes->yInfo->otherSide != c.valueSideTurned);
        // Run 100, climb 60 (steep) or 59 (not quite).
        axes->xInfo->axisLine.set(10, 200, 110, c.steepCategoryLine ? 140 : 141);
        EXPECT_EQ(axes->xInfo->getTickDirection(side), c.categoryAcross);
        EXPECT_EQ(side, axes->xInfo->otherSide != c.categorySideTurned);
    }
}

// With perspective the front face narrows upward: the value labels keep one distance from its
// slanted side, and the axis runs along it.
TEST_F(Chart3D, ValueLabelsFollowTheSlantedSide)
{
    xlsAxesInfo* axes = DrawColumns(40, 25, true);
    ASSERT_NE(axes, nullptr);
    const xlsAxisInfo* value = axes->yInfo.get();
    ASSERT_NE(axes->bottomLeft[0], axes->topLeft[0]) << "the side slants";
    EXPECT_EQ(value->axisLine.x2, axes->topLeft[0]);
    ASSERT_GT(value->labelCount, 2);
    const auto gap = [&](int i) {
        const xlsRectangle* label = const_cast<xlsAxisInfo*>(value)->getLabelRect(i);
        const double t =
            static_cast<double>(label->midY() - axes->bottomLeft[1]) / (axes->topLeft[1] - axes->bottomLeft[1]);
        return axes->bottomLeft[0] + t * (axes->topLeft[0] - axes->bottomLeft[0]) - label->right();
    };
    for (int i = 1; i < value->labelCount; ++i) {
        EXPECT_NEAR(gap(i), gap(0), 1.5) << i;
    }
}

// Seen from below the floor only the upright axis keeps its line and labels.
TEST_F(Chart3D, AViewFromBelowHidesTheLyingAxes)
{
    const xlsAxesInfo* above = DrawColumns(20, 15, false);
    ASSERT_NE(above, nullptr);
    EXPECT_TRUE(above->showsAxisIn3D(above->xInfo.get()));
    EXPECT_TRUE(above->showsAxisIn3D(above->yInfo.get()));
    const xlsAxesInfo* below = DrawColumns(20, -15, false);
    ASSERT_NE(below, nullptr);
    EXPECT_FALSE(below->showsAxisIn3D(below->xInfo.get()));
    EXPECT_TRUE(below->showsAxisIn3D(below->yInfo.get()));
}

}  // namespace
