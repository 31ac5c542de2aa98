// Step layouts: a flat block across each category at its stacked top, back along the bases,
// filled as one polygon like an area.
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_series.h"
#include "sheetview/xls_window_dc.h"

void xlsStepSeriesInfo::init(xlsSeries* bound)
{
    xlsLineSeriesInfo::init(bound);
    polygon.assign(static_cast<size_t>(getVerticesPerDataPoint() * getSize()), tagBPoint{});
}

bool xlsStepSeriesInfo::isPaintable() const { return xlsLineSeriesInfo::isPaintable() && polygon.size() >= 3; }

void xlsStepSeriesInfo::layout(xlsWindowDC* /*dc*/)
{
    if (series == nullptr || plotInfo == nullptr) {
        return;
    }
    const xlsAxisInfo* x = plotInfo->getXInfo4Series(series);
    const xlsAxisInfo* y = plotInfo->getYInfo4Series(series);
    const int n = getSize();
    if (x == nullptr || y == nullptr || static_cast<int>(polygon.size()) < 4 * n) {
        return;
    }
    const auto at = [this](int vertex) -> tagBPoint& { return polygon[static_cast<size_t>(vertex)]; };
    for (int k = 0; k < n; ++k) {
        const int32_t x0 = x->getPointOfCategory(k);
        const int32_t x1 = x->getPointOfCategory(k + 1);
        const double* values = painter->getPlotValues(series, k, false);
        const int32_t top = y->getPointOfValue(values[1]);
        const int32_t base = y->getPointOfValue(values[0]);
        at(2 * k) = tagBPoint{x0, top};
        at(2 * k + 1) = tagBPoint{x1, top};
        at(4 * n - 1 - 2 * k) = tagBPoint{x0, base};
        at(4 * n - 2 - 2 * k) = tagBPoint{x1, base};
    }
}

void xlsStepSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || !isPaintable()) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    dc->polygon(polygon.data(), static_cast<int32_t>(polygon.size()), true);
}
