// Data labels placed by each placement code beside columns, bars, line points and pie slices;
// a default column label above a positive column and below a negative one; a moved label's
// offset kept in thousandths of the plot; no label outside the chart.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "chart_draw_fixture.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_label_info.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_pie_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

namespace {

// The placement code every label of the next chart gets, and what else changes in it.
int16_t gCode = 0;
void (*gAdjust)(xlsPlot*) = nullptr;

void ShowValues(xlsPlot* plot)
{
    for (int k = 0; k < plot->getSeriesCount(); ++k) {
        xlsSeries* series = plot->findSeries(k);
        series->getDataLabel()->showFlags = xlsDataLabel::kShowValue;
        series->getDataLabel()->position = gCode;
        for (int i = 0; i < series->getDataPointCount(); ++i) {
            series->getDataPoint(i)->getLabel()->showFlags = xlsDataLabel::kShowValue;
            series->getDataPoint(i)->getLabel()->position = gCode;
        }
    }
}

class ChartDataLabels : public ChartDrawFixture {
protected:
    // Every label of the rows' chart shows its value, placed by the code.
    xlsPlotInfo* Lay(std::vector<FakeSeries> rows, int16_t type, int16_t code, int32_t width = 400,
                     void (*adjust)(xlsPlot*) = nullptr)
    {
        gCode = code;
        gAdjust = adjust;
        return Draw(
            std::move(rows), type,
            [](xlsPlot* plot) {
                ShowValues(plot);
                if (gAdjust != nullptr) {
                    gAdjust(plot);
                }
            },
            width);
    }

    static const xlsDataLabelInfo* LabelOf(const xlsPlotInfo* plot, int k, int i)
    {
        const xlsSeriesInfo* series = plot != nullptr ? plot->getSeriesInfo(k) : nullptr;
        const xlsDataPointInfo* point = series != nullptr ? series->getPointInfo(i) : nullptr;
        return point != nullptr ? point->labelInfo.get() : nullptr;
    }

    int32_t Hmx() const { return painter->getHalfMarginX(); }
    int32_t Hmy() const { return painter->getHalfMarginY(); }
};

const xlsRectangle* BarOf(const xlsPlotInfo* plot, int i)
{
    const auto* bars = dynamic_cast<const xlsBarSeriesInfo*>(plot->getSeriesInfo(0));
    return bars != nullptr ? bars->getRect(i) : nullptr;
}

// "30" is 12 by 10 pixels with the fixed text layout.
TEST_F(ChartDataLabels, ADefaultLabelSitsAboveAPositiveColumnAndBelowANegativeOne)
{
    const xlsPlotInfo* plot = Lay({FakeRow("Sales", {30, -20})}, xlsChartType::kColumn, 0);
    const xlsDataLabelInfo* up = LabelOf(plot, 0, 0);
    const xlsDataLabelInfo* down = LabelOf(plot, 0, 1);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->bottom(), BarOf(plot, 0)->m_y - Hmy());
    EXPECT_EQ(up->m_x, BarOf(plot, 0)->midX() - up->hw());
    EXPECT_EQ(down->m_y, BarOf(plot, 1)->bottom() + Hmy());
    EXPECT_TRUE(down->negative);
}

TEST_F(ChartDataLabels, ColumnLabelsByEachCode)
{
    for (int16_t code = 0; code <= 9; ++code) {
        const xlsPlotInfo* plot = Lay({FakeRow("Sales", {30, 50})}, xlsChartType::kColumn, code);
        const xlsDataLabelInfo* label = LabelOf(plot, 0, 0);
        const xlsRectangle* bar = BarOf(plot, 0);
        ASSERT_NE(label, nullptr) << code;
        EXPECT_EQ(label->m_x, bar->midX() - label->hw()) << code;
        int32_t y = bar->m_y - label->m_height - Hmy();
        switch (code) {
            case 2: y = bar->m_y + Hmy(); break;
            case 3: y = bar->midY() - label->hh(); break;
            case 4: y = bar->bottom() - label->m_height - Hmy(); break;
            default: break;
        }
        EXPECT_EQ(label->m_y, y) << code;
    }
}

TEST_F(ChartDataLabels, BarLabelsByEachCode)
{
    for (int16_t code = 0; code <= 9; ++code) {
        const xlsPlotInfo* plot = Lay({FakeRow("Sales", {30, 50})}, xlsChartType::kBar, code);
        const xlsDataLabelInfo* label = LabelOf(plot, 0, 0);
        const xlsRectangle* bar = BarOf(plot, 0);
        ASSERT_NE(label, nullptr) << code;
        EXPECT_EQ(label->m_y, bar->midY() - label->hh()) << code;
        int32_t x = bar->right() + Hmx();
        switch (code) {
            case 2: x = bar->right() - label->m_width - Hmx(); break;
            case 3: x = bar->midX() - label->hw(); break;
            case 4: x = bar->m_x + Hmx(); break;
            default: break;
        }
        EXPECT_EQ(label->m_x, x) << code;
    }
}

TEST_F(ChartDataLabels, StackedColumnLabelsSitInTheirSegmentsMiddles)
{
    const xlsPlotInfo* plot = Lay({FakeRow("A", {30}), FakeRow("B", {20})}, xlsChartType::kColumn, 0, 400,
                                  [](xlsPlot* p) { p->stacked = true; });
    for (int k = 0; k < 2; ++k) {
        const auto* bars = dynamic_cast<const xlsBarSeriesInfo*>(plot->getSeriesInfo(k));
        const xlsDataLabelInfo* label = LabelOf(plot, k, 0);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->m_y, bars->getRect(0)->midY() - label->hh()) << k;
    }
}

TEST_F(ChartDataLabels, LinePointLabelsByEachCode)
{
    for (int16_t code = 0; code <= 9; ++code) {
        const xlsPlotInfo* plot = Lay({FakeRow("Sales", {30, 50, 40})}, xlsChartType::kLine, code);
        const auto* line = dynamic_cast<const xlsLineSeriesInfo*>(plot->getSeriesInfo(0));
        const xlsDataLabelInfo* label = LabelOf(plot, 0, 0);
        ASSERT_NE(label, nullptr) << code;
        const xlsRectangle* marker = line->getRect(0);
        const int32_t x = marker->m_x + marker->m_width / 2;
        const int32_t y = marker->m_y + marker->m_height / 2;
        const int32_t extra = marker->m_width / 2;
        std::pair<int32_t, int32_t> at{x + Hmx() + extra, y - label->hh()};
        switch (code) {
            case 1:
            case 2:
            case 3: at = {x - label->hw(), y - label->hh()}; break;
            case 5: at = {x - label->hw(), y - label->m_height - Hmy() - extra}; break;
            case 6: at = {x - label->hw(), y + Hmy() + extra}; break;
            case 7: at = {x - label->m_width - Hmx() - extra, y - label->hh()}; break;
            default: break;
        }
        EXPECT_EQ(label->m_x, at.first) << code;
        EXPECT_EQ(label->m_y, at.second) << code;
    }
}

TEST_F(ChartDataLabels, PieLabelsByEachCode)
{
    for (int16_t code : {1, 2, 3, 9}) {
        auto* plot = dynamic_cast<xlsPiePlotInfo*>(Lay({FakeRow("Sales", {1, 1, 1, 1})}, xlsChartType::kPie, code));
        ASSERT_NE(plot, nullptr);
        const auto* pie = dynamic_cast<const xlsPieSeriesInfo*>(plot->getSeriesInfo(0));
        const xlsDataLabelInfo* label = LabelOf(plot, 0, 0);
        ASSERT_NE(label, nullptr) << code;
        // Point 0 spans twelve to three o'clock: its middle at 45 degrees.
        const _pieSlice& slice = pie->slices[0].point == 0 ? pie->slices[0] : pie->slices[1];
        const double cx = (slice.left + slice.right) / 2.0;
        const double cy = (slice.top + slice.bottom) / 2.0;
        const double r = (slice.right - slice.left) / 2.0;
        const double along = (label->midX() - cx) / std::cos(M_PI / 4);
        const double up = (cy - label->midY()) / std::sin(M_PI / 4);
        switch (code) {
            case 2: EXPECT_NEAR(along, 0.8 * r, 2) << code; break;
            case 3: EXPECT_NEAR(along, 0.5 * r, 2) << code; break;
            case 1: EXPECT_NEAR(along, r + label->m_width, 2) << code; break;
            default: EXPECT_LT(along, r) << code;  // best fit: inside the slice while it fits
        }
        if (code != 1) {
            EXPECT_NEAR(up, along, 2) << code;
        }
    }
}

TEST_F(ChartDataLabels, NoLabelLeavesTheChart)
{
    for (int16_t code = 0; code <= 9; ++code) {
        for (int16_t type : {xlsChartType::kColumn, xlsChartType::kBar, xlsChartType::kLine, xlsChartType::kPie}) {
            const xlsPlotInfo* plot =
                Lay({FakeRow("Long name", {123456789, 987654321, 5})}, type, code, 120, [](xlsPlot* p) {
                    for (int i = 0; i < 3; ++i) {
                        p->findSeries(0)->getDataPoint(i)->getLabel()->showFlags =
                            xlsDataLabel::kShowValue | xlsDataLabel::kShowSeriesName | xlsDataLabel::kShowCategory;
                    }
                });
            for (int i = 0; i < 3; ++i) {
                const xlsDataLabelInfo* label = LabelOf(plot, 0, i);
                ASSERT_NE(label, nullptr) << type << " " << code;
                EXPECT_GE(label->m_x, 0) << type << " " << code << " " << i;
                EXPECT_GE(label->m_y, 0) << type << " " << code << " " << i;
                EXPECT_LE(label->right(), 120) << type << " " << code << " " << i;
                EXPECT_LE(label->bottom(), 300) << type << " " << code << " " << i;
            }
        }
    }
}

// Moved by a tenth of the plot's width and a twentieth of its height: the same shares once the
// chart is twice as wide.
TEST_F(ChartDataLabels, AMovedLabelKeepsItsOffsetInThousandthsOfThePlot)
{
    const auto move = [](xlsPlot* p) {
        xlsLocation* at = p->findSeries(0)->getDataPoint(0)->getLabel()->getLocation();
        at->setAutoLocation(false);
        at->xTL = 100;
        at->yTL = 50;
    };
    for (int32_t width : {300, 600}) {
        const xlsPlotInfo* plot = Lay({FakeRow("Sales", {30, 50})}, xlsChartType::kColumn, 0, width, move);
        const xlsDataLabelInfo* label = LabelOf(plot, 0, 0);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->m_x - label->autoX, std::lround(plot->m_width * 0.1)) << width;
        EXPECT_EQ(label->m_y - label->autoY, std::lround(plot->m_height * 0.05)) << width;
        EXPECT_EQ(label->getLocation()->xTL, 100);
    }
}

// A 3-D pie shows its side in front: an outside-end label there measures from the bottom face.
TEST_F(ChartDataLabels, AThreeDPiesFrontLabelsStandOffItsBottomFace)
{
    auto* plot = dynamic_cast<xlsPiePlotInfo*>(
        Lay({FakeRow("Sales", {1, 1, 1, 1})}, xlsChartType::kPie, 1, 400, [](xlsPlot* p) { p->is3D = true; }));
    ASSERT_NE(plot, nullptr);
    const auto* pie = dynamic_cast<const xlsPieSeriesInfo*>(plot->getSeriesInfo(0));
    for (const _pieSlice& slice : pie->slices) {
        const xlsDataLabelInfo* label = LabelOf(plot, 0, slice.point);
        ASSERT_NE(label, nullptr);
        // Points 1 and 2 lie below three and nine o'clock: in front.
        const bool front = slice.point == 1 || slice.point == 2;
        const double l = front ? slice.left2 : slice.left;
        const double t = front ? slice.top2 : slice.top;
        const double r = front ? slice.right2 : slice.right;
        const double b = front ? slice.bottom2 : slice.bottom;
        const double m = (45 - 90 * slice.point + 360) % 360 * M_PI / 180;
        const double rx = (r - l) / 2 + label->m_width;
        const double ry = (b - t) / 2 + label->m_height;
        EXPECT_NEAR(label->midX(), (l + r) / 2 + rx * std::cos(m), 2) << slice.point;
        EXPECT_NEAR(label->midY(), (t + b) / 2 - ry * std::sin(m), 2) << slice.point;
    }
}

// A pie label the user moved by shares of the plot: its corner set by how far it went, the
// leader line from the slice's rim while the label stands clear of the slice, none otherwise.
double gMovedX = 0;
double gMovedY = 0;

TEST_F(ChartDataLabels, AMovedPieLabelGoesByTheSharesOfThePlot)
{
    struct Case {
        double x;
        double y;
        bool leader;
    };
    const Case cases[] = {
        {0.1, 0.1, true},     // well clear below right: corner a half width and a height on
        {0.01, 0.01, false},  // barely moved: a step right and up off the rim
        {0.0, 0.0, true},     // moved only by stored offsets: a leader to its nearer side
    };
    for (const Case& c : cases) {
        gMovedX = c.x;
        gMovedY = c.y;
        const auto move = [](xlsPlot* p) {
            p->labelLine->pen->setStyle(xlsPen::kSolid);
            xlsLocation* at = p->findSeries(0)->getDataPoint(0)->getLabel()->getLocation();
            at->setAutoLocation(false);
            at->x = gMovedX;
            at->y = gMovedY;
        };
        auto* plot = dynamic_cast<xlsPiePlotInfo*>(
            Lay({FakeRow("Sales", {1000, 1000, 1000, 1000})}, xlsChartType::kPie, 0, 400, move));
        ASSERT_NE(plot, nullptr);
        const auto* pie = dynamic_cast<const xlsPieSeriesInfo*>(plot->getSeriesInfo(0));
        const xlsDataLabelInfo* label = LabelOf(plot, 0, 0);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->getLineInfo(), nullptr);
        // Point 0's middle is at 45 degrees: the point on its rim there.
        const _pieSlice& slice = pie->slices[0].point == 0 ? pie->slices[0] : pie->slices[1];
        const double r = (slice.right - slice.left) / 2.0;
        const auto px = static_cast<int32_t>((slice.left + slice.right) / 2.0 + r * std::cos(M_PI / 4));
        const auto py = static_cast<int32_t>((slice.top + slice.bottom) / 2.0 - r * std::sin(M_PI / 4));
        const xlsLineInfo* line = label->getLineInfo();
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        if (c.x == 0.1) {
            // By a tenth of the plot it was placed in: the pie's own box at least (the plot
            // shrinks to it after), the chart at most.
            const int32_t right = label->m_x - px - label->hw();
            const int32_t down = label->m_y - py - label->m_height;
            EXPECT_GE(right, plot->m_width / 10 - 1);
            EXPECT_LE(right, painter->m_width / 10 + 1);
            EXPECT_GE(down, plot->m_height / 10 - 1);
            EXPECT_LE(down, painter->m_height / 10 + 1);
        } else if (c.x == 0.01) {
            EXPECT_NEAR(label->m_x, px + 0.01 * plot->m_width + 0.4 * label->hw(), 1);
            EXPECT_NEAR(label->m_y, py + 0.01 * plot->m_height - label->m_height, 1);
        }
        if (c.leader) {
            EXPECT_EQ(line->x1, px + 1);
            EXPECT_EQ(line->y1, py + 1);
            // To the middle of the label's side nearer the slice.
            EXPECT_EQ(line->x2, line->x1 < label->midX() ? label->m_x : label->right());
            EXPECT_EQ(line->y2, label->midY());
        } else {
            EXPECT_EQ(line->x1, line->x2);
            EXPECT_EQ(line->y1, line->y2);
        }
    }
}

TEST_F(ChartDataLabels, AHiddenLabelHasNoLayout)
{
    const xlsPlotInfo* plot = Lay({FakeRow("Sales", {30, 50})}, xlsChartType::kColumn, 0, 400,
                                  [](xlsPlot* p) { p->findSeries(0)->getDataPoint(1)->getLabel()->showFlags = 0; });
    EXPECT_NE(LabelOf(plot, 0, 0), nullptr);
    EXPECT_EQ(LabelOf(plot, 0, 1), nullptr);
}

}  // namespace
