#include "sheetchart/xls_plot_info.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_plot.h"

xlsPlot* xlsPlotInfo::getPlot() const { return painter != nullptr ? painter->getPlot() : nullptr; }

xlsLocation* xlsPlotInfo::getLocation() const
{
    xlsPlot* plot = getPlot();
    return plot != nullptr ? plot->location : nullptr;
}

xlsObj* xlsPlotInfo::getSelectedItem() const { return getPlot(); }

void xlsPlotInfo::layout(xlsWindowDC* dc)
{
    if (!dirty) {
        return;
    }
    layoutAxesAndSeries(dc);
    dirty = false;
}

int xlsPlotInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    xlsPlot* plot = getPlot();
    if (plot == nullptr) {
        return 0;
    }
    layout(dc);
    const int hit = xlsLocationInfo::draw(dc, selection, plot->plotArea);
    drawAxesAndSeries(dc, selection);
    return hit;
}

// The axes' layout and the chart types' series layouts take their room here.
void xlsPlotInfo::layoutAxesAndSeries(xlsWindowDC* /*dc*/) {}

void xlsPlotInfo::drawAxesAndSeries(xlsWindowDC* /*dc*/, xlsChartSelection* /*selection*/) {}
