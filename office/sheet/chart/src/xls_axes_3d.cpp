// The axes of a 3-D plot: the box fitted into the plot rectangle by the projection, the plot
// area's corners taken from the box's projected front (or back, seen from behind), and the
// walls, floor and grid lines the projection draws under the series.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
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
    // The category labels share the projected bottom edge, which perspective shortens.
    xlsAxisInfo* category = xInfo.get();
    if (vertical && category != nullptr && category->axis != nullptr && category->axis->autoRotation &&
        !category->isValueAxis) {
        const double edge = std::hypot(bottomRight[0] - bottomLeft[0], bottomRight[1] - bottomLeft[1]);
        category->autoLabelRotate(static_cast<int32_t>(edge), Categories(category));
    }
    return true;
}

namespace {

// Labels laid out against a flat axis line at `flat` moved across by where the edge from a to b
// passes them: up or down for an edge that runs along x, sideways for one that runs along y.
void FollowEdge(xlsAxisInfo* axis, const int32_t* a, const int32_t* b, bool alongX, int32_t flat)
{
    const int along = alongX ? 0 : 1;
    const int across = 1 - along;
    const int64_t span = int64_t{b[along]} - a[along];
    if (span == 0) {
        return;
    }
    for (int i = 0; i < axis->labelCount; ++i) {
        xlsRectangle* label = axis->getLabelRect(i);
        if (label == nullptr) {
            continue;
        }
        const int64_t at = alongX ? label->midX() : label->midY();
        const auto edge = static_cast<int32_t>(a[across] + (at - a[along]) * (int64_t{b[across]} - a[across]) / span);
        (alongX ? label->m_y : label->m_x) += edge - flat;
    }
}

}  // namespace

void xlsAxesInfo::alignTo3DBox()
{
    xlsAxisInfo* category = xInfo.get();
    xlsAxisInfo* value = yInfo.get();
    if (chart3D == nullptr || category == nullptr || value == nullptr) {
        return;
    }
    // With perspective the face's edges slant: each axis and its labels follow its edge, the
    // category axis along the bottom (the left for bars), the value axis up the side.
    const bool vertical = isVertical();
    const int32_t* categoryEnd = vertical ? bottomRight : topLeft;
    const int32_t* valueEnd = vertical ? topLeft : bottomRight;
    const int32_t flatValue = vertical ? value->axisLine.x1 : value->axisLine.y1;
    category->axisLine.set(bottomLeft[0], bottomLeft[1], categoryEnd[0], categoryEnd[1]);
    value->axisLine.set(bottomLeft[0], bottomLeft[1], valueEnd[0], valueEnd[1]);
    FollowEdge(category, bottomLeft, categoryEnd, vertical, vertical ? bottomLeft[1] : bottomLeft[0]);
    FollowEdge(value, bottomLeft, valueEnd, !vertical, flatValue);
}

void xlsAxesInfo::drawFirst3D(xlsWndDC* context)
{
    auto* dc = dynamic_cast<xlsWindowDC*>(context);
    if (dc == nullptr || chart3D == nullptr) {
        return;
    }
    chart3D->DrawWalls(dc, plot->categorySideArea, nullptr);
    chart3D->DrawFloor(dc, plot->valueSideArea);
    drawValueGrid3D(dc);
    const xlsAxisInfo* category = xInfo.get();
    if (category != nullptr && category->axis != nullptr && category->axis->majorGrid->isVisible()) {
        chart3D->DrawGridX(dc, category->axis->majorGrid->getPen(), Categories(category));
    }
}

namespace {

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// A lying edge whose projection climbs more than this share of its run counts as upright.
constexpr int64_t kSteepPercent = 59;

}  // namespace

bool xlsAxisInfo::getTickDirection(bool& side) const
{
    side = otherSide;
    const xlsChart3D* box = axesInfo != nullptr ? axesInfo->chart3D.get() : nullptr;
    if (box == nullptr || axesInfo->plot == nullptr || !box->hasPerspective()) {
        return vertical;
    }
    // The box turns its edges: an edge seen steep enough ticks across like an upright one,
    // and one seen from behind ticks towards what is now its outside.
    const int r = axesInfo->plot->view3D.rotation;
    if (vertical) {
        side = Within(r, 90, 269) ? !otherSide : otherSide;
        return true;
    }
    const int64_t dx = std::abs(int64_t{axisLine.x2} - axisLine.x1);
    const int64_t dy = std::abs(int64_t{axisLine.y2} - axisLine.y1);
    if (dy * 100 <= dx * kSteepPercent) {
        return false;
    }
    if (this == axesInfo->xInfo.get() && (Within(r, 90, 120) || Within(r, 270, 300))) {
        side = !otherSide;
    }
    return true;
}

bool xlsAxesInfo::showsAxisIn3D(const xlsAxisInfo* info) const
{
    // Seen from below the floor, only the upright axes stay in front of the box.
    return chart3D == nullptr || plot == nullptr || plot->view3D.elevation >= 0 || info == nullptr || info->vertical;
}

void xlsAxesInfo::drawSecond3D(xlsWndDC* context)
{
    auto* dc = dynamic_cast<xlsWindowDC*>(context);
    for (xlsAxisInfo* info : {xInfo.get(), yInfo.get(), y2Info.get()}) {
        if (info != nullptr && showsAxisIn3D(info)) {
            info->drawAxisLine(context);
        }
    }
    // From below, a lying box's solids would cover its value grid: drawn once more on top.
    if (dc != nullptr && !isVertical() && plot->view3D.elevation < 0) {
        drawValueGrid3D(dc);
    }
}

void xlsAxesInfo::drawValueGrid3D(xlsWindowDC* dc)
{
    const xlsAxisInfo* value = yInfo.get();
    if (value != nullptr && value->axis != nullptr && value->axis->majorGrid->isVisible()) {
        const int divisions = std::max(value->labelCount - 1, 1);
        chart3D->DrawGridY(dc, value->axis->majorGrid->getPen(), divisions, !isVertical(), false);
    }
}
