// Area layouts: each series a polygon along its tops and back along its bases, stacked over
// the series below it whatever the signs.
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetview/xls_window_dc.h"

void xlsAreaSeriesInfo::init(xlsSeries* bound)
{
    xlsSeriesInfo::init(bound);
    const auto vertices = static_cast<size_t>(getVerticesPerDataPoint() * getSize());
    if (polygon.points.size() != vertices) {
        polygon.points.assign(vertices, tagBPoint{});
    }
}

bool xlsAreaSeriesInfo::isPaintable() const
{
    return series != nullptr && !series->allPointsHidden && polygon.points.size() >= 3;
}

void xlsAreaSeriesInfo::layout(xlsWindowDC* dc)
{
    if (series == nullptr || plotInfo == nullptr) {
        return;
    }
    if (plotInfo->getPlot() != nullptr && plotInfo->getPlot()->is3D) {
        layout3D(dc);
    }
    const xlsAxisInfo* x = plotInfo->getXInfo4Series(series);
    const xlsAxisInfo* y = plotInfo->getYInfo4Series(series);
    const int n = getSize();
    if (x == nullptr || y == nullptr || static_cast<int>(polygon.points.size()) < 2 * n) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int category = getDataPointCatIndex(i) >= 0 ? getDataPointCatIndex(i) : i;
        const int32_t px = x->getCrossingPointOfCategory(category);
        const double* values = painter->getPlotValues(series, category, false);
        polygon.points[static_cast<size_t>(i)] = tagBPoint{px, y->getPointOfValue(values[1])};
        polygon.points[static_cast<size_t>(2 * n - 1 - i)] = tagBPoint{px, y->getPointOfValue(values[0])};
    }
}

void xlsAreaSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || !isPaintable()) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    if (draw3D(dc)) {
        return;
    }
    dc->polygon(polygon.points.data(), static_cast<int32_t>(polygon.points.size()), true);
}

std::unique_ptr<xlsSeriesInfo> xlsAreaPlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsAreaSeriesInfo>(painter, this, index);
}

void xlsAreaPlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (plot == nullptr) {
        return;
    }
    const bool layered = plot->stacked || plot->percent || (plot->is3D && plot->view3D.clustered);
    const bool lastFirst = !layered && (getType() != xlsChartType::kArea || plot->is3D);
    const int n = getSize();
    for (int k = 0; k < n; ++k) {
        xlsSeriesInfo* info = getSeriesInfo(lastFirst ? n - 1 - k : k);
        if (info != nullptr && info->isPaintable()) {
            info->draw(dc, selection);
        }
    }
}
