// The plot layouts of line, step, scatter, bubble and radar charts: the series layout each
// makes and the order the series are drawn in.
#include "sheetchart/xls_line_plot_info.h"

#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"

namespace {

// First to last, the trend lines after every series.
void DrawInPlotOrder(const xlsPlotInfo& plotInfo, xlsWindowDC* dc, xlsChartSelection* selection)
{
    for (int i = 0; i < plotInfo.getSize(); ++i) {
        xlsSeriesInfo* info = plotInfo.getSeriesInfo(i);
        if (info != nullptr && info->isPaintable()) {
            info->draw(dc, selection);
        }
    }
}

}  // namespace

std::unique_ptr<xlsSeriesInfo> xlsLinePlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsLineSeriesInfo>(painter, this, index);
}

void xlsLinePlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (plot == nullptr) {
        return;
    }
    if (!plot->is3D) {
        DrawInPlotOrder(*this, dc, selection);
        return;
    }
    for (int i = getSize() - 1; i >= 0; --i) {
        xlsSeriesInfo* info = getSeriesInfo(i);
        if (info != nullptr && info->isPaintable()) {
            info->draw(dc, selection);
        }
    }
}

std::unique_ptr<xlsSeriesInfo> xlsStepPlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsStepSeriesInfo>(painter, this, index);
}

std::unique_ptr<xlsSeriesInfo> xlsScatterPlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsScatterSeriesInfo>(painter, this, index);
}

void xlsScatterPlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    DrawInPlotOrder(*this, dc, selection);
}

std::unique_ptr<xlsSeriesInfo> xlsBubblePlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsBubbleSeriesInfo>(painter, this, index);
}

void xlsBubblePlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    DrawInPlotOrder(*this, dc, selection);
}

std::unique_ptr<xlsSeriesInfo> xlsRadarPlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsRadarSeriesInfo>(painter, this, index);
}

void xlsRadarPlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    DrawInPlotOrder(*this, dc, selection);
}
