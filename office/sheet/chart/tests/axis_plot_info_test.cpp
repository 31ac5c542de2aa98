// The axes through the chart painter: the plot area's axes laid out inside it, their labels
// beside the axis lines, the lines drawn into a device; pies keep a plot without axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "fake_chart_source.h"
#include "fixed_text_layout.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetview/xls_window_dc.h"
#include "xls_chart_arrays.h"

namespace {

class ChartAxesPainted : public base_testing::EngineBase {};

// A 400 x 300 column chart of the rows, its legend hidden, drawn once by the painter at 96 dpi
// with the fixed measurer; `dress` changes the chart before the drawing.
struct Painted {
    FakeChart made;
    view_testing::DeviceTarget target{400, 300};
    xlsWindowDC dc{nullptr, target.dc(), 96, 96};
    std::unique_ptr<xlsChartPainter> painter;

    explicit Painted(std::vector<FakeSeries> rows, const std::function<void(xlsChartChart&)>& dress = {})
        : made(std::move(rows))
    {
        made.source.fonts.push_back(std::make_unique<xlsFont>());
        made.chart.setDefaults();
        made.chart.validateData();
        made.chart.getLegend()->setVisible(false);
        if (dress)
            dress(made.chart);
        painter = std::make_unique<xlsChartPainter>(&made.chart, new FixedTextLayout());
        painter->setBounds(0, 0, 400, 300);
        painter->draw(&dc);
    }
    xlsAxisPlotInfo* info() const { return dynamic_cast<xlsAxisPlotInfo*>(painter->getPlotInfo()); }
};

TEST_F(ChartAxesPainted, ThePainterLaysTheAxesOutInsideThePlotAreaAndDrawsThem)
{
    // The categories the chart object's source would name (this source names none).
    std::vector<std::unique_ptr<xlsValue>> names;
    xlsCategoryScale* categories = nullptr;
    Painted painted({FakeRow("North", {1, 2, 30}), FakeRow("South", {3, 2, 1})}, [&](xlsChartChart& chart) {
        categories = static_cast<xlsCategoryScale*>(chart.getPlot()->getXAxis()->getScale());
        xlsChartResize(categories, 3);
        for (const char* name : {"Oats", "Rye", "Wheat"}) {
            names.push_back(std::make_unique<xlsValue>());
            names.back()->setText(BString(name));
            categories->setObject(static_cast<int>(names.size()) - 1, names.back().get());
        }
    });
    const xlsChartPainter& painter = *painted.painter;
    const view_testing::DeviceTarget& target = painted.target;
    auto* info = painted.info();
    ASSERT_NE(info, nullptr);
    const xlsAxesInfo* axes = info->getAxesInfo(0);
    ASSERT_NE(axes, nullptr);
    const xlsAxisInfo& y = *axes->yInfo;
    const xlsAxisInfo& x = *axes->xInfo;
    ASSERT_GE(y.labelCount, 2);
    EXPECT_EQ(Text(y.getLabelText(0)), "0");
    EXPECT_GE(std::stod(Text(y.getLabelText(y.labelCount - 1))), 30);
    // The value axis along the inner plot's left edge, its labels left of it, within the area.
    EXPECT_EQ(y.axisLine.x1, axes->m_x);
    EXPECT_GT(axes->m_x, info->m_x);
    for (int i = 0; i < y.labelCount; ++i) {
        const xlsRectangle* label = y.getLabelRect(i);
        EXPECT_LT(label->right(), y.axisLine.x1) << i;
        EXPECT_GE(label->m_x, painter.m_x) << i;
        EXPECT_EQ(label->midY(), y.getPointOfValue(std::stod(Text(y.getLabelText(i))))) << i;
    }
    // Three categories below the category axis, each under its own middle.
    ASSERT_EQ(x.labelCount, 3);
    EXPECT_EQ(x.axisLine.y1, axes->bottom());
    EXPECT_LE(axes->bottom(), info->bottom());
    for (int i = 0; i < 3; ++i) {
        const xlsRectangle* label = x.getLabelRect(i);
        EXPECT_GT(label->m_y, x.axisLine.y1) << i;
        EXPECT_NEAR(label->midX(), x.getMidPointOfCategory(i), 1) << i;
        EXPECT_LE(label->bottom(), info->bottom() + 1) << i;
    }
    // The axis lines are drawn.
    const auto dark = [&target](int px, int py) { return target.Pixel(px, py) != view_testing::kWhite; };
    EXPECT_TRUE(dark(y.axisLine.x1, (y.axisLine.y1 + y.axisLine.y2) / 2));
    EXPECT_TRUE(dark((x.axisLine.x1 + x.axisLine.x2) / 2, x.axisLine.y1));
    xlsChartResize(categories, 0);
}

// A logarithmic value axis laid out by the painter keeps its decades: 1 to 10,000 is labelled
// at every power of ten, each label at its value's place (the provisional linear scaling of
// the labels' room must not replace them with a linear scale of the exponents).
TEST_F(ChartAxesPainted, ALogarithmicAxisIsLabelledAtItsPowersOfTen)
{
    FakeChart made({FakeRow("Growth", {1, 10, 100, 1000, 10000})}, xlsChartType::kLine);
    made.source.fonts.push_back(std::make_unique<xlsFont>());
    made.chart.setDefaults();
    made.chart.validateData();
    made.chart.getLegend()->setVisible(false);
    auto* values = static_cast<xlsValueScale*>(made.chart.getPlot()->getYAxis(0)->getScale());
    // Turned logarithmic after the data were taken, as an edit does.
    values->setLogarithmic(true);
    made.chart.validateData();
    view_testing::DeviceTarget target(400, 300);
    xlsWindowDC dc(nullptr, target.dc(), 96, 96);
    xlsChartPainter painter(&made.chart, new FixedTextLayout());
    painter.setBounds(0, 0, 400, 300);
    painter.draw(&dc);
    const xlsAxisInfo& y = *dynamic_cast<xlsAxisPlotInfo*>(painter.getPlotInfo())->getAxesInfo(0)->yInfo;
    EXPECT_DOUBLE_EQ(values->scaleMin, 0);
    EXPECT_DOUBLE_EQ(values->scaleMax, 4);
    ASSERT_EQ(y.labelCount, 5);
    const char* expected[] = {"1", "10", "100", "1000", "10000"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Text(y.getLabelText(i)), expected[i]) << i;
        EXPECT_NEAR(y.getPointOfValue(std::pow(10.0, i)), y.axisLine.y2 - (y.axisLine.y2 - y.axisLine.y1) * i / 4.0, 1)
            << i;
        // The label, its tick and its grid line where its value is.
        EXPECT_NEAR(y.getLabelRect(i)->midY(), y.getPointOfValue(std::pow(10.0, i)), 1) << i;
        EXPECT_NEAR(y.majorTicks[static_cast<size_t>(i)].y1, y.getPointOfValue(std::pow(10.0, i)), 1) << i;
    }
}

// A plot whose stored rectangle is the inner plot area keeps it where its labels fit beside it;
// otherwise the labels' room is taken from it.
TEST_F(ChartAxesPainted, AnInnerPlotAreaKeepsItsRectangleWhereTheLabelsFit)
{
    struct Row {
        bool inner;
        int x, y, width, height;  // the stored plot area
        int innerX, innerRight;
    } rows[] = {
        {true, 100, 60, 200, 150, 100, 300},
        // Reaching the chart's left edge: moved right by the labels' room and the margin.
        {true, 0, 60, 200, 150, 10 + 2 * 6 + 3, 200},
        {false, 100, 60, 200, 150, 100 + 2 * 6 + 3, 300 - 10},
    };
    for (const Row& row : rows) {
        Painted painted({FakeRow("North", {1, 2, 30})});
        auto* info = painted.info();
        ASSERT_NE(info, nullptr);
        xlsLocation location;
        location.innerTarget = row.inner;
        xlsPlot* plot = painted.made.chart.getPlot();
        xlsLocation* stored = plot->location;
        plot->location = &location;
        info->setBounds(row.x, row.y, row.width, row.height);
        info->layoutAxes(&painted.dc);
        plot->location = stored;
        const xlsAxesInfo* axes = info->getAxesInfo(0);
        EXPECT_EQ(axes->m_x, row.innerX) << row.inner << " " << row.x;
        EXPECT_EQ(axes->right(), row.innerRight) << row.inner << " " << row.x;
    }
}

// What the painter and the axes leave of a 400 x 300 chart whose category axis has the title (or
// none): the plot's frame, the plot inside the axes, the labels' and the title's boxes. With
// `frame` the axes take their room from that stored frame instead of the automatic one.
struct UnderThePlot {
    int frameBottom, innerBottom, labelsBottom, titleTop, titleBottom, marginY;
};

UnderThePlot LaidOutUnderThePlot(const char* title, const xlsRectangle* frame)
{
    Painted painted({FakeRow("North", {1, 2, 30})},
                    [title](xlsChartChart& chart) { chart.getPlot()->getXAxis()->setTitle(BString(title)); });
    xlsAxisPlotInfo* info = painted.info();
    xlsAxesInfo* axes = info->getAxesInfo(0);
    if (frame != nullptr) {
        info->setBounds(*frame);
        info->layoutAxes(&painted.dc);
        axes->layout(&painted.dc);
    }
    const xlsAxisInfo& x = *axes->xInfo;
    UnderThePlot laid{info->bottom(),  axes->bottom(),       0,
                      x.titleRect.m_y, x.titleRect.bottom(), painted.painter->getMarginY()};
    for (int i = 0; i < x.labelCount; ++i)
        laid.labelsBottom = std::max(laid.labelsBottom, x.getLabelRect(i)->bottom());
    return laid;
}

// The axis title's room under the plot is taken once. An automatic plot gives way to it by
// half its height (5 of the measurer's 10) and a margin, and the axes then take their labels'
// room (no title's) from what is left; a stored frame already leaves it, and the axes take the
// same labels' room from it with the title as without. Either way the title stands below the
// labels and inside the chart.
TEST_F(ChartAxesPainted, AnAxisTitleTakesItsRoomUnderThePlotOnce)
{
    const int halfTitle = 10 / 2;
    const UnderThePlot bare = LaidOutUnderThePlot("", nullptr);
    const UnderThePlot titled = LaidOutUnderThePlot("Quarter", nullptr);
    EXPECT_EQ(bare.frameBottom, 300 - bare.marginY);
    EXPECT_EQ(titled.frameBottom, bare.frameBottom - (halfTitle + titled.marginY));
    EXPECT_EQ(titled.frameBottom - titled.innerBottom, bare.frameBottom - bare.innerBottom);
    EXPECT_EQ(bare.innerBottom - titled.innerBottom, halfTitle + titled.marginY);
    const xlsRectangle frame(40, 30, 320, 200);
    const UnderThePlot storedBare = LaidOutUnderThePlot("", &frame);
    const UnderThePlot stored = LaidOutUnderThePlot("Quarter", &frame);
    EXPECT_EQ(stored.frameBottom, frame.bottom());
    EXPECT_EQ(stored.innerBottom, storedBare.innerBottom);
    EXPECT_EQ(stored.frameBottom - stored.innerBottom, bare.frameBottom - bare.innerBottom);
    for (const UnderThePlot& laid : {titled, stored}) {
        EXPECT_GT(laid.titleTop, laid.labelsBottom);
        EXPECT_LE(laid.titleBottom, 300);
    }
}

TEST_F(ChartAxesPainted, PiesAndDoughnutsHaveNoAxes)
{
    for (const int16_t type : {xlsChartType::kPie, xlsChartType::kDoughnut}) {
        FakeChart made({FakeRow("North", {1, 2, 3})}, type);
        made.chart.setDefaults();
        xlsChartPainter painter(&made.chart, new FixedTextLayout());
        EXPECT_EQ(dynamic_cast<xlsAxisPlotInfo*>(painter.getPlotInfo()), nullptr) << type;
    }
}

}  // namespace
