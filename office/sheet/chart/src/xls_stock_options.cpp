// The lines and bars of a stock-style line chart (`xlsAxesInfo::layoutStockOptions`): per
// category, a drop line from the category axis to the points, a high-low line from the lowest
// point to the highest, and an up or a down bar between the first and the last line series.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_line_array_info.h"
#include "sheetchart/xls_open_close_bar_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value.h"

namespace {

// One line series' point in a category: its value and where it sits along the value axis.
struct StockPoint {
    double value = 0;
    int32_t at = 0;
};

// The line series' points of one category, in plot order; series without a value there are
// left out.
struct StockCategory {
    int32_t along = 0;
    int32_t length = 0;
    std::vector<StockPoint> points;
    bool firstAndLast = false;
};

bool HasYValue(const xlsDataPoint* point)
{
    const xlsValue* value = point != nullptr ? point->getValue(xlsDataPoint::kYSlot) : nullptr;
    return value != nullptr && !value->isEmpty() && std::isfinite(point->getYValue());
}

}  // namespace

bool xlsAxesInfo::isLineSeries(const xlsSeries* series) const
{
    if (series == nullptr || series->allPointsHidden || series->seriesType != xlsChartType::kLine)
        return false;
    if (axisPlotInfo == nullptr)
        return true;
    const xlsAxisInfo* values = axisPlotInfo->getYInfo4Series(series);
    return values != nullptr && (values == yInfo.get() || values == y2Info.get());
}

void xlsAxesInfo::layoutStockOptions(xlsWndDC* /*dc*/)
{
    xlsChartPainter* painter = axisPlotInfo != nullptr ? axisPlotInfo->getPainter() : nullptr;
    const xlsChartChart* chart = plot != nullptr ? plot->getChart() : nullptr;
    const bool drops = plot != nullptr && plot->dropLine != nullptr && plot->dropLine->isVisible();
    const bool highLows = plot != nullptr && plot->highLowLine != nullptr && plot->highLowLine->isVisible();
    const bool bars = plot != nullptr && plot->upDownBarsVisible;
    if (painter == nullptr || chart == nullptr || !chart->usesStockOptions() || !(drops || highLows || bars) ||
        isRadar()) {
        highLowLines.reset();
        dropLines.reset();
        upBars.reset();
        downBars.reset();
        return;
    }
    std::vector<xlsSeries*> lines;
    for (int i = 0; i < plot->getOrderedSeriesCount(); ++i) {
        if (xlsSeries* series = plot->getOrderedSeries(i); isLineSeries(series))
            lines.push_back(series);
    }
    int categories = 0;
    for (xlsSeries* series : lines)
        categories = std::max(categories, series->getDataPointCount());
    // The category axis may run down a plot turned on its side.
    const xlsAxisInfo* x = xInfo.get();
    const bool across = !x->vertical;
    std::vector<StockCategory> table(static_cast<size_t>(categories));
    for (int c = 0; c < categories; ++c) {
        StockCategory& row = table[static_cast<size_t>(c)];
        row.along = x->getCrossingPointOfCategory(c);
        row.length = std::abs(x->getLengthOfCategory(c));
        bool first = false;
        bool last = false;
        for (size_t s = 0; s < lines.size(); ++s) {
            xlsSeries* series = lines[s];
            if (!HasYValue(series->getDataPoint(c)))
                continue;
            const xlsAxisInfo* y = axisPlotInfo->getYInfo4Series(series);
            const double* values = painter->getPlotValues(series, c, false);
            row.points.push_back(StockPoint{values[1], y->getPointOfValue(values[1])});
            first = first || s == 0;
            last = last || s + 1 == lines.size();
        }
        row.firstAndLast = first && last && lines.size() >= 2;
    }
    const auto segment = [across](xlsLineArrayInfo& array, int index, int32_t along, int32_t from, int32_t to) {
        if (across)
            array.set(index, along, from, along, to);
        else
            array.set(index, from, along, to, along);
    };

    // One segment per category that has points enough: a drop line wants one, a high-low
    // line two.
    const auto place = [&](std::unique_ptr<xlsLineArrayInfo>& array, int kind, xlsLine* model, size_t least,
                           bool fromCrossing) {
        int count = 0;
        for (const StockCategory& row : table)
            count += row.points.size() >= least ? 1 : 0;
        array = std::make_unique<xlsLineArrayInfo>(kind);
        array->init(model, count);
        // A drop line runs from where the category axis crosses to the farthest point on
        // either side of it.
        const int32_t crossing = yInfo->getPointOfIntersection();
        int k = 0;
        for (const StockCategory& row : table) {
            if (row.points.size() < least)
                continue;
            int32_t low = row.points.front().at;
            int32_t high = low;
            for (const StockPoint& p : row.points) {
                low = std::min(low, p.at);
                high = std::max(high, p.at);
            }
            if (fromCrossing) {
                low = std::min(low, crossing);
                high = std::max(high, crossing);
            }
            segment(*array, k++, row.along, low, high);
        }
    };
    dropLines.reset();
    if (drops && !lines.empty())
        place(dropLines, xlsLineArrayInfo::kDropLinesSelection, plot->dropLine, 1, true);
    highLowLines.reset();
    if (highLows && lines.size() >= 2)
        place(highLowLines, xlsLineArrayInfo::kHighLowLinesSelection, plot->highLowLine, 2, false);

    upBars.reset();
    downBars.reset();
    if (bars) {
        upBars = std::make_unique<xlsOpenCloseBarInfo>(painter, xlsOpenCloseBarInfo::kUpBarsSelection);
        downBars = std::make_unique<xlsOpenCloseBarInfo>(painter, xlsOpenCloseBarInfo::kDownBarsSelection);
        upBars->init(plot->upBars);
        downBars->init(plot->downBars);
        const double gap = std::max<int>(plot->categoryGapRatio, 0) / 100.0;
        for (const StockCategory& row : table) {
            // A day that closes where it opened has no body.
            if (!row.firstAndLast || row.points.front().value == row.points.back().value)
                continue;
            const StockPoint& open = row.points.front();
            const StockPoint& close = row.points.back();
            const auto width = static_cast<int32_t>(row.length / (gap + 1));
            const int32_t from = std::min(open.at, close.at);
            const int32_t extent = std::abs(open.at - close.at);
            xlsOpenCloseBarInfo& target = close.value > open.value ? *upBars : *downBars;
            if (across)
                target.add(row.along - width / 2, from, width, extent);
            else
                target.add(from, row.along - width / 2, extent, width);
        }
    }
}
