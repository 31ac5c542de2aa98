// Pie, doughnut, pie-of-pie and bar-of-pie layouts: slice angles from the first-slice angle,
// clockwise, in proportion to the values; the keeping order; explosions fitted into the plot;
// rings; the points a split moves, the second plot's shares and the connector lines; the
// wedges as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "chart_draw_fixture.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_pie_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_window_dc.h"

namespace {

class ChartPieLayout : public ChartDrawFixture {
protected:
    xlsPiePlotInfo* Lay(std::vector<FakeSeries> rows, int16_t type, void (*adjust)(xlsPlot*) = nullptr)
    {
        return dynamic_cast<xlsPiePlotInfo*>(Draw(std::move(rows), type, adjust));
    }

    xlsPieSeriesInfo* Pie(xlsPiePlotInfo* plot, int k = 0)
    {
        return plot != nullptr ? dynamic_cast<xlsPieSeriesInfo*>(plot->getSeriesInfo(k)) : nullptr;
    }
};

double Sweep(const _pieSlice& s)
{
    const double d = s.startAngle - s.endAngle;
    return d >= 0 ? d : d + 360;
}

// The slice of the point, wherever the keeping order put it.
const _pieSlice* SliceOf(const xlsPieSeriesInfo* pie, int point)
{
    for (const _pieSlice& s : pie->slices) {
        if (s.point == point) {
            return &s;
        }
    }
    return nullptr;
}

// How far apart two angles lie on the circle, in degrees.
double Apart(double a, double b)
{
    const double d = std::fmod(std::fmod(a - b, 360) + 360, 360);
    return std::min(d, 360 - d);
}

// Degrees clockwise from twelve o'clock of a chart angle.
double Clockwise(double angle)
{
    const double c = std::fmod(90 - angle + 720, 360);
    return c;
}

TEST_F(ChartPieLayout, SlicesRunClockwiseFromTheFirstSliceAngleInProportion)
{
    for (int16_t first : {0, 30, 90, 200, 359}) {
        static int16_t angle;
        angle = first;
        xlsPiePlotInfo* plot =
            Lay({FakeRow("Sales", {1, 2, 3, 4})}, xlsChartType::kPie, [](xlsPlot* p) { p->startAngle = angle; });
        xlsPieSeriesInfo* pie = Pie(plot);
        ASSERT_NE(pie, nullptr);
        ASSERT_EQ(pie->slices.size(), 4u);
        double from = first;
        for (int i = 0; i < 4; ++i) {
            const _pieSlice* s = SliceOf(pie, i);
            ASSERT_NE(s, nullptr);
            EXPECT_NEAR(Sweep(*s), (i + 1) * 36.0, 1e-9) << first << " " << i;
            EXPECT_NEAR(Apart(Clockwise(s->startAngle), from), 0, 1e-9) << first << " " << i;
            from += (i + 1) * 36.0;
        }
    }
}

TEST_F(ChartPieLayout, SlicesNearestTwelveOClockComeFirst)
{
    xlsPieSeriesInfo* pie = Pie(Lay({FakeRow("Sales", {1, 2, 3, 4})}, xlsChartType::kPie));
    ASSERT_NE(pie, nullptr);
    int last = -1;
    for (const _pieSlice& s : pie->slices) {
        EXPECT_GE(getNorm(s), last);
        last = getNorm(s);
    }
    // The first and the last slices touch twelve o'clock; the last is the wider.
    EXPECT_EQ(pie->slices[0].point, 3);
    EXPECT_EQ(pie->slices[1].point, 0);
}

TEST_F(ChartPieLayout, OnePointIsAFullCircleAndAZeroValueAnEmptySlice)
{
    xlsPieSeriesInfo* one = Pie(Lay({FakeRow("One", {5})}, xlsChartType::kPie));
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->slices.size(), 1u);
    EXPECT_DOUBLE_EQ(one->slices[0].startAngle - one->slices[0].endAngle, 360);

    xlsPieSeriesInfo* zero = Pie(Lay({FakeRow("Zero", {2, 0, 2})}, xlsChartType::kPie));
    ASSERT_NE(zero, nullptr);
    ASSERT_EQ(zero->slices.size(), 3u);
    EXPECT_DOUBLE_EQ(Sweep(*SliceOf(zero, 1)), 0);
}

TEST_F(ChartPieLayout, TheCircleFillsTheSmallerSideAndAnExplodedSliceShrinksIt)
{
    xlsPiePlotInfo* plot = Lay({FakeRow("Sales", {1, 1, 1, 1})}, xlsChartType::kPie);
    xlsPieSeriesInfo* pie = Pie(plot);
    ASSERT_NE(pie, nullptr);
    const _pieSlice plain = *SliceOf(pie, 0);
    const int plainDiameter = plain.bottom - plain.top;
    EXPECT_GE(plainDiameter, 255);

    plot = Lay({FakeRow("Sales", {1, 1, 1, 1})}, xlsChartType::kPie,
               [](xlsPlot* p) { p->findSeries(0)->getDataPoint(0)->explosion = 25; });
    pie = Pie(plot);
    ASSERT_NE(pie, nullptr);
    const _pieSlice* moved = SliceOf(pie, 0);
    const _pieSlice* kept = SliceOf(pie, 2);
    EXPECT_LT(kept->bottom - kept->top, plainDiameter);
    // Point 0 spans twelve to three o'clock: it moves up and right of the others.
    EXPECT_GT(moved->left, kept->left);
    EXPECT_LT(moved->top, kept->top);
    // Everything inside the plot area the painter gave (20, 20) - (380, 280).
    for (const _pieSlice& s : pie->slices) {
        EXPECT_GE(s.left, 20);
        EXPECT_GE(s.top, 20);
        EXPECT_LE(s.right, 380);
        EXPECT_LE(s.bottom, 280);
    }
}

TEST_F(ChartPieLayout, PercentagesThatRoundShortOfAHundredAddOneToTheFirstPoints)
{
    Lay({FakeRow("Thirds", {1, 1, 1})}, xlsChartType::kPie,
        [](xlsPlot* p) { p->findSeries(0)->getDataLabel()->showFlags = xlsDataLabel::kShowPercent; });
    xlsSeries* series = made->chart.getPlot()->findSeries(0);
    EXPECT_EQ(series->findDataPoint(0)->percentCorrection, 1);
    EXPECT_EQ(series->findDataPoint(1)->percentCorrection, 0);
    EXPECT_EQ(series->findDataPoint(2)->percentCorrection, 0);
}

TEST_F(ChartPieLayout, AHitInsideASliceLiesBetweenItsEdges)
{
    xlsPieSeriesInfo* pie = Pie(Lay({FakeRow("Halves", {1, 1})}, xlsChartType::kPie));
    ASSERT_NE(pie, nullptr);
    // Point 0 runs from twelve o'clock clockwise to six: the right half.
    const _pieSlice& first = pie->slices[0].point == 0 ? pie->slices[0] : pie->slices[1];
    const auto index = static_cast<int>(&first - pie->slices.data());
    const float cx = (first.left + first.right) / 2.0f;
    const float cy = (first.top + first.bottom) / 2.0f;
    EXPECT_TRUE(pie->isPointInSlice(cx + 50, cy, index, false));
    EXPECT_FALSE(pie->isPointInSlice(cx - 50, cy, index, false));
    EXPECT_FALSE(pie->isPointInSlice(cx + 500, cy, index, false));
    EXPECT_EQ(xlsPieSeriesInfo::angleBetween({1, 0}, {0, -1}), 91);
}

TEST_F(ChartPieLayout, WedgesAreDrawnInTheirPointsColours)
{
    xlsPiePlotInfo* plot = Lay({FakeRow("Sales", {1, 1, 1, 1})}, xlsChartType::kPie, [](xlsPlot* p) {
        for (int i = 0; i < 4; ++i) {
            const int32_t colour = xlsWindowDC::kDeviceColourFlags | (0x40 * (i + 1)) << 8;
            p->findSeries(0)->getDataPoint(i)->getBackDrop()->getBrush()->set(1, colour, colour, false);
        }
    });
    xlsPieSeriesInfo* pie = Pie(plot);
    ASSERT_NE(pie, nullptr);
    const _pieSlice& any = pie->slices[0];
    const int cx = (any.left + any.right) / 2;
    const int cy = (any.top + any.bottom) / 2;
    const int r = (any.right - any.left) / 4;
    // The quarters' middles, clockwise from twelve o'clock: one colour each, none the paper's.
    std::set<uint32_t> colours;
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}) {
        const uint32_t pixel = target->Pixel(cx + dx * r, cy + dy * r);
        EXPECT_NE(pixel, view_testing::kWhite);
        colours.insert(pixel);
    }
    EXPECT_EQ(colours.size(), 4u);
    EXPECT_EQ(target->Pixel(any.left - 3, cy), target->Pixel(2, 2));
}

TEST_F(ChartPieLayout, DoughnutRingsShareTheOuterHalfAndOnlyTheOuterOneExplodes)
{
    const std::vector<FakeSeries> rows = {FakeRow("A", {1, 1}), FakeRow("B", {1, 1}), FakeRow("C", {1, 1})};
    xlsPiePlotInfo* plot = Lay(rows, xlsChartType::kDoughnut, [](xlsPlot* p) { p->doughnutPercent = 50; });
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->getSize(), 3);
    const int r = std::min(plot->m_width, plot->m_height) / 2;
    auto* inner = dynamic_cast<xlsDoughnutSeriesInfo*>(plot->getSeriesInfo(0));
    ASSERT_NE(inner, nullptr);
    // Three rings over the outer half of the radius, the first series innermost.
    EXPECT_EQ(inner->ringWidth, (r - r / 2) / 3);
    EXPECT_NEAR((inner->slices[0].right - inner->slices[0].left) / 2, r - 2 * inner->ringWidth, 1);

    plot = Lay(rows, xlsChartType::kDoughnut, [](xlsPlot* p) {
        p->doughnutPercent = 50;
        for (int k = 0; k < 3; ++k) {
            p->findSeries(k)->getDataPoint(0)->explosion = 20;
        }
    });
    inner = dynamic_cast<xlsDoughnutSeriesInfo*>(plot->getSeriesInfo(0));
    auto* outer = dynamic_cast<xlsDoughnutSeriesInfo*>(plot->getSeriesInfo(2));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(inner->slices[0].left, inner->slices[1].left);
    EXPECT_GT(outer->slices[0].left, outer->slices[1].left);
    EXPECT_LT(outer->slices[1].right - outer->slices[1].left, 2 * r);
    for (const _pieSlice& s : outer->slices) {
        EXPECT_GE(s.left, plot->m_x);
        EXPECT_GE(s.top, plot->m_y);
        EXPECT_LE(s.right, plot->right());
        EXPECT_LE(s.bottom, plot->bottom());
    }
}

// Bar of pie, 6 values and an automatic split by position: the last 2 go to the bar.
TEST_F(ChartPieLayout, BarOfPieStacksTheMovedPointsByTheirShare)
{
    xlsPiePlotInfo* plot = Lay({FakeRow("Sales", {10, 20, 30, 40, 4, 12})}, xlsChartType::kPie, [](xlsPlot* p) {
        p->pieOfPie.kind = 2;
        p->pieOfPie.secondSize = 75;
        p->pieOfPie.gap = 100;
    });
    xlsPieSeriesInfo* pie = Pie(plot);
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->getSize(), 7);
    EXPECT_EQ(made->chart.getPlot()->pieOfPie.splitPosition, 2);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pie->isInFirstPlot(i), i < 4 || i == 6) << i;
    }
    const _pieSlice& four = *SliceOf(pie, 4);
    const _pieSlice& twelve = *SliceOf(pie, 5);
    const _pieSlice& other = *SliceOf(pie, 6);
    // Stacked from the bar's top, a quarter and three quarters of it.
    EXPECT_EQ(four.bottom, twelve.top);
    EXPECT_NEAR((twelve.bottom - twelve.top) / 3.0, four.bottom - four.top, 1);
    // "Other" (16 of 116) faces the bar, centred on three o'clock.
    EXPECT_NEAR(Sweep(other), 16.0 / 116 * 360, 1e-9);
    EXPECT_NEAR(Apart(other.startAngle - Sweep(other) / 2, 0), 0, 1e-9);
    // The lines run from the first pie's right to the bar's top and bottom.
    EXPECT_EQ(pie->connectors[1].x, four.left);
    EXPECT_EQ(pie->connectors[1].y, four.top);
    // The stacked heights are truncated: a pixel may be left below them.
    EXPECT_NEAR(pie->connectors[3].y, twelve.bottom, 1);
    EXPECT_LT(pie->connectors[0].x, four.left);
    EXPECT_LT(pie->connectors[0].y, pie->connectors[2].y);
}

TEST_F(ChartPieLayout, PieOfPieSharesTheMovedPointsOutInTheSecondPie)
{
    xlsPiePlotInfo* plot = Lay({FakeRow("Sales", {20, 30, 1, 1, 2})}, xlsChartType::kPie, [](xlsPlot* p) {
        p->pieOfPie.kind = 1;
        p->pieOfPie.splitType = 1;
        p->pieOfPie.splitValue = 10;
        p->pieOfPie.secondSize = 100;
    });
    xlsPieSeriesInfo* pie = Pie(plot);
    ASSERT_NE(pie, nullptr);
    const double shares[] = {90, 90, 180};
    for (int i = 2; i < 5; ++i) {
        EXPECT_FALSE(pie->isInFirstPlot(i)) << i;
        EXPECT_FALSE(made->chart.getPlot()->findSeries(0)->findDataPoint(i)->primaryPie) << i;
        EXPECT_NEAR(Sweep(*SliceOf(pie, i)), shares[i - 2], 1e-9) << i;
    }
    // A second plot of 100 % is as large as the first.
    const _pieSlice& first = *SliceOf(pie, 0);
    const _pieSlice& second = *SliceOf(pie, 2);
    EXPECT_NEAR(second.right - second.left, first.right - first.left, 1);
    EXPECT_GE(second.left, first.right);
}

// Elevation 30: the top faces squashed to half their height, the bottom faces below them by
// the height percent of a quarter radius times cos 30; the side faces inked under the front.
TEST_F(ChartPieLayout, AThreeDPieIsSquashedByItsElevationWithItsSideBelow)
{
    xlsPiePlotInfo* plot = Lay({FakeRow("Sales", {1, 1, 1, 1})}, xlsChartType::kPie, [](xlsPlot* p) {
        p->is3D = true;
        p->view3D.elevation = 30;
        p->view3D.heightPercent = 100;
        for (int i = 0; i < 4; ++i) {
            const int32_t colour = xlsWindowDC::kDeviceColourFlags | (0x40 * (i + 1)) << 8;
            p->findSeries(0)->getDataPoint(i)->getBackDrop()->getBrush()->set(1, colour, colour, false);
        }
    });
    xlsPieSeriesInfo* pie = Pie(plot);
    ASSERT_NE(pie, nullptr);
    const _pieSlice& s = pie->slices[0];
    const double width = s.right - s.left;
    const double height = s.bottom - s.top;
    EXPECT_NEAR(height / width, 0.5, 0.02);
    EXPECT_EQ(s.left2, s.left);
    const double drop = s.top2 - s.top;
    EXPECT_NEAR(drop / (width / 2), 0.25 * std::cos(30 * M_PI / 180), 0.02);
    // Below the top face's lowest point, above the bottom face's: the front side.
    const int cx = (s.left + s.right) / 2;
    EXPECT_NE(target->Pixel(cx, s.bottom + static_cast<int>(drop) / 2), view_testing::kWhite);
    EXPECT_EQ(target->Pixel(cx, s.bottom2 + 3), target->Pixel(2, 2));
}

TEST_F(ChartPieLayout, DefaultSliceColoursFollowTheChartStyle)
{
    EXPECT_EQ(getDefaultColor(3, 6, 1), 0);
    EXPECT_EQ(getDefaultColor(2, 6, 2), xlsChartChart::getDefaultIndexColor(0x9BBB59, 0, 2));
    EXPECT_EQ(getDefaultColor(8, 12, 2), xlsChartChart::getDefaultIndexColor(0x9BBB59, 1, 3));
    EXPECT_EQ(getDefaultColor(1, 4, 8), xlsChartChart::getDefaultIndexColor(0xF79646, 1, 4));
}

// Values and settings a file may hold past their ranges: the layouts stay within integers.
TEST_F(ChartPieLayout, OutsideValuesAndSettingsLayOutWithoutFault)
{
    const double inf = HUGE_VAL;
    const double nan = std::nan("");
    const std::vector<std::vector<std::optional<double>>> values = {{0, 0, 0},   {-1, -2, -3},      {1, inf, 2},
                                                                    {1, nan, 2}, {1e308, 1e308, 1}, {-inf, inf}};
    static int16_t setting;
    const auto each = [](xlsPlot* p) {
        p->startAngle = setting;
        p->doughnutPercent = static_cast<int16_t>(setting);
        p->view3D.elevation = setting;
        p->view3D.heightPercent = setting;
        p->findSeries(0)->getDataPoint(0)->explosion = setting;
    };
    for (const auto& row : values) {
        for (int16_t s : {int16_t{0}, int16_t{100}, int16_t{-400}, int16_t{1000}, int16_t{32767}, int16_t{-32768}}) {
            setting = s;
            for (int16_t type : {xlsChartType::kPie, xlsChartType::kDoughnut}) {
                Lay({FakeRow("Out", row)}, type, each);
                Lay({FakeRow("Out", row)}, type, [](xlsPlot* p) {
                    p->is3D = true;
                    p->view3D.elevation = setting;
                    p->view3D.heightPercent = setting;
                    p->findSeries(0)->getDataPoint(0)->explosion = setting;
                    p->findSeries(0)->getDataLabel()->showFlags = xlsDataLabel::kShowPercent;
                });
            }
        }
    }
}

// Split settings a file may hold past their ranges: the second plot's size and the gap make
// no division by zero, and the plots stay within integers.
TEST_F(ChartPieLayout, SplitSettingsPastTheirRangesLayOutWithoutFault)
{
    static int16_t size;
    static int16_t gap;
    static int16_t kind;
    for (int16_t k : {int16_t{1}, int16_t{2}}) {
        for (int16_t g : {int16_t{0}, int16_t{-400}, int16_t{-32768}, int16_t{32767}}) {
            for (int16_t z : {int16_t{0}, int16_t{-100}, int16_t{-200}, int16_t{-32768}, int16_t{32767}}) {
                kind = k;
                gap = g;
                size = z;
                xlsPieSeriesInfo* pie =
                    Pie(Lay({FakeRow("Sales", {10, 20, 30, 1, 2})}, xlsChartType::kPie, [](xlsPlot* p) {
                        p->pieOfPie.kind = kind;
                        p->pieOfPie.gap = gap;
                        p->pieOfPie.secondSize = size;
                        p->pieOfPie.splitPosition = 32767;
                    }));
                ASSERT_NE(pie, nullptr);
            }
        }
    }
}

}  // namespace
