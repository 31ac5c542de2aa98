// Data points, their labels' texts and placements, and markers: automatic styles and
// colours, and the size they are drawn at.
#include <gtest/gtest.h>

#include <vector>

#include "base_fixture.h"
#include "fake_chart_source.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value_format.h"

namespace {

class SheetChartLabels : public base_testing::EngineBase {};
class SheetChartMarkers : public base_testing::EngineBase {};

std::string LabelOf(xlsDataPoint* point, int16_t flags)
{
    point->label->showFlags = flags;
    return Text(point->label->getText());
}

TEST_F(SheetChartLabels, PartsJoinInOrderWithTheSeparator)
{
    FakeChart made({FakeRow("Sales", {12.5, 37.5})});
    made.chart.validateData();
    xlsDataPoint* point = made.chart.getPlot()->findSeries(0)->getDataPoint(0);
    struct Case {
        int16_t flags;
        const char* text;
    };
    const Case cases[] = {
        {xlsDataLabel::kShowSeriesName | xlsDataLabel::kShowValue, "Sales\n12.5"},
        {xlsDataLabel::kShowValue, "12.5"},
        {xlsDataLabel::kShowSeriesName, "Sales"},
        {xlsDataLabel::kShowSeriesName | xlsDataLabel::kShowPercentAlt, "Sales\n25%"},
        {0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelOf(point, c.flags), std::string(c.text)) << c.flags;
    }
    point->label->separator = BString("; ");
    EXPECT_EQ(LabelOf(point, xlsDataLabel::kShowSeriesName | xlsDataLabel::kShowValue), std::string("Sales; 12.5"));
}

TEST_F(SheetChartLabels, PercentagesRoundAtFiveTwentyFiveThousandths)
{
    // 12.52 and 12.53 percent of the series total.
    FakeChart made({FakeRow("a", {12.52, 12.53, 74.95})}, xlsChartType::kPie);
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    EXPECT_EQ(LabelOf(series->getDataPoint(0), xlsDataLabel::kShowPercent), std::string("12%"));
    EXPECT_EQ(LabelOf(series->getDataPoint(1), xlsDataLabel::kShowPercent), std::string("13%"));
    series->getDataPoint(0)->percentCorrection = 1;
    EXPECT_EQ(LabelOf(series->getDataPoint(0), xlsDataLabel::kShowPercent), std::string("13%"));
}

TEST_F(SheetChartLabels, LabelsTheChartCannotShowShowTheValue)
{
    struct Case {
        int16_t type;
        int16_t flags;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {xlsChartType::kColumn, xlsDataLabel::kShowBubbleSize, "4", "no bubble sizes on a column chart"},
        {xlsChartType::kColumn, xlsDataLabel::kShowPercent, "4", "no percentages on a chart with axes"},
        {xlsChartType::kPie, xlsDataLabel::kShowPercent, "100%", "a pie shows its percentages"},
    };
    for (const Case& c : cases) {
        FakeChart made({FakeRow("a", {4})}, c.type);
        made.chart.validateData();
        xlsDataPoint* point = made.chart.getPlot()->findSeries(0)->getDataPoint(0);
        EXPECT_EQ(LabelOf(point, c.flags), std::string(c.text)) << c.why;
    }
}

TEST_F(SheetChartLabels, AnOwnTextWinsOverTheFlags)
{
    FakeChart made({FakeRow("a", {4})});
    made.chart.validateData();
    xlsDataPoint* point = made.chart.getPlot()->findSeries(0)->getDataPoint(0);
    point->label->setText(BString("peak"), false);
    EXPECT_FALSE(point->label->isAutoText());
    EXPECT_EQ(LabelOf(point, xlsDataLabel::kShowValue | xlsDataLabel::kShowSeriesName), std::string("peak"));
    EXPECT_TRUE(point->label->isVisible());
    point->label->setText(BString("peak"), true);
    EXPECT_TRUE(point->label->isAutoText());
    EXPECT_EQ(LabelOf(point, 0), std::string(""));
    EXPECT_FALSE(point->label->isVisible());
    point->label->showFlags = xlsDataLabel::kShowValue | xlsDataLabel::kHidden;
    EXPECT_FALSE(point->label->isVisible());
}

TEST_F(SheetChartLabels, CategoryAndBubbleParts)
{
    FakeSeries row{"b", {5}, {2}, {9}, {}};
    FakeChart made({row}, xlsChartType::kBubble);
    made.chart.validateData();
    xlsDataPoint* point = made.chart.getPlot()->findSeries(0)->getDataPoint(0);
    EXPECT_EQ(LabelOf(point, xlsDataLabel::kShowCategory | xlsDataLabel::kShowBubbleSize), std::string("2\n9"));
}

TEST_F(SheetChartLabels, OtherPercentOfASplitPie)
{
    FakeChart made({FakeRow("a", {40, 30, 20, 10})}, xlsChartType::kPie);
    xlsPlot* plot = made.chart.getPlot();
    plot->pieOfPie.kind = 1;
    plot->pieOfPie.splitPosition = 2;
    made.chart.validateData();
    xlsSeries* series = plot->findSeries(0);
    ASSERT_EQ(series->getDataPointCount(), 5);
    // The last two real points (20 and 10 of 100) go to the second pie.
    EXPECT_EQ(series->getDataPoint(4)->getOtherPercentValue(), 30);
    EXPECT_EQ(LabelOf(series->getDataPoint(4), xlsDataLabel::kShowCategory), std::string("Other"));
    plot->pieOfPie.splitType = 3;
    series->getDataPoint(0)->primaryPie = false;
    EXPECT_EQ(series->getDataPoint(4)->getOtherPercentValue(), 40);
}

TEST_F(SheetChartLabels, DefaultPositionFollowsTheType)
{
    struct Case {
        int16_t type;
        bool stacked;
        int16_t position;
    };
    const Case cases[] = {
        {xlsChartType::kColumn, false, xlsLabelPlacement::kOutsideEnd},
        {xlsChartType::kBar, true, xlsLabelPlacement::kCentre},
        {xlsChartType::kPie, false, xlsLabelPlacement::kBestFit},
        {xlsChartType::kDoughnut, false, xlsLabelPlacement::kOutsideEnd},
        {xlsChartType::kLine, false, xlsLabelPlacement::kRight},
    };
    for (const Case& c : cases) {
        FakeChart made({FakeRow("a", {1})}, c.type);
        made.chart.getPlot()->setStacked(c.stacked);
        made.chart.validateData();
        xlsSeries* series = made.chart.getPlot()->findSeries(0);
        EXPECT_EQ(series->dataLabel->getDefaultPosition(), c.position) << c.type;
        EXPECT_EQ(series->getDataPoint(0)->label->getDefaultPosition(), c.position) << c.type;
    }
}

TEST_F(SheetChartLabels, CopyAddsShowFlagsAndKeepsTheSeparator)
{
    FakeChart made({FakeRow("a", {1})});
    xlsDataLabel a(&made.chart);
    xlsDataLabel b(&made.chart);
    a.showFlags = xlsDataLabel::kShowValue;
    b.showFlags = xlsDataLabel::kShowSeriesName;
    b.separator = BString(", ");
    b.position = xlsLabelPlacement::kAbove;
    b.hasOwnSettings = true;
    a.TqCopy(&b);
    EXPECT_EQ(a.showFlags, xlsDataLabel::kShowValue | xlsDataLabel::kShowSeriesName);
    EXPECT_EQ(a.separator, BString("\n"));
    EXPECT_EQ(a.position, xlsLabelPlacement::kAbove);
    EXPECT_TRUE(a.hasOwnSettings);
    EXPECT_TRUE(a.instanceof (xlsDataLabel::kClassNumber));
    EXPECT_TRUE(a.instanceof (BString("DataLabel")));
}

TEST_F(SheetChartLabels, SeriesLabelHidesEveryPointsLabel)
{
    FakeChart made({FakeRow("a", {1, 2})});
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    series->getDataPoint(0)->label->showFlags = xlsDataLabel::kShowValue;
    series->getDataPoint(1)->label->showFlags = xlsDataLabel::kShowValue;
    series->dataLabel->setInVisible();
    EXPECT_EQ(series->getDataPoint(0)->label->showFlags, 0);
    EXPECT_EQ(series->getDataPoint(1)->label->showFlags, 0);
}

TEST_F(SheetChartLabels, PointsStartFromTheirSeries)
{
    FakeChart made({FakeRow("a", {-1, 2})});
    made.chart.validateData();
    xlsSeries* series = made.chart.getPlot()->findSeries(0);
    series->format->brush->set(1, 30, 0, false);
    series->setExplosion(20);
    series->dataLabel->showFlags = xlsDataLabel::kShowValue;
    series->setDataPointCount(0);
    xlsDataPoint* point = series->getDataPoint(0);
    EXPECT_EQ(point->format->brush->getFillColor(), 30);
    EXPECT_EQ(point->explosion, 20);
    EXPECT_EQ(point->label->showFlags, xlsDataLabel::kShowValue);
    EXPECT_TRUE(point->equalsSeriesDataFormat());
    point->setInvertNegative(true);
    made.chart.invalidateData();
    made.chart.validateData();
    EXPECT_TRUE(series->getDataPoint(0)->doInvertNegative());
    series->getDataPoint(1)->setInvertNegative(true);
    EXPECT_FALSE(series->getDataPoint(1)->doInvertNegative()) << "a positive column";
}

TEST_F(SheetChartMarkers, AutomaticStylesCycleNine)
{
    struct Case {
        int series;
        int16_t style;
        bool hollow;
    };
    const Case cases[] = {{0, xlsMarker::kDiamond, false}, {1, xlsMarker::kSquare, false},
                          {3, xlsMarker::kX, true},        {4, xlsMarker::kStar, true},
                          {6, xlsMarker::kPlus, true},     {8, xlsMarker::kLongBar, false},
                          {9, xlsMarker::kDiamond, false}};
    FakeChart made({});
    for (const Case& c : cases) {
        xlsMarker marker(&made.chart);
        marker.init(c.series);
        EXPECT_EQ(marker.style, c.style) << c.series;
        EXPECT_EQ(marker.backColorIndex == -1, c.hollow) << c.series;
        EXPECT_EQ(marker.foreColorIndex, xlsChartChart::defaultPaletteCycleIndex(c.series)) << c.series;
        EXPECT_EQ(marker.size, 100);
        EXPECT_TRUE(marker.isDefaultFormat(c.series));
    }
}

TEST_F(SheetChartMarkers, DefaultFormatAndEquality)
{
    FakeChart made({});
    xlsMarker marker(&made.chart);
    marker.init(2);
    marker.autoFormat = false;
    EXPECT_TRUE(marker.isDefaultFormat(2));
    marker.size = 120;
    EXPECT_FALSE(marker.isDefaultFormat(2));
    xlsMarker other(&made.chart);
    other.TqCopy(&marker);
    EXPECT_TRUE(other.equals(&marker));
    // Of the first carried value only its low byte counts.
    other.fileValues[0] = 0x0100;
    EXPECT_TRUE(other.equals(&marker));
    other.fileValues[0] = 0x0001;
    EXPECT_FALSE(other.equals(&marker));
}

TEST_F(SheetChartMarkers, DrawnSizeIsEvenForDiamondsAndCirclesAndOddForTheRest)
{
    struct Case {
        int32_t twips;
        int32_t zoom;
        int32_t dpi;
        int16_t style;
        int32_t pixels;
    };
    const Case cases[] = {
        {100, 100, 96, xlsMarker::kSquare, 7},  {100, 100, 96, xlsMarker::kCircle, 6},
        {100, 100, 96, xlsMarker::kDiamond, 6}, {100, 100, 96, xlsMarker::kTriangle, 7},
        {100, 200, 96, xlsMarker::kSquare, 13}, {100, 200, 96, xlsMarker::kCircle, 12},
        {60, 100, 96, xlsMarker::kPlus, 5},     {0, 100, 96, xlsMarker::kCircle, 0},
        {100, 100, 144, xlsMarker::kX, 11},     {100, 100, 144, xlsMarker::kCircle, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xlsMarker::getDrawSize(c.twips, c.zoom, c.dpi, c.style), c.pixels)
            << c.twips << " " << c.zoom << " " << c.dpi << " " << c.style;
    }
}

}  // namespace
