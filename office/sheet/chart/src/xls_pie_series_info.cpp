// Pie and doughnut layouts: slices laid clockwise from the first-slice angle, kept nearest
// twelve o'clock first, exploded, squashed for a 3-D pie and fitted to the plot area; drawn as
// filled wedges (a doughnut's as ring segments).
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_label_info.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_pie_plot_info.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetchart/xls_title_legend_info.h"
#include "sheetmodel/xls_palette.h"
#include "sheetview/xls_window_dc.h"
#include "xls_pie_geometry.h"

using namespace xlsPieGeometry;

namespace {

constexpr int kOutlinePoints = 30;
constexpr int16_t kLabelHidden = 0x80;
// The 3-D side faces' shading of the cut faces.
constexpr int kCutFaceShading = 200;
constexpr int kOutsideEndCode = 1;
constexpr int kInsideEndCode = 2;
constexpr int kCentreCode = 3;
constexpr int kBestFitCode = 9;

// The slices nearest twelve o'clock first; of two as near, the wider first.
void Keep(std::vector<_pieSlice>& slices, const _pieSlice& slice)
{
    const int norm = getNorm(slice);
    const double sweep = Sweep(slice);
    const auto at = std::find_if(slices.begin(), slices.end(), [&](const _pieSlice& kept) {
        const int n = getNorm(kept);
        return n > norm || (n == norm && Sweep(kept) < sweep);
    });
    slices.insert(at, slice);
}

// Vertical distances from cy times sin(elevation), rounded half up.
int Squash(int y, int cy, double factor) { return cy + static_cast<int>(std::floor((y - cy) * factor + 0.5)); }

bool LabelHidden(const xlsDataLabel* label) { return label == nullptr || (label->showFlags & kLabelHidden) != 0; }

}  // namespace

void _pieSlice::setBoxes(int l, int t, int r, int b)
{
    left = left2 = l;
    top = top2 = t;
    right = right2 = r;
    bottom = bottom2 = b;
}

void _pieSlice::offsetBoxes(int dx, int dy)
{
    left += dx;
    right += dx;
    left2 += dx;
    right2 += dx;
    top += dy;
    bottom += dy;
    top2 += dy;
    bottom2 += dy;
}

int getNorm(const _pieSlice& slice)
{
    return std::min(static_cast<int>(std::fabs(slice.endAngle - 90)),
                    static_cast<int>(std::fabs(slice.startAngle - 90)));
}

int32_t getDefaultColor(int index, int count, int style)
{
    static constexpr int32_t kStyleTwo[6] = {0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646};
    switch (((style % 8) + 8) % 8) {
        case 0: return xlsChartChart::getDefaultIndexColor(0xF79646, index, count);
        case 1: return 0;
        default:
            // Styles past 2 keep style 2's colours: nothing else is defined for them.
            return xlsChartChart::getDefaultIndexColor(kStyleTwo[((index % 6) + 6) % 6], index / 6, count / 6 + 1);
    }
}

// ---- plot ----

void xlsPiePlotInfo::init()
{
    xlsPlotInfo::init();
    seriesTotal = plot != nullptr ? plot->getMaxAbsoluteSeriesYValueTotal() : 0;
}

void xlsPiePlotInfo::layout(xlsWindowDC* dc)
{
    init();
    if (isPaintable()) {
        layoutSeries(dc);
    }
}

void xlsPiePlotInfo::layoutSeries(xlsWindowDC* dc)
{
    xlsSeriesInfo* first = getSeriesInfo(0);
    if (first != nullptr && first->isPaintable()) {
        first->layout(dc);
    }
}

int xlsPiePlotInfo::draw(xlsWindowDC* dc, xlsChartSelection* selection)
{
    if (plot == nullptr) {
        return 0;
    }
    checkLayout(dc);
    if (dc != nullptr && !painter->clipIntersects(this)) {
        return 0;
    }
    const int hit = xlsLocationInfo::draw(dc, selection, plot->plotArea);
    if (isPaintable()) {
        drawSeries(dc, selection);
        drawLabels(dc, selection);
    }
    return hit;
}

std::unique_ptr<xlsSeriesInfo> xlsPiePlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsPieSeriesInfo>(painter, this, index);
}

// ---- pie series ----

void xlsPieSeriesInfo::init(xlsSeries* bound)
{
    series = bound;
    if (series == nullptr) {
        pointInfos.clear();
        total = 0;
        return;
    }
    if (series->getPlot() != nullptr && series->getPlot()->isPieOfPie()) {
        // Every point, "Other" too, has its layout.
        pointInfos.resize(static_cast<size_t>(series->getDataPointCount()));
        for (size_t i = 0; i < pointInfos.size(); ++i) {
            if (pointInfos[i] == nullptr) {
                pointInfos[i] = std::make_unique<xlsDataPointInfo>(this);
            }
            pointInfos[i]->init(series->getDataPoint(static_cast<int>(i)));
        }
    } else {
        xlsSeriesInfo::init(bound);
    }
    total = series->getAbsoluteSeriesYValueTotal();
    if (sliceOutlines.size() != static_cast<size_t>(getSize())) {
        xlsPolygon empty;
        empty.points.assign(kOutlinePoints, tagBPoint{0, 0});
        sliceOutlines.assign(static_cast<size_t>(getSize()), empty);
    }
}

bool xlsPieSeriesInfo::isPaintable() const { return series != nullptr && total > 0 && !series->allPointsHidden; }

void xlsPieSeriesInfo::layout(xlsWindowDC* dc)
{
    if (plotInfo == nullptr || series == nullptr || plotInfo->getPlot() == nullptr) {
        return;
    }
    const xlsPlot* plot = plotInfo->getPlot();
    barPoints.clear();
    switch (plot->pieOfPie.kind) {
        case 1: layoutPieOfPieSlices(dc); break;
        case 2: layoutBarOfPieSlices(dc); break;
        default: layoutSlices(dc); break;
    }
    fillOutlines();
    if (!LabelHidden(series->getDataLabel())) {
        layoutLabel(dc);
    }
    if (plot->pieOfPie.kind != 0 || plot->is3D) {
        return;
    }
    _TqRect all{plotInfo->midX(), plotInfo->midY(), plotInfo->midX(), plotInfo->midY()};
    for (const _pieSlice& slice : slices) {
        Include(all, slice);
    }
    keepBounds(all);
    plotInfo->setBounds(all.left, all.top, all.right - all.left, all.bottom - all.top);
}

void xlsPieSeriesInfo::laySlices(int radius, bool explode, bool keepOrder)
{
    slices.clear();
    double d = FirstSliceAngle(plotInfo->getPlot()->startAngle);
    const int cx = plotInfo->midX();
    const int cy = plotInfo->midY();
    // A pie of one point is a whole circle; a doughnut's ring of one point is not.
    const bool whole = keepOrder && getSize() == 1;
    for (int i = 0; i < getSize(); ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        if (point == nullptr) {
            continue;
        }
        const double sweep = point->getAbsoluteYValue() / total * 360;
        _pieSlice slice;
        slice.point = i;
        slice.startAngle = whole ? d + sweep : d;
        slice.endAngle = Wrap(d - sweep);
        slice.setBoxes(cx - radius, cy - radius, cx + radius, cy + radius);
        if (explode) {
            Explode(slice, point->explosion, radius, d - sweep / 2);
        }
        if (keepOrder) {
            Keep(slices, slice);
        } else {
            slices.push_back(slice);
        }
        d = slice.endAngle;
    }
}

void xlsPieSeriesInfo::layoutSlices(xlsWindowDC* /*dc*/)
{
    const xlsPlot* plot = plotInfo->getPlot();
    const int r = std::min(plotInfo->m_width, plotInfo->m_height) / 2;
    const int cx = plotInfo->midX();
    const int cy = plotInfo->midY();
    laySlices(r, true, true);
    if (plot->is3D) {
        const double theta = Radians(plot->view3D.elevation);
        const double factor = std::sin(theta);
        const int drop = static_cast<int>(plot->view3D.heightPercent * 0.01 * r * 0.25 * std::cos(theta));
        for (_pieSlice& slice : slices) {
            slice.top = Squash(slice.top, cy, factor);
            slice.bottom = Squash(slice.bottom, cy, factor);
            slice.left2 = slice.left;
            slice.right2 = slice.right;
            slice.top2 = slice.top + drop;
            slice.bottom2 = slice.bottom + drop;
        }
    }
    _TqRect extent{cx - r, cy - r, cx + r, cy + r};
    if (plot->is3D) {
        const double factor = std::sin(Radians(plot->view3D.elevation));
        extent.top = Squash(extent.top, cy, factor);
        extent.bottom = Squash(extent.bottom, cy, factor);
    }
    for (const _pieSlice& slice : slices) {
        Include(extent, slice);
    }
    FitSlices(slices, extent, cx, cy, plotInfo->m_width, plotInfo->m_height);
}

void xlsPieSeriesInfo::correctPercentages()
{
    const xlsDataLabel* label = series->getDataLabel();
    if (label == nullptr || (label->showFlags & (xlsDataLabel::kShowPercent | xlsDataLabel::kShowPercentAlt)) == 0) {
        return;
    }
    int sum = 0;
    for (int i = 0; i < getSize(); ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        sum += point != nullptr ? static_cast<int>(point->getAbsoluteYValue() * 100 / total + 0.5) : 0;
    }
    for (int i = 0; i < getSize(); ++i) {
        if (auto* point = const_cast<xlsDataPoint*>(getDataPoint(i))) {
            point->percentCorrection = static_cast<int16_t>(sum <= 99 && point->getIndex() < 100 - sum ? 1 : 0);
        }
    }
}

int xlsPieSeriesInfo::labelCode(const xlsDataLabelInfo& info) const
{
    const xlsDataLabel* own = series->getDataLabel();
    const int seriesCode = own != nullptr ? own->position : 0;
    int code = info.label->position != 0 ? info.label->position : (seriesCode != 0 ? seriesCode : kBestFitCode);
    if (info.isAutoLocation()) {
        return code == kBestFitCode && seriesCode == kOutsideEndCode ? kOutsideEndCode : code;
    }
    const xlsPlot* plot = plotInfo->getPlot();
    const bool lines = plot->labelLine != nullptr && plot->labelLine->isVisible();
    return seriesCode == kOutsideEndCode && !lines ? kOutsideEndCode : kBestFitCode;
}

bool xlsPieSeriesInfo::isFrontSlice(const _pieSlice& slice) const
{
    // The front half of a 3-D pie shows its side: labels there measure from the bottom face.
    const xlsPlot* plot = plotInfo != nullptr ? plotInfo->getPlot() : nullptr;
    return plot != nullptr && plot->is3D && std::sin(MiddleAngle(slice)) < 0;
}

bool xlsPieSeriesInfo::isExploded(const _pieSlice& slice) const
{
    const xlsDataPoint* point = pointOf(slice);
    return point != nullptr && point->explosion != 0;
}

tagBPoint xlsPieSeriesInfo::labelPoint(int k, const xlsDataLabelInfo& info, int code) const
{
    const _pieSlice& slice = slices[static_cast<size_t>(k)];
    const bool front = isFrontSlice(slice);
    SliceEllipse e = SliceEllipse::of(slice, false);
    const double m = MiddleAngle(slice);
    const double c = std::cos(m);
    const double s = std::sin(m);
    const int hw = info.hw();
    const int hh = info.hh();
    // How far a label's box reaches along the middle angle: what keeps it clear of the rim.
    const double reachOut = hh * s + hw * c;
    const auto at = [&](double fx, double fy) {
        return tagBPoint{static_cast<int32_t>(e.cx + fx * e.rx * c), static_cast<int32_t>(e.cy - fy * e.ry * s)};
    };
    switch (code) {
        case kBestFitCode: {
            if (!info.isAutoLocation()) {
                if (front && isExploded(slice)) {
                    e = SliceEllipse::of(slice, true);
                    return {static_cast<int32_t>(e.cx + reachOut + e.rx * c),
                            static_cast<int32_t>(e.cy - (reachOut + e.ry * s))};
                }
                return at(1, 1);
            }
            const int x = static_cast<int>(e.rx * c);
            const int y = static_cast<int>(e.ry * s);
            const double reach = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
            const double q = reach > 0 ? 1 - (std::fabs(hw * c) + std::fabs(hh * s)) / reach * 1.5 : 0;
            const tagBPoint inside{static_cast<int32_t>(e.cx + static_cast<int>(x * q)),
                                   static_cast<int32_t>(e.cy - static_cast<int>(y * q))};
            bool fits = true;
            for (const auto& [dx, dy] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}) {
                fits = fits &&
                       isPointInSlice(static_cast<float>(inside.x + dx), static_cast<float>(inside.y + dy), k, false);
            }
            if (fits) {
                return inside;
            }
            if (front) {
                e = SliceEllipse::of(slice, true);
            }
            const int ox = static_cast<int>(e.rx * c);
            const int oy = static_cast<int>(e.ry * s);
            return {static_cast<int32_t>(e.cx + static_cast<int>(ox + reachOut)),
                    static_cast<int32_t>(e.cy - static_cast<int>(oy + reachOut))};
        }
        case kCentreCode: return at(0.5, 0.5);
        case kInsideEndCode: return at(0.8, 0.8);
        case kOutsideEndCode:
            if (front) {
                e = SliceEllipse::of(slice, true);
            }
            e.rx += info.isAutoLocation() && e.rx < info.m_width ? info.m_width / 4.0 : info.m_width;
            e.ry += info.m_height;
            return at(1, 1);
        default: return at(1, 1);
    }
}

namespace {

// A moved best-fit label's corner, by how far it was moved across the plot: the share of its
// half width (horizontally) or height (vertically) the corner moves by.
double MovedCornerX(double fraction)
{
    if (fraction >= 0.05) {
        return 1;
    }
    if (fraction > 0.03) {
        return -0.5;
    }
    if (fraction > -0.06 && fraction < -0.05) {
        return -0.2;
    }
    return fraction < -0.06 ? -1 : 0;
}

double MovedCornerY(double fraction)
{
    if (fraction >= 0.05) {
        return 1;
    }
    if (fraction > 0.04) {
        return 0.5;
    }
    if (fraction > -0.02 && fraction < 0.02) {
        return -0.5;
    }
    return fraction <= -0.05 ? -1 : 0;
}

// Without a leader line a moved label steps off the point it was moved from.
double LeaderlessShiftX(double fraction, int width, int halfWidth)
{
    if (fraction > -0.05 && fraction < -0.01) {
        return -1.1 * width;
    }
    return fraction < 0.05 ? 0.4 * halfWidth : 0;
}

}  // namespace

void xlsPieSeriesInfo::placeMovedLabel(int k, xlsDataLabelInfo& info, int code, tagBPoint from)
{
    const _pieSlice& slice = slices[static_cast<size_t>(k)];
    const xlsLocation* location = info.getLocation();
    if (location == nullptr) {
        return;
    }
    bool leader = false;
    tagBPoint lineFrom{from.x + 1, from.y + 1};
    if (code != kBestFitCode) {
        leader = !isExploded(slice);
        lineFrom = OnArc(slice, MiddleDegrees(slice), false);
    } else if (location->x != 0 || location->y != 0) {
        const double fx = location->x;
        const double fy = location->y;
        double x = from.x + fx * plotInfo->m_width + MovedCornerX(fx) * info.hw();
        double y = from.y + fy * plotInfo->m_height + MovedCornerY(fy) * info.m_height;
        leader = !isPointInSlice(static_cast<float>(x), static_cast<float>(y), k, false) && (fy < 0 || fy > 0.02);
        if (!leader) {
            x += LeaderlessShiftX(fx, info.m_width, info.hw());
            if (fy > -0.2 && fy < 0.2) {
                y -= info.m_height / 2.0;
            }
        }
        info.setLocation(static_cast<int32_t>(x), static_cast<int32_t>(y));
    } else {
        leader = true;
        keepClearOfTitle(info);
    }
    if (info.lineInfo == nullptr) {
        return;
    }
    if (!leader) {
        info.lineInfo->set(0, 0, 0, 0);
        return;
    }
    // To the middle of the label's side nearer the slice.
    const int32_t side = lineFrom.x < info.midX() ? info.m_x : info.right();
    info.lineInfo->set(lineFrom.x, lineFrom.y, side, info.midY());
}

void xlsPieSeriesInfo::keepClearOfTitle(xlsDataLabelInfo& info) const
{
    const xlsChartPainter* painter = getPainter();
    const xlsTitleInfo* title = painter != nullptr ? painter->getTitleInfo() : nullptr;
    if (title == nullptr || !info.intersects(*title)) {
        return;
    }
    constexpr int32_t kClearance = 5;
    info.m_x = info.midX() < title->midX() ? title->m_x - kClearance - info.m_width : title->right() + kClearance;
}

void xlsPieSeriesInfo::layoutLabel(xlsWindowDC* dc)
{
    correctPercentages();
    const int chartWidthPercent = 75;
    int lastCode = 0;
    for (size_t k = 0; k < slices.size(); ++k) {
        xlsDataPointInfo* point = getPointInfo(slices[k].point);
        xlsDataLabelInfo* info = point != nullptr ? point->checkLabelInfo() : nullptr;
        if (info == nullptr) {
            continue;
        }
        info->size(dc, chartWidthPercent);
        if (info->m_width <= 0 && info->m_height <= 0) {
            point->labelInfo.reset();
            continue;
        }
        if (isBarSlice(slices[k])) {
            point->layoutLabel4Point(dc, (slices[k].left + slices[k].right) / 2, (slices[k].top + slices[k].bottom) / 2,
                                     0);
            continue;
        }
        lastCode = labelCode(*info);
        const tagBPoint at = labelPoint(static_cast<int>(k), *info, lastCode);
        info->layout4Point(dc, at.x, at.y, 0);
        if (!info->isAutoLocation()) {
            placeMovedLabel(static_cast<int>(k), *info, lastCode, at);
        }
    }
    if (lastCode == kOutsideEndCode) {
        separateLabels();
    }
}

void xlsPieSeriesInfo::separateLabels()
{
    for (int i = getSize() - 2; i >= 0; --i) {
        xlsDataLabelInfo* a = getPointInfo(i)->labelInfo.get();
        const xlsDataLabelInfo* b = getPointInfo(i + 1)->labelInfo.get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        const bool inside = isRectInRect(a, b) || isRectInRect(b, a);
        if (inside) {
            a->m_x = b->right();
        } else if (a->intersects(*b)) {
            a->m_x = b->right() + 5;
        }
    }
}

void xlsPieSeriesInfo::fillOutlines()
{
    sliceOutlines.resize(static_cast<size_t>(getSize()));
    for (size_t k = 0; k < slices.size(); ++k) {
        const _pieSlice& slice = slices[k];
        if (slice.point < 0 || slice.point >= getSize()) {
            continue;
        }
        std::vector<tagBPoint>& outline = sliceOutlines[static_cast<size_t>(slice.point)].points;
        // The centre, then the arc from the end to the start angle.
        outline.assign(kOutlinePoints, Centre(slice));
        const double sweep = Sweep(slice);
        for (int p = 1; p < kOutlinePoints; ++p) {
            outline[static_cast<size_t>(p)] =
                OnArc(slice, slice.endAngle + sweep * (p - 1) / (kOutlinePoints - 2), false);
        }
    }
}

void xlsPieSeriesInfo::keepBounds(const _TqRect& box)
{
    bounds[0] = box.left;
    bounds[1] = box.top;
    bounds[2] = box.right;
    bounds[3] = box.bottom;
}

const xlsDataPoint* xlsPieSeriesInfo::pointOf(const _pieSlice& slice) const { return getDataPoint(slice.point); }

bool xlsPieSeriesInfo::isBarSlice(const _pieSlice& slice) const
{
    return slice.point >= 0 && slice.point < static_cast<int>(barPoints.size()) &&
           barPoints[static_cast<size_t>(slice.point)];
}

std::vector<tagBPoint> xlsPieSeriesInfo::getPolygon(int index) const
{
    if (index < 0 || index >= static_cast<int>(slices.size())) {
        return {};
    }
    const _pieSlice& slice = slices[static_cast<size_t>(index)];
    std::vector<tagBPoint> wedge{Centre(slice)};
    AppendArc(wedge, slice, slice.endAngle, Sweep(slice), false);
    return wedge;
}

void xlsPieSeriesInfo::drawSlice(xlsWindowDC* dc, const _pieSlice& slice)
{
    auto* point = const_cast<xlsDataPoint*>(pointOf(slice));
    painter->selectBrush(dc, point);
    painter->selectPen(dc, point);
    if (getSize() <= 1) {
        dc->getLineStyle().setStyle(xlsPen::kNoLine);
    }
    if (isBarSlice(slice)) {
        dc->rectangle(slice.left, slice.top, slice.right - slice.left, slice.bottom - slice.top);
        return;
    }
    const auto index = static_cast<int>(&slice - slices.data());
    std::vector<tagBPoint> wedge = getPolygon(index);
    dc->polygon(wedge.data(), static_cast<int32_t>(wedge.size()), true);
}

void xlsPieSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || plotInfo == nullptr) {
        return;
    }
    updateDataPoint();
    const xlsPlot* plot = plotInfo->getPlot();
    if (plot->is3D) {
        draw3D(dc);
    }
    for (const _pieSlice& slice : slices) {
        if (pointOf(slice) != nullptr) {
            drawSlice(dc, slice);
        }
    }
    const xlsDataPoint* first = getDataPoint(0);
    if (plot->is3D && first != nullptr && first->explosion > 0) {
        for (size_t k = 0; k + 1 < slices.size(); ++k) {
            const _pieSlice& slice = slices[k];
            const bool endBehind = slice.endAngle > 180 && slice.endAngle < 270;
            const bool startFront = (slice.startAngle >= 270 && slice.startAngle <= 360) ||
                                    (slice.startAngle >= 0 && slice.startAngle < 90);
            if (endBehind && startFront) {
                drawSideFace(dc, static_cast<int>(k));
            }
        }
    }
    drawConnectors(dc);
}

void xlsPieSeriesInfo::drawConnectors(xlsWindowDC* dc)
{
    const xlsPlot* plot = plotInfo->getPlot();
    const xlsSeriesLine* line = plot->seriesLine;
    if (plot->pieOfPie.kind == 0 || line == nullptr || line->getPen() == nullptr || !line->isVisible()) {
        return;
    }
    dc->getLineStyle() = *line->getPen();
    dc->drawLine(connectors[0].x, connectors[0].y, connectors[1].x, connectors[1].y);
    dc->drawLine(connectors[2].x, connectors[2].y, connectors[3].x, connectors[3].y);
}

void xlsPieSeriesInfo::draw3D(xlsWindowDC* dc)
{
    for (size_t k = 0; k < slices.size(); ++k) {
        const _pieSlice& slice = slices[k];
        auto* point = const_cast<xlsDataPoint*>(pointOf(slice));
        if (point == nullptr) {
            continue;
        }
        painter->selectBrush(dc, point);
        painter->selectPen(dc, point);
        dc->setDarkening(kCutFaceShading);
        const xlsDataPoint* before = getDataPoint(slice.point - 1);
        const xlsDataPoint* after = getDataPoint(slice.point + 1);
        const bool exploded = point->explosion > 0;
        if ((exploded || (before != nullptr && before->explosion > 0)) && slice.startAngle > 90 &&
            slice.startAngle < 270) {
            std::vector<tagBPoint> face = CutFace(slice, slice.startAngle);
            dc->polygon(face.data(), static_cast<int32_t>(face.size()), true);
        }
        const bool endFront =
            (slice.endAngle > 270 && slice.endAngle <= 360) || (slice.endAngle >= 0 && slice.endAngle < 90);
        if ((exploded || (after != nullptr && after->explosion > 0)) && endFront) {
            std::vector<tagBPoint> face = CutFace(slice, slice.endAngle);
            dc->polygon(face.data(), static_cast<int32_t>(face.size()), true);
        }
        dc->setDarkening(0);
        drawSideFace(dc, static_cast<int>(k));
    }
}

void xlsPieSeriesInfo::drawSideFace(xlsWindowDC* dc, int index)
{
    const _pieSlice& slice = slices[static_cast<size_t>(index)];
    double end = slice.endAngle;
    double start = slice.startAngle;
    if (end < start && end < 180 && start < 180) {
        return;
    }
    if (end > 0 && end < 180) {
        end = 180;
    }
    if (start > 0 && start < 180) {
        start = 360;
    }
    start = std::min(start, 360.0);
    if (start <= end) {
        return;
    }
    const auto shade = [](double a) { return a < 270 ? 370 - a : a - 170; };
    auto* point = const_cast<xlsDataPoint*>(pointOf(slice));
    painter->selectBrush(dc, point);
    painter->selectPen(dc, point);
    dc->setDarkening(static_cast<int>(std::max(shade(end), shade(start))) - 100);
    // The bottom rim from the end to the start, then the top rim back.
    std::vector<tagBPoint> band;
    AppendArc(band, slice, end, start - end, true);
    std::vector<tagBPoint> top;
    AppendArc(top, slice, end, start - end, false);
    band.insert(band.end(), top.rbegin(), top.rend());
    dc->polygon(band.data(), static_cast<int32_t>(band.size()), true);
    dc->setDarkening(0);
}

void xlsPieSeriesInfo::getSelectionRgn(xlsRgn& region)
{
    for (const xlsPolygon& outline : sliceOutlines) {
        xlsChartPainter::getSelRgn4MidPieSlice(region, {outline.points.begin(), outline.points.end()});
    }
}

int xlsPieSeriesInfo::angleBetween(tagBPoint p, tagBPoint q)
{
    const auto degrees = [](tagBPoint v) {
        // -v.y in integers: a point on the horizontal gives +0, never -0 (atan2 would answer -180).
        return static_cast<int>(std::atan2(static_cast<double>(-v.y), static_cast<double>(v.x)) * 180 / kPieRadiansPi +
                                0.5);
    };
    return ((degrees(q) + 360) % 360) - degrees(p) + 1;
}

bool xlsPieSeriesInfo::isPointInSlice(float x, float y, int index, bool useBottom) const
{
    if (index < 0 || index >= static_cast<int>(slices.size())) {
        return false;
    }
    const _pieSlice& slice = slices[static_cast<size_t>(index)];
    const bool bottom = useBottom && plotInfo != nullptr && plotInfo->getPlot()->is3D;
    const double cx = ((bottom ? slice.left2 : slice.left) + (bottom ? slice.right2 : slice.right)) / 2.0;
    const double cy = ((bottom ? slice.top2 : slice.top) + (bottom ? slice.bottom2 : slice.bottom)) / 2.0;
    const double rx = ((bottom ? slice.right2 : slice.right) - (bottom ? slice.left2 : slice.left)) / 2.0;
    const double ry = ((bottom ? slice.bottom2 : slice.bottom) - (bottom ? slice.top2 : slice.top)) / 2.0;
    if (rx <= 0 || ry <= 0) {
        return false;
    }
    const double nx = (x - cx) / rx;
    const double ny = (y - cy) / ry;
    if (nx * nx + ny * ny > 1) {
        return false;
    }
    const auto direction = [&](double angle) {
        return tagBPoint{static_cast<int32_t>(std::cos(Radians(angle)) * 1000),
                         static_cast<int32_t>(-std::sin(Radians(angle)) * 1000)};
    };
    const tagBPoint at{static_cast<int32_t>(x - cx), static_cast<int32_t>(y - cy)};
    const int a = angleBetween(direction(slice.endAngle), at);
    const int b = angleBetween(at, direction(slice.startAngle));
    return a >= 0 && b >= 0;
}

bool xlsPieSeriesInfo::isRectInRect(const xlsRectangle* inner, const xlsRectangle* outer)
{
    return inner != nullptr && outer != nullptr && inner->m_x >= outer->m_x && inner->m_y >= outer->m_y &&
           inner->right() <= outer->right() && inner->bottom() <= outer->bottom();
}

void xlsPieSeriesInfo::updateDataPoint()
{
    xlsChartChart* chart = painter != nullptr ? painter->getChart() : nullptr;
    xlsDataSource* source = painter != nullptr ? painter->getDataSource() : nullptr;
    xlsPalette* palette = source != nullptr ? source->getPalette() : nullptr;
    if (chart == nullptr || palette == nullptr || series->getBackDrop() == nullptr) {
        return;
    }
    const int style = chart->getChartStyle();
    const int seriesCount = source->getSeriesCount();
    const int32_t seriesDefault = getDefaultColor(series->seriesNumber, seriesCount, style);
    const xlsBrush* own = series->getBackDrop()->getBrush();
    if (seriesDefault == 0 || own->isAuto() || palette->getRGB(own->getFillColor()) != seriesDefault) {
        return;
    }
    const int count = series->getDataPointCount();
    for (int i = 0; i < count; ++i) {
        xlsDataPoint* point = series->findDataPoint(i);
        if (point == nullptr || !point->autoSliceColor || point->getBackDrop() == nullptr) {
            continue;
        }
        const int index = palette->getNearestPaletteIndex(getDefaultColor(i, count, style), -1, false);
        point->getBackDrop()->getBrush()->set(1, index, xlsWindowDC::kPaletteWhite, false);
    }
}

// ---- doughnut ----

bool xlsDoughnutPlotInfo::isPaintable() const
{
    return m_width > 2 * painter->getMarginX() && m_height > 2 * painter->getMarginY() && seriesTotal > 0;
}

std::unique_ptr<xlsSeriesInfo> xlsDoughnutPlotInfo::createSeriesInfo(int index)
{
    return std::make_unique<xlsDoughnutSeriesInfo>(painter, this, index);
}

void xlsDoughnutPlotInfo::layoutSeries(xlsWindowDC* dc)
{
    _TqRect all{midX(), midY(), midX(), midY()};
    for (int k = 0; k < getSize(); ++k) {
        auto* ring = dynamic_cast<xlsDoughnutSeriesInfo*>(getSeriesInfo(k));
        if (ring != nullptr && ring->isPaintable()) {
            ring->layout(dc);
            ring->updateClipRect(all);
        }
    }
    for (int k = 0; k < getSize(); ++k) {
        auto* ring = dynamic_cast<xlsDoughnutSeriesInfo*>(getSeriesInfo(k));
        if (ring != nullptr && ring->isPaintable()) {
            ring->applyClipRect(dc, all);
        }
    }
}

void xlsDoughnutSeriesInfo::layout(xlsWindowDC* dc)
{
    if (plotInfo == nullptr || series == nullptr) {
        return;
    }
    const int r = std::min(plotInfo->m_width, plotInfo->m_height) / 2;
    const int hole = plotInfo->getPlot()->doughnutPercent;
    const int rings = std::max(plotInfo->getSize(), 1);
    ringWidth = (r - static_cast<int>(r * hole / 100.0 + 0.5)) / rings;
    layoutSlices(dc);
}

void xlsDoughnutSeriesInfo::layoutSlices(xlsWindowDC* /*dc*/)
{
    const int r = std::min(plotInfo->m_width, plotInfo->m_height) / 2;
    const int n = plotInfo->getSize();
    const int f = r - ringWidth * (n - 1 - index);
    const int cx = plotInfo->midX();
    const int cy = plotInfo->midY();
    // Only the outer ring can be exploded.
    laySlices(f, index == n - 1, false);
    _TqRect ring{cx - f, cy - f, cx + f, cy + f};
    for (const _pieSlice& slice : slices) {
        Include(ring, slice);
    }
    keepBounds(ring);
}

void xlsDoughnutSeriesInfo::updateClipRect(_TqRect& rect) const
{
    rect.left = std::min(rect.left, bounds[0]);
    rect.top = std::min(rect.top, bounds[1]);
    rect.right = std::max(rect.right, bounds[2]);
    rect.bottom = std::max(rect.bottom, bounds[3]);
}

void xlsDoughnutSeriesInfo::applyClipRect(xlsWindowDC* dc, const _TqRect& rect)
{
    const double s = FitSlices(slices, rect, plotInfo->midX(), plotInfo->midY(), plotInfo->m_width, plotInfo->m_height);
    ringWidth = static_cast<int>(0.5 + ringWidth * s);
    fillOutlines();
    if (!LabelHidden(series->getDataLabel())) {
        layoutLabel(dc);
    }
}

void xlsDoughnutSeriesInfo::layoutLabel(xlsWindowDC* dc)
{
    correctPercentages();
    const double hole = plotInfo->getPlot()->doughnutPercent / 100.0;
    for (const _pieSlice& slice : slices) {
        xlsDataPointInfo* point = getPointInfo(slice.point);
        xlsDataLabelInfo* info = point != nullptr ? point->checkLabelInfo() : nullptr;
        if (info == nullptr) {
            continue;
        }
        info->size(dc, 75);
        const double m = MiddleAngle(slice);
        const double rx = (slice.right - slice.left) / 2.0;
        const double ry = (slice.bottom - slice.top) / 2.0;
        // The middle of the ring's band.
        const int x =
            static_cast<int>((rx * hole + rx * (1 - hole) * 0.5) * std::cos(m) + (slice.left + slice.right) / 2.0);
        const int y =
            static_cast<int>((slice.top + slice.bottom) / 2.0 - (ry * hole + ry * (1 - hole) * 0.5) * std::sin(m));
        const xlsLocation* at = info->getLocation();
        if (info->isAutoLocation() || at->x == 0 || at->y == 0) {
            point->layoutLabel4Point(dc, x, y, 0);
        } else {
            point->layoutLabel4Point(dc, x + static_cast<int>(at->x * plotInfo->m_width),
                                     y + static_cast<int>(at->y * plotInfo->m_height), 0);
        }
    }
}

void xlsDoughnutSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr) {
        return;
    }
    updateDataPoint();
    for (const _pieSlice& slice : slices) {
        auto* point = const_cast<xlsDataPoint*>(pointOf(slice));
        if (point == nullptr) {
            continue;
        }
        painter->selectBrush(dc, point);
        painter->selectPen(dc, point);
        const double sweep = Sweep(slice);
        std::vector<tagBPoint> band;
        AppendArc(band, slice, slice.endAngle, sweep, false);
        _pieSlice inner = slice;
        inner.setBoxes(slice.left + ringWidth, slice.top + ringWidth, slice.right - ringWidth,
                       slice.bottom - ringWidth);
        std::vector<tagBPoint> hole;
        AppendArc(hole, inner, slice.endAngle, sweep, false);
        band.insert(band.end(), hole.rbegin(), hole.rend());
        dc->polygon(band.data(), static_cast<int32_t>(band.size()), true);
    }
}

void xlsDoughnutSeriesInfo::getSelectionRgn(xlsRgn& region)
{
    for (const xlsPolygon& outline : sliceOutlines) {
        xlsChartPainter::getSelRgn4MidDoughnutSlice(region, {outline.points.begin(), outline.points.end()});
    }
}
