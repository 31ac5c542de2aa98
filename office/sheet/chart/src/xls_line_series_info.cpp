// Line, scatter and radar layouts: a marker rectangle per point at its place against the
// axes, the points joined by straight or smoothed lines, the markers drawn over them.
#include <algorithm>
#include <cmath>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_line_plot_info.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "ebase/tq_units.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_value.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kSplineSteps = 15;
constexpr double kSplineTension = 0.5;

bool HasYValue(const xlsDataPoint* point)
{
    const xlsValue* value = point != nullptr ? point->getValue(xlsDataPoint::kYSlot) : nullptr;
    return value != nullptr && !value->isEmpty();
}

// Stock charts show their points as markers only.
bool JoinsPoints(const xlsPlot* plot)
{
    return !plot->upDownBarsVisible && (plot->highLowLine == nullptr || !plot->highLowLine->isVisible());
}

void Polyline(xlsWindowDC* dc, const std::vector<tagBPoint>& points)
{
    for (size_t i = 1; i < points.size(); ++i) {
        dc->drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
}

constexpr int kNoLine = 255;
constexpr int kSolidLine = 1;
// The palette's default marker fill, which lines drawn in the marker's border colour replace.
constexpr int32_t kDefaultMarkerFill = 55;

void SetMarkerPen(xlsWindowDC* dc, bool border, int32_t colour)
{
    dc->getLineStyle().setStyle(border ? kSolidLine : kNoLine);
    dc->getLineStyle().setColor(colour);
}

void SetMarkerBrush(xlsWindowDC* dc, int32_t colour) { dc->getFillStyle().set(1, colour, colour, false); }

}  // namespace

void xlsLineSeriesInfo::init(xlsSeries* bound)
{
    xlsSeriesInfo::init(bound);
    rects.assign(static_cast<size_t>(getSize()), xlsRectangle{});
    clearPlaced();
}

bool xlsLineSeriesInfo::isPaintable() const { return series != nullptr && !series->allPointsHidden; }

const xlsRectangle* xlsLineSeriesInfo::getRect(int point) const
{
    return point >= 0 && point < static_cast<int>(rects.size()) ? &rects[static_cast<size_t>(point)] : nullptr;
}

xlsMarker* xlsLineSeriesInfo::markerOf(int point) const
{
    const xlsDataPoint* model = getDataPoint(point);
    xlsMarker* own = model != nullptr ? model->getMarker() : nullptr;
    return own != nullptr && !own->autoFormat ? own : series->getMarker();
}

xlsMarker* xlsRadarSeriesInfo::markerOf(int point) const
{
    const xlsDataPoint* model = getDataPoint(point);
    return model != nullptr && model->getMarker() != nullptr ? model->getMarker() : series->getMarker();
}

void xlsLineSeriesInfo::layout(xlsWindowDC* dc, int point, int x, int y)
{
    xlsRectangle* rect =
        point >= 0 && point < static_cast<int>(rects.size()) ? &rects[static_cast<size_t>(point)] : nullptr;
    if (rect == nullptr) {
        return;
    }
    placed[static_cast<size_t>(point)] = true;
    xlsMarker* marker = markerOf(point);
    const int16_t style = marker == nullptr    ? xlsMarker::kNone
                          : marker->autoFormat ? xlsMarker::getAutoStyle(index)
                                               : marker->style;
    xlsDataPoint* model = getDataPoint(point);
    if (model != nullptr && model->getMarker() != nullptr && getType() != xlsChartType::kRadar) {
        model->getMarker()->style = style;
    }
    if (style == xlsMarker::kNone || dc == nullptr) {
        rect->setBounds(x, y, 0, 0);
    } else {
        const int32_t twips = marker->autoFormat ? xlsMarker::getAutoSize() : marker->size;
        const int32_t s = xlsMarker::getDrawSize(twips, 100, dc->getLogPixelsX(), style);
        if (style == xlsMarker::kShortBar || style == xlsMarker::kLongBar) {
            rect->setBounds(x - s / 2, y - (s / 5) / 2, s, s / 5);
        } else {
            rect->setBounds(x - s / 2, y - s / 2, s, s);
        }
    }
    // The label clears the marker.
    getPointInfo(point)->layoutLabel4Point(dc, x, y, rect->m_width / 2);
}

void xlsLineSeriesInfo::layout(xlsWindowDC* dc)
{
    const xlsAxisInfo* x = nullptr;
    const xlsAxisInfo* y = nullptr;
    if (!axesForLayout(dc, x, y)) {
        return;
    }
    clearPlaced();
    const auto* categories = dynamic_cast<const xlsCategoryScale*>(x->scale);
    const bool dates = categories != nullptr && categories->isDateAxis;
    for (int i = 0; i < getSize(); ++i) {
        const int category = getDataPointCatIndex(i) >= 0 ? getDataPointCatIndex(i) : i;
        const xlsDataPoint* point = getDataPoint(i);
        const int32_t px = dates && point != nullptr ? x->getPointOfDateValue(point->getXValue())
                                                     : x->getCrossingPointOfCategory(category);
        const double* values = painter->getPlotValues(series, category, false);
        layout(dc, i, px, y->getPointOfValue(values[1]));
    }
}

std::vector<tagBPoint> xlsLineSeriesInfo::centres(int first, int end) const
{
    std::vector<tagBPoint> points;
    for (int i = std::max(first, 0); i < end && i < static_cast<int>(rects.size()); ++i) {
        if (!placed[static_cast<size_t>(i)]) {
            continue;
        }
        points.push_back(tagBPoint{rects[static_cast<size_t>(i)].midX(), rects[static_cast<size_t>(i)].midY()});
    }
    return points;
}

void xlsLineSeriesInfo::drawLines(xlsWindowDC* dc) { Polyline(dc, centres(0, getSize())); }

void xlsLineSeriesInfo::drawSmoothLines(xlsWindowDC* dc, int breakAt)
{
    const auto spline = [dc](const std::vector<tagBPoint>& points) {
        if (points.size() >= 2) {
            dc->drawspline(points.data(), static_cast<int32_t>(points.size()), kSplineSteps, kSplineTension);
        }
    };
    if (breakAt < 0) {
        spline(centres(0, getSize()));
        return;
    }
    spline(centres(0, breakAt));
    spline(centres(breakAt + 1, getSize()));
}

void xlsLineSeriesInfo::setMarkerColours(xlsWindowDC* dc, const xlsMarker& marker, const xlsMarkerColours& saved) const
{
    if (marker.autoFormat) {
        SetMarkerPen(dc, !marker.noBorder, saved.pen);
        return;
    }
    const bool brushIsLine = saved.brush == saved.line;
    SetMarkerPen(dc, !marker.noBorder, !marker.noBorder && brushIsLine ? saved.brush : marker.foreColorIndex);
    const bool lineFill = saved.line == marker.foreColorIndex && marker.backColorIndex == kDefaultMarkerFill;
    SetMarkerBrush(dc, brushIsLine || lineFill ? saved.brush : marker.backColorIndex);
}

void xlsScatterSeriesInfo::setMarkerColours(xlsWindowDC* dc, const xlsMarker& marker,
                                            const xlsMarkerColours& saved) const
{
    if (marker.autoFormat) {
        const bool border = !marker.noBorder && series->smoothing != 0;
        SetMarkerPen(dc, border, border ? saved.brush : saved.pen);
        return;
    }
    SetMarkerPen(dc, !marker.noBorder, marker.foreColorIndex);
    SetMarkerBrush(dc, marker.backColorIndex);
}

void xlsRadarSeriesInfo::setMarkerColours(xlsWindowDC* dc, const xlsMarker& marker, const xlsMarkerColours& saved) const
{
    SetMarkerPen(dc, !marker.noBorder, marker.autoFormat ? saved.pen : marker.foreColorIndex);
    if (!marker.autoFormat) {
        SetMarkerBrush(dc, marker.backColorIndex);
    }
}

void xlsLineSeriesInfo::drawMarkers(xlsWindowDC* dc) const
{
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        const xlsRectangle& rect = rects[static_cast<size_t>(i)];
        if (placed[static_cast<size_t>(i)] && rect.m_width > 0) {
            drawMarker(dc, markerOf(i), rect.midX(), rect.midY());
        }
    }
}

void xlsLineSeriesInfo::drawMarkerAt(xlsWindowDC* dc, int32_t x, int32_t y) const
{
    xlsMarker* marker = series != nullptr ? series->getMarker() : nullptr;
    if (dc == nullptr || marker == nullptr) {
        return;
    }
    const int16_t style = marker->autoFormat ? xlsMarker::getAutoStyle(index) : marker->style;
    if (style != xlsMarker::kNone) {
        drawMarker(dc, marker, x, y);
    }
}

void xlsLineSeriesInfo::drawMarker(xlsWindowDC* dc, xlsMarker* marker, int32_t x, int32_t y) const
{
    if (marker == nullptr) {
        return;
    }
    const xlsPen savedPen = dc->getLineStyle();
    xlsBrush& fill = dc->getFillStyle();
    const int pattern = fill.getPattern();
    const int32_t fillColour = fill.getFillColor();
    const int32_t patternColour = fill.getPatternColor();
    const bool automatic = fill.isAuto();
    const xlsPen* line = series->getBackDrop() != nullptr ? series->getBackDrop()->getPen() : nullptr;
    const xlsMarkerColours saved{savedPen.getColor(), fillColour,
                                 line != nullptr ? line->getColor() : savedPen.getColor()};
    const int16_t style = marker->style;
    if (marker->autoFormat) {
        marker->style = xlsMarker::getAutoStyle(index);
    }
    setMarkerColours(dc, *marker, saved);
    dc->updatePenBrush();
    marker->draw(dc, x, y, false);
    marker->style = style;
    dc->getLineStyle() = savedPen;
    fill.set(pattern, fillColour, patternColour, automatic);
    dc->updatePenBrush();
}

void xlsLineSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || !isPaintable()) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    if (draw3D(dc)) {
        return;
    }
    if (series->smoothing == 2) {
        drawSmoothLines(dc, -1);
    } else if (JoinsPoints(plotInfo->getPlot())) {
        drawLines(dc);
    }
    drawMarkers(dc);
}

void xlsScatterSeriesInfo::layout(xlsWindowDC* dc)
{
    if (series == nullptr || plotInfo == nullptr) {
        return;
    }
    const xlsAxisInfo* x = plotInfo->getXInfo4Series(series);
    const xlsAxisInfo* y = plotInfo->getYInfo4Series(series);
    if (x == nullptr || y == nullptr) {
        return;
    }
    lastEmptyPoint = -1;
    clearPlaced();
    for (int i = 0; i < getSize(); ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        if (!HasYValue(point)) {
            lastEmptyPoint = i;
            continue;
        }
        layout(dc, i, x->getPointOfValue(point->getXValue()), y->getPointOfValue(point->getYValue()));
    }
}

void xlsScatterSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || !isPaintable()) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    if (series->smoothing == 1) {
        drawLines(dc);
    } else if (series->smoothing == 2) {
        drawSmoothLines(dc, lastEmptyPoint);
    }
    drawMarkers(dc);
}

void xlsRadarSeriesInfo::layout(xlsWindowDC* dc)
{
    if (series == nullptr || plotInfo == nullptr) {
        return;
    }
    const xlsAxisInfo* y = plotInfo->getYInfo4Series(series);
    const auto* scale = y != nullptr ? dynamic_cast<const xlsValueScale*>(y->scale) : nullptr;
    if (scale == nullptr) {
        return;
    }
    // The value axis rises from the centre.
    const int32_t cx = y->axisLine.x1;
    const int32_t cy = std::max(y->axisLine.y1, y->axisLine.y2);
    const int32_t length = y->getLength();
    clearPlaced();
    const int n = getSize();
    for (int i = 0; i < n; ++i) {
        const xlsDataPoint* point = getDataPoint(i);
        // Within the value axis, as the other layouts place values: no value from a file
        // (none at all, or far past the scale) is converted beyond the radius.
        const double share = point != nullptr ? scale->getPercentOfValue(point->getYValue()) : 0;
        const double fraction = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
        const int r = static_cast<int>(length * fraction);
        const double angle = 6.2831854 / n * i - 1.57079635;
        layout(dc, i, static_cast<int>(cx + r * std::cos(angle)), static_cast<int>(cy + r * std::sin(angle)));
    }
}

void xlsRadarSeriesInfo::draw(xlsWindowDC* dc, xlsChartSelection* /*selection*/)
{
    if (dc == nullptr || painter == nullptr || !isPaintable()) {
        return;
    }
    painter->selectPen(dc, series);
    painter->selectBrush(dc, series);
    std::vector<tagBPoint> points = centres(0, getSize());
    if (plotInfo->getPlot()->radarKind == 4) {
        dc->polygon(points.data(), static_cast<int32_t>(points.size()), true);
        return;
    }
    // Closed: the last point joined to the first.
    if (!points.empty()) {
        points.push_back(points.front());
    }
    if (series->smoothing == 1) {
        Polyline(dc, points);
    } else if (points.size() > 2 && series->smoothing == 2) {
        dc->drawspline(points.data(), static_cast<int32_t>(points.size()), kSplineSteps, kSplineTension);
    }
    drawMarkers(dc);
}
