// Column and bar layouts: each series' bars placed inside its categories beside the other
// column and bar series of its value axis, spanning from the stacked base to the top.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_math.h"
#include "sheetmodel/xls_value.h"
#include "sheetview/xls_window_dc.h"

namespace {

bool IsBarType(int type) { return type == xlsChartType::kColumn || type == xlsChartType::kBar; }

// A point with a value to stand for: a model point whose value is there and not empty.
bool HasValue(const xlsDataPoint* point)
{
    const xlsValue* value = point != nullptr ? point->getValue(xlsDataPoint::kYSlot) : nullptr;
    return value != nullptr && !value->isEmpty();
}

// A bar one pixel narrower and shorter, its top a pixel higher: the frame's lines then lie on
// the bar's edges once snapped.
xlsRectangle Shrunk(const xlsRectangle& bar) { return {bar.m_x, bar.m_y - 1, bar.m_width - 1, bar.m_height - 1}; }

}  // namespace

void xlsBarSeriesInfo::initRects(std::vector<xlsRectangle>& rects, int count)
{
    rects.assign(static_cast<size_t>(std::max(count, 0)), xlsRectangle());
}

int xlsBarSeriesInfo::getType() const
{
    return series != nullptr && IsBarType(series->seriesType) ? series->seriesType : xlsChartType::kColumn;
}

void xlsBarSeriesInfo::init(xlsSeries* bound)
{
    xlsSeriesInfo::init(bound);
    initRects(rects, getSize());
}

bool xlsBarSeriesInfo::isPaintable() const { return series != nullptr && !series->allPointsHidden; }

const xlsRectangle* xlsBarSeriesInfo::getRect(int point) const
{
    return point >= 0 && point < static_cast<int>(rects.size()) ? &rects[static_cast<size_t>(point)] : nullptr;
}

bool xlsBarSeriesInfo::isMatch(const xlsSeries* other) const
{
    return other != nullptr && series != nullptr && other->getYAxisIndex() == series->getYAxisIndex() &&
           IsBarType(other->seriesType);
}

int xlsBarSeriesInfo::getBarCount() const
{
    const xlsPlot* plot = plotInfo != nullptr ? plotInfo->getPlot() : nullptr;
    int count = 0;
    for (int i = 0; plot != nullptr && i < plot->getOrderedSeriesCount(); ++i) {
        count += isMatch(plot->getOrderedSeries(i)) ? 1 : 0;
    }
    return count;
}

int xlsBarSeriesInfo::getBarIndex() const
{
    const xlsPlot* plot = plotInfo != nullptr ? plotInfo->getPlot() : nullptr;
    int before = 0;
    for (int i = 0; plot != nullptr && i < plot->getOrderedSeriesCount(); ++i) {
        const xlsSeries* other = plot->getOrderedSeries(i);
        if (other == series) {
            break;
        }
        before += isMatch(other) ? 1 : 0;
    }
    return before;
}

void xlsBarSeriesInfo::layout(xlsWindowDC* dc)
{
    // Solids take their vertices; their labels stand where the flat bars would.
    const xlsAxisInfo* x = nullptr;
    const xlsAxisInfo* y = nullptr;
    const bool axes = axesForLayout(dc, x, y);
    if (series != nullptr) {
        initRects(rects, getSize());
    }
    if (!axes) {
        return;
    }
    const int count = std::max(getBarCount(), 1);
    const int order = getBarIndex();
    for (int i = 0; i < getSize(); ++i) {
        layoutBar(i, *x, *y, plotInfo->isVertical(), count, order);
        const xlsDataPoint* point = getDataPoint(i);
        if (!rects[static_cast<size_t>(i)].isEmpty() && point != nullptr) {
            getPointInfo(i)->layoutLabel4Bar(dc, &rects[static_cast<size_t>(i)], point->getYValue() < 0);
        }
    }
}

void xlsBarSeriesInfo::layoutBar(int i, const xlsAxisInfo& x, const xlsAxisInfo& y, bool vertical, int count, int order)
{
    xlsRectangle& rect = rects[static_cast<size_t>(i)];
    rect.setBounds(0, 0, 0, 0);
    xlsDataPoint* point = getDataPoint(i);
    if (!HasValue(point)) {
        return;
    }
    const xlsPlot* plot = plotInfo->getPlot();
    const int category = getDataPointCatIndex(i);
    const int32_t pos = x.getPointOfCategory(category);
    // The category's extent, whichever way the axis runs.
    const int32_t len = std::abs(x.getLengthOfCategory(category));
    const double gap = plot->categoryGapRatio / 100.0;
    const double space = plot->barGapRatio / 100.0;
    const double w = len / (gap + count + space * (count - 1));
    const auto thickness = static_cast<int32_t>(xlsMath::roundUp(w));
    const auto offset = static_cast<int32_t>((w + w * space) * order + (len - w * (count + space * (count - 1))) * 0.5);
    const xlsScale* scale = x.scale;
    const bool reversed = scale != nullptr && scale->isReverseOrder();
    // Bars fill their categories from the far end: the reversed and plain placements swap.
    const bool fromStart = vertical ? !reversed : reversed;
    int32_t along = 0;
    if (x.betweenCategories) {
        along = fromStart ? pos + offset : pos - offset - thickness;
    } else {
        along = fromStart ? pos + offset - len / 2 : pos + len / 2 - offset - thickness;
    }
    const double* values = painter->getPlotValues(series, category, true);
    const int32_t b = y.getPointOfValue(values[0]);
    const int32_t t = y.getPointOfValue(values[1]);
    const int32_t from = std::min(b, t);
    const int32_t extent = std::abs(t - b);
    if (vertical) {
        rect.setBounds(along, from, thickness, extent);
    } else {
        rect.setBounds(from, along, extent, thickness);
    }
    if (series->thinBars) {
        if (vertical) {
            rect.setBounds(rect.midX(), rect.m_y, 1, rect.m_height);
        } else {
            rect.setBounds(rect.m_x, rect.midY(), rect.m_width, 1);
        }
    }
}

void xlsBarSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    for (int i = 0; i < getSize(); ++i) {
        draw(dc, i, selection);
    }
}

void xlsBarSeriesInfo::draw(xlsWindowDC* dc, int point, xlsChartSelection* selection)
{
    const xlsRectangle* rect = getRect(point);
    if (rect == nullptr || rect->isEmpty() || painter == nullptr) {
        return;
    }
    if (dc == nullptr) {
        if (selection != nullptr && selection->contains(rect->m_x, rect->m_y, rect->m_width, rect->m_height)) {
            checkSelection(selection, getPointInfo(point));
        }
        return;
    }
    if (draw3D(dc, point)) {
        return;
    }
    xlsDataPoint* model = getDataPoint(point);
    painter->selectPen(dc, model);
    painter->selectBrush(dc, model);
    const xlsRectangle shrunk = Shrunk(*rect);
    painter->rectangleFix(dc, &shrunk);
    drawSeriesLine(dc, point, shrunk);
}

void xlsBarSeriesInfo::drawSeriesLine(xlsWindowDC* dc, int point, const xlsRectangle& bar)
{
    const xlsPlot* plot = plotInfo != nullptr ? plotInfo->getPlot() : nullptr;
    const xlsSeriesLine* line = plot != nullptr ? plot->seriesLine : nullptr;
    const xlsRectangle* before = getRect(point - 1);
    if (line == nullptr || line->getPen() == nullptr || !line->isVisible() || before == nullptr || before->isEmpty()) {
        return;
    }
    const xlsRectangle from = Shrunk(*before);
    dc->getLineStyle() = *line->getPen();
    const int32_t toY = plotInfo->isVertical() ? bar.m_y : bar.bottom();
    dc->drawLine(from.right(), from.m_y, plotInfo->isVertical() ? bar.m_x : bar.right(), toY);
}

std::unique_ptr<xlsSeriesInfo> xlsColumnPlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsBarSeriesInfo>(painter, this, index);
}

void xlsColumnPlotInfo::drawSeries(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (plot == nullptr) {
        return;
    }
    int categories = 0;
    for (int s = 0; s < getSize(); ++s) {
        const xlsSeriesInfo* info = getSeriesInfo(s);
        categories = std::max(categories, info != nullptr ? info->getSize() : 0);
    }
    const int rotation = plot->view3D.rotation;
    const bool stacked = plot->stacked || plot->percent;
    const bool backwards = (plot->is3D && rotation > 180 && rotation < 360) || (!plot->view3D.perspective && stacked);
    const bool seriesLastFirst = backwards || !(stacked || (plot->is3D && plot->view3D.clustered));
    const int n = getSize();
    for (int step = 0; step < categories; ++step) {
        const int category = backwards ? categories - 1 - step : step;
        for (int k = 0; k < n; ++k) {
            auto* info = dynamic_cast<xlsBarSeriesInfo*>(getSeriesInfo(seriesLastFirst ? n - 1 - k : k));
            if (info != nullptr && info->isPaintable()) {
                info->draw(dc, category, selection);
            }
        }
    }
}
