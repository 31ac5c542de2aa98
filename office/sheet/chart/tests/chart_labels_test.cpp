// The chart's framed texts: back-drops, labels with their inherited fonts, titles and their
// default texts in both locales, the legend's visibility, placement and what it lists, and
// the stored locations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_locale.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"

namespace {

// Texts live in the engine's memory.
using ChartLabels = base_testing::EngineBase;

struct NewChart {
    xlsChartChart chart;
    NewChart()
    {
        chart.CreateInit(nullptr);
        chart.init();
    }
};

TEST_F(ChartLabels, BackDropsHideCopyAndCompare)
{
    xlsBackDrop drop;
    EXPECT_EQ(drop.getBrush()->getPattern(), 0);
    EXPECT_EQ(drop.frameKind, 2);
    drop.getPen()->set(xlsPen::kDash, 12, 40, false);
    drop.makeShadow()->offsetX = 60;
    drop.init(false);
    EXPECT_TRUE(drop.isAutoFormat());
    EXPECT_EQ(drop.getShadow(), nullptr) << "init removes the shadow";
    drop.init(true);
    EXPECT_TRUE(drop.isNullFormat()) << "a hidden back-drop draws neither line nor fill";
    EXPECT_FALSE(drop.getPen()->isAuto()) << "its line is none, not the automatic one";

    xlsBackDrop source;
    source.getPen()->set(xlsPen::kDashDot, 9, 20, false);
    source.makeShadow()->offsetY = 40;
    source.frameKind = 4;
    xlsBackDrop copy;
    copy.TqCopy(&source);
    EXPECT_TRUE(copy.equals(&source));
    ASSERT_NE(copy.getShadow(), nullptr) << "a copy makes the shadow it lacks";
    EXPECT_EQ(copy.getShadow()->offsetY, 40);
    EXPECT_EQ(copy.frameKind, 4);
    copy.getBrush()->setPattern(3);
    EXPECT_FALSE(copy.equals(&source));
}

TEST_F(ChartLabels, LabelsInheritTheChartAreasFont)
{
    NewChart c;
    xlsLabel* area = c.chart.getChartArea();
    area->setFontIndex(6);
    area->setFontColorIndex(12);
    xlsLabel label(&c.chart);
    label.init(true);
    EXPECT_EQ(label.fontIndex, -1);
    EXPECT_EQ(label.getFontIndex(), 6);
    EXPECT_EQ(label.getFontColorIndex(), 12);
    label.setFontIndex(2);
    EXPECT_EQ(label.getFontIndex(), 2);
    EXPECT_FALSE(label.isDefaultFormat());
    area->font2Default();
    EXPECT_EQ(area->fontIndex, 0) << "the chart area itself keeps real values";
}

TEST_F(ChartLabels, TitlesAndTheirDefaultTexts)
{
    NewChart c;
    xlsTitle* title = c.chart.getTitle();
    EXPECT_FALSE(title->isVisible());
    EXPECT_TRUE(title->getDefaultTitleText() == "Chart Title");
    title->setText(BString("Sales"));
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(title->isDefaultTitleText());
    title->setText(BString());
    EXPECT_FALSE(title->isVisible()) << "an empty text hides the title";

    xlsAxisTitle axisTitle(&c.chart, nullptr);
    axisTitle.init();
    EXPECT_TRUE(axisTitle.getDefaultTitleText() == "Axis Title");
    xlsChartLocale::set(xlsChartLocale::kKorean);
    const BString korean = axisTitle.getDefaultTitleText();
    const BString chartKorean = title->getDefaultTitleText();
    xlsChartLocale::set(0);
    ASSERT_EQ(korean.length(), 4u);
    EXPECT_EQ(korean.at(0).unicode, 0xCD95);
    EXPECT_EQ(korean.at(3).unicode, 0xBAA9);
    ASSERT_EQ(chartKorean.length(), 5u);
    EXPECT_EQ(chartKorean.at(0).unicode, 0xCC28);
}

TEST_F(ChartLabels, ShowingAHiddenLegendPutsItOnTheRight)
{
    NewChart c;
    xlsLegend* legend = c.chart.getLegend();
    legend->init();
    legend->setPlacement(xlsLegendPosition::kTop);
    legend->getLocation()->setBounds(10, 20, 300, 400);
    legend->setVisible(true);
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->getPlacement(), xlsLegendPosition::kRight);
    EXPECT_FALSE(legend->getLocation()->hasBounds());
    for (int placement : {-1, 5, 7, 300}) {
        legend->setPlacement(static_cast<int16_t>(placement));
        EXPECT_EQ(legend->getPlacement(), xlsLegendPosition::kRight) << placement;
    }
    legend->setPlacement(xlsLegendPosition::kLeft);
    xlsLegend copy(&c.chart);
    copy.TqCopy(legend);
    EXPECT_EQ(copy.getPlacement(), xlsLegendPosition::kLeft);
    EXPECT_TRUE(copy.isVisible());
}

TEST_F(ChartLabels, WhatTheLegendLists)
{
    struct Row {
        int16_t type;
        int series;
        bool vary;
        bool listsSeries;
    };
    const Row rows[] = {
        {xlsChartType::kPie, 1, false, false},
        {xlsChartType::kColumn, 1, true, false},
        {xlsChartType::kColumn, 2, true, true},
        {xlsChartType::kColumn, 1, false, true},
    };
    for (const Row& row : rows) {
        NewChart c;
        c.chart.setChartType(row.type);
        for (int s = 0; s < row.series; ++s) {
            c.chart.getPlot()->getSeries(s);
        }
        c.chart.getPlot()->setVaryColors(row.vary);
        EXPECT_EQ(c.chart.getLegend()->isShowSeries(), row.listsSeries)
            << "type " << row.type << ", " << row.series << " series";
    }
}

TEST_F(ChartLabels, LocationsStartAutomaticWithoutARectangle)
{
    xlsLocation location;
    location.setBounds(1, 2, 3, 4);
    location.setAuto(false);
    location.wXMode = 1;
    location.x = 0.25;
    location.xlsLocationInit();
    EXPECT_TRUE(location.isAuto());
    EXPECT_FALSE(location.hasBounds());
    EXPECT_EQ(location.topLeftMode, 2);
    EXPECT_EQ(location.x, 0);
    xlsLocation copy;
    location.setBounds(5, 6, 7, 8);
    location.setPositionMode(5, 1);
    copy.TqCopy(location);
    EXPECT_TRUE(copy.hasBounds());
    EXPECT_EQ(copy.m_width, 7);
    EXPECT_EQ(copy.bottomRightMode, 1);
}

// A box of two lines or more keeps one of them free when the text does not fit.
TEST_F(ChartLabels, TextThatDoesNotFitIsCut)
{
    struct Row {
        std::vector<const char*> lines;
        int boxLines;
        std::vector<const char*> shown;
    };
    const Row rows[] = {
        {{"first line", "second line", "third", "fourth", "fifth"}, 3, {"first line", "second l..."}},
        {{"one", "two", "three"}, 4, {"one", "two", "three"}},
        {{"one", "two", "three"}, 3, {"one", "t..."}},
        {{"one", "two", "three"}, 2, {"o..."}},
        {{"longer", "next"}, 1, {"lon..."}},
        {{"tiny"}, 0, {}},
    };
    for (const Row& row : rows) {
        std::vector<BString> lines;
        for (const char* line : row.lines) {
            lines.emplace_back(line);
        }
        xlsLabel::cutToFit(lines, row.boxLines * 14 + 5, 14);
        ASSERT_EQ(lines.size(), row.shown.size()) << row.boxLines << " lines of room";
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i] == row.shown[i]) << row.shown[i];
        }
    }
}

// A turned title's box fills the room across the axis exactly and stays within the room
// along it; right angles keep the limits.
TEST_F(ChartLabels, TurnedTitleBoxesFitTheirRoom)
{
    for (int angle : {0, 90, -90, 91}) {
        int along = 300, across = 72;
        xlsAxisTitle::rotatedBox(angle, along, across);
        EXPECT_EQ(along, 300) << angle;
        EXPECT_EQ(across, 72) << angle;
    }
    for (int angle = 1; angle < 90; ++angle) {
        int along = 300, across = 72;
        xlsAxisTitle::rotatedBox(angle, along, across);
        const double radians = angle * M_PI / 180.0;
        EXPECT_LE(across, 300) << angle;
        EXPECT_NEAR(along * std::sin(radians) + across * std::cos(radians), 72, 1.5) << angle;
        int negativeAlong = 300, negativeAcross = 72;
        xlsAxisTitle::rotatedBox(-angle, negativeAlong, negativeAcross);
        EXPECT_EQ(negativeAlong, along) << "the sign turns the box, not its shape";
    }
    int halfW = 0, halfH = 0;
    xlsAxisTitle::turnedHalves(0, 100, 20, halfW, halfH);
    EXPECT_EQ(halfW, 50);
    EXPECT_EQ(halfH, 10);
    xlsAxisTitle::turnedHalves(90, 100, 20, halfW, halfH);
    EXPECT_EQ(halfW, 10);
    EXPECT_EQ(halfH, 50);
    xlsAxisTitle::turnedHalves(45, 100, 20, halfW, halfH);
    EXPECT_EQ(halfW, 42);
    EXPECT_EQ(halfH, 42);
}

}  // namespace
