// Axes of the chart model: the scale kinds each axis takes, automatic value scales with their
// label values, logarithmic decades, category labels from the data source, label texts and
// the setters' invalidation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetmodel/xls_value.h"

namespace {

// Categories "c1", "c2", ... for points that have one; one series of `points` points.
class CategorySource : public xlsDataSource {
public:
    explicit CategorySource(int points) : values(points)
    {
        for (int i = 0; i < points; ++i) {
            values[i] = std::make_unique<xlsValue>();
            if (i != 1)  // the second category is empty
                values[i]->setText(BString(("c" + std::to_string(i + 1)).c_str()));
        }
    }
    int getSeriesCount() override { return 1; }
    int getDataPointCount(int) override { return static_cast<int>(values.size()); }
    xlsValue* getCategoryName(int point) override
    {
        return point >= 0 && point < static_cast<int>(values.size()) ? values[point].get() : nullptr;
    }
    std::vector<std::unique_ptr<xlsValue>> values;
};

struct Chart {
    xlsChartChart chart;
    Chart()
    {
        chart.CreateInit(nullptr);
        chart.init();
    }
    xlsYAxis* yAxis() { return chart.getPlot()->getYAxis(0); }
    xlsValueScale* values() { return static_cast<xlsValueScale*>(yAxis()->getScale()); }
};

std::vector<double> labels(xlsScale* scale)
{
    std::vector<double> out;
    for (int i = 0; i < scale->getSize(); ++i)
        out.push_back(scale->getValue(i)->getNumber());
    return out;
}

std::string text(xlsScale* scale, int index)
{
    xlsFormatBuffer buffer;
    scale->value2Buffer(index, &buffer);
    return buffer.toString().latin1();
}

// Strings and arrays come from the engine's heap.
class ChartAxes : public base_testing::EngineBase {};

TEST_F(ChartAxes, EachAxisTakesItsScaleKind)
{
    Chart chart;
    ASSERT_NE(chart.yAxis()->getScale(), nullptr);
    EXPECT_EQ(chart.yAxis()->getScale()->getType(), 1);
    EXPECT_TRUE(chart.yAxis()->isAValueAxis());
    EXPECT_EQ(chart.chart.getPlot()->getXAxis()->getScale()->getType(), 0);
    chart.chart.setChartType(xlsChartType::kScatter);
    chart.chart.getPlot()->getXAxis()->update4ChartType();
    EXPECT_EQ(chart.chart.getPlot()->getXAxis()->getScale()->getType(), 1);
    EXPECT_TRUE(chart.yAxis()->instanceof (BString("Axis")));
    EXPECT_FALSE(chart.yAxis()->instanceof (BString("Legend")));
}

TEST_F(ChartAxes, ValueScaleFitsItsDataAndLabelsEveryMajor)
{
    struct Row {
        double low, high;
        std::vector<double> labels;
    } rows[] = {
        {0, 37, {0, 5, 10, 15, 20, 25, 30, 35, 40}},
        {0, 39, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45}},
        {50, 60, {48, 50, 52, 54, 56, 58, 60, 62}},
        {0, 0, {0, 1}},
    };
    for (const Row& row : rows) {
        Chart chart;
        chart.values()->updateData(row.low, row.high);
        EXPECT_TRUE(chart.values()->valid);
        EXPECT_EQ(labels(chart.values()), row.labels) << row.low << ".." << row.high;
        EXPECT_EQ(chart.values()->getMajorDivisions(), static_cast<int>(row.labels.size()) - 1);
    }
}

// Each request of the labelling refused in turn: the labels the scale could hold are the first
// of the walk, in order, and none is left that the scale does not own (the leak check).
TEST_F(ChartAxes, ARefusedLabelIsNeitherKeptNorLeaked)
{
    std::unique_ptr<Chart> made;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&made] { made = std::make_unique<Chart>(); };
    sweep.operation = [&made] { made->values()->updateData(0, 37); };
    sweep.check = [&made] {
        const std::vector<double> held = labels(made->values());
        ASSERT_LE(held.size(), 9u);
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_DOUBLE_EQ(held[i], 5.0 * static_cast<double>(i)) << i;
    };
    sweep.release = [&made] { made.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

TEST_F(ChartAxes, UnsoundDataGivesTheFallbackScaleThroughTheAxis)
{
    Chart chart;
    chart.values()->flags = xlsScaleFit::kAutoMax;
    chart.values()->dataMin = 1e300;
    chart.values()->updateData(1e300, 1e300);
    EXPECT_EQ(labels(chart.values()), (std::vector<double>{0, 1}));
    Chart fixedUnit;
    fixedUnit.values()->majorUnit = 1;
    fixedUnit.values()->updateData(0, 1e9);
    EXPECT_LE(fixedUnit.values()->getSize(), xlsScaleFit::kMaxTicks + 1);
}

TEST_F(ChartAxes, FixedEndsAreKept)
{
    Chart chart;
    xlsValueScale* scale = chart.values();
    scale->autoScale = false;
    scale->dataMin = 10;
    scale->dataMax = 30;
    scale->setMajorDivisions(4);
    scale->valid = false;
    scale->validate();
    EXPECT_EQ(labels(scale), (std::vector<double>{10, 15, 20, 25, 30}));
    scale->setMinimum(0);  // the automatic bit is clear for fixed ends only when the file says so
    EXPECT_FALSE(scale->valid);
}

TEST_F(ChartAxes, LogarithmicScaleLabelsThePowers)
{
    Chart chart;
    xlsValueScale* scale = chart.values();
    scale->setLogarithmic(true);
    scale->setLogBase(10);
    scale->updateData(2, 700);
    EXPECT_EQ(labels(scale), (std::vector<double>{1, 10, 100, 1000}));
    EXPECT_DOUBLE_EQ(scale->getMinimum(), 1);
    EXPECT_DOUBLE_EQ(scale->getMaximum(), 1000);
    EXPECT_DOUBLE_EQ(scale->getPercentOfValue(100), 2.0 / 3);
    EXPECT_DOUBLE_EQ(scale->plot2ScaleValue(-5), scale->scaleMin);
    chart.yAxis()->minorTick->style = 2;
    scale->valid = false;
    scale->validate();
    EXPECT_EQ(scale->minorValues.size(), 24u);
    EXPECT_NEAR(scale->minorValues.front(), 2, 1e-9);
    EXPECT_NEAR(scale->minorValues.back(), 900, 1e-9);
}

TEST_F(ChartAxes, CategoryScaleLabelsTheCategoriesThatAreNotEmpty)
{
    Chart chart;
    CategorySource source(4);
    chart.chart.setDataSource(&source);
    auto* categories = static_cast<xlsCategoryScale*>(chart.chart.getPlot()->getXAxis()->getScale());
    categories->updateData();
    EXPECT_EQ(categories->categoryCount, chart.chart.getMaxDataPointCount());
    ASSERT_EQ(categories->getSize(), 3);
    EXPECT_EQ(text(categories, 0), "c1");
    EXPECT_EQ(text(categories, 1), "c3");
    // A line chart takes the crossing as stored; a column chart always centres its categories.
    chart.chart.setChartType(xlsChartType::kLine);
    EXPECT_EQ(categories->getMajorDivisions(), 2);
    categories->crossBetween = true;
    EXPECT_EQ(categories->getMajorDivisions(), 3);
    categories->crossBetween = false;
    chart.chart.setChartType(xlsChartType::kColumn);
    EXPECT_EQ(categories->getMajorDivisions(), 3);
    // Fewer categories: the labels the scale lets go of stay the source's.
    source.values.resize(1);
    categories->updateData();
    EXPECT_EQ(categories->getSize(), 1);
    EXPECT_EQ(text(categories, 0), "c1");
    chart.chart.setDataSource(nullptr);
}

TEST_F(ChartAxes, DateAxisDivisionsCountDaysMonthsAndYears)
{
    Chart chart;
    auto* scale = static_cast<xlsCategoryScale*>(chart.chart.getPlot()->getXAxis()->getScale());
    scale->dateFlags = 0;
    scale->minDate = 40000;
    scale->maxDate = 40009;
    scale->majorBase = 0;
    EXPECT_EQ(scale->getDateAxisMajorDivisions(), 9);
    scale->crossBetween = true;
    EXPECT_EQ(scale->getDateAxisMajorDivisions(), 10);
    scale->majorBase = 2;
    scale->maxDate = 40000 + 365 * 4;
    EXPECT_EQ(scale->getDateAxisMajorDivisions(), 5);
    scale->maxDate = 40001;
    EXPECT_EQ(scale->getDateAxisMajorDivisions(), 1);
}

// Serial days past 1989 (32,767) are kept whole: a date axis of 2024's dates has its four weeks.
TEST_F(ChartAxes, DatesOfTodayKeepTheirDays)
{
    Chart chart;
    auto* scale = static_cast<xlsCategoryScale*>(chart.chart.getPlot()->getXAxis()->getScale());
    scale->isDateAxis = true;
    scale->dateFlags = 3;
    scale->setMinimum(45292);  // 1 January 2024
    scale->setMaximum(45320);
    EXPECT_EQ(scale->minDate, 45292);
    EXPECT_EQ(scale->maxDate, 45320);
    scale->majorBase = 0;
    EXPECT_EQ(scale->getDateAxisMajorDivisions(), 28);
    // A file's values past the calendar (or none) are held to its days: 31 December 9999 last.
    scale->setMaximum(1e30);
    scale->setMinimum(std::nan(""));
    EXPECT_EQ(scale->maxDate, 2958465);
    EXPECT_EQ(scale->minDate, 0);
    EXPECT_EQ(scale->getDateAxisMajorDivisions(), 2958465);
    scale->setMinimum(-1e30);
    EXPECT_EQ(scale->minDate, 0);
}

TEST_F(ChartAxes, LabelTextsOfDatesAndValues)
{
    Chart chart;
    xlsFormatBuffer buffer;
    chart.values()->dateValue2Buffer(40179, &buffer);  // 1 January 2010
    EXPECT_EQ(std::string(buffer.toString().latin1()), "2010-01-01");
    chart.values()->updateData(0, 37);
    EXPECT_EQ(text(chart.values(), 3), "15");
    chart.values()->displayUnitDivisor = 10;
    EXPECT_EQ(text(chart.values(), 3), "1.5");
    chart.chart.getPlot()->setPercent(true);
    chart.values()->valid = false;
    chart.values()->updateData(0, 0);
    EXPECT_EQ(labels(chart.values()).back(), 100);
    // The shares of a 100 % stacked plot read as percentages.
    chart.values()->displayUnitDivisor = 1;
    EXPECT_EQ(text(chart.values(), chart.values()->getSize() - 1), "100%");
}

TEST_F(ChartAxes, VisibilityAndTitle)
{
    Chart chart;
    xlsYAxis* axis = chart.yAxis();
    axis->setVisible(true);
    axis->setVisible(true);
    EXPECT_EQ(axis->labelPosition, 3);
    axis->setVisible(false);
    EXPECT_EQ(axis->labelPosition, 0);
    EXPECT_FALSE(axis->isVisible());
    axis->setTitle(BString("Sales"));
    EXPECT_TRUE(axis->isTitleVisible());
    EXPECT_EQ(axis->getTitle(), BString("Sales"));
    axis->setTitle(BString());
    EXPECT_FALSE(axis->isTitleVisible());
    EXPECT_EQ(axis->title, nullptr);
}

TEST_F(ChartAxes, SettersInvalidateTheScale)
{
    Chart chart;
    xlsValueScale* scale = chart.values();
    scale->updateData(0, 37);
    ASSERT_TRUE(scale->valid);
    scale->setReverseOrder(true);
    EXPECT_FALSE(scale->valid);
    scale->validate();
    chart.yAxis()->majorTick->setStyle(3);
    EXPECT_FALSE(scale->valid);
    scale->validate();
    chart.yAxis()->setLabelPosition(1);
    EXPECT_FALSE(scale->valid);
}

}  // namespace
