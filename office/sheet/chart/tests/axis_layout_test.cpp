// The axes laid out in pixels with a measurer of fixed widths (7 pixels a character, lines of
// 14): tick and label positions of a value axis, crossing, category labels that rotate, break
// or skip, long labels cut with "...", the labels a short axis keeps, and radar spokes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_wnd_dc.h"
#include "xls_chart_arrays.h"

namespace {

constexpr int kChar = 7;
constexpr int kLine = 14;

class FixedLayout : public xlsTextLayout {
public:
    FixedLayout()
    {
        m_lineHeight = kLine;
        m_ascent = 11;
        m_descent = 3;
    }
    void setFont(const xlsFont*, int, int*, int*, int*) override {}
    int32_t getTextWidth(const BString& text) override { return static_cast<int32_t>(text.length()) * kChar; }
    int32_t getTextExtentX(const BChar*, int32_t from, int32_t to) override { return (to - from) * kChar; }
};

// A chart of the type with its axes laid out in the chart area 0, 0, 600 x 400.
struct Laid {
    xlsChartChart chart;
    FixedLayout layout;
    xlsAxisRoom room;
    xlsWndDC dc;
    std::unique_ptr<xlsAxesInfo> axes;
    std::vector<std::unique_ptr<xlsValue>> names;

    explicit Laid(int16_t type = xlsChartType::kColumn)
    {
        chart.CreateInit(nullptr);
        chart.init();
        chart.setChartType(type);
        chart.getPlot()->getXAxis()->update4ChartType();
        room.chart.setBounds(0, 0, 600, 400);
        room.textLayout = &layout;
        axes = std::make_unique<xlsAxesInfo>(chart.getPlot(), &room);
    }
    xlsAxis* xAxis() { return chart.getPlot()->getXAxis(); }
    xlsYAxis* yAxis() { return chart.getPlot()->getYAxis(0); }
    xlsValueScale* values() { return static_cast<xlsValueScale*>(yAxis()->getScale()); }
    xlsCategoryScale* categories() { return static_cast<xlsCategoryScale*>(xAxis()->getScale()); }
    // The category labels, held here as the data source would hold them.
    void setCategories(const std::vector<std::string>& texts)
    {
        names.clear();
        xlsChartResize(categories(), static_cast<int>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i) {
            names.push_back(std::make_unique<xlsValue>());
            names.back()->setText(BString(texts[i].c_str()));
            categories()->setObject(static_cast<int>(i), names.back().get());
        }
        categories()->categoryCount = static_cast<int>(texts.size());
    }
    void place(int x, int y, int width, int height)
    {
        axes->setBounds(x, y, width, height);
        axes->init(yAxis());
        axes->layoutAxes(&dc);
        axes->layout(&dc);
    }
    ~Laid() { xlsChartResize(categories(), 0); }
};

std::string str(const BString& text) { return text.latin1(); }

class ChartAxesLayout : public base_testing::EngineBase {};

// 0..37 asks for 0..40 in steps of 5: eight divisions over a plot 320 pixels high.
TEST_F(ChartAxesLayout, AValueAxisPlacesItsTicksAndLabelsByItsSteps)
{
    Laid laid;
    laid.values()->updateData(0, 37);
    laid.yAxis()->majorGrid->pen->setStyle(0);
    laid.setCategories({"a", "b"});
    laid.categories()->crossBetween = true;
    laid.place(50, 20, 500, 320);
    const xlsAxisInfo& y = *laid.axes->yInfo;
    ASSERT_EQ(y.labelCount, 9);
    EXPECT_EQ(y.axisLine.x1, 50);
    EXPECT_EQ(y.axisLine.y1, 20);
    EXPECT_EQ(y.axisLine.y2, 340);
    for (int i = 0; i < 9; ++i) {
        const int p = 340 - 40 * i;
        const std::string text = std::to_string(5 * i);
        EXPECT_EQ(str(y.getLabelText(i)), text);
        // Outside ticks of 60 twips (4 pixels); a label offset of 100 is a third of a line (4).
        const xlsLineInfo& tick = y.majorTicks[static_cast<size_t>(i)];
        EXPECT_EQ(tick.x1, 50);
        EXPECT_EQ(tick.x2, 46);
        EXPECT_EQ(tick.y1, p);
        const int w = kChar * static_cast<int>(text.size());
        const xlsRectangle* rect = y.getLabelRect(i);
        EXPECT_EQ(rect->m_x, 50 - 4 - 4 - w) << i;
        EXPECT_EQ(rect->m_y, p - kLine / 2) << i;
        EXPECT_EQ(rect->m_width, w);
        EXPECT_EQ(rect->m_height, kLine);
        const xlsLineInfo& grid = y.majorGrid[static_cast<size_t>(i)];
        EXPECT_EQ(grid.x1, 50);
        EXPECT_EQ(grid.x2, 550);
        EXPECT_EQ(grid.y1, p);
        EXPECT_EQ(y.getPointOfValue(5.0 * i), p);
    }
    // Values past the ends stay on the line.
    EXPECT_EQ(y.getPointOfValue(100), 20);
    EXPECT_EQ(y.getPointOfValue(-100), 340);
    // The category axis along the bottom, two categories centred between their ticks.
    const xlsAxisInfo& x = *laid.axes->xInfo;
    EXPECT_EQ(x.axisLine.y1, 340);
    EXPECT_EQ(x.getPointOfCategory(1), 300);
    EXPECT_EQ(x.getMidPointOfCategory(0), 175);
    EXPECT_EQ(x.getLabelRect(0)->m_x, 175 - kChar / 2);
    EXPECT_EQ(x.getLabelRect(0)->m_y, 340 + 4 * 3 / 2);
}

TEST_F(ChartAxesLayout, AShortValueAxisKeepsTheLabelsThatFit)
{
    struct Row {
        int height;
        std::vector<std::string> labels;
    } rows[] = {
        {320, {"0", "5", "10", "15", "20", "25", "30", "35", "40"}},
        {60, {"0", "20", "40"}},
        {20, {"0", "50"}},
    };
    for (const Row& row : rows) {
        Laid laid;
        laid.values()->updateData(0, 37);
        laid.setCategories({"a"});
        laid.place(50, 20, 500, row.height);
        std::vector<std::string> shown;
        for (int i = 0; i < laid.axes->yInfo->labelCount; ++i)
            shown.push_back(str(laid.axes->yInfo->getLabelText(i)));
        EXPECT_EQ(shown, row.labels) << row.height;
    }
}

// A unit given while the flags still call it automatic is the file's: the labels are those
// of the unit, fewer than the cap, where the fitting of the labels once asked it for fewer
// divisions, got as many again, and asked without end.
TEST_F(ChartAxesLayout, AGivenUnitIsNotAskedForFewerLabels)
{
    Laid laid;
    xlsValueScale* scale = laid.values();
    ASSERT_NE(scale->flags & xlsScaleFit::kAutoMajor, 0);
    scale->majorUnit = 0.004;
    scale->updateData(0, 1);
    laid.setCategories({"a"});
    laid.place(50, 20, 500, 320);
    EXPECT_DOUBLE_EQ(scale->step, 0.004);
    EXPECT_GT(laid.axes->yInfo->labelCount, 200);
    EXPECT_LE(laid.axes->yInfo->labelCount, xlsScaleFit::kMaxTicks + 1);
}

TEST_F(ChartAxesLayout, TheCategoryAxisSitsWhereTheValueAxisCrossesIt)
{
    Laid low;
    low.values()->updateData(-10, 30);
    low.setCategories({"a", "b", "c", "d"});
    low.place(0, 0, 400, 400);
    // Crossing at zero, which lies above the scale's minimum.
    const xlsValueScale* scale = low.values();
    ASSERT_LT(scale->scaleMin, 0);
    const double t = -scale->scaleMin / (scale->scaleMax - scale->scaleMin);
    EXPECT_EQ(low.axes->xInfo->axisLine.y1, 400 - static_cast<int>(std::lround(400 * t)));
    EXPECT_EQ(low.axes->xInfo->axisLine.y1, low.axes->yInfo->getPointOfValue(0));
    EXPECT_EQ(low.axes->yInfo->axisLine.x1, 0);

    Laid atMax;
    atMax.values()->updateData(0, 37);
    atMax.setCategories({"a", "b", "c", "d"});
    atMax.categories()->setCrossMax(true);
    atMax.place(0, 0, 400, 400);
    EXPECT_EQ(atMax.axes->yInfo->axisLine.x1, 400);
    EXPECT_EQ(atMax.axes->xInfo->axisLine.y1, 400);
}

// Twelve categories over a plot: labels that fit stay; labels whose words fit break; others
// turn 45 degrees with room above two lines, 90 with at least 1.05 lines, else skip.
TEST_F(ChartAxesLayout, CategoryLabelsThatDoNotFitBreakTurnOrSkip)
{
    struct Row {
        std::string label;
        int space;
        int16_t type;
        int rotation;
        bool broken;
        int interval;
    } rows[] = {
        {"January", 60, xlsChartType::kColumn, 0, false, 1},
        {"North East", 40, xlsChartType::kColumn, 0, true, 1},
        {"Septembers", 40, xlsChartType::kColumn, 45, false, 1},
        {"Septembers", 20, xlsChartType::kColumn, 90, false, 1},
        {"Septembers", 10, xlsChartType::kColumn, 90, false, 2},
        {"Septembers", 5, xlsChartType::kColumn, 90, false, 3},
        // Up a bar chart's category axis only skipping helps: a line is 14 pixels.
        {"Septembers", 10, xlsChartType::kBar, 0, false, 2},
        {"Septembers", 4, xlsChartType::kBar, 0, false, 4},
    };
    for (const Row& row : rows) {
        Laid laid(row.type);
        laid.setCategories(std::vector<std::string>(12, row.label));
        laid.place(0, 0, 500, 300);
        xlsAxisInfo& x = *laid.axes->xInfo;
        x.autoLabelRotate(row.space * 12, 12);
        EXPECT_EQ(x.rotation, row.rotation) << row.label << " " << row.space;
        EXPECT_EQ(x.breakLabels, row.broken) << row.label << " " << row.space;
        EXPECT_EQ(x.labelInterval, row.interval) << row.label << " " << row.space;
        EXPECT_EQ(laid.categories()->labelInterval, row.interval);
    }
}

// Turned upright with room for three lines between labels, a label needing five shows two,
// the second ending in "..."; room for six shows it whole.
TEST_F(ChartAxesLayout, AnUprightLabelIsCutToTheLinesItsRoomHolds)
{
    struct Row {
        int width;
        std::vector<std::string> lines;
    } rows[] = {
        {12 * 3 * kLine, {"aaaa", "bb..."}},
        {12 * 6 * kLine, {"aaaa", "bbbb", "cccc", "dddd", "eeee"}},
        {12 * 2 * kLine, {"aa..."}},
    };
    for (const Row& row : rows) {
        Laid laid;
        laid.xAxis()->autoRotation = false;
        laid.xAxis()->labelRotation = 90;
        laid.setCategories(std::vector<std::string>(12, "aaaa bbbb cccc dddd eeee"));
        // The label line at 351: 400 - 351 - the margin of 10 leaves 39, a box 40 wide.
        laid.place(0, 31, row.width, 320);
        const xlsAxisInfo& x = *laid.axes->xInfo;
        const BString shown = x.getLabelText(0);
        xlsCharBuffer buffer(shown);
        xlsRectangle box(0, 0, 40, 0);
        laid.layout.layoutText(buffer, box, xlsTextLayout::kBreakLines);
        std::vector<std::string> lines;
        for (int i = 0; i < laid.layout.getLayoutLineCount(); ++i)
            lines.push_back(
                str(shown.mid(static_cast<uint32_t>(laid.layout.getLayoutStart(i)),
                              static_cast<uint32_t>(laid.layout.getLayoutEnd(i) - laid.layout.getLayoutStart(i)))));
        EXPECT_EQ(lines, row.lines) << row.width;
        // Centred on the category's middle.
        const xlsRectangle* rect = x.getLabelRect(0);
        EXPECT_NEAR(rect->m_x + rect->m_width / 2, x.getMidPointOfCategory(0), 1) << row.width;
    }
}

TEST_F(ChartAxesLayout, TicksReachOutsideInsideOrAcross)
{
    struct Row {
        int16_t style;
        int x1, x2, offset;
    } rows[] = {{0, 50, 50, 0}, {1, 50, 54, 0}, {2, 50, 46, 4}, {3, 52, 48, 2}};
    for (const Row& row : rows) {
        Laid laid;
        xlsAxisInfo info(laid.axes.get(), &laid.room);
        info.vertical = true;
        xlsTick tick(laid.yAxis());
        tick.style = row.style;
        xlsLineInfo line;
        tick.layout(&laid.dc, &info, &line, 50, 100);
        EXPECT_EQ(line.x1, row.x1) << row.style;
        EXPECT_EQ(line.x2, row.x2) << row.style;
        EXPECT_EQ(line.y1, 100);
        EXPECT_EQ(tick.getOffsetFromAxis(&laid.dc, &info), row.offset) << row.style;
        // On the far side the ticks turn round.
        info.otherSide = true;
        tick.layout(&laid.dc, &info, &line, 50, 100);
        EXPECT_EQ(line.x2 - 50, 50 - row.x2) << row.style;
    }
}

TEST_F(ChartAxesLayout, TheRoomOfTheLabelsShrinksThePlot)
{
    Laid laid;
    laid.values()->updateData(0, 37);
    laid.setCategories({"a", "b", "c"});
    laid.axes->init(laid.yAxis());
    int32_t offsets[4] = {};
    laid.axes->getAxisOffset(&laid.dc, xlsRectangle(0, 0, 600, 400), offsets);
    // Provisionally 0..40 in two steps: "40" plus a third of a line on the left.
    EXPECT_EQ(offsets[0], 2 * kChar + 4);
    // The category labels' height and distance below, half a line above.
    EXPECT_EQ(offsets[3], kLine + 1 + 4);
    EXPECT_EQ(offsets[1], kLine / 2);
    EXPECT_EQ(offsets[2], 0);
}

// Up a bar chart's category axis every label takes a line: on a short axis the interval
// grows until the labels fit. Its value axis runs across: a label for 4.7 lines of length.
TEST_F(ChartAxesLayout, ABarChartsAxesKeepTheLabelsTheirLengthHolds)
{
    struct Row {
        int height;
        int interval;
    } categoryRows[] = {{200, 1}, {100, 2}, {30, 4}};
    for (const Row& row : categoryRows) {
        Laid laid(xlsChartType::kBar);
        laid.values()->updateData(0, 37);
        laid.setCategories(std::vector<std::string>(12, "q"));
        laid.place(0, 0, 300, row.height);
        EXPECT_EQ(laid.axes->xInfo->labelInterval, row.interval) << row.height;
        EXPECT_EQ(laid.axes->xInfo->labelCount, (12 + row.interval - 1) / row.interval) << row.height;
    }
    struct ValueRow {
        int width;
        std::vector<std::string> labels;
    } valueRows[] = {
        {500, {"0", "5", "10", "15", "20", "25", "30", "35", "40"}},
        {200, {"0", "20", "40"}},
    };
    for (const ValueRow& row : valueRows) {
        Laid laid(xlsChartType::kBar);
        laid.values()->updateData(0, 37);
        laid.setCategories({"q"});
        laid.place(0, 0, row.width, 300);
        std::vector<std::string> shown;
        for (int i = 0; i < laid.axes->yInfo->labelCount; ++i)
            shown.push_back(str(laid.axes->yInfo->getLabelText(i)));
        EXPECT_EQ(shown, row.labels) << row.width;
    }
}

// Across a bar chart the category labels take the left, at most a third of the plot, and at
// least a wide character of "9..." with half an ascent and the label distance.
TEST_F(ChartAxesLayout, ABarChartKeepsRoomForAShortenedLabel)
{
    struct Row {
        std::string label;
        int width;
        int left;
    } rows[] = {
        {"q", 600, kChar + 11 / 2 + 4},     // one narrow label: the least room
        {"quarterly", 600, 9 * kChar + 4},  // fits within a third
        {"quarterly results", 90, 90 / 3},  // a third of a narrow plot
        {"quarterly results", 30, kChar + 11 / 2 + 4},
    };
    for (const Row& row : rows) {
        Laid laid(xlsChartType::kBar);
        laid.values()->updateData(0, 37);
        laid.setCategories({row.label});
        laid.axes->init(laid.yAxis());
        int32_t offsets[4] = {};
        laid.axes->getAxisOffset(&laid.dc, xlsRectangle(0, 0, row.width, 300), offsets);
        EXPECT_EQ(offsets[0], row.left) << row.label << " " << row.width;
        EXPECT_EQ(offsets[2], 0) << row.label << " " << row.width;
    }
}

// The first category at the top, then clockwise; the value axis from the centre up.
TEST_F(ChartAxesLayout, RadarAxesStartAtTheTopAndGoClockwise)
{
    Laid laid(xlsChartType::kRadar);
    laid.chart.getPlot()->getXAxis()->update4ChartType();
    laid.values()->updateData(0, 37);
    laid.setCategories({"n", "e", "s", "w"});
    laid.place(100, 0, 400, 400);
    const xlsAxesInfo& axes = *laid.axes;
    const int r = axes.radarRadius;
    ASSERT_GT(r, 0);
    EXPECT_EQ(axes.yInfo->axisLine.x1, 300);
    EXPECT_EQ(axes.yInfo->axisLine.y1, 200 - r);
    const xlsAxisInfo& spokes = *axes.xInfo;
    ASSERT_GE(spokes.majorGrid.size(), 4u);
    EXPECT_EQ(spokes.majorGrid[0].x2, 300);
    EXPECT_EQ(spokes.majorGrid[0].y2, 200 - r);
    EXPECT_EQ(spokes.majorGrid[1].x2, 300 + r);
    EXPECT_EQ(spokes.majorGrid[1].y2, 200);
    EXPECT_EQ(spokes.majorGrid[2].y2, 200 + r);
    EXPECT_EQ(spokes.majorGrid[3].x2, 300 - r);
    // The right-hand label to the right of its spoke's end, the top one above it.
    EXPECT_GT(spokes.getLabelRect(1)->m_x, 300 + r);
    EXPECT_LE(spokes.getLabelRect(0)->bottom(), 200 - r);
}

}  // namespace

// An axis title stands a gap of two label offsets of a line and a half from the labels, one
// line across its axis: turned upright at the left of the value axis (its text height, not its
// length) and below the category labels. The axes' room holds the labels only: the plot's
// frame keeps the titles' (ChartAxesPainted.AnAxisTitleTakesItsRoomUnderThePlotOnce).
TEST_F(ChartAxesLayout, AxisTitlesStandAGapBeyondTheLabels)
{
    Laid laid;
    laid.values()->updateData(0, 37);
    laid.setCategories({"a", "b", "c"});
    laid.yAxis()->setTitle(BString("Revenue"));
    laid.xAxis()->setTitle(BString("Quarter"));
    laid.axes->init(laid.yAxis());
    int32_t offsets[4] = {};
    laid.axes->getAxisOffset(&laid.dc, xlsRectangle(0, 0, 600, 400), offsets);
    EXPECT_EQ(offsets[0], 2 * kChar + 4);
    EXPECT_EQ(offsets[3], kLine + 1 + 4);

    laid.place(50, 20, 500, 320);
    const xlsAxisInfo& y = *laid.axes->yInfo;
    EXPECT_EQ(y.titleRect.m_width, kLine);
    EXPECT_EQ(y.titleRect.m_height, 7 * kChar);
    EXPECT_EQ(y.titleRect.m_y, 180 - 7 * kChar / 2);
    EXPECT_LE(y.titleRect.right(), y.getLabelRect(0)->m_x);
    const xlsAxisInfo& x = *laid.axes->xInfo;
    EXPECT_EQ(x.titleRect.m_height, kLine);
    EXPECT_EQ(x.titleRect.m_width, 7 * kChar);
    EXPECT_EQ(x.titleRect.m_x, 300 - 7 * kChar / 2);
    const int32_t gap = 2 * (kLine * 3 / 2 * 100 / 300);
    EXPECT_EQ(x.titleRect.m_y, x.getLabelRect(0)->bottom() + gap);
}

// A title longer than its axis keeps the axis's length and is drawn cut with "...".
TEST_F(ChartAxesLayout, ATitleLongerThanItsAxisIsCut)
{
    Laid laid;
    laid.values()->updateData(0, 37);
    laid.setCategories({"a"});
    const std::string longTitle(40, 'w');
    laid.xAxis()->setTitle(BString(longTitle.c_str()));
    laid.place(50, 20, 100, 300);
    const xlsAxisInfo& x = *laid.axes->xInfo;
    EXPECT_EQ(x.titleRect.m_width, 100);
    const BString shown = xlsAxisTitle::fitLine(&laid.layout, x.axis->getTitle(), x.titleRect.m_width);
    EXPECT_LE(laid.layout.getTextWidth(shown), 100);
    EXPECT_EQ(str(shown), std::string(100 / kChar - 3, 'w') + "...");
    // What fits stays whole.
    EXPECT_EQ(str(xlsAxisTitle::fitLine(&laid.layout, BString("Sales"), 100)), "Sales");
}
