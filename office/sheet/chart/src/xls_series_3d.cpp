// Columns, bars, areas and lines of a 3-D plot: their points placed in the plot's 3-D box
// (categories across, series in depth, values up) and drawn as solids by the projection.
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_bar_area_plot_info.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_value.h"
#include "sheetview/xls_window_dc.h"

namespace {

// Bar shapes: the series' own, or the plot's when the series says -1.
constexpr int16_t kPlotShape = -1;
enum BarShape : int16_t { kBox = 0, kCone = 1, kConeToMax = 2, kCylinder = 3, kPyramid = 4, kPyramidToMax = 5 };

int CategoryCount(const xlsAxisPlotInfo* plotInfo, const xlsSeries* series)
{
    const xlsAxisInfo* x = plotInfo->getXInfo4Series(series);
    xlsCategoryScale* scale = x != nullptr ? x->getCatScale() : nullptr;
    return std::max(scale != nullptr ? scale->getMajorDivisions() : 1, 1);
}

bool CrossesBetween(const xlsAxisPlotInfo* plotInfo, const xlsSeries* series)
{
    const xlsAxisInfo* x = plotInfo->getXInfo4Series(series);
    return x != nullptr && x->betweenCategories;
}

// A value held inside the value axis's range: what lies beyond the box's floor or ceiling is
// cut there, as a flat chart's clip cuts it.
float InRange(double value, const xlsChart3D& box)
{
    return static_cast<float>(std::clamp(value, std::min(box.getValueMin(), box.getValueMax()),
                                         std::max(box.getValueMin(), box.getValueMax())));
}

bool Stacked(const xlsPlot* plot) { return plot->stacked || plot->percent; }

// The gap before and behind a row of solids, and between categories, as fractions of a
// solid's depth and width (a file's negative gap taken as none).
double GapDepth(const xlsPlot* plot) { return std::max<int>(plot->view3D.gapDepth, 0) / 100.0; }
double CategoryGap(const xlsPlot* plot) { return std::max<int>(plot->categoryGapRatio, 0) / 100.0; }

// Where point i of cats sits across the box of the width: its category's centre when the
// axis crosses between categories, else on the category's line.
float AlongCategories(float width, int i, int cats, bool between)
{
    const float step = width / static_cast<float>(cats);
    return step * static_cast<float>(i) - width / 2 + (between ? step / 2 : 0.0f);
}

bool HasValue(const xlsDataPoint* point)
{
    const xlsValue* value = point != nullptr ? point->getValue(xlsDataPoint::kYSlot) : nullptr;
    return value != nullptr && !value->isEmpty();
}

}  // namespace

// ---- columns and bars ----

void xlsBarSeriesInfo::layout3D(xlsWindowDC* /*dc*/)
{
    const int n = getSize();
    vertices3D.assign(static_cast<size_t>(2 * n), _Vertex3d());
    halfWidth3D = 0;
    halfDepth3D = 0;
    const xlsChart3D* box = plotInfo != nullptr ? plotInfo->getChart3D() : nullptr;
    if (box == nullptr || series == nullptr || painter == nullptr) {
        return;
    }
    const xlsPlot* plot = plotInfo->getPlot();
    const bool vertical = plotInfo->isVertical();
    const int cats = CategoryCount(plotInfo, series);
    const int m = std::max(plotInfo->getSize(), 1);
    const double gap = CategoryGap(plot);
    const double gapDepth = GapDepth(plot);
    const bool clustered = plot->view3D.clustered;
    const bool shared = Stacked(plot) || clustered;
    const double extent = vertical ? box->getWidth() : box->getHeight();
    const double depth = box->getDepth();
    const double catWidth = extent / cats;
    const double depthPerSeries = shared ? depth : depth / m;
    halfWidth3D = catWidth / (((clustered ? m : 1) + gap) * 2);
    halfDepth3D = depthPerSeries / ((gapDepth + 1) * 2);
    const double z = depthPerSeries * (shared ? 0.5 : index + 0.5) - depth / 2;
    const double offset = clustered ? halfWidth3D * 2 * (index + 0.5) + halfWidth3D * gap : catWidth / 2;
    for (int i = 0; i < n; ++i) {
        const int category = getDataPointCatIndex(i) >= 0 ? getDataPointCatIndex(i) : i;
        const double* values = painter->getPlotValues(series, category, true);
        const auto across = static_cast<float>(offset - extent / 2 + catWidth * category);
        const float base = InRange(values[0], *box);
        const float top = InRange(values[1], *box);
        _Vertex3d& front = vertices3D[static_cast<size_t>(i)];
        _Vertex3d& back = vertices3D[static_cast<size_t>(i + n)];
        front =
            vertical ? _Vertex3d{across, base, static_cast<float>(z)} : _Vertex3d{base, across, static_cast<float>(z)};
        back = vertical ? _Vertex3d{across, top, static_cast<float>(z)} : _Vertex3d{top, across, static_cast<float>(z)};
    }
}

void xlsBarSeriesInfo::stackExtent(int category, float& lowest, float& highest) const
{
    const xlsChart3D* box = plotInfo->getChart3D();
    for (int s = 0; s < plotInfo->getSize(); ++s) {
        const auto* other = dynamic_cast<const xlsBarSeriesInfo*>(plotInfo->getSeriesInfo(s));
        if (other == nullptr || other->series == nullptr || !isMatch(other->series)) {
            continue;
        }
        const double* values = painter->getPlotValues(other->series, category, true);
        lowest = std::min(lowest, InRange(std::min(values[0], values[1]), *box));
        highest = std::max(highest, InRange(std::max(values[0], values[1]), *box));
    }
}

bool xlsBarSeriesInfo::draw3D(xlsWindowDC* dc, int point)
{
    xlsChart3D* box = plotInfo != nullptr ? plotInfo->getChart3D() : nullptr;
    const int n = getSize();
    if (box == nullptr || static_cast<int>(vertices3D.size()) != 2 * n) {
        return false;
    }
    if (point < 0 || point >= n || !HasValue(getDataPoint(point))) {
        return true;
    }
    const _Vertex3d& base = vertices3D[static_cast<size_t>(point)];
    const _Vertex3d& top = vertices3D[static_cast<size_t>(point + n)];
    const bool vertical = plotInfo->isVertical();
    const float b = vertical ? base.y : base.x;
    const float t = vertical ? top.y : top.x;
    float lowest = std::min(b, t);
    float highest = std::max(b, t);
    if (Stacked(plotInfo->getPlot())) {
        const int category = getDataPointCatIndex(point) >= 0 ? getDataPointCatIndex(point) : point;
        stackExtent(category, lowest, highest);
    }
    xlsDataPoint* model = getDataPoint(point);
    painter->selectPen(dc, model);
    painter->selectBrush(dc, model);
    const int16_t shape = series->barShape == kPlotShape ? plotInfo->getPlot()->barShape : series->barShape;
    const auto hw = static_cast<float>(halfWidth3D);
    const auto hd = static_cast<float>(halfDepth3D);
    const xlsBrush* brush = &dc->getFillStyle();
    const xlsPen* pen = &dc->getLineStyle();
    switch (shape) {
        case kBox: box->Draw3DBox(dc, base, top, hw, hd, lowest, highest, brush, pen); break;
        case kCone:
        case kConeToMax: box->Draw3DCone(dc, base, top, hw, hd, lowest, highest, brush, pen); break;
        case kCylinder: box->Draw3DCylinder(dc, base, top, hw, hd, lowest, highest, brush, pen); break;
        case kPyramid:
        case kPyramidToMax: box->Draw3DPyramid(dc, base, top, hw, hd, lowest, highest, brush, pen); break;
        default: break;
    }
    return true;
}

// ---- areas ----

void xlsAreaSeriesInfo::layout3D(xlsWindowDC* /*dc*/)
{
    const int n = getSize();
    vertices3D.assign(static_cast<size_t>(2 * n), _Vertex3d());
    halfDepth3D = 0;
    const xlsChart3D* box = plotInfo != nullptr ? plotInfo->getChart3D() : nullptr;
    if (box == nullptr || series == nullptr || painter == nullptr) {
        return;
    }
    const xlsPlot* plot = plotInfo->getPlot();
    const int cats = CategoryCount(plotInfo, series);
    const int m = std::max(plotInfo->getSize(), 1);
    const double depth = box->getDepth();
    const double h = Stacked(plot) ? depth : depth / m;
    halfDepth3D = h / ((GapDepth(plot) + 1) * 2);
    const auto z = static_cast<float>(h * (Stacked(plot) ? 0.5 : index + 0.5) - depth / 2);
    const bool between = CrossesBetween(plotInfo, series);
    const auto width = static_cast<float>(box->getWidth());
    for (int i = 0; i < n; ++i) {
        const int category = getDataPointCatIndex(i) >= 0 ? getDataPointCatIndex(i) : i;
        const double* values = painter->getPlotValues(series, category, false);
        const float x = AlongCategories(width, category, cats, between);
        vertices3D[static_cast<size_t>(i)] = {x, InRange(values[0], *box), z};
        vertices3D[static_cast<size_t>(2 * n - 1 - i)] = {x, InRange(values[1], *box), z};
    }
}

bool xlsAreaSeriesInfo::draw3D(xlsWindowDC* dc)
{
    xlsChart3D* box = plotInfo != nullptr ? plotInfo->getChart3D() : nullptr;
    const int n = getSize();
    if (box == nullptr || static_cast<int>(vertices3D.size()) != 2 * n || n == 0) {
        return false;
    }
    box->Draw3DArea(dc, vertices3D, n, static_cast<float>(halfDepth3D), &dc->getFillStyle(), &dc->getLineStyle());
    return true;
}

// ---- lines ----

void xlsLineSeriesInfo::layout3D(xlsWindowDC* /*dc*/)
{
    vertices3D.clear();
    halfDepth3D = 0;
    const xlsChart3D* box = plotInfo != nullptr ? plotInfo->getChart3D() : nullptr;
    if (box == nullptr || series == nullptr || painter == nullptr || getType() != xlsChartType::kLine) {
        return;
    }
    const xlsPlot* plot = plotInfo->getPlot();
    const int cats = CategoryCount(plotInfo, series);
    const int m = std::max(plotInfo->getSize(), 1);
    const double perSeries = static_cast<double>(box->getDepth()) / m;
    halfDepth3D = perSeries / ((GapDepth(plot) + 1) * 2);
    const auto z = static_cast<float>(perSeries * (index + 0.5) - box->getDepth() / 2.0);
    const bool between = CrossesBetween(plotInfo, series);
    const auto width = static_cast<float>(box->getWidth());
    for (int i = 0; i < getSize(); ++i) {
        const int category = getDataPointCatIndex(i) >= 0 ? getDataPointCatIndex(i) : i;
        const double* values = painter->getPlotValues(series, category, false);
        vertices3D.push_back({AlongCategories(width, category, cats, between), InRange(values[1], *box), z});
    }
}

bool xlsLineSeriesInfo::draw3D(xlsWindowDC* dc)
{
    xlsChart3D* box = plotInfo != nullptr ? plotInfo->getChart3D() : nullptr;
    if (box == nullptr || vertices3D.empty()) {
        return false;
    }
    // The ribbon is filled with the series' fill and edged with its line.
    box->Draw3DLine(dc, vertices3D, static_cast<int>(vertices3D.size()), static_cast<float>(halfDepth3D),
                    &dc->getFillStyle(), &dc->getLineStyle());
    return true;
}
