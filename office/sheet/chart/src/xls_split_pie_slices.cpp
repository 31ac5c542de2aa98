// Pie of pie and bar of pie: the points the split settings pick leave the first pie for a
// second pie or a stacked bar beside it, the first pie keeping one "Other" slice for them,
// centred on nine o'clock so that "Other" faces the second plot, joined to it by two lines.
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_pie_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "xls_pie_geometry.h"

using namespace xlsPieGeometry;

namespace {

constexpr int kByPosition = 0;
constexpr int kByValue = 1;
constexpr int kByPercentage = 2;
// The second plot's size in percent of the first, and the gap between them in percent.
constexpr int kMinSecondSize = 5;
constexpr int kMaxSecondSize = 200;
constexpr int kMaxGap = 500;

int Width(const _TqRect& r) { return r.right - r.left; }
int Height(const _TqRect& r) { return r.bottom - r.top; }

// The tangent's direction (cosine, sine) from the first pie's centre to the lines' meeting
// point L away, unless the "Other" slice's edge at 180 − C comes first.
void Tangent(double radius, double reach, double c, double& n, double& k)
{
    n = std::clamp(radius / reach, -1.0, 1.0);
    k = std::sqrt(std::max(reach * reach - radius * radius, 0.0)) / reach;
    const double edge = 180 - c;
    if (edge < std::acos(n) * 180 / kPieRadiansPi) {
        n = std::cos(Radians(edge));
        k = std::sin(Radians(edge));
    }
}

}  // namespace

bool xlsPieSeriesInfo::isInFirstPlot(int point) const
{
    return point < 0 || point >= static_cast<int>(barPoints.size()) || !barPoints[static_cast<size_t>(point)];
}

std::vector<bool> xlsPieSeriesInfo::splitPoints()
{
    const int n = getSize();
    std::vector<bool> moved(static_cast<size_t>(std::max(n, 0)), false);
    xlsPlot* plot = plotInfo->getPlot();
    xlsPieOfPie& split = plot->pieOfPie;
    if (split.splitType == kByPosition && split.splitPosition < 0 && split.kind == 2) {
        split.splitPosition = static_cast<int16_t>((n - 1) / 3 + 1);
    }
    for (int i = 0; i + 1 < n; ++i) {
        xlsDataPoint* point = getDataPoint(i);
        if (point == nullptr) {
            continue;
        }
        const double value = point->getAbsoluteYValue();
        bool moves = false;
        switch (split.splitType) {
            case kByPosition: moves = split.splitPosition > 0 && i >= n - 1 - split.splitPosition; break;
            case kByValue: moves = value < split.splitValue; break;
            case kByPercentage: moves = total > 0 && value / total < split.splitPercent / 100.0; break;
            default: moves = !point->primaryPie; break;
        }
        moved[static_cast<size_t>(i)] = moves;
        point->primaryPie = !moves;
    }
    return moved;
}

void xlsPieSeriesInfo::layoutBarOfPieSlices(xlsWindowDC* /*dc*/) { layoutSplitSlices(true); }

void xlsPieSeriesInfo::layoutPieOfPieSlices(xlsWindowDC* /*dc*/) { layoutSplitSlices(false); }

void xlsPieSeriesInfo::layoutSplitSlices(bool bar)
{
    slices.clear();
    const int n = getSize();
    if (n < 1) {
        return;
    }
    const xlsPieOfPie& split = plotInfo->getPlot()->pieOfPie;
    // Read as the file holds them; laid out within the ranges the settings have (a size of
    // -100 percent or a gap of -400 would divide by zero).
    const double g = std::clamp<int>(split.secondSize, kMinSecondSize, kMaxSecondSize) / 100.0;
    const int gap = std::clamp<int>(split.gap, 0, kMaxGap);
    const double w = plotInfo->m_width;
    const double r = bar ? w / (1 + gap * 0.005 * 0.5) / (g + 2) : 2 * w / ((g + 1) * (4 + gap / 100.0));
    const int left = plotInfo->m_x;
    const int right = plotInfo->right();
    const int cy = plotInfo->midY();
    firstBox = {left, static_cast<int>(cy - r), static_cast<int>(left + 2 * r), static_cast<int>(cy + r)};
    const int t = static_cast<int>(r * g);
    secondBox = {bar ? right - t : right - 2 * t, cy - t, right, cy + t};

    barPoints = splitPoints();
    double moved = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        moved += point != nullptr && barPoints[static_cast<size_t>(i)] ? point->getAbsoluteYValue() : 0;
    }
    const double c = (total - moved) / total * 360 * 0.5;
    double first = c + 180;
    double second = c + 180;
    int stackTop = secondBox.top;
    for (int i = 0; i < n; ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        const bool other = i == n - 1;
        const bool inSecond = !other && barPoints[static_cast<size_t>(i)];
        const double value = other ? moved : (point != nullptr ? point->getAbsoluteYValue() : 0);
        _pieSlice slice;
        slice.point = i;
        const int explosion = point != nullptr ? point->explosion : 0;
        if (!inSecond) {
            const double sweep = value / total * 360;
            slice.startAngle = Wrap(first);
            slice.endAngle = Wrap(first - sweep);
            slice.setBoxes(firstBox.left, firstBox.top, firstBox.right, firstBox.bottom);
            Explode(slice, explosion, r, first - sweep / 2);
            first -= sweep;
        } else if (bar) {
            const int height = moved > 0 ? static_cast<int>(2 * t * value / moved) : 0;
            slice.startAngle = slice.endAngle = 0;
            slice.setBoxes(secondBox.left, stackTop, secondBox.right, stackTop + height);
            stackTop += height;
        } else {
            const double sweep = moved > 0 ? value / moved * 360 : 0;
            slice.startAngle = Wrap(second);
            slice.endAngle = Wrap(second - sweep);
            slice.setBoxes(secondBox.left, secondBox.top, secondBox.right, secondBox.bottom);
            Explode(slice, explosion, t, second - sweep / 2);
            second -= sweep;
        }
        slices.push_back(slice);
    }
    const double scale = fitSplitPlots();

    const _pieSlice& other = slices.back();
    const double otherX = (other.left + other.right) / 2.0;
    const double otherY = (other.top + other.bottom) / 2.0;
    const double secondR = t * scale;
    const double firstR = r * scale;
    const double far = bar ? secondBox.left : (secondBox.left + secondBox.right) / 2.0;
    const double reach = std::max(far - otherX + secondR * (far - otherX) / std::max(firstR - secondR, 1.0), 1.0);
    double n0 = 0;
    double k0 = 0;
    Tangent(firstR, reach, c, n0, k0);
    connectors[0] = {static_cast<int32_t>(otherX + firstR * n0), static_cast<int32_t>(otherY - firstR * k0)};
    connectors[2] = {connectors[0].x, static_cast<int32_t>(otherY + firstR * k0)};
    if (bar) {
        connectors[1] = {secondBox.left, secondBox.top};
        connectors[3] = {secondBox.left, secondBox.bottom};
        return;
    }
    const double n1 = std::clamp(firstR / reach, -1.0, 1.0);
    const double k1 = std::sqrt(std::max(reach * reach - firstR * firstR, 0.0)) / reach;
    const double secondY = (secondBox.top + secondBox.bottom) / 2.0;
    connectors[1] = {static_cast<int32_t>(far + secondR * n1), static_cast<int32_t>(secondY - secondR * k1)};
    connectors[3] = {connectors[1].x, static_cast<int32_t>(secondY + secondR * k1)};
}

double xlsPieSeriesInfo::fitSplitPlots()
{
    _TqRect extent = firstBox;
    Include(extent, secondBox.left, secondBox.top, secondBox.right, secondBox.bottom);
    for (const _pieSlice& slice : slices) {
        Include(extent, slice);
    }
    const int width = plotInfo->m_width;
    const int height = plotInfo->m_height;
    if ((Width(extent) <= width && Height(extent) <= height) || Width(extent) <= 0 || Height(extent) <= 0) {
        return 1;
    }
    const double s = std::min(static_cast<double>(width) / Width(extent), static_cast<double>(height) / Height(extent));
    const double fromX = (extent.left + extent.right) / 2.0;
    const double fromY = (extent.top + extent.bottom) / 2.0;
    const double toX = plotInfo->m_x + width / 2.0;
    const double toY = plotInfo->m_y + height / 2.0;
    const auto x = [&](int v) { return static_cast<int>(std::floor(toX + (v - fromX) * s + 0.5)); };
    const auto y = [&](int v) { return static_cast<int>(std::floor(toY + (v - fromY) * s + 0.5)); };
    const auto scaleBox = [&](int& l, int& t, int& r, int& b) {
        l = x(l);
        r = x(r);
        t = y(t);
        b = y(b);
    };
    for (_pieSlice& slice : slices) {
        scaleBox(slice.left, slice.top, slice.right, slice.bottom);
        scaleBox(slice.left2, slice.top2, slice.right2, slice.bottom2);
    }
    scaleBox(firstBox.left, firstBox.top, firstBox.right, firstBox.bottom);
    scaleBox(secondBox.left, secondBox.top, secondBox.right, secondBox.bottom);
    return s;
}
