#include "sheetchart/xls_plot_info.h"

#include <algorithm>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"

namespace {

bool IsPieType(int type) { return type == xlsChartType::kPie || type == xlsChartType::kDoughnut; }

// A series whose points are all hidden takes no layout, but in a bubble chart.
bool Plotted(const xlsSeries* series)
{
    return series != nullptr && (!series->allPointsHidden || series->seriesType == xlsChartType::kBubble);
}

}  // namespace

xlsPlot* xlsPlotInfo::getPlot() const { return painter != nullptr ? painter->getPlot() : nullptr; }

xlsLocation* xlsPlotInfo::getLocation() const
{
    xlsPlot* plot = getPlot();
    return plot != nullptr ? plot->location : nullptr;
}

xlsObj* xlsPlotInfo::getSelectedItem() const { return getPlot(); }

void xlsPlotInfo::init()
{
    xlsPlot* plot = getPlot();
    std::vector<xlsSeries*> plotted;
    for (int i = 0; plot != nullptr && i < plot->getOrderedSeriesCount(); ++i) {
        xlsSeries* series = plot->getOrderedSeries(i);
        if (Plotted(series)) {
            plotted.push_back(series);
        }
    }
    const size_t count = plotted.size();
    if (seriesInfos.size() != count) {
        const size_t kept = std::min(seriesInfos.size(), count);
        seriesInfos.resize(count);
        for (size_t slot = kept; slot < count; ++slot) {
            seriesInfos[slot] = createSeriesInfo(static_cast<int>(slot));
        }
    }
    for (size_t k = 0; k < count; ++k) {
        if (seriesInfos[k] != nullptr) {
            seriesInfos[k]->init(plotted[k]);
        }
    }
}

void xlsPlotInfo::layout(xlsWindowDC* dc)
{
    if (!dirty) {
        return;
    }
    layoutAxesAndSeries(dc);
    dirty = false;
}

void xlsPlotInfo::checkLayout(xlsWindowDC* dc)
{
    if (dirty && dc != nullptr) {
        layout(dc);
    }
}

int xlsPlotInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    xlsPlot* plot = getPlot();
    if (plot == nullptr) {
        return 0;
    }
    checkLayout(dc);
    const int hit = xlsLocationInfo::draw(dc, selection, plot->plotArea);
    drawAxesAndSeries(dc, selection);
    return hit;
}

void xlsPlotInfo::layoutSeries(xlsWindowDC* dc)
{
    for (const auto& info : seriesInfos) {
        if (info != nullptr && info->isPaintable()) {
            info->layout(dc);
        }
    }
}

void xlsPlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    const xlsPlot* plot = getPlot();
    if (plot == nullptr) {
        return;
    }
    const int n = getSize();
    const bool layered = plot->stacked || plot->percent || (plot->is3D && plot->view3D.clustered);
    const bool firstToLast = layered || IsPieType(type);
    for (int i = 0; i < n; ++i) {
        xlsSeriesInfo* info = getSeriesInfo(firstToLast ? i : n - 1 - i);
        if (info == nullptr || !info->isPaintable()) {
            continue;
        }
        // A pie shows its first series only.
        if (!layered && IsPieType(info->getType()) && info != getSeriesInfo(0)) {
            continue;
        }
        info->draw(dc, selection);
    }
}

xlsSeriesInfo* xlsPlotInfo::getSeriesInfo(int index) const
{
    return index >= 0 && index < getSize() ? seriesInfos[static_cast<size_t>(index)].get() : nullptr;
}

void xlsPlotInfo::setSeriesInfo(int index, std::unique_ptr<xlsSeriesInfo> info)
{
    if (index >= 0 && index < getSize()) {
        seriesInfos[static_cast<size_t>(index)] = std::move(info);
    }
}
