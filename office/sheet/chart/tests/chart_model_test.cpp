// The chart model: what a new chart holds, its type's implications, data validation and its
// limits, change events and the listeners, default values, the default colours, and the
// format record's defined flags.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_fixture.h"
#include "fake_chart_source.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_chart_listener.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"

namespace {

class SheetChartColours : public base_testing::EngineBase {};
class SheetChartFormat : public base_testing::EngineBase {};
class SheetChartModel : public base_testing::EngineBase {};

FakeSeries FakeRow(const char* name, std::vector<std::optional<double>> ys)
{
    return FakeSeries{name, std::move(ys), {}, {}, {}};
}

TEST_F(SheetChartModel, NewChartHoldsItsDefaults)
{
    FakeChart made({});
    xlsChartChart& chart = made.chart;
    EXPECT_EQ(chart.getChartType(), xlsChartType::kColumn);
    EXPECT_TRUE(chart.isDataInvalid());
    EXPECT_EQ(chart.insertKind, 0);
    EXPECT_EQ(chart.chartKind, 8);
    EXPECT_EQ(chart.style, 2);
    EXPECT_EQ(chart.refWidth, -1);
    EXPECT_EQ(chart.width, 0x0FA00000);
    EXPECT_EQ(chart.height, 0x0FA00000);
    ASSERT_NE(chart.getPlot(), nullptr);
    EXPECT_EQ(chart.getPlot()->getYAxisCount(), 1);
    EXPECT_EQ(chart.getPlot()->categoryGapRatio, 100);
    EXPECT_EQ(chart.getPlot()->doughnutPercent, 50);
    EXPECT_EQ(chart.getLegend()->getPlacement(), xlsLegendPosition::kRight);
    EXPECT_FALSE(chart.getLegend()->isVisible());
    const xlsPen* border = chart.getChartArea()->pen;
    EXPECT_EQ(border->getStyle(), xlsPen::kSolid);
    EXPECT_EQ(border->getColor(), kChartLineColourIndex);
    EXPECT_EQ(border->getWeight(), 20);
    EXPECT_FALSE(border->isAuto());
    EXPECT_EQ(chart.getChartArea()->brush->getPattern(), 1);
    // The chart area's font is the one the others inherit.
    EXPECT_EQ(chart.getChartArea()->fontIndex, 0);
    EXPECT_EQ(chart.getTitle()->fontIndex, -1);
}

TEST_F(SheetChartModel, InsertedChartShowsGridTicksAndLegend)
{
    FakeChart made({FakeRow("a", {1, 2})});
    made.chart.setDefaults();
    const xlsPlot* plot = made.chart.getPlot();
    EXPECT_TRUE(plot->getYAxis(0)->majorGrid->isVisible());
    EXPECT_TRUE(plot->getYAxis(0)->majorGrid->pen->isAuto());
    EXPECT_EQ(plot->getYAxis(0)->majorTick->style, 2);
    EXPECT_EQ(plot->getXAxis()->majorTick->style, 2);
    EXPECT_TRUE(made.chart.getLegend()->isVisible());
    EXPECT_EQ(made.chart.getLegend()->getPlacement(), xlsLegendPosition::kRight);
    EXPECT_TRUE(made.chart.getChartArea()->isAutoFormat());
    EXPECT_EQ(made.chart.getChartArea()->pen->getWeight(), 20);
}

TEST_F(SheetChartModel, TypeCodesImplyTheirQueries)
{
    struct Case {
        int16_t type;
        bool axes, xValues, zValues, stacking, barOptions, stockOptions, crossBetween;
    };
    const Case cases[] = {
        {xlsChartType::kColumn, true, false, false, true, true, false, false},
        {xlsChartType::kLine, true, false, false, true, true, true, true},
        {xlsChartType::kArea, true, false, false, true, false, false, true},
        {xlsChartType::kStep, true, false, false, true, false, false, false},
        {xlsChartType::kBar, true, false, false, true, true, false, false},
        {xlsChartType::kPie, false, false, false, false, false, false, false},
        {xlsChartType::kDoughnut, false, false, false, false, false, false, false},
        {xlsChartType::kScatter, true, true, false, false, false, false, false},
        {xlsChartType::kBubble, true, true, true, false, false, false, false},
        {xlsChartType::kRadar, true, false, false, false, false, false, false},
        {xlsChartType::kSurface, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        FakeChart made({FakeRow("a", {1}), FakeRow("b", {2})}, c.type);
        const xlsChartChart& chart = made.chart;
        EXPECT_EQ(chart.usesAxes(), c.axes) << c.type;
        EXPECT_EQ(chart.usesXValues(), c.xValues) << c.type;
        EXPECT_EQ(chart.usesZValues(), c.zValues) << c.type;
        EXPECT_EQ(chart.usesStacking(), c.stacking) << c.type;
        EXPECT_EQ(chart.usesBarOptions(), c.barOptions) << c.type;
        EXPECT_EQ(chart.usesStockOptions(), c.stockOptions) << c.type;
        EXPECT_EQ(chart.usesCrossBetween(), c.crossBetween) << c.type;
    }
}

TEST_F(SheetChartModel, CombinationAndVaryColoursFollowTheSeries)
{
    FakeChart made({FakeRow("a", {1}), FakeRow("b", {2})}, xlsChartType::kCombination);
    xlsChartChart& chart = made.chart;
    chart.validateData();
    xlsPlot* plot = chart.getPlot();
    plot->findSeries(0)->setSeriesType(xlsChartType::kArea);
    plot->findSeries(1)->setSeriesType(xlsChartType::kArea);
    EXPECT_FALSE(chart.usesBarOptions());
    EXPECT_FALSE(chart.usesStockOptions());
    plot->findSeries(1)->setSeriesType(xlsChartType::kLine);
    EXPECT_TRUE(chart.usesBarOptions());
    EXPECT_TRUE(chart.usesStockOptions());
    // Two series on axes: one colour per series; a pie always varies.
    EXPECT_FALSE(chart.usesVaryColors());
    plot->setVaryColors(true);
    EXPECT_FALSE(plot->doVaryColors());
    chart.setChartType(xlsChartType::kPie);
    EXPECT_TRUE(plot->doVaryColors());
    // Up/down bars shown: a line chart no longer crosses between categories.
    chart.setChartType(xlsChartType::kLine);
    EXPECT_TRUE(chart.usesCrossBetween());
    plot->setOpenCloseBarsVisible(true);
    EXPECT_FALSE(chart.usesCrossBetween());
}

TEST_F(SheetChartModel, SettingTheCurrentTypeInvalidatesNothing)
{
    FakeChart made({FakeRow("a", {1, 2})});
    xlsChartChart& chart = made.chart;
    EXPECT_TRUE(chart.validateData());
    EXPECT_FALSE(chart.isDataInvalid());
    chart.setChartType(xlsChartType::kColumn);
    EXPECT_FALSE(chart.isDataInvalid());
    chart.setChartType(xlsChartType::kLine);
    EXPECT_TRUE(chart.isDataInvalid());
    chart.setDataSource(&made.source);
    chart.validateData();
    chart.setDataSource(&made.source);
    EXPECT_FALSE(chart.isDataInvalid());
}

TEST_F(SheetChartModel, ValidityBoundsSeriesAndPointCounts)
{
    struct Case {
        int series;
        int points;
        bool valid;
    };
    const Case cases[] = {{0, 0, false},   {1, 0, false},     {1, 1, true},       {255, 32000, true},
                          {256, 1, false}, {1, 32001, false}, {255, 32001, false}};
    for (const Case& c : cases) {
        std::vector<FakeSeries> rows(static_cast<size_t>(c.series));
        for (FakeSeries& row : rows) {
            row.ys.resize(static_cast<size_t>(c.points));
        }
        FakeChart made(std::move(rows));
        EXPECT_EQ(made.chart.isDataSourceValid(), c.valid) << c.series << " x " << c.points;
    }
}

TEST_F(SheetChartModel, ValidationFillsThePlotOnlyWhenInvalid)
{
    FakeChart made({FakeRow("a", {1, 2, 3}), FakeRow("b", {4})});
    xlsChartChart& chart = made.chart;
    EXPECT_TRUE(chart.validateData());
    ASSERT_EQ(chart.getPlot()->getSeriesCount(), 2);
    EXPECT_EQ(chart.getPlot()->findSeries(0)->getDataPointCount(), 3);
    EXPECT_EQ(chart.getMaxDataPointCount(), 3);
    // The source changed but nobody said so: the plot keeps what it had.
    made.source.rows().push_back(FakeRow("c", {5}));
    chart.validateData();
    EXPECT_EQ(chart.getPlot()->getSeriesCount(), 2);
    chart.invalidateData();
    chart.validateData();
    EXPECT_EQ(chart.getPlot()->getSeriesCount(), 3);
    EXPECT_DOUBLE_EQ(chart.getPlot()->findSeries(2)->getDataPoint(0)->getYValue(), 5);
}

// The heap pool refusing each request of a validation in turn: what the plot could not hold
// is not made (or is deleted again), and what it holds is in its drawing order.
TEST_F(SheetChartModel, RefusedAllocationsLeaveNothingUnowned)
{
    std::unique_ptr<FakeChart> made;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&made] {
        made = std::make_unique<FakeChart>(
            std::vector<FakeSeries>{FakeRow("a", {1, 2, 3, 4}), FakeRow("b", {5, 6}), FakeRow("c", {7, 8, 9})},
            xlsChartType::kScatter);
    };
    sweep.operation = [&made] {
        made->chart.validateData();
        made->chart.getDefaultValue(12);
    };
    sweep.check = [&made] {
        const xlsPlot* plot = made->chart.getPlot();
        for (int i = 0; i < plot->getSeriesCount(); ++i) {
            const xlsSeries* series = plot->findSeries(i);
            if (series != nullptr) {
                EXPECT_GE(series->getPlotOrder(), 0) << i;
            }
        }
    };
    sweep.release = [&made] { made.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

TEST_F(SheetChartModel, DefaultValuesKeepThoseHandedOut)
{
    FakeChart made({});
    xlsValue* first = made.chart.getDefaultValue(0);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->getNumber(), 1);
    EXPECT_TRUE(first->getFlag(xlsDataPoint::kDefaultValueFlag));
    // A later, larger category must not free the value a point still holds.
    xlsValue* tenth = made.chart.getDefaultValue(9);
    EXPECT_DOUBLE_EQ(tenth->getNumber(), 10);
    EXPECT_EQ(made.chart.getDefaultValue(0), first);
    EXPECT_DOUBLE_EQ(first->getNumber(), 1);
    EXPECT_EQ(made.chart.getDefaultValue(-1), nullptr);
    made.chart.setDefaultValueCount(3);
    EXPECT_DOUBLE_EQ(made.chart.getDefaultValue(2)->getNumber(), 3);
}

class CountingListener : public xlsChartListenerAdapter {
public:
    void chartChanged(xlsChartEvent*) override { ++changed; }
    void modified() override { order.push_back(this); }
    int changed = 0;
    static std::vector<const CountingListener*> order;
};
std::vector<const CountingListener*> CountingListener::order;

TEST_F(SheetChartModel, ListenersHearModifiedOnlyLastFirst)
{
    FakeChart made({});
    CountingListener a;
    CountingListener b;
    CountingListener stranger;
    made.chart.addChartListener(&a);
    made.chart.addChartListener(&b);
    made.chart.removeChartListener(&stranger);
    EXPECT_FALSE(made.chart.hasListeners());
    made.chart.invalidate();
    EXPECT_EQ(made.chart.fireChartChanged(xlsChartEventCode::kWholeChart), 0);
    EXPECT_EQ(a.changed + b.changed, 0);
    CountingListener::order.clear();
    made.chart.fireModified();
    ASSERT_EQ(CountingListener::order.size(), 2u);
    EXPECT_EQ(CountingListener::order[0], &b);
    EXPECT_EQ(CountingListener::order[1], &a);
    made.chart.removeChartListener(&b);
    CountingListener::order.clear();
    made.chart.fireModified();
    ASSERT_EQ(CountingListener::order.size(), 1u);
    EXPECT_EQ(CountingListener::order[0], &a);
}

TEST_F(SheetChartModel, EventCodesDecodeIntoFlags)
{
    xlsChartEvent event(nullptr);
    event.init(1536);
    EXPECT_TRUE(event.isDrawChart());
    EXPECT_TRUE(event.isLayoutChart());
    EXPECT_FALSE(event.isDrawPlot());
    EXPECT_FALSE(event.isNoDraw());
    event.init(0);
    EXPECT_TRUE(event.isNoDraw());
    event.init(xlsChartEventCode::kDrawSeries | xlsChartEventCode::kLayoutPoint | xlsChartEventCode::kDrawTitle);
    EXPECT_TRUE(event.isDrawSeries());
    EXPECT_TRUE(event.isLayoutPoint());
    EXPECT_TRUE(event.isDrawTitle());
    EXPECT_FALSE(event.isLayoutSeries());
    EXPECT_FALSE(event.isDrawPoint());
}

TEST_F(SheetChartColours, BinaryWorkbooksCycleThePalette)
{
    FakeChart made({});
    struct Case {
        int series;
        int index;
    };
    const Case cases[] = {{0, 24}, {1, 25}, {5, 29}, {39, 63}, {40, 8}, {53, 21}, {54, 24}, {55, 25}, {108, 24}};
    for (const Case& c : cases) {
        EXPECT_EQ(made.chart.getDefaultSeriesPaletteIndex(c.series), c.index) << c.series;
        EXPECT_EQ(made.chart.getDefaultSeriesPaletteIndex(c.series, 3, 2), c.index) << c.series;
    }
}

TEST_F(SheetChartColours, OoxmlWorkbooksTakeTheThemeColours)
{
    FakeChart made({}, xlsChartType::kColumn, true);
    xlsPalette* palette = made.source.getPalette();
    EXPECT_EQ(palette->getRGB(made.chart.getDefaultSeriesPaletteIndex(0)), 0x4F81BD);
    EXPECT_EQ(palette->getRGB(made.chart.getDefaultSeriesPaletteIndex(5)), 0xF79646);
    EXPECT_EQ(palette->getRGB(made.chart.getDefaultSeriesPaletteIndex(6)), xlsBrush::light(0x4F81BD, 120));
}

TEST_F(SheetChartColours, ShadesDarkenBelowTheMiddleAndLightenAbove)
{
    // Shade 0 of 1 sits in the middle: the colour itself.
    EXPECT_EQ(xlsChartChart::getDefaultIndexColor(0x4F81BD, 0, 1), 0x4F81BD);
    const int32_t dark = xlsChartChart::getDefaultIndexColor(0x4F81BD, 0, 3);
    const int32_t light = xlsChartChart::getDefaultIndexColor(0x4F81BD, 1, 1);
    // Darker by (trunc(-35 - 0.67) + 100) / 100 in linear light: blue 0xBD becomes 0x9C.
    EXPECT_EQ(dark & 0xFF, 0x9C);
    for (int shift = 0; shift <= 16; shift += 8) {
        const int base = (0x4F81BD >> shift) & 0xFF;
        EXPECT_LT((dark >> shift) & 0xFF, base) << shift;
        EXPECT_GT((light >> shift) & 0xFF, base) << shift;
    }
    EXPECT_EQ(xlsChartChart::getDefaultIndexColor(0xFFFFFF, 1, 1), 0xFFFFFF);
    EXPECT_NEAR(xlsChartChart::scRGB2sRGB(xlsChartChart::sRGB2scRGB(0.5)), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(xlsChartChart::sRGB2scRGB(0.04), 0.04 / 12.92);
    EXPECT_DOUBLE_EQ(xlsChartChart::sRGB2scRGB(2), 1);
    EXPECT_DOUBLE_EQ(xlsChartChart::scRGB2sRGB(1), 1);
}

TEST_F(SheetChartFormat, ChartFlagsAreTheirOwn)
{
    xlsChartFormat format(nullptr);
    for (int code = xlsChartFormat::kHorizontalAlignment; code <= xlsChartFormat::kFormatLinked; ++code) {
        EXPECT_TRUE(format.isUndefined(code)) << code;
    }
    format.setUndefined(xlsChartFormat::kMarkerSize, false);
    EXPECT_FALSE(format.isUndefined(xlsChartFormat::kMarkerSize));
    EXPECT_TRUE(format.isUndefined(xlsChartFormat::kMarkerStyle));
    format.setAllDefined(true);
    EXPECT_FALSE(format.isUndefined(xlsChartFormat::kFormatLinked));
    EXPECT_FALSE(format.isUndefined(xlsFormat::kLineStyle));
    format.init();
    EXPECT_TRUE(format.isUndefined(xlsChartFormat::kFormatLinked));
    EXPECT_TRUE(format.isUndefined(xlsFormat::kLineStyle));
    EXPECT_EQ(format.markerForeIndex, -1);
    EXPECT_TRUE(format.isUndefined(60));
}

TEST_F(SheetChartFormat, HorizontalAlignmentTakesOneToFour)
{
    for (int bad : {0, 5, -1}) {
        xlsChartFormat format(nullptr);
        format.setHorizontalAlignment(bad);
        EXPECT_FALSE(format.hasAlignment) << bad;
        EXPECT_TRUE(format.isUndefined(xlsChartFormat::kHorizontalAlignment)) << bad;
        EXPECT_EQ(format.hAlign, 2) << bad;
    }
    xlsChartFormat format(nullptr);
    format.setHorizontalAlignment(4);
    EXPECT_TRUE(format.hasAlignment);
    EXPECT_FALSE(format.isUndefined(xlsChartFormat::kHorizontalAlignment));
    EXPECT_EQ(format.hAlign, 4);
}

TEST_F(SheetChartFormat, AutomaticColourPassesThrough)
{
    xlsChartFormat format(nullptr);
    EXPECT_EQ(format.color2Index(-1, 0), -1);
    EXPECT_EQ(format.index2Color(-1), -1);
}

TEST_F(SheetChartFormat, MarkerValuesApplyWhereDefined)
{
    FakeChart made({});
    xlsMarker marker(&made.chart);
    marker.init(0);
    xlsChartFormat format(&made.chart);
    marker.getFormatValues(&format);
    EXPECT_TRUE(format.hasMarkerValues);
    format.markerSize = 200;
    format.markerStyle = xlsMarker::kCircle;
    format.setUndefined(xlsChartFormat::kMarkerSize, false);
    marker.setFormatValues(&format);
    EXPECT_EQ(marker.size, 200);
    EXPECT_EQ(marker.style, xlsMarker::kDiamond);  // the style was not defined
}

TEST_F(SheetChartModel, LegendPlacementOutsideTheRangeIsRight)
{
    FakeChart made({});
    xlsLegend* legend = made.chart.getLegend();
    for (int16_t p = 0; p <= 4; ++p) {
        legend->setPlacement(p);
        EXPECT_EQ(legend->getPlacement(), p);
    }
    legend->setPlacement(5);
    EXPECT_EQ(legend->getPlacement(), xlsLegendPosition::kRight);
    legend->setPlacement(-1);
    EXPECT_EQ(legend->getPlacement(), xlsLegendPosition::kRight);
}

TEST_F(SheetChartModel, CopyTakesTypeFrameAndSeries)
{
    FakeChart from({FakeRow("a", {1, 2}), FakeRow("b", {3, 4})}, xlsChartType::kLine);
    from.chart.validateData();
    from.chart.x = 7;
    from.chart.style = 12;
    from.chart.chartKind = 5;
    from.chart.getPlot()->setPercent(true);
    FakeChart to({});
    to.chart.copy(&from.chart);
    EXPECT_EQ(to.chart.getChartType(), xlsChartType::kLine);
    EXPECT_EQ(to.chart.x, 7);
    EXPECT_EQ(to.chart.style, 12);
    EXPECT_EQ(to.chart.chartKind, 5);
    EXPECT_TRUE(to.chart.getPlot()->percent);
    EXPECT_TRUE(to.chart.isDataInvalid());
    ASSERT_EQ(to.chart.getPlot()->getSeriesCount(), 2);
    ASSERT_EQ(to.chart.getPlot()->getOrderedSeriesCount(), 2);
    EXPECT_EQ(to.chart.getPlot()->getOrderedSeries(1)->seriesNumber, 1);
    EXPECT_EQ(to.chart.getPlot()->getOrderedSeries(1)->plot, to.chart.getPlot());
}

TEST_F(SheetChartModel, FontsInUseAreMarked)
{
    FakeChart made({FakeRow("a", {1})});
    for (int i = 0; i < 4; ++i) {
        made.source.fonts.push_back(std::make_unique<xlsFont>());
        made.source.fonts.back()->setNewIndexToUnused();
    }
    made.chart.validateData();
    made.chart.getTitle()->setFontIndex(2);
    made.chart.getPlot()->findSeries(0)->dataLabel->setFontIndex(3);
    made.chart.setFontsAsUsed();
    EXPECT_TRUE(made.source.fonts[0]->isNewIndexUsed()) << "the chart area's, which the others inherit";
    EXPECT_FALSE(made.source.fonts[1]->isNewIndexUsed());
    EXPECT_TRUE(made.source.fonts[2]->isNewIndexUsed());
    EXPECT_TRUE(made.source.fonts[3]->isNewIndexUsed());
}

TEST_F(SheetChartModel, ChangingToLinesGivesOwnFormatsLineColours)
{
    FakeChart made({FakeRow("a", {1, 2}), FakeRow("b", {3, 4})});
    made.chart.validateData();
    xlsSeries* own = made.chart.getPlot()->findSeries(1);
    own->format->brush->set(1, 40, 0, false);
    own->getDataPoint(0)->format->brush->set(1, 41, 0, false);
    made.chart.setChartType(xlsChartType::kLine);
    made.chart.updateChart(xlsChartType::kColumn, xlsChartType::kLine, false);
    EXPECT_EQ(own->format->pen->getColor(), 40);
    EXPECT_EQ(own->format->pen->getWeight(), 20);
    EXPECT_EQ(own->marker->foreColorIndex, 40);
    EXPECT_EQ(own->marker->style, xlsMarker::getAutoStyle(1));
    EXPECT_EQ(own->getDataPoint(0)->marker->backColorIndex, 40);
    EXPECT_EQ(own->getDataPoint(0)->format->pen->getWeight(), 1);
    // The automatic series is left alone.
    EXPECT_TRUE(made.chart.getPlot()->findSeries(0)->format->isAutoFormat());
    // From a pie, points with their own fill take the series' colour.
    own->getDataPoint(1)->format->brush->set(1, 42, 0, false);
    made.chart.updateChart(xlsChartType::kPie, xlsChartType::kColumn, false);
    EXPECT_EQ(own->getDataPoint(1)->format->brush->getFillColor(), 40);
    made.chart.updateChart(xlsChartType::kPie, xlsChartType::kPie, false);
}

TEST_F(SheetChartModel, AutoLayoutSetsAllThreeLocations)
{
    FakeChart made({});
    EXPECT_TRUE(made.chart.isAutoLayout());
    made.chart.getLegend()->location.setAutoSize(false);
    EXPECT_FALSE(made.chart.isAutoLayout());
    made.chart.setAutoLayout(true);
    EXPECT_TRUE(made.chart.isAutoLayout());
    made.chart.setAutoLayout(false);
    EXPECT_FALSE(made.chart.getPlot()->location->isAutoLocation());
    EXPECT_FALSE(made.chart.getTitle()->location.isAutoSize());
}

}  // namespace
