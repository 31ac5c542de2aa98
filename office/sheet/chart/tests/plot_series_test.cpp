// Plot and series: filling from the data source, hidden points, limits for the axes, the
// stacking of values, series order, names and the options' setters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_fixture.h"
#include "fake_chart_source.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"

namespace {

class SheetChartPlot : public base_testing::EngineBase {};
class SheetChartSeries : public base_testing::EngineBase {};

TEST_F(SheetChartPlot, StackedValuesOfOneCategory)
{
    struct Case {
        int16_t type;
        bool stacked;
        bool percent;
        bool splitSigns;
        double base, top;  // the second series' first point
        const char* why;
    };
    const Case cases[] = {
        {xlsChartType::kColumn, false, true, true, 0, -25, "100 % of 3 and -1: -1 from 0 down to -25"},
        {xlsChartType::kColumn, true, false, true, 0, -1, "split signs: the negative bar stands on 0"},
        {xlsChartType::kColumn, true, false, false, 3, 2, "without split signs it stands on the positive one"},
        {xlsChartType::kArea, true, false, true, 3, 2, "areas add every value"},
        {xlsChartType::kColumn, false, false, true, 0, -1, "unstacked: from the crossing value"},
    };
    for (const Case& c : cases) {
        FakeChart made({FakeRow("a", {3}), FakeRow("b", {-1})}, c.type);
        made.chart.getPlot()->setStacked(c.stacked);
        made.chart.getPlot()->setPercent(c.percent);
        made.chart.validateData();
        double values[2] = {};
        made.chart.getPlot()->findSeries(1)->getPlotValues(0, c.splitSigns, values);
        EXPECT_DOUBLE_EQ(values[0], c.base) << c.why;
        EXPECT_DOUBLE_EQ(values[1], c.top) << c.why;
    }
    FakeChart percent({FakeRow("a", {3}), FakeRow("b", {-1})});
    percent.chart.getPlot()->setPercent(true);
    percent.chart.validateData();
    double top[2] = {};
    percent.chart.getPlot()->findSeries(0)->getPlotValues(0, true, top);
    EXPECT_DOUBLE_EQ(top[1], 75);
}

TEST_F(SheetChartPlot, StackingNegativeOnPositive)
{
    FakeChart column({FakeRow("a", {5}), FakeRow("b", {-2})});
    column.chart.getPlot()->setStacked(true);
    column.chart.validateData();
    double v[2] = {};
    column.chart.getPlot()->findSeries(1)->getPlotValues(0, true, v);
    EXPECT_DOUBLE_EQ(v[0], 0);
    EXPECT_DOUBLE_EQ(v[1], -2);
    FakeChart area({FakeRow("a", {5}), FakeRow("b", {-2})}, xlsChartType::kArea);
    area.chart.getPlot()->setStacked(true);
    area.chart.validateData();
    area.chart.getPlot()->findSeries(1)->getPlotValues(0, true, v);
    EXPECT_DOUBLE_EQ(v[0], 5);
    EXPECT_DOUBLE_EQ(v[1], 3);
}

TEST_F(SheetChartPlot, AnAllZeroPercentCategoryStaysFinite)
{
    FakeChart made({FakeRow("a", {0}), FakeRow("b", {0})});
    made.chart.getPlot()->setPercent(true);
    made.chart.validateData();
    double v[2] = {-7, -7};
    made.chart.getPlot()->findSeries(1)->getPlotValues(0, true, v);
    EXPECT_DOUBLE_EQ(v[0], 0);
    EXPECT_DOUBLE_EQ(v[1], 0);
    EXPECT_DOUBLE_EQ(made.chart.getPlot()->getCatLimitMax(0, false), 0);
}

TEST_F(SheetChartPlot, LimitsOfEachValueAxis)
{
    FakeChart made({FakeRow("a", {1, 8}), FakeRow("b", {-4, 2}), FakeRow("c", {30, 20})});
    made.chart.validateData();
    xlsPlot* plot = made.chart.getPlot();
    plot->findSeries(2)->setYAxisIndex(1);
    EXPECT_EQ(plot->getYAxisCount(), 2);
    EXPECT_DOUBLE_EQ(plot->getYLimit(0, true), -4);
    EXPECT_DOUBLE_EQ(plot->getYLimit(0, false), 8);
    EXPECT_DOUBLE_EQ(plot->getYLimit(1, false), 30);
    EXPECT_DOUBLE_EQ(plot->getYLimit(1, true), 20);
    EXPECT_DOUBLE_EQ(plot->getCatLimit(0, 1, true), 10);
    EXPECT_DOUBLE_EQ(plot->getCatLimit(0, 0, false), -4);
    EXPECT_DOUBLE_EQ(plot->getCatLimitMax(0, false), 10);
    EXPECT_DOUBLE_EQ(plot->getCatLimitMax(0, true), -4);
    EXPECT_DOUBLE_EQ(plot->getMaxAbsoluteSeriesYValueTotal(), 50);
    // Fewer axes: the series on the removed one moves to axis 0.
    plot->setYAxisCount(1);
    EXPECT_EQ(plot->findSeries(2)->getYAxisIndex(), 0);
    EXPECT_TRUE(made.chart.isDataInvalid());
    // No values at all: 0.
    FakeChart empty({FakeRow("a", {std::nullopt})});
    empty.chart.validateData();
    EXPECT_DOUBLE_EQ(empty.chart.getPlot()->getYLimit(0, false), 0);
}

TEST_F(SheetChartPlot, BubblesWithoutSizeDoNotCount)
{
    FakeSeries row{"a", {1, 50, 7}, {1, 2, 3}, {2, std::nullopt, 4}, {}};
    FakeChart made({row}, xlsChartType::kBubble);
    made.chart.validateData();
    EXPECT_DOUBLE_EQ(made.chart.getPlot()->getYLimit(0, false), 7);
    EXPECT_DOUBLE_EQ(made.chart.getPlot()->getXLimit(false), 3);
    EXPECT_DOUBLE_EQ(made.chart.getPlot()->getXLimit(true), 1);
    const xlsDataPoint* point = made.chart.getPlot()->findSeries(0)->findDataPoint(2);
    EXPECT_EQ(point->getSize(), 3);
    EXPECT_DOUBLE_EQ(point->getZValue(), 4);
}

TEST_F(SheetChartPlot, HiddenPointsLeaveTheSeries)
{
    FakeSeries partly{"a", {1, 2, 3}, {}, {}, {1}};
    FakeSeries wholly{"b", {4, 5}, {}, {}, {0, 1}};
    FakeChart made({partly, wholly});
    made.chart.validateData();
    const xlsPlot* plot = made.chart.getPlot();
    const xlsSeries* first = plot->findSeries(0);
    ASSERT_EQ(first->getDataPointCount(), 2);
    EXPECT_DOUBLE_EQ(first->findDataPoint(1)->getYValue(), 3);
    EXPECT_FALSE(first->allPointsHidden);
    EXPECT_TRUE(plot->findSeries(1)->allPointsHidden);
    EXPECT_EQ(plot->getHiddenSeriesCount(), 1);
    // A bubble series keeps its hidden points.
    FakeSeries bubbles{"c", {1, 2}, {1, 2}, {1, 1}, {0}};
    FakeChart bubble({bubbles}, xlsChartType::kBubble);
    bubble.chart.validateData();
    EXPECT_EQ(bubble.chart.getPlot()->findSeries(0)->getDataPointCount(), 2);
}

TEST_F(SheetChartPlot, AShownRowAgainGetsItsPointBack)
{
    FakeSeries row{"a", {1, 2, 3}, {}, {}, {1}};
    FakeChart made({row});
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    ASSERT_EQ(series->getDataPointCount(), 2);
    series->findDataPoint(1)->format->brush->set(1, 44, 0, false);  // category 2's own fill
    made.source.rows()[0].hidden.clear();
    made.chart.invalidateData();
    made.chart.validateData();
    ASSERT_EQ(series->getDataPointCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_DOUBLE_EQ(series->findDataPoint(p)->getYValue(), p + 1) << p;
        EXPECT_EQ(series->findDataPoint(p)->index, p);
    }
    EXPECT_EQ(series->findDataPoint(2)->format->brush->getFillColor(), 44) << "the fill stays with its category";
    // Fewer categories: the points past them go.
    made.source.rows()[0].ys.pop_back();
    made.chart.invalidateData();
    made.chart.validateData();
    EXPECT_EQ(series->getDataPointCount(), 2);
}

TEST_F(SheetChartPlot, SeriesFollowTheSourceCount)
{
    FakeChart made({FakeRow("a", {1}), FakeRow("b", {2}), FakeRow("c", {3})});
    made.chart.validateData();
    xlsPlot* plot = made.chart.getPlot();
    EXPECT_EQ(plot->getOrderedSeriesCount(), 3);
    made.source.rows().pop_back();
    made.chart.invalidateData();
    made.chart.validateData();
    EXPECT_EQ(plot->getSeriesCount(), 2);
    EXPECT_EQ(plot->getOrderedSeriesCount(), 2);
    // A reader's series at a taken place goes to the end; null places close up.
    auto* extra = new xlsSeries(plot, 7);
    extra->fileSeriesNumber = 9;
    plot->setSeries(extra, 0);
    plot->setOrderedSeries(extra, 2);
    EXPECT_EQ(plot->getSeriesCount(), 3);
    EXPECT_EQ(plot->highestSeriesNumber, 9);
    plot->setObject(1, nullptr);
    xlsSeries* second = plot->getOrderedSeries(1);
    plot->deleteNullSeries();
    EXPECT_EQ(plot->getSeriesCount(), 2);
    EXPECT_EQ(extra->seriesNumber, 1);
    // The series taken out of the array is still the drawing order's: it owns it.
    plot->orderedSeries.erase(plot->orderedSeries.begin() + 1);
    delete second;
}

TEST_F(SheetChartPlot, AValueAxisTakesItsFirstSeriesLabelFormat)
{
    FakeChart made({FakeRow("a", {1}), FakeRow("b", {2})});
    for (int i = 0; i < 3; ++i) {
        made.source.formats.push_back(std::make_unique<xlsValueFormat>(i, false));
    }
    xlsPlot* plot = made.chart.getPlot();
    made.chart.validateData();
    plot->findSeries(0)->dataLabel->valueFormatIndex = 2;
    auto* scale = dynamic_cast<xlsValueScale*>(plot->getYAxis(0)->getScale());
    ASSERT_NE(scale, nullptr);
    scale->linkedFormat = nullptr;
    made.chart.invalidateData();
    made.chart.validateData();
    EXPECT_EQ(scale->linkedFormat, made.source.formats[2].get());
    // Stacked axes keep what they have.
    scale->linkedFormat = nullptr;
    plot->setStacked(true);
    made.chart.validateData();
    EXPECT_EQ(scale->linkedFormat, nullptr);
}

TEST_F(SheetChartPlot, PieOfPieSplitsAThirdOfItsPoints)
{
    FakeChart made({FakeRow("a", {1, 2, 3, 4, 5, 6, 7})}, xlsChartType::kPie);
    made.chart.getPlot()->pieOfPie.kind = 1;
    made.chart.validateData();
    EXPECT_EQ(made.chart.getPlot()->pieOfPie.splitPosition, 3);
    EXPECT_EQ(made.chart.getPlot()->findSeries(0)->getDataPointCount(), 8);
}

TEST_F(SheetChartPlot, DefaultBackDropOfChartsWithoutAxes)
{
    FakeChart pie({FakeRow("a", {1})}, xlsChartType::kPie);
    xlsPlot* plot = pie.chart.getPlot();
    EXPECT_FALSE(plot->isDefaultBackDrop());
    plot->setDefaultBackDrop();
    EXPECT_TRUE(plot->isDefaultBackDrop());
    EXPECT_EQ(plot->plotArea->pen->getStyle(), xlsPen::kNoLine);
    FakeChart column({FakeRow("a", {1})});
    column.chart.getPlot()->setDefaultBackDrop();
    EXPECT_TRUE(column.chart.getPlot()->plotArea->isAutoFormat());
    column.chart.getPlot()->plotArea->brush->set(1, 22, 0, false);
    column.chart.getPlot()->plotArea->pen->set(xlsPen::kSolid, 23, 0, false);
    EXPECT_TRUE(column.chart.getPlot()->isDefaultBackDrop());
}

TEST_F(SheetChartPlot, StackingSettersInvalidateTheData)
{
    FakeChart made({FakeRow("a", {1})});
    made.chart.validateData();
    xlsPlot* plot = made.chart.getPlot();
    plot->setStacked(false);
    EXPECT_FALSE(made.chart.isDataInvalid());
    plot->setStacked(true);
    EXPECT_TRUE(made.chart.isDataInvalid());
    EXPECT_TRUE(plot->doStack());
    made.chart.setChartType(xlsChartType::kScatter);
    EXPECT_FALSE(plot->doStack());
    EXPECT_TRUE(plot->isVertical());
    made.chart.setChartType(xlsChartType::kBar);
    EXPECT_FALSE(plot->isVertical());
    plot->fenniksetXGapRatio(150);
    EXPECT_EQ(plot->categoryGapRatio, 150);
}

TEST_F(SheetChartSeries, ExplosionIsClamped)
{
    FakeChart made({FakeRow("a", {1})});
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    const int cases[][2] = {{500, 400}, {-5, 0}, {250, 250}};
    for (const auto& c : cases) {
        series->setExplosion(c[0]);
        EXPECT_EQ(series->explosion, c[1]) << c[0];
        series->getDataPoint(0)->setExplosion(c[0]);
        EXPECT_EQ(series->getDataPoint(0)->explosion, c[1]) << c[0];
    }
}

TEST_F(SheetChartSeries, CombinationTypesAreChecked)
{
    FakeChart column({FakeRow("a", {1})});
    column.chart.validateData();
    xlsSeries* series = column.chart.getPlot()->findSeries(0);
    series->setSeriesType(xlsChartType::kLine);
    EXPECT_EQ(series->seriesType, xlsChartType::kColumn) << "not a combination chart";
    FakeChart combo({FakeRow("a", {1})}, xlsChartType::kCombination);
    combo.chart.validateData();
    series = combo.chart.getPlot()->findSeries(0);
    for (int16_t type : {xlsChartType::kPie, xlsChartType::kBar, xlsChartType::kBubble, xlsChartType::kSurface}) {
        series->setSeriesType(type);
        EXPECT_EQ(series->seriesType, xlsChartType::kColumn) << type;
    }
    series->setSeriesType(xlsChartType::kRadar);
    EXPECT_EQ(series->seriesType, xlsChartType::kRadar);
}

TEST_F(SheetChartSeries, PlotOrderMovesOneSeries)
{
    FakeChart made({FakeRow("a", {1}), FakeRow("b", {1}), FakeRow("c", {1})});
    made.chart.validateData();
    xlsPlot* plot = made.chart.getPlot();
    xlsSeries* c = plot->findSeries(2);
    c->setPlotOrder(0);
    EXPECT_EQ(plot->getOrderedSeries(0), c);
    EXPECT_EQ(plot->getOrderedSeries(1), plot->findSeries(0));
    EXPECT_EQ(c->getPlotOrder(), 0);
    c->setPlotOrder(3);
    EXPECT_EQ(c->getPlotOrder(), 0) << "beyond the order: ignored";
    EXPECT_FALSE(c->checkPlotOrder(-1));
}

TEST_F(SheetChartSeries, NamesFromSourceDefaultAndTrend)
{
    FakeChart made({FakeRow("Sales", {1}), FakeRow("", {2})});
    made.chart.validateData();
    xlsPlot* plot = made.chart.getPlot();
    EXPECT_EQ(Text(plot->findSeries(0)->getName()), std::string("Sales"));
    EXPECT_EQ(Text(plot->findSeries(1)->getName()), std::string("series2"));
    xlsSeries trend(plot, 2);
    trend.isTrendLine = true;
    trend.parentIndex = 0;
    struct Case {
        uint8_t kind;
        const char* name;
    };
    const Case cases[] = {{xlsSeries::kPolynomial, "Poly.(Sales)"},
                          {xlsSeries::kExponential, "Expon.(Sales)"},
                          {xlsSeries::kLogarithmic, "Log.(Sales)"},
                          {xlsSeries::kPower, "Power(Sales)"},
                          {xlsSeries::kMovingAverage, "3 per.Mov.Avg.(Sales)"},
                          {xlsSeries::kLinear, "Sales)"}};
    for (const Case& c : cases) {
        trend.name = BString();
        trend.trendKind = c.kind;
        trend.trendOrder = 3;
        EXPECT_EQ(Text(trend.getName()), std::string(c.name)) << int(c.kind);
    }
    // A name read as #REF! is made again.
    plot->findSeries(0)->name = BString("#REF!");
    EXPECT_EQ(Text(plot->findSeries(0)->getName()), std::string("Sales"));
}

TEST_F(SheetChartSeries, FullNamesFillMergedHeadersFromEarlierSeries)
{
    FakeSeries north{"2024", {1}, {}, {}, {}, {"2024", "North"}};
    FakeSeries south{"", {2}, {}, {}, {}, {"", "South"}};
    FakeSeries east{"", {3}, {}, {}, {}, {"", "East"}};
    FakeChart made({north, south, east});
    made.chart.validateData();
    xlsPlot* plot = made.chart.getPlot();
    EXPECT_EQ(Text(plot->findSeries(0)->getFullName()), "2024 North");
    EXPECT_EQ(Text(plot->findSeries(1)->getFullName()), "2024 South");
    EXPECT_EQ(Text(plot->findSeries(2)->getFullName()), "2024 East");
    EXPECT_EQ(plot->findSeries(2)->getFirstData(), 1);
    EXPECT_EQ(plot->findSeries(0)->getFirstData(), 0);
    // A single-cell name is the name.
    FakeChart plain({FakeRow("Sales", {1})});
    plain.chart.validateData();
    EXPECT_EQ(Text(plain.chart.getPlot()->findSeries(0)->getFullName()), "Sales");
}

TEST_F(SheetChartSeries, LineKindsOfSeries)
{
    FakeChart made({FakeRow("a", {1})}, xlsChartType::kScatter);
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    EXPECT_TRUE(series->isSeriesTypeLine());
    series->smoothing = 0;
    EXPECT_FALSE(series->isSeriesTypeLine());
    made.chart.setChartType(xlsChartType::kRadar);
    EXPECT_TRUE(series->isSeriesTypeLine());
    made.chart.getPlot()->radarKind = 4;
    EXPECT_FALSE(series->isSeriesTypeLine());
    made.chart.setChartType(xlsChartType::kLine);
    made.chart.getPlot()->is3D = true;
    EXPECT_FALSE(series->isSeriesTypeLine());
}

TEST_F(SheetChartSeries, ValidPointsDependOnBlanks)
{
    FakeChart made({FakeRow("a", {1, std::nullopt, 3})});
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    EXPECT_EQ(series->getValidDataPointCount(), 2);
    made.chart.getPlot()->blanksAs = 1;
    EXPECT_EQ(series->getValidDataPointCount(), 3);
    EXPECT_DOUBLE_EQ(series->getAbsoluteSeriesYValueTotal(), 4);
    EXPECT_DOUBLE_EQ(series->findDataPoint(1)->getYValue(), 0);
    EXPECT_FALSE(series->findDataPoint(1)->isValidValues());
}

TEST_F(SheetChartSeries, TrendFunctions)
{
    const double c[] = {2};
    EXPECT_DOUBLE_EQ(xlsSeries::computeFunction(xlsSeries::kExponential, 1, c, 0.5), 2 * std::exp(0.5));
    EXPECT_DOUBLE_EQ(xlsSeries::computeFunction(xlsSeries::kLogarithmic, std::exp(1.0), c, 1), 3);
    EXPECT_DOUBLE_EQ(xlsSeries::computeFunction(xlsSeries::kPower, 3, c, 2), 18);
    EXPECT_DOUBLE_EQ(xlsSeries::computeFunction(xlsSeries::kPolynomial, 3, c, 2), 0);
}

// A format editor's change reaches what it defines, on the series and every point, and
// nothing else.
TEST_F(SheetChartSeries, FormatsApplyWhatIsDefined)
{
    FakeChart made({FakeRow("a", {1, 2})}, xlsChartType::kLine);
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    const int32_t weight = series->format->pen->getWeight();
    std::unique_ptr<xlsChartFormat> format(series->getFormat());
    EXPECT_TRUE(format->hasMarkerValues);
    EXPECT_TRUE(format->hasLabelValues);
    format->init();
    format->setPatternFGIndex(30);
    format->setLineColorIndex(12);
    format->hasMarkerValues = true;
    format->markerStyle = xlsMarker::kCircle;
    format->setUndefined(xlsChartFormat::kMarkerStyle, false);
    series->setFormat(format.get());
    EXPECT_EQ(series->format->brush->getFillColor(), 30);
    EXPECT_EQ(series->format->pen->getColor(), 12);
    EXPECT_EQ(series->format->pen->getWeight(), weight) << "the weight was not defined";
    EXPECT_EQ(series->marker->style, xlsMarker::kCircle);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(series->findDataPoint(p)->format->brush->getFillColor(), 30) << p;
        EXPECT_EQ(series->findDataPoint(p)->marker->style, xlsMarker::kCircle) << p;
    }
    // Label values reach the labels only when the format carries them.
    format->init();
    format->hasLabelValues = true;
    format->labelShowFlags = xlsDataLabel::kShowValue;
    format->setUndefined(xlsChartFormat::kLabelShowFlags, false);
    series->setFormat(format.get());
    EXPECT_EQ(series->dataLabel->showFlags, xlsDataLabel::kShowValue);
    EXPECT_EQ(series->findDataPoint(1)->label->showFlags, xlsDataLabel::kShowValue);
    // A series whose points show different labels reports the show flags undefined.
    series->findDataPoint(1)->label->showFlags = 0;
    std::unique_ptr<xlsChartFormat> mixed(series->getFormat());
    EXPECT_TRUE(mixed->isUndefined(xlsChartFormat::kLabelShowFlags));
    EXPECT_FALSE(mixed->isUndefined(xlsChartFormat::kLabelPosition));
}

TEST_F(SheetChartSeries, CopyTakesPointsAndLegendExceptions)
{
    FakeChart made({FakeRow("a", {1, 2})});
    made.chart.validateData();
    xlsSeries* from = made.chart.getPlot()->findSeries(0);
    from->thinBars = true;
    from->setExplosion(30);
    auto* entry = new _LegendException();
    entry->entry = 1;
    entry->label = new xlsDataLabel(&made.chart, from);
    entry->label->text = BString("own");
    from->legendExceptions.push_back(entry);
    xlsSeries copy(made.chart.getPlot(), 0);
    copy.copy(from, nullptr);
    EXPECT_TRUE(copy.thinBars);
    EXPECT_EQ(copy.explosion, 30);
    ASSERT_EQ(copy.getDataPointCount(), 2);
    EXPECT_DOUBLE_EQ(copy.findDataPoint(1)->getYValue(), 2);
    ASSERT_EQ(copy.legendExceptions.size(), 1u);
    EXPECT_NE(copy.legendExceptions[0]->label, entry->label);
    EXPECT_EQ(copy.legendExceptions[0]->label->text, BString("own"));
}

}  // namespace
