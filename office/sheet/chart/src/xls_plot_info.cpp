#include "sheetchart/xls_plot_info.h"

#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_pie_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_surface_plot_info.h"

namespace {

// A pie shows its first series only.
bool IsPieType(int type) { return type == xlsChartType::kPie || type == xlsChartType::kDoughnut; }

bool Plotted(const xlsSeries* series)
{
    return series != nullptr && (!series->allPointsHidden || series->seriesType == xlsChartType::kBubble);
}

}  // namespace

std::unique_ptr<xlsPlotInfo> xlsPlotInfo::create(xlsChartPainter* painter, int16_t chartType)
{
    switch (chartType) {
        case xlsChartType::kLine: return std::make_unique<xlsLinePlotInfo>(painter);
        case xlsChartType::kArea: return std::make_unique<xlsAreaPlotInfo>(painter);
        case xlsChartType::kStep: return std::make_unique<xlsStepPlotInfo>(painter);
        case xlsChartType::kBar: return std::make_unique<xlsBarPlotInfo>(painter);
        case xlsChartType::kCombination: return std::make_unique<xlsCombinationPlotInfo>(painter);
        case xlsChartType::kPie: return std::make_unique<xlsPiePlotInfo>(painter);
        case xlsChartType::kDoughnut: return std::make_unique<xlsDoughnutPlotInfo>(painter);
        case xlsChartType::kScatter: return std::make_unique<xlsScatterPlotInfo>(painter);
        case xlsChartType::kBubble: return std::make_unique<xlsBubblePlotInfo>(painter);
        case xlsChartType::kRadar: return std::make_unique<xlsRadarPlotInfo>(painter);
        case xlsChartType::kSurface: return std::make_unique<xlsSurfacePlotInfo>(painter);
        default: return std::make_unique<xlsColumnPlotInfo>(painter);
    }
}

xlsLocation* xlsPlotInfo::getLocation() const { return plot != nullptr ? plot->location : nullptr; }

xlsObj* xlsPlotInfo::getSelectedItem() const { return plot; }

void xlsPlotInfo::init()
{
    plot = painter != nullptr ? painter->getPlot() : nullptr;
    if (plot == nullptr) {
        seriesInfos.clear();
        return;
    }
    std::vector<xlsSeries*> plotted;
    for (int i = 0; i < plot->getOrderedSeriesCount(); ++i) {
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
        // A trend line keeps a layout of its own whatever the type makes.
        const bool trend = plotted[k]->isTrendLine;
        if (trend != (dynamic_cast<xlsTrendLineInfo*>(seriesInfos[k].get()) != nullptr)) {
            seriesInfos[k] = trend ? std::make_unique<xlsTrendLineInfo>(painter, static_cast<int>(k))
                                   : createSeriesInfo(static_cast<int>(k));
        }
        if (seriesInfos[k] != nullptr) {
            seriesInfos[k]->init(plotted[k]);
        }
    }
}

void xlsPlotInfo::checkLayout(xlsWindowDC* dc)
{
    if (layoutNeeded && dc != nullptr) {
        layout(dc);
        layoutNeeded = false;
    }
}

int xlsPlotInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (plot == nullptr) {
        return 0;
    }
    checkLayout(dc);
    const int hit = xlsLocationInfo::draw(dc, selection, plot->plotArea);
    drawSeries(dc, selection);
    return hit;
}

void xlsPlotInfo::layoutSeries(xlsWindowDC* dc)
{
    for (const auto& info : seriesInfos) {
        if (info == nullptr || !info->isPaintable()) {
            continue;
        }
        if (dynamic_cast<xlsTrendLineInfo*>(info.get()) == nullptr) {
            info->layout(dc);
        } else if (!info->layoutTrendLine(dc)) {
            scaleWidened = true;
        }
    }
    checkLabelLineInfo();
}

void xlsPlotInfo::drawTrendLines(xlsWindowDC* dc, xlsChartSelection* selection)
{
    for (const auto& info : seriesInfos) {
        if (dynamic_cast<xlsTrendLineInfo*>(info.get()) != nullptr && info->isPaintable()) {
            info->drawTrendLine(dc, selection);
        }
    }
}

void xlsPlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    const int n = getSize();
    const bool layered = plot->stacked || plot->percent || (plot->is3D && plot->view3D.clustered);
    const bool firstToLast = layered || IsPieType(getType());
    for (int i = 0; i < n; ++i) {
        xlsSeriesInfo* info = getSeriesInfo(firstToLast ? i : n - 1 - i);
        if (info == nullptr || !info->isPaintable()) {
            continue;
        }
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
