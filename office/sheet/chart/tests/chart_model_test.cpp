// The chart model: what a new chart holds, its type's implications, change events and the
// listeners, the default colours, and the format record's defined flags.
#include <gtest/gtest.h>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_format.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"

namespace {

TEST(SheetChartModel, NewChartHoldsItsDefaults)
{
    xlsChartChart chart;
    chart.CreateInit(nullptr);
    chart.init();
    EXPECT_EQ(chart.getChartType(), xlsChartType::kColumn);
    EXPECT_TRUE(chart.isDataInvalid());
    ASSERT_NE(chart.getPlot(), nullptr);
    EXPECT_EQ(chart.getPlot()->getYAxisCount(), 1);
    EXPECT_EQ(chart.getLegend()->getPlacement(), xlsLegendPosition::kRight);
    EXPECT_EQ(chart.getChartArea()->pen->getColor(), kChartLineColourIndex);
    EXPECT_EQ(chart.getChartArea()->pen->getWeight(), 20);
    EXPECT_EQ(chart.width, xlsChartChart::kDefaultFrameSize);
}

}  // namespace
