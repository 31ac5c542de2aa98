// Column, bar, area and combination layouts against the axes' positions: bar widths and
// offsets inside their categories, stacked tops, sideways bars, area polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "chart_draw_fixture.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetview/xls_window_dc.h"

namespace {

class ChartBarAreaLayout : public ChartDrawFixture {
protected:
    // The chart of the rows laid out and drawn at 400 x 300 pixels.
    template <class Info>
    Info* Lay(std::vector<FakeSeries> rows, int16_t type, void (*adjust)(xlsPlot*) = nullptr)
    {
        made = std::make_unique<FakeChart>(std::move(rows), type);
        made->source.fonts.push_back(std::make_unique<xlsFont>());
        made->chart.setDefaults();
        made->chart.getLegend()->setVisible(false);
        // The series exist once the data is read; the scales follow the adjusted plot.
        made->chart.validateData();
        if (adjust != nullptr) {
            adjust(made->chart.getPlot());
            made->chart.validateData();
        }
        painter = std::make_unique<xlsChartPainter>(&made->chart, new FixedTextLayout());
        painter->setBounds(0, 0, 400, 300);
        painter->draw(dc.get());
        return dynamic_cast<Info*>(painter->getPlotInfo());
    }

    const xlsAxesInfo& Axes(xlsAxisPlotInfo* info)
    {
        const xlsAxesInfo* axes = info->getAxesInfo(0);
        EXPECT_NE(axes, nullptr);
        return *axes;
    }
};

xlsBarSeriesInfo* Bars(xlsPlotInfo* info, int k) { return dynamic_cast<xlsBarSeriesInfo*>(info->getSeriesInfo(k)); }

// The bar of the category; none when the series keeps no point layout for it.
const xlsRectangle* BarOf(xlsPlotInfo* info, int k, int category)
{
    const xlsBarSeriesInfo* bars = Bars(info, k);
    for (int i = 0; bars != nullptr && i < bars->getSize(); ++i) {
        if (bars->getDataPointCatIndex(i) == category) {
            return bars->getRect(i);
        }
    }
    return nullptr;
}

TEST_F(ChartBarAreaLayout, TheTypesPlotLayoutsMakeTheirSeriesLayouts)
{
    struct Case {
        int16_t type;
        const char* plot;
        bool bars;
    };
    for (const Case& c :
         {Case{xlsChartType::kColumn, "xlsColumnPlotInfo", true}, Case{xlsChartType::kBar, "xlsBarPlotInfo", true},
          Case{xlsChartType::kArea, "xlsAreaPlotInfo", false}}) {
        xlsPlotInfo* info = Lay<xlsPlotInfo>({FakeRow("A", {1, 2}), FakeRow("B", {2, 1})}, c.type);
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_STREQ(info->className(), c.plot);
        ASSERT_EQ(info->getSize(), 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(Bars(info, k) != nullptr, c.bars) << c.type;
            EXPECT_EQ(dynamic_cast<xlsAreaSeriesInfo*>(info->getSeriesInfo(k)) != nullptr, !c.bars) << c.type;
        }
    }
}

// Three series, gap 150, no space between bars: each bar 1/4.5 of its category, the group
// centred in it, the bars side by side in plot order.
TEST_F(ChartBarAreaLayout, ClusteredColumnsShareTheCategoryLessTheGap)
{
    auto* info = Lay<xlsColumnPlotInfo>({FakeRow("A", {1, 2}), FakeRow("B", {2, 3}), FakeRow("C", {3, 1})},
                                        xlsChartType::kColumn, [](xlsPlot* plot) {
                                            plot->categoryGapRatio = 150;
                                            plot->barGapRatio = 0;
                                        });
    ASSERT_NE(info, nullptr);
    const xlsAxisInfo& x = *Axes(info).xInfo;
    for (int c = 0; c < 2; ++c) {
        const int32_t pos = x.getPointOfCategory(c);
        const int32_t len = x.getLengthOfCategory(c);
        ASSERT_GT(len, 45);
        const double w = len / 4.5;
        for (int k = 0; k < 3; ++k) {
            xlsBarSeriesInfo* bars = Bars(info, k);
            ASSERT_NE(bars, nullptr);
            EXPECT_EQ(bars->getBarCount(), 3);
            EXPECT_EQ(bars->getBarIndex(), k);
            const xlsRectangle* r = bars->getRect(c);
            EXPECT_EQ(r->m_width, static_cast<int32_t>(std::ceil(w))) << c << k;
            EXPECT_EQ(r->m_x, pos + static_cast<int32_t>(w * k + (len - 3 * w) * 0.5)) << c << k;
        }
        // Centred: the gap before the first bar and after the last within a pixel.
        const int32_t before = Bars(info, 0)->getRect(c)->m_x - pos;
        const int32_t after = pos + len - Bars(info, 2)->getRect(c)->right();
        EXPECT_LE(std::abs(before - after), 2) << c;
    }
}

// A bar gap of -100 lays every bar of a category on the same place.
TEST_F(ChartBarAreaLayout, ABarGapOfMinusOneHundredMakesTheBarsCoincide)
{
    auto* info = Lay<xlsColumnPlotInfo>({FakeRow("A", {1}), FakeRow("B", {2})}, xlsChartType::kColumn,
                                        [](xlsPlot* plot) { plot->barGapRatio = -100; });
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Bars(info, 0)->getRect(0)->m_x, Bars(info, 1)->getRect(0)->m_x);
    EXPECT_EQ(Bars(info, 0)->getRect(0)->m_width, Bars(info, 1)->getRect(0)->m_width);
}

// 100 % stacked, 3 and -1: the tops at 75 and -25, as values and as pixels along the value axis.
TEST_F(ChartBarAreaLayout, PercentStackedColumnsTopAtTheirShareOfTheCategory)
{
    auto* info =
        Lay<xlsColumnPlotInfo>({FakeRow("A", {3}), FakeRow("B", {-1})}, xlsChartType::kColumn, [](xlsPlot* plot) {
            plot->setStacked(true);
            plot->setPercent(true);
            // As files store stacked bars: overlapping.
            plot->barGapRatio = -100;
        });
    ASSERT_NE(info, nullptr);
    xlsPlot* plot = made->chart.getPlot();
    const double* a = painter->getPlotValues(plot->getOrderedSeries(0), 0, true);
    EXPECT_DOUBLE_EQ(a[0], 0);
    EXPECT_DOUBLE_EQ(a[1], 75);
    const double* b = painter->getPlotValues(plot->getOrderedSeries(1), 0, true);
    EXPECT_DOUBLE_EQ(b[0], 0);
    EXPECT_DOUBLE_EQ(b[1], -25);

    const xlsAxisInfo& y = *Axes(info).yInfo;
    const auto* scale = y.getValScale();
    ASSERT_NE(scale, nullptr);
    const double low = scale->getMinimum();
    const double high = scale->getMaximum();
    ASSERT_LE(low, -25);
    ASSERT_GE(high, 75);
    // The axis runs from its bottom end (the minimum) up to its top end.
    const int32_t bottom = std::max(y.axisLine.y1, y.axisLine.y2);
    const int32_t height = std::abs(y.axisLine.y2 - y.axisLine.y1);
    ASSERT_GT(height, 100);
    const auto pixel = [&](double v) {
        return bottom - static_cast<int32_t>(std::lround((v - low) / (high - low) * height));
    };
    const xlsRectangle* up = Bars(info, 0)->getRect(0);
    const xlsRectangle* down = Bars(info, 1)->getRect(0);
    EXPECT_EQ(up->m_y, pixel(75));
    EXPECT_EQ(up->bottom(), pixel(0));
    EXPECT_EQ(down->m_y, pixel(0));
    EXPECT_EQ(down->bottom(), pixel(-25));
    // Stacked bars stand on one another: one column per category.
    EXPECT_EQ(up->m_x, down->m_x);
}

// A bar chart: categories down the plot, the bars' lengths across it from the value axis's
// zero, the first series at the bottom of its category.
TEST_F(ChartBarAreaLayout, BarsRunSideways)
{
    auto* info = Lay<xlsBarPlotInfo>({FakeRow("A", {1, 3}), FakeRow("B", {2, 4})}, xlsChartType::kBar);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isVertical());
    const xlsAxisInfo& x = *Axes(info).xInfo;
    const xlsAxisInfo& y = *Axes(info).yInfo;
    const double values[2][2] = {{1, 3}, {2, 4}};
    for (int c = 0; c < 2; ++c) {
        const int32_t a = x.getPointOfCategory(c);
        const int32_t b = x.getPointOfCategory(c + 1);
        for (int k = 0; k < 2; ++k) {
            const xlsRectangle* r = Bars(info, k)->getRect(c);
            EXPECT_EQ(r->m_x, y.getPointOfValue(0)) << c << k;
            EXPECT_EQ(r->right(), y.getPointOfValue(values[k][c])) << c << k;
            EXPECT_GE(r->m_y, std::min(a, b)) << c << k;
            EXPECT_LE(r->bottom(), std::max(a, b)) << c << k;
        }
        EXPECT_GT(Bars(info, 0)->getRect(c)->m_y, Bars(info, 1)->getRect(c)->m_y) << c;
    }
    // The first category at the bottom.
    EXPECT_GT(Bars(info, 0)->getRect(0)->m_y, Bars(info, 0)->getRect(1)->m_y);
}

// Reversed categories mirror the bars inside each category; an empty cell keeps no bar and
// its neighbours their places.
TEST_F(ChartBarAreaLayout, ReversedCategoriesMirrorTheBarsAndEmptyCellsStayEmpty)
{
    const auto rows = [] {
        return std::vector<FakeSeries>{FakeRow("A", {1, std::nullopt, 3}), FakeRow("B", {2, 2, 2})};
    };
    xlsPlotInfo* info = Lay<xlsColumnPlotInfo>(rows(), xlsChartType::kColumn);
    ASSERT_NE(info, nullptr);
    const xlsRectangle* empty = BarOf(info, 0, 1);
    EXPECT_TRUE(empty == nullptr || empty->isEmpty());
    for (int c : {0, 2}) {
        for (int k : {0, 1}) {
            ASSERT_NE(BarOf(info, k, c), nullptr) << c << k;
        }
        EXPECT_LT(BarOf(info, 0, c)->m_x, BarOf(info, 1, c)->m_x) << c;
    }
    // The neighbours keep their places: as far apart as the other series' bars.
    EXPECT_EQ(BarOf(info, 0, 2)->m_x - BarOf(info, 0, 0)->m_x, BarOf(info, 1, 2)->m_x - BarOf(info, 1, 0)->m_x);

    info = Lay<xlsColumnPlotInfo>(rows(), xlsChartType::kColumn,
                                  [](xlsPlot* plot) { plot->getXAxis()->getScale()->reverseOrder = true; });
    ASSERT_NE(info, nullptr);
    const xlsAxisInfo& x = *Axes(static_cast<xlsAxisPlotInfo*>(info)).xInfo;
    // The first category at the right, the first series at its right end, as far from the
    // category's right edge as the second series' bar from its left edge.
    EXPECT_GT(BarOf(info, 0, 0)->m_x, BarOf(info, 0, 2)->m_x);
    EXPECT_GT(BarOf(info, 0, 0)->m_x, BarOf(info, 1, 0)->m_x);
    EXPECT_EQ(x.getPointOfCategory(0) - BarOf(info, 0, 0)->right(), BarOf(info, 1, 0)->m_x - x.getPointOfCategory(1));
}

// Two vertices per point: along the tops, then back along the bases; a stacked series stands
// on the one below; a series of one point is not drawn.
TEST_F(ChartBarAreaLayout, AreaPolygonsRunAlongTheTopsAndBackAlongTheBases)
{
    auto* info = Lay<xlsAreaPlotInfo>({FakeRow("A", {1, 2, 3}), FakeRow("B", {2, 2, 2})}, xlsChartType::kArea,
                                      [](xlsPlot* plot) { plot->setStacked(true); });
    ASSERT_NE(info, nullptr);
    const xlsAxisInfo& x = *Axes(info).xInfo;
    const xlsAxisInfo& y = *Axes(info).yInfo;
    const double tops[2][3] = {{1, 2, 3}, {3, 4, 5}};
    const double bases[2][3] = {{0, 0, 0}, {1, 2, 3}};
    for (int k = 0; k < 2; ++k) {
        auto* area = dynamic_cast<xlsAreaSeriesInfo*>(info->getSeriesInfo(k));
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isPaintable());
        const std::vector<tagBPoint>& v = area->polygon.points;
        ASSERT_EQ(v.size(), 6u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v[i].x, x.getCrossingPointOfCategory(i)) << k << i;
            EXPECT_EQ(v[5 - i].x, v[i].x) << k << i;
            EXPECT_EQ(v[i].y, y.getPointOfValue(tops[k][i])) << k << i;
            EXPECT_EQ(v[5 - i].y, y.getPointOfValue(bases[k][i])) << k << i;
        }
    }

    info = Lay<xlsAreaPlotInfo>({FakeRow("A", {1})}, xlsChartType::kArea);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->getSeriesInfo(0)->isPaintable());
}

// A combination lays each series out by its own type.
TEST_F(ChartBarAreaLayout, CombinationsLayEachSeriesOutByItsType)
{
    auto* info = Lay<xlsCombinationPlotInfo>({FakeRow("A", {1, 2}), FakeRow("B", {2, 1}), FakeRow("C", {1, 1})},
                                             xlsChartType::kCombination, [](xlsPlot* plot) {
                                                 plot->getOrderedSeries(1)->seriesType = xlsChartType::kArea;
                                                 plot->getOrderedSeries(2)->seriesType = xlsChartType::kLine;
                                             });
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getSize(), 3);
    ASSERT_NE(Bars(info, 0), nullptr);
    EXPECT_EQ(Bars(info, 0)->getBarCount(), 1);
    EXPECT_FALSE(Bars(info, 0)->getRect(0)->isEmpty());
    auto* area = dynamic_cast<xlsAreaSeriesInfo*>(info->getSeriesInfo(1));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->polygon.points.size(), 4u);
    ASSERT_NE(info->getSeriesInfo(2), nullptr);
    EXPECT_EQ(info->getSeriesInfo(2)->getType(), xlsChartType::kLine);
    EXPECT_NE(dynamic_cast<xlsLineSeriesInfo*>(info->getSeriesInfo(2)), nullptr);
    EXPECT_FALSE(info->hasPie);
}

// Bars that note the order they are drawn in: series number and point.
class NotingBars : public xlsBarSeriesInfo {
public:
    NotingBars(xlsChartPainter* painter, xlsAxisPlotInfo* owner, int index, std::vector<std::pair<int, int>>* drawn)
        : xlsBarSeriesInfo(painter, owner, index), drawn(drawn)
    {}
    void draw(xlsWindowDC*, int point, xlsChartSelection*) override { drawn->emplace_back(getIndex(), point); }

private:
    std::vector<std::pair<int, int>>* drawn;
};

class NotingColumns : public xlsColumnPlotInfo {
public:
    NotingColumns(xlsChartPainter* painter, std::vector<std::pair<int, int>>* drawn)
        : xlsColumnPlotInfo(painter), drawn(drawn)
    {}
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override
    {
        return std::make_unique<NotingBars>(painter, this, index, drawn);
    }

private:
    std::vector<std::pair<int, int>>* drawn;
};

// Columns draw category by category: clustered ones each category's last series first,
// stacked ones (without perspective) from the last category back, so that later bars overlap
// earlier ones.
TEST_F(ChartBarAreaLayout, ColumnsDrawByCategoryInTheOrderTheirOverlapsNeed)
{
    ASSERT_NE(Lay<xlsColumnPlotInfo>({FakeRow("A", {1, 2}), FakeRow("B", {2, 1})}, xlsChartType::kColumn), nullptr);
    std::vector<std::pair<int, int>> drawn;
    NotingColumns columns(painter.get(), &drawn);
    columns.init();
    columns.drawSeries(nullptr, nullptr);
    using Order = std::vector<std::pair<int, int>>;
    EXPECT_EQ(drawn, (Order{{1, 0}, {0, 0}, {1, 1}, {0, 1}}));
    drawn.clear();
    made->chart.getPlot()->stacked = true;
    columns.drawSeries(nullptr, nullptr);
    EXPECT_EQ(drawn, (Order{{1, 1}, {0, 1}, {1, 0}, {0, 0}}));
}

// Up bars and down bars without a fill of their own: white and black, in a black frame;
// selectable while the plot shows them, a handle at each corner.
TEST_F(ChartBarAreaLayout, UpAndDownBarsDrawWhiteAndBlackByDefault)
{
    ASSERT_NE(Lay<xlsPlotInfo>({FakeRow("A", {1, 2}), FakeRow("B", {2, 1})}, xlsChartType::kLine), nullptr);
    xlsPlot* plot = made->chart.getPlot();
    ASSERT_NE(plot->upBars, nullptr);
    ASSERT_NE(plot->downBars, nullptr);
    view_testing::DeviceTarget device(100, 60);
    xlsWindowDC into(nullptr, device.dc(), 96, 96);
    xlsOpenCloseBarInfo up(painter.get(), xlsOpenCloseBarInfo::kUpBarsSelection);
    xlsOpenCloseBarInfo down(painter.get(), xlsOpenCloseBarInfo::kDownBarsSelection);
    up.init(plot->upBars);
    down.init(plot->downBars);
    for (xlsOpenCloseBar* bars : {plot->upBars, plot->downBars}) {
        bars->getBrush()->set(1, 0, 0, true);
        bars->getPen()->set(xlsPen::kSolid, 0, 0, true);
    }
    up.add(10, 10, 30, 40);
    down.add(60, 10, 30, 40);
    ASSERT_EQ(up.getSize(), 1);
    EXPECT_EQ(down.getRect(0)->m_x, 60);
    EXPECT_EQ(down.getRect(1), nullptr);
    up.draw(&into, nullptr);
    down.draw(&into, nullptr);
    EXPECT_EQ(device.Pixel(25, 30), view_testing::kWhite);
    EXPECT_NE(device.Pixel(75, 30), view_testing::kWhite);
    // The frame, on the pixel row before the top edge or on it (the context's thin pen).
    EXPECT_TRUE(device.Pixel(25, 9) != view_testing::kWhite || device.Pixel(25, 10) != view_testing::kWhite);
    EXPECT_EQ(device.Pixel(75, 30), device.Pixel(60, 30));

    plot->setOpenCloseBarsVisible(false);
    EXPECT_FALSE(up.isSelectable());
    plot->setOpenCloseBarsVisible(true);
    EXPECT_TRUE(up.isSelectable());
    EXPECT_EQ(up.getSelectedItem(), plot->upBars);
    xlsRgn handles;
    up.getSelectionRgn(handles);
    EXPECT_FALSE(handles.isEmpty());
    up.init(plot->upBars);
    EXPECT_EQ(up.getSize(), 0);
}

// A shown series line joins each stacked bar's top right corner to the next one's top left.
TEST_F(ChartBarAreaLayout, SeriesLinesJoinTheTopsOfNeighbouringBars)
{
    const auto stacked = [](xlsPlot* plot) {
        plot->setStacked(true);
        plot->barGapRatio = -100;
        plot->categoryGapRatio = 300;
    };
    auto* info = Lay<xlsColumnPlotInfo>({FakeRow("A", {1, 3}), FakeRow("B", {2, 1})}, xlsChartType::kColumn, stacked);
    ASSERT_NE(info, nullptr);
    const xlsRectangle a = *Bars(info, 0)->getRect(0);
    const xlsRectangle b = *Bars(info, 0)->getRect(1);
    // Halfway along the line between the two shrunk bars' corners, in the gap between them.
    const int32_t x = (a.right() - 1 + b.m_x) / 2;
    const int32_t y = (a.m_y - 1 + b.m_y - 1) / 2;
    ASSERT_GT(b.m_x - a.right(), 10);
    const auto dark = [](view_testing::DeviceTarget& device, int32_t px, int32_t py) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            if (device.Pixel(px, py + dy) != view_testing::kWhite) {
                return true;
            }
        }
        return false;
    };
    // The series alone, without the line (hidden by default), then with it.
    view_testing::DeviceTarget plain(400, 300);
    xlsWindowDC plainDc(nullptr, plain.dc(), 96, 96);
    Bars(info, 0)->draw(&plainDc, nullptr);
    EXPECT_FALSE(dark(plain, x, y));

    made->chart.getPlot()->seriesLine->getPen()->set(xlsPen::kSolid, xlsWindowDC::kPaletteBlack, 0, false);
    view_testing::DeviceTarget lined(400, 300);
    xlsWindowDC linedDc(nullptr, lined.dc(), 96, 96);
    Bars(info, 0)->draw(&linedDc, nullptr);
    EXPECT_TRUE(dark(lined, x, y));
}

}  // namespace
