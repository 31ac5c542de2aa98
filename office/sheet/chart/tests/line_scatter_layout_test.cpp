// Line, step, scatter, radar and bubble layouts through the chart painter: each point placed
// against its axes, markers sized by style, hidden and empty points left out, bubbles sized
// by area or width.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_window_dc.h"

namespace {

// A chart of the type drawn into a 400 x 300 device.
class PaintedChart {
public:
    PaintedChart(std::vector<FakeSeries> rows, int16_t type) : made(std::move(rows), type)
    {
        made.source.fonts.push_back(std::make_unique<xlsFont>());
        made.chart.setDefaults();
        made.chart.setChartType(type);
        made.chart.getPlot()->getXAxis()->update4ChartType();
        made.chart.validateData();
        made.chart.getLegend()->setVisible(false);
        painter = std::make_unique<xlsChartPainter>(&made.chart, new FixedTextLayout());
        painter->setBounds(0, 0, 400, 300);
    }
    void draw() { painter->draw(&dc); }
    xlsAxisPlotInfo* plotInfo() const { return dynamic_cast<xlsAxisPlotInfo*>(painter->getPlotInfo()); }
    template <class Info>
    Info* series(int i) const
    {
        return dynamic_cast<Info*>(plotInfo()->getSeriesInfo(i));
    }
    const xlsAxisInfo& x() const { return *plotInfo()->getAxesInfo(0)->xInfo; }
    const xlsAxisInfo& y() const { return *plotInfo()->getAxesInfo(0)->yInfo; }

    FakeChart made;
    view_testing::DeviceTarget target{400, 300};
    xlsWindowDC dc{nullptr, target.dc(), 96, 96};
    std::unique_ptr<xlsChartPainter> painter;
};

class ChartLineLayouts : public base_testing::EngineBase {};

TEST_F(ChartLineLayouts, LineVerticesAtTheCategoryCrossingsAndTheValuesPixels)
{
    PaintedChart c({FakeRow("North", {10, 40, 25}), FakeRow("South", {0, 5, 20})}, xlsChartType::kLine);
    c.draw();
    for (int s = 0; s < 2; ++s) {
        auto* line = c.series<xlsLineSeriesInfo>(s);
        ASSERT_NE(line, nullptr) << s;
        ASSERT_EQ(line->getSize(), 3);
        for (int i = 0; i < 3; ++i) {
            const double value = c.made.source.rows()[static_cast<size_t>(s)].ys[static_cast<size_t>(i)].value();
            EXPECT_EQ(line->getRect(i)->midX(), c.x().getCrossingPointOfCategory(i)) << s << i;
            EXPECT_EQ(line->getRect(i)->midY(), c.y().getPointOfValue(value)) << s << i;
        }
    }
    // 0 sits on the category axis, the scale's top at the plot's top; the centres between.
    const auto* south = c.series<xlsLineSeriesInfo>(1);
    EXPECT_EQ(south->getRect(0)->midY(), std::max(c.y().axisLine.y1, c.y().axisLine.y2));
    EXPECT_LT(south->getRect(1)->midX(), south->getRect(2)->midX());
    EXPECT_GT(south->getRect(1)->midY(), south->getRect(2)->midY());
}

// Automatic markers are 100 twips (7 pixels at 96 dpi, 6 for diamonds and circles), short and
// long bars a fifth as high; style none is a point.
TEST_F(ChartLineLayouts, MarkerRectanglesSizedByStyle)
{
    PaintedChart c({FakeRow("North", {10, 40, 25})}, xlsChartType::kLine);
    c.draw();
    auto* line = c.series<xlsLineSeriesInfo>(0);
    ASSERT_NE(line, nullptr);
    xlsMarker* marker = line->getSeries()->getMarker();
    ASSERT_NE(marker, nullptr);
    struct Case {
        int16_t style;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {{xlsMarker::kSquare, 7, 7},   {xlsMarker::kDiamond, 6, 6},  {xlsMarker::kCircle, 6, 6},
                          {xlsMarker::kShortBar, 7, 1}, {xlsMarker::kTriangle, 7, 7}, {xlsMarker::kNone, 0, 0}};
    marker->autoFormat = false;
    marker->size = xlsMarker::kAutoSize;
    for (const Case& row : cases) {
        marker->style = row.style;
        line->layout(&c.dc, 1, 100, 50);
        const xlsRectangle* rect = line->getRect(1);
        EXPECT_EQ(rect->m_width, row.width) << row.style;
        EXPECT_EQ(rect->m_height, row.height) << row.style;
        EXPECT_EQ(rect->m_x, 100 - row.width / 2) << row.style;
        EXPECT_EQ(rect->m_y, 50 - row.height / 2) << row.style;
        if (row.style != xlsMarker::kNone) {  // the symbol drawn fills its rectangle
            EXPECT_EQ(xlsMarker::getDrawSize(marker->size, 100, c.dc.getLogPixelsX(), row.style), row.width)
                << row.style;
        }
    }
}

// A flat block per category: along the tops across each category, back along the bases.
TEST_F(ChartLineLayouts, StepPolygonRunsAcrossEachCategoryThenBack)
{
    PaintedChart c({FakeRow("North", {10, 40, 25})}, xlsChartType::kStep);
    c.draw();
    auto* step = c.series<xlsStepSeriesInfo>(0);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->polygon.size(), 12u);
    const int32_t base = c.y().getPointOfValue(0);
    const double tops[] = {10, 40, 25};
    for (int k = 0; k < 3; ++k) {
        const int32_t top = c.y().getPointOfValue(tops[k]);
        const auto& p = step->polygon;
        EXPECT_EQ(p[2 * k].x, c.x().getPointOfCategory(k)) << k;
        EXPECT_EQ(p[2 * k].y, top) << k;
        EXPECT_EQ(p[2 * k + 1].x, c.x().getPointOfCategory(k + 1)) << k;
        EXPECT_EQ(p[2 * k + 1].y, top) << k;
        EXPECT_EQ(p[11 - 2 * k].x, p[2 * k].x) << k;
        EXPECT_EQ(p[11 - 2 * k].y, base) << k;
        EXPECT_EQ(p[10 - 2 * k].x, p[2 * k + 1].x) << k;
        EXPECT_EQ(p[10 - 2 * k].y, base) << k;
    }
}

// Plotting valid values only, a point without a Y value has no layout and the line spans it;
// otherwise it is not placed: no marker, and a smoothed line breaks into two curves there.
TEST_F(ChartLineLayouts, ScatterPointsAtTheirValuesAndEmptyOnesLeftOut)
{
    struct Case {
        int16_t blanksAs;
        int layouts;
        int lastEmpty;
    };
    for (const Case& row : {Case{0, 3, -1}, Case{2, 3, -1}, Case{1, 4, 1}}) {
        FakeSeries north{"North", {4, std::nullopt, 30, 12}, {1, 2, 3, 4}, {}, {}};
        PaintedChart c({north}, xlsChartType::kScatter);
        c.made.chart.getPlot()->blanksAs = row.blanksAs;
        c.draw();
        auto* scatter = c.series<xlsScatterSeriesInfo>(0);
        ASSERT_NE(scatter, nullptr);
        ASSERT_EQ(scatter->getSize(), row.layouts) << row.blanksAs;
        EXPECT_EQ(scatter->lastEmptyPoint, row.lastEmpty) << row.blanksAs;
        for (int i = 0; i < scatter->getSize(); ++i) {
            const xlsDataPoint* point = scatter->getDataPoint(i);
            EXPECT_EQ(scatter->placed[static_cast<size_t>(i)], i != row.lastEmpty) << row.blanksAs << i;
            if (i != row.lastEmpty) {
                EXPECT_EQ(scatter->getRect(i)->midX(), c.x().getPointOfValue(point->getXValue())) << i;
                EXPECT_EQ(scatter->getRect(i)->midY(), c.y().getPointOfValue(point->getYValue())) << i;
            }
        }
    }
}

// Four categories at 12, 3, 6 and 9 o'clock; the scale's minimum at the centre.
TEST_F(ChartLineLayouts, RadarVerticesClockwiseFromTheTop)
{
    PaintedChart c({FakeRow("North", {40, 40, 40, 0})}, xlsChartType::kRadar);
    c.draw();
    auto* radar = c.series<xlsRadarSeriesInfo>(0);
    ASSERT_NE(radar, nullptr);
    ASSERT_EQ(radar->getSize(), 4);
    const xlsAxisInfo& y = c.y();
    const auto* scale = dynamic_cast<const xlsValueScale*>(y.scale);
    ASSERT_NE(scale, nullptr);
    const int32_t cx = y.axisLine.x1;
    const int32_t cy = std::max(y.axisLine.y1, y.axisLine.y2);
    const auto r = static_cast<int32_t>(y.getLength() * scale->getPercentOfValue(40));
    ASSERT_GT(r, 10);
    const auto centre = [&](int i) { return tagBPoint{radar->getRect(i)->midX(), radar->getRect(i)->midY()}; };
    EXPECT_NEAR(centre(0).x, cx, 1);
    EXPECT_NEAR(centre(0).y, cy - r, 1);
    EXPECT_NEAR(centre(1).x, cx + r, 1);
    EXPECT_NEAR(centre(1).y, cy, 1);
    EXPECT_NEAR(centre(2).x, cx, 1);
    EXPECT_NEAR(centre(2).y, cy + r, 1);
    EXPECT_NEAR(centre(3).x, cx + static_cast<int32_t>(y.getLength() * scale->getPercentOfValue(0)), 1);
    EXPECT_EQ(centre(3).y, cy);
}

// The largest bubble at scale 100 is a quarter of the shorter axis; by area a quarter of the
// largest size has half its diameter, by width a quarter of it; negative sizes vanish.
TEST_F(ChartLineLayouts, BubbleSizesByAreaAndByWidth)
{
    FakeSeries row{"North", {1, 2, 3, 4}, {1, 2, 3, 4}, {40, 10, -5, 20}, {}};
    PaintedChart c({row}, xlsChartType::kBubble);
    c.draw();
    auto* bubbles = c.series<xlsBubbleSeriesInfo>(0);
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->getBubbleLimit(false), 40);
    EXPECT_EQ(bubbles->getBubbleLimit(true), -5);
    const xlsDataPoint* largest = bubbles->getDataPoint(0);
    const xlsDataPoint* quarter = bubbles->getDataPoint(1);
    const xlsDataPoint* negative = bubbles->getDataPoint(2);
    xlsPlot* plot = c.made.chart.getPlot();
    EXPECT_EQ(bubbles->getBubbleSize(400, largest, 40, 100), 100);
    EXPECT_EQ(bubbles->getBubbleSize(400, quarter, 40, 100), 50);
    EXPECT_EQ(bubbles->getBubbleSize(400, quarter, 40, 200), 100);
    EXPECT_EQ(bubbles->getBubbleSize(400, negative, 40, 100), 0);
    EXPECT_EQ(bubbles->getBubbleSize(400, largest, 0, 100), 0);
    plot->bubbleSizeKind = 2;
    EXPECT_EQ(bubbles->getBubbleSize(400, quarter, 40, 100), 25);
    plot->bubbleSizeKind = 1;
    // Laid out round the points' values, a quarter of the shorter axis across at most.
    const int32_t length = std::min(c.x().getLength(), c.y().getLength());
    ASSERT_EQ(bubbles->bubbles.size(), 4u);
    const xlsBubble& first = bubbles->bubbles[0];
    EXPECT_EQ((first.left + first.right) / 2, c.x().getPointOfValue(1));
    EXPECT_EQ((first.top + first.bottom) / 2, c.y().getPointOfValue(1));
    EXPECT_EQ(first.right - first.left, length / 4 / 2 * 2);
    EXPECT_EQ(bubbles->bubbles[2].right, bubbles->bubbles[2].left);
    // Drawn filled, with no outline as well (files often give bubbles none): inside the largest
    // bubble, off its centre's grid lines, the fill differs from what an empty fill shows.
    xlsBackDrop* drop = c.made.chart.getPlot()->findSeries(0)->getBackDrop();
    drop->getPen()->set(xlsPen::kNoLine, 0, 0, false);
    const int32_t r = (first.right - first.left) / 2;
    const auto inside = [&] {
        c.painter->invalidate();
        c.draw();
        return c.target.Pixel((first.left + first.right) / 2 + r / 2, (first.top + first.bottom) / 2 - r / 3);
    };
    drop->getBrush()->set(0, 0, 0, false);
    const uint32_t empty = inside();
    drop->getBrush()->set(1, 0x1FF0000, 0x1FF0000, false);
    EXPECT_NE(inside(), empty);
}

// A bubble is filled, not only framed: with no outline, as files often give it, its fill still
// shows.
TEST_F(ChartLineLayouts, BubblesAreFilledWithoutAnOutline)
{
    FakeSeries row{"North", {1, 2, 3, 4}, {1, 2, 3, 4}, {40, 10, 30, 20}, {}};
    PaintedChart c({row}, xlsChartType::kBubble);
    xlsSeries* series = c.made.chart.getPlot()->getSeries(0);
    ASSERT_NE(series, nullptr);
    series->getBackDrop()->getPen()->set(xlsPen::kNoLine, 0, 1, false);
    constexpr int32_t kRedFill = 0x020000FF;  // an RGB colour (red in the low byte), not a palette index
    series->getBackDrop()->getBrush()->set(1, kRedFill, kRedFill, false);
    c.draw();
    auto* bubbles = c.series<xlsBubbleSeriesInfo>(0);
    ASSERT_NE(bubbles, nullptr);
    ASSERT_EQ(bubbles->bubbles.size(), 4u);
    const xlsBubble& first = bubbles->bubbles[0];
    ASSERT_GT(first.right - first.left, 8);
    const int32_t cx = (first.left + first.right) / 2;
    const int32_t cy = (first.top + first.bottom) / 2;
    EXPECT_EQ(c.target.Pixel(cx, cy), view_testing::kRed) << std::hex << c.target.Pixel(cx, cy);
    EXPECT_EQ(c.target.Pixel(cx + 3, cy + 3), view_testing::kRed);
}

// A logarithmic value axis puts each power where its value lies, as the points are: 1 at the
// axis's foot, 10,000 at its head, 100 halfway; its decades are not rescaled linearly before
// the labels are placed.
TEST_F(ChartLineLayouts, LogarithmicAxisLabelsSitAtTheirPowers)
{
    PaintedChart c({FakeRow("Growth", {1, 10, 100, 1000, 10000})}, xlsChartType::kLine);
    auto* values = static_cast<xlsValueScale*>(c.made.chart.getPlot()->getYAxis(0)->getScale());
    ASSERT_NE(values, nullptr);
    values->setLogarithmic(true);
    values->setLogBase(10);
    values->updateData(1, 10000);  // the data's ends, now in decades
    c.draw();
    EXPECT_DOUBLE_EQ(values->scaleMin, 0);
    EXPECT_DOUBLE_EQ(values->scaleMax, 4);
    const xlsAxisInfo& y = c.y();
    ASSERT_EQ(y.labelCount, 5);
    const auto* line = c.series<xlsLineSeriesInfo>(0);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->getSize(), 5);
    const int32_t foot = std::max(y.axisLine.y1, y.axisLine.y2);
    const int32_t head = std::min(y.axisLine.y1, y.axisLine.y2);
    EXPECT_EQ(line->getRect(0)->midY(), foot);
    EXPECT_EQ(line->getRect(4)->midY(), head);
    EXPECT_NEAR(line->getRect(2)->midY(), (foot + head) / 2, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(y.getLabelRect(i)->midY(), line->getRect(i)->midY(), 1) << "10^" << i;
    }
}

// A stock chart: open, high, low and close as four line series. Per category, the high-low
// line runs from the highest value to the lowest, the drop line from the category axis to the
// highest point, and a bar joins open and close: an up bar where the close is higher, a down
// bar where lower, none where the day closed where it opened or either end is missing. A bar
// is the category's length / (gap / 100 + 1) wide, centred on the category.
constexpr int32_t kRedRgb = 0x020000FF;  // RGB colours (red in the low byte), not palette indices
constexpr int32_t kBlueRgb = 0x02FF0000;

class StockChart : public PaintedChart {
public:
    StockChart()
        : PaintedChart({FakeRow("Open", {20, 60, 40, 30, std::nullopt}), FakeRow("High", {70, 90, 50, 80, 60}),
                        FakeRow("Low", {10, 30, 20, 15, 25}), FakeRow("Close", {50, 35, 40, std::nullopt, 45})},
                       xlsChartType::kLine)
    {
        made.source.categories = {"Mon", "Tue", "Wed", "Thu", "Fri"};
        made.chart.invalidateData();
        plot = made.chart.getPlot();
        plot->highLowLine->getPen()->set(xlsPen::kSolid, kRedRgb, 0, false);
        plot->dropLine->getPen()->set(xlsPen::kSolid, kBlueRgb, 0, false);
        plot->upDownBarsVisible = true;
        plot->categoryGapRatio = 150;
        plot->upBars->getBrush()->set(1, kBlueRgb, kBlueRgb, false);
        plot->downBars->getBrush()->set(1, kRedRgb, kRedRgb, false);
    }
    xlsAxesInfo& axes() const { return *plotInfo()->getAxesInfo(0); }
    int32_t at(double value) const { return y().getPointOfValue(value); }
    xlsPlot* plot = nullptr;
};

TEST_F(ChartLineLayouts, StockLinesAndBarsSpanEachCategory)
{
    StockChart c;
    c.draw();
    xlsAxesInfo& axes = c.axes();
    ASSERT_NE(axes.highLowLines, nullptr);
    ASSERT_NE(axes.dropLines, nullptr);
    ASSERT_NE(axes.upBars, nullptr);
    ASSERT_NE(axes.downBars, nullptr);
    EXPECT_EQ(axes.highLowLines->getLine(), c.plot->highLowLine);
    const double high[] = {70, 90, 50, 80, 60};
    const double low[] = {10, 30, 20, 15, 25};
    ASSERT_EQ(axes.highLowLines->getSize(), 5);
    ASSERT_EQ(axes.dropLines->getSize(), 5);
    const int32_t crossing = std::max(c.y().axisLine.y1, c.y().axisLine.y2);
    for (int i = 0; i < 5; ++i) {
        const int32_t x = c.x().getCrossingPointOfCategory(i);
        const xlsLineInfo* hl = axes.highLowLines->getLineInfo(i);
        EXPECT_EQ(hl->x1, x) << i;
        EXPECT_EQ(hl->x2, x) << i;
        EXPECT_EQ(std::min(hl->y1, hl->y2), c.at(high[i])) << i;
        EXPECT_EQ(std::max(hl->y1, hl->y2), c.at(low[i])) << i;
        const xlsLineInfo* drop = axes.dropLines->getLineInfo(i);
        EXPECT_EQ(drop->x1, x) << i;
        EXPECT_EQ(std::min(drop->y1, drop->y2), c.at(high[i])) << i;
        EXPECT_EQ(std::max(drop->y1, drop->y2), crossing) << i;
    }
    // Up: category 0 (20 to 50); down: category 1 (60 to 35); none for 2 (40 to 40), 3 and 4
    // (an end missing).
    ASSERT_EQ(axes.upBars->getSize(), 1);
    ASSERT_EQ(axes.downBars->getSize(), 1);
    const int32_t width = static_cast<int32_t>(std::abs(c.x().getLengthOfCategory(0)) / 2.5);
    const xlsRectangle* up = axes.upBars->getRect(0);
    EXPECT_EQ(up->m_width, width);
    EXPECT_NEAR(up->midX(), c.x().getCrossingPointOfCategory(0), 1);
    EXPECT_EQ(up->m_y, c.at(50));
    EXPECT_EQ(up->bottom(), c.at(20));
    const xlsRectangle* down = axes.downBars->getRect(0);
    EXPECT_EQ(down->m_width, width);
    EXPECT_NEAR(down->midX(), c.x().getCrossingPointOfCategory(1), 1);
    EXPECT_EQ(down->m_y, c.at(60));
    EXPECT_EQ(down->bottom(), c.at(35));

    // Drawn: the high-low line above the bar in its colour, the bars filled in theirs, the drop
    // line beneath the lowest point.
    const int32_t x0 = c.x().getCrossingPointOfCategory(0);
    EXPECT_EQ(c.target.Pixel(x0, (c.at(70) + c.at(50)) / 2), view_testing::kRed);
    EXPECT_EQ(c.target.Pixel(up->midX() + 2, up->midY()), view_testing::kBlue);
    EXPECT_EQ(c.target.Pixel(down->midX() + 2, down->midY()), view_testing::kRed);
    EXPECT_EQ(c.target.Pixel(x0, (c.at(10) + crossing) / 2), view_testing::kBlue);
}

// Lines and bars need series enough and the plot's asking: one line series has drop lines but
// no high-low line or bars; a plot that shows none of them keeps none; a hidden high-low line
// is laid out as nothing and draws nothing.
TEST_F(ChartLineLayouts, StockLinesNeedTheirSeriesAndTheirPlotsAsking)
{
    {
        PaintedChart c({FakeRow("Only", {10, 20})}, xlsChartType::kLine);
        xlsPlot* plot = c.made.chart.getPlot();
        plot->highLowLine->getPen()->set(xlsPen::kSolid, kRedRgb, 0, false);
        plot->dropLine->getPen()->set(xlsPen::kSolid, kBlueRgb, 0, false);
        plot->upDownBarsVisible = true;
        c.draw();
        xlsAxesInfo& axes = *c.plotInfo()->getAxesInfo(0);
        ASSERT_NE(axes.dropLines, nullptr);
        EXPECT_EQ(axes.dropLines->getSize(), 2);
        EXPECT_EQ(axes.highLowLines, nullptr);
        ASSERT_NE(axes.upBars, nullptr);
        EXPECT_EQ(axes.upBars->getSize() + axes.downBars->getSize(), 0);
    }
    {
        StockChart c;
        c.plot->highLowLine->getPen()->setStyle(xlsPen::kNoLine);
        c.plot->dropLine->getPen()->setStyle(xlsPen::kNoLine);
        c.plot->upDownBarsVisible = false;
        c.draw();
        xlsAxesInfo& axes = c.axes();
        EXPECT_EQ(axes.highLowLines, nullptr);
        EXPECT_EQ(axes.dropLines, nullptr);
        EXPECT_EQ(axes.upBars, nullptr);
        EXPECT_EQ(axes.downBars, nullptr);
    }
    {
        // A column chart is no stock chart, whatever its lines say.
        StockChart c;
        c.made.chart.setChartType(xlsChartType::kColumn);
        c.made.chart.validateData();
        c.draw();
        EXPECT_EQ(c.axes().highLowLines, nullptr);
        EXPECT_EQ(c.axes().upBars, nullptr);
    }
    {
        xlsLineArrayInfo hidden(xlsLineArrayInfo::kHighLowLinesSelection);
        xlsHighLowLine line(nullptr);
        line.getPen()->setStyle(xlsPen::kNoLine);
        hidden.init(&line, 1);
        hidden.set(0, 10, 10, 10, 100);
        EXPECT_FALSE(hidden.isSelectable());
        view_testing::DeviceTarget target{50, 120};
        xlsWindowDC dc{nullptr, target.dc(), 96, 96};
        hidden.draw(&dc, nullptr);
        EXPECT_EQ(target.Pixel(10, 50), view_testing::kWhite);
        line.getPen()->set(xlsPen::kSolid, kRedRgb, 0, false);
        EXPECT_TRUE(hidden.isSelectable());
        hidden.draw(&dc, nullptr);
        EXPECT_EQ(target.Pixel(10, 50), view_testing::kRed);
    }
}

}  // namespace
