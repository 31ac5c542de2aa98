// Bubble layouts: a circle per point at its X and Y values, sized by area or by width against
// the plot's largest size and the bubble scale.
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kSizesByWidth = 2;

const xlsValue* SizeValue(const xlsDataPoint* point)
{
    return point != nullptr && point->getSize() >= 3 ? point->getValue(xlsDataPoint::kZSlot) : nullptr;
}

// A size counts towards the limits unless the data source flagged it as made up.
bool CountsTowardsLimit(const xlsDataPoint* point)
{
    const xlsValue* size = SizeValue(point);
    return size == nullptr || !size->getFlag(xlsDataPoint::kDefaultValueFlag);
}

}  // namespace

double xlsBubbleSeriesInfo::getBubbleLimit(bool smallest) const
{
    const xlsPlot* plot = plotInfo != nullptr ? plotInfo->getPlot() : nullptr;
    if (plot == nullptr) {
        return 0;
    }
    double limit = 0;
    bool first = true;
    for (int s = 0; s < plot->getOrderedSeriesCount(); ++s) {
        xlsSeries* each = plot->getOrderedSeries(s);
        for (int i = 0; each != nullptr && i < each->getDataPointCount(); ++i) {
            const xlsDataPoint* point = each->getDataPoint(i);
            if (!CountsTowardsLimit(point)) {
                first = false;
                continue;
            }
            const double size = point != nullptr ? point->getZValue() : 0;
            limit = first ? size : smallest ? std::min(limit, size) : std::max(limit, size);
            first = false;
        }
    }
    return limit > 0 && limit < 1 ? 1 : limit;
}

int32_t xlsBubbleSeriesInfo::getBubbleSize(int32_t length, const xlsDataPoint* point, double maxSize,
                                           double scale) const
{
    if (!(maxSize > 0) || point == nullptr) {
        return 0;
    }
    const double size = point->getZValue();
    double fraction = 0;
    if (plotInfo->getPlot()->bubbleSizeKind == kSizesByWidth) {
        fraction = size / maxSize;
    } else {
        const xlsValue* value = SizeValue(point);
        const bool flagged = value != nullptr && value->getFlag(xlsDataPoint::kDefaultValueFlag);
        fraction = size < 0 || (flagged && !series->allPointsHidden) ? 0 : std::sqrt(size / maxSize);
    }
    // No bubble outgrows the largest one, and sizes that are not numbers (a file's NaN or
    // infinity) draw none.
    fraction = fraction >= 0 ? std::min(fraction, 1.0) : 0;
    return static_cast<int32_t>(length * (std::max(scale, 0.0) / 100 * fraction) * 0.25);
}

void xlsBubbleSeriesInfo::layout(xlsWindowDC* /*dc*/)
{
    if (series == nullptr || plotInfo == nullptr || plotInfo->getPlot() == nullptr) {
        return;
    }
    const xlsAxisInfo* x = plotInfo->getXInfo4Series(series);
    const xlsAxisInfo* y = plotInfo->getYInfo4Series(series);
    if (x == nullptr || y == nullptr) {
        return;
    }
    const int32_t length = std::min(x->getLength(), y->getLength());
    const double maxSize = getBubbleLimit(false);
    const double scale = plotInfo->getPlot()->bubbleSizeRatio;
    bubbles.assign(static_cast<size_t>(getSize()), xlsBubble{});
    for (int i = 0; i < getSize(); ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        if (point == nullptr) {
            continue;
        }
        const int32_t px = x->getPointOfValue(point->getXValue());
        const int32_t py = y->getPointOfValue(point->getYValue());
        const int32_t r = getBubbleSize(length, point, maxSize, scale) / 2;
        bubbles[static_cast<size_t>(i)] = xlsBubble{px - r, py - r, px + r, py + r};
    }
}

void xlsBubbleSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || series == nullptr) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    for (const xlsBubble& b : bubbles) {
        if (series->smoothing == 3) {
            dc->draw3DBubble(b.left, b.top, b.right, b.bottom, nullptr, nullptr);
        } else {
            // The oval only frames: a bubble is filled first (files often give it no outline).
            dc->fillOval(b.left, b.top, b.right - b.left, b.bottom - b.top);
            dc->oval(b.left, b.top, b.right - b.left, b.bottom - b.top);
        }
    }
}
