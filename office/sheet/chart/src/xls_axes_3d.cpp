// The axes of a 3-D plot: the box fitted into the plot rectangle by the projection, the plot
// area's corners taken from the box's projected front (or back, seen from behind), and the
// walls, floor and grid lines the projection draws under the series.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetchart/xls_scale.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

namespace {

int ChartType(const xlsPlot* plot) { return plot->getChart() != nullptr ? plot->getChart()->getChartType() : -1; }

// The ranges the chart format gives the 3-D view's percentages.
constexpr int kLeastDepth = 20;
constexpr int kMostDepth = 2000;
constexpr int kLeastHeight = 5;
constexpr int kMostHeight = 500;
constexpr int kMostGapDepth = 500;

bool IsOoxml(const xlsPlot* plot) { return plot->getChart() != nullptr && plot->getChart()->isOOXMLBook(); }

// The category count of the axis (1 at least).
int Categories(const xlsAxisInfo* info)
{
    xlsCategoryScale* scale = info != nullptr ? info->getCatScale() : nullptr;
    return std::max(scale != nullptr ? scale->getMajorDivisions() : 1, 1);
}

}  // namespace

xlsChart3D* xlsAxisPlotInfo::getChart3D() const
{
    const xlsAxesInfo* axes = getAxesInfo(0);
    return axes != nullptr ? axes->chart3D.get() : nullptr;
}

bool xlsAxesInfo::get3DAxis(xlsWndDC* /*dc*/)
{
    if (plot == nullptr || !plot->is3D || isRadar()) {
        chart3D.reset();
        return false;
    }
    const xlsPlot3DView& view = plot->view3D;
    const bool vertical = isVertical();
    const int type = ChartType(plot);
    const int W = m_width;
    const int H = m_height;
    // The series stand one behind the other along a depth axis unless they share one row
    // (clustered, stacked) or make one surface.
    const bool depthAxis =
        plot->zAxis != nullptr && type != xlsChartType::kSurface && !view.clustered && !plot->stacked && !plot->percent;
    int S = axisPlotInfo != nullptr ? axisPlotInfo->getSize() : plot->getSeriesCount();
    const xlsCategoryScale* depthScale = depthAxis ? dynamic_cast<xlsCategoryScale*>(plot->zAxis->getScale()) : nullptr;
    if (depthScale != nullptr && !depthScale->doCrossBetween()) {
        S -= 1;
    }
    S = std::max(S, 1);
    const int C = Categories(xInfo.get());
    // A file's percentages held to what the format allows, so that the box stays a box and
    // its arithmetic inside the integers.
    const int depthPercent = std::clamp<int>(view.depthPercent, kLeastDepth, kMostDepth);
    const int heightPercent = std::clamp<int>(view.heightPercent, kLeastHeight, kMostHeight);
    const int gapDepth = std::clamp<int>(view.gapDepth, 0, kMostGapDepth);
    int L = std::max(vertical ? W : H, 1);
    int D = static_cast<int>(int64_t{L} * depthPercent / (int64_t{C} * 100));
    int B = static_cast<int>(int64_t{heightPercent} * L / 100);
    if (view.autoScaling && heightPercent == 100) {
        B = vertical ? H : W;
    }
    if (type == xlsChartType::kArea && IsOoxml(plot)) {
        B = static_cast<int>(B * 0.8);
    }
    if ((type == xlsChartType::kColumn || type == xlsChartType::kBar) && !depthAxis) {
        const int v = view.clustered ? S : 1;
        const double w = L * depthPercent * 0.01 / (static_cast<double>(C) * (2 * v + 3));
        D = static_cast<int>(2 * (w + w * gapDepth * 0.01));
        if (!view.perspective) {
            D *= 2;
        }
    }
    if (depthAxis) {
        D = static_cast<int>(std::min<int64_t>(int64_t{S} * D, INT32_MAX / 4));
    }
    if (type == xlsChartType::kSurface) {
        if (S == 1) {
            D = static_cast<int>(int64_t{L} * depthPercent * gapDepth / (int64_t{C} * 10000));
        }
        if (IsOoxml(plot)) {
            B = view.autoScaling && heightPercent == 100 ? H / 2 : B * 3 / 5;
        }
    }
    const int valueLength = vertical ? H : W;
    if (B > valueLength && B > 0) {
        const float f = static_cast<float>(valueLength) / static_cast<float>(B);
        L = static_cast<int>(static_cast<float>(L) * f);
        B = static_cast<int>(static_cast<float>(B) * f);
        D = static_cast<int>(static_cast<float>(D) * f);
    }
    D = std::max(D, 1);
    if (chart3D == nullptr) {
        chart3D = std::make_unique<xlsChart3D>(plot, midX(), midY());
    } else {
        chart3D->init(plot, midX(), midY());
    }
    const tagBPoint* corners = nullptr;
    if (type == xlsChartType::kSurface) {
        corners = chart3D->Set3DAxis(L, B, D, W, H);
    } else if (vertical) {
        corners = chart3D->Set3DAxis(L, B, D, 0, 0);
    } else {
        corners = chart3D->Set3DAxis(B, L, D, 0, 0);
    }
    const int r = view.rotation;
    const bool back = view.perspective ? ((r >= 90 && r < 180) || r >= 270) : r > 180;
    static constexpr int kFront[] = {0, 1, 5, 4};
    static constexpr int kBack[] = {3, 2, 6, 7};
    const int* pick = back ? kBack : kFront;
    int32_t* plotCorners[] = {bottomLeft, bottomRight, topRight, topLeft};
    int32_t left = corners[pick[0]].x;
    int32_t top = corners[pick[0]].y;
    int32_t right = left;
    int32_t bottom = top;
    for (int i = 0; i < 4; ++i) {
        const tagBPoint& c = corners[pick[i]];
        plotCorners[i][0] = c.x;
        plotCorners[i][1] = c.y;
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    // The flat axes run along the face the corners span: its box is the plot the axes
    // measure against (the face itself, without perspective). The value axis spans the
    // face's edge at the axis; alignTo3DBox lays the category axis along its slanted edge.
    if (vertical) {
        top = topLeft[1];
        bottom = bottomLeft[1];
    } else {
        left = bottomLeft[0];
        right = bottomRight[0];
    }
    setBounds(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
    return true;
}

void xlsAxesInfo::alignTo3DBox()
{
    xlsAxisInfo* category = xInfo.get();
    xlsAxisInfo* value = yInfo.get();
    if (chart3D == nullptr || category == nullptr || value == nullptr) {
        return;
    }
    // With perspective the face's bottom edge (left edge for bars) slants: the category axis
    // and its labels follow it, the value axis runs up the face's side.
    const bool vertical = isVertical();
    category->axisLine.set(bottomLeft[0], bottomLeft[1], bottomRight[0], bottomRight[1]);
    value->axisLine.set(bottomLeft[0], bottomLeft[1], topLeft[0], topLeft[1]);
    if (!vertical) {
        category->axisLine.set(bottomLeft[0], bottomLeft[1], topLeft[0], topLeft[1]);
        value->axisLine.set(bottomLeft[0], bottomLeft[1], bottomRight[0], bottomRight[1]);
    }
    const int32_t* from = bottomLeft;
    const int32_t* to = vertical ? bottomRight : topLeft;
    const int32_t span = vertical ? to[0] - from[0] : to[1] - from[1];
    if (span == 0) {
        return;
    }
    for (int i = 0; i < category->labelCount; ++i) {
        xlsRectangle* label = category->getLabelRect(i);
        if (label == nullptr) {
            continue;
        }
        if (vertical) {
            label->m_y += (label->midX() - from[0]) * (to[1] - from[1]) / span;
        } else {
            label->m_x += (label->midY() - from[1]) * (to[0] - from[0]) / span;
        }
    }
}

void xlsAxesInfo::drawFirst3D(xlsWndDC* context)
{
    auto* dc = dynamic_cast<xlsWindowDC*>(context);
    if (dc == nullptr || chart3D == nullptr) {
        return;
    }
    chart3D->DrawWalls(dc, plot->categorySideArea, nullptr);
    chart3D->DrawFloor(dc, plot->valueSideArea);
    const bool vertical = isVertical();
    const xlsAxisInfo* value = yInfo.get();
    if (value != nullptr && value->axis != nullptr && value->axis->majorGrid->isVisible()) {
        const int divisions = std::max(value->labelCount - 1, 1);
        chart3D->DrawGridY(dc, value->axis->majorGrid->getPen(), divisions, !vertical, false);
    }
    const xlsAxisInfo* category = xInfo.get();
    if (category != nullptr && category->axis != nullptr && category->axis->majorGrid->isVisible()) {
        chart3D->DrawGridX(dc, category->axis->majorGrid->getPen(), Categories(category));
    }
}
