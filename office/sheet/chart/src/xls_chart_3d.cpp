// The 3-D projection's point pipeline (scale the value, rotate, project, fit into the plot)
// and the drawing of one shaded face through the window context's device.
#include "sheetchart/xls_chart_3d.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "graphics/tq_dc.h"
#include "xls_chart_3d_styles.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_surface_plot_info.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr float kDegree = 0.017453289f;
// The drawing context's shade level that leaves a colour as it is.
constexpr int kUnshaded = 180;

// Device coordinates are held far inside the integers: a point projected from behind the
// viewer, or a box a file made enormous, must not overflow the conversion.
constexpr float kFarthest = 1e8f;

int32_t Round(float v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(v + 0.5f, -kFarthest, kFarthest));
}

}  // namespace

_Vertex3d _Vertex3d::crossProduct(const _Vertex3d& b) const
{
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
}

float _Vertex3d::getLength() const { return std::sqrt(x * x + y * y + z * z); }

float _Vertex3d::normalize()
{
    const float length = getLength();
    if (length > 0) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

xlsChart3D::xlsChart3D(xlsPlot* plot, int x0, int y0)
{
    for (_Vertex3d& corner : corners) {
        corner = {};
    }
    light = {};
    init(plot, x0, y0);
}

void xlsChart3D::init(xlsPlot* owner, int originX, int originY)
{
    plot = owner;
    x0 = originX;
    y0 = originY;
    int r = plot != nullptr ? plot->view3D.rotation : 0;
    int e = plot != nullptr ? plot->view3D.elevation : 0;
    if (!hasPerspective()) {
        // An oblique view turns half as far, and never past a quarter turn.
        if (r > 90 && r <= 270) {
            r = 180 - r;
        } else if (r > 270 && r < 360) {
            r -= 360;
        }
        r /= 2;
        e /= 2;
    }
    rotation = r;
    elevation = e;
    sinE = std::sin(-static_cast<float>(e) * kDegree);
    cosE = std::cos(-static_cast<float>(e) * kDegree);
    sinR = std::sin(-static_cast<float>(r) * kDegree);
    cosR = std::cos(-static_cast<float>(r) * kDegree);
    minZ = 0;
    scale = 1.0f;
    const bool surface =
        plot != nullptr && plot->getChart() != nullptr && plot->getChart()->getChartType() == xlsChartType::kSurface;
    light = surface ? _Vertex3d{-1, -1, -0.2f} : _Vertex3d{0.1f, -0.3f, 2.8f};
    light.normalize();
}

bool xlsChart3D::hasPerspective() const { return plot != nullptr && plot->view3D.perspective; }

bool xlsChart3D::isVertical() const { return plot == nullptr || plot->isVertical(); }

bool xlsChart3D::isRearView() const
{
    const int r = plot != nullptr ? plot->view3D.rotation : 0;
    return hasPerspective() && r >= 90 && r < 270;
}

const tagBPoint* xlsChart3D::Set3DAxis(int boxWidth, int boxHeight, int boxDepth, int fitWidth, int fitHeight)
{
    width = boxWidth;
    height = boxHeight;
    depth = boxDepth;
    const float w = static_cast<float>(width) / 2;
    const float h = static_cast<float>(height) / 2;
    const float d = static_cast<float>(depth) / 2;
    const _Vertex3d box[kCorners] = {{-w, -h, -d}, {w, -h, -d}, {w, -h, d}, {-w, -h, d},
                                     {-w, h, -d},  {w, h, -d},  {w, h, d},  {-w, h, d}};
    std::copy(std::begin(box), std::end(box), corners);
    minX = minY = INT32_MAX;
    maxX = maxY = INT32_MIN;
    const int pcDist = plot != nullptr ? plot->view3D.distance : 0;
    distance = pcDist > 0 ? static_cast<float>(width) / std::tan(static_cast<float>(pcDist) * kDegree / 2) : 0;
    minZ = 0;
    scale = 1.0f;
    _Vertex3d turned[kCorners];
    tagBPoint projected[kCorners];
    Rotate(corners, kCorners, turned, true);
    Project(turned, kCorners, projected, true);
    const float spanX = static_cast<float>(maxX - minX);
    const float spanY = static_cast<float>(maxY - minY);
    const float fitX = static_cast<float>(fitWidth != 0 ? fitWidth : width);
    const float fitY = static_cast<float>(fitHeight != 0 ? fitHeight : height);
    if (spanX > 0 && spanY > 0) {
        scale = std::min(fitX / spanX, fitY / spanY);
    }
    Rotate(corners, kCorners, turned, false);
    Project(turned, kCorners, projected, false);
    Window(projected, kCorners, deviceCorners);
    return deviceCorners;
}

void xlsChart3D::setValueRange(double minimum, double maximum)
{
    valueMin = minimum;
    valueMax = maximum;
}

_Vertex3d xlsChart3D::RotateVertex(_Vertex3d p, _Vertex3d c, bool track)
{
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    const float dz = p.z - c.z;
    const float t = dz * cosR + dx * sinR;
    _Vertex3d out{dx * cosR - dz * sinR + c.x, dy * cosE - t * sinE + c.y, t * cosE + dy * sinE + c.z};
    if (track && out.z < minZ) {
        minZ = out.z;
    }
    return out;
}

void xlsChart3D::Rotate(const _Vertex3d* points, int count, _Vertex3d* out, bool track)
{
    const bool perspective = hasPerspective();
    const float front = -static_cast<float>(depth) / 2;
    for (int i = 0; i < count; ++i) {
        // Without perspective every point turns about its own place on the front plane: the
        // front stays as it is and what lies behind it moves by its depth alone.
        const _Vertex3d centre = perspective ? _Vertex3d{} : _Vertex3d{points[i].x, points[i].y, front};
        out[i] = RotateVertex(points[i], centre, track);
    }
}

void xlsChart3D::Project(const _Vertex3d* points, int count, tagBPoint* out, bool track)
{
    const bool perspective = hasPerspective() && distance != 0;
    for (int i = 0; i < count; ++i) {
        float x = points[i].x;
        float y = points[i].y;
        if (perspective) {
            const float f = points[i].z - (minZ - distance);
            if (f != 0) {
                x = distance * x / f;
                y = distance * y / f;
            }
        }
        out[i] = {Round(x), Round(y)};
        if (track) {
            minX = std::min(minX, out[i].x);
            maxX = std::max(maxX, out[i].x);
            minY = std::min(minY, out[i].y);
            maxY = std::max(maxY, out[i].y);
        }
    }
}

void xlsChart3D::Window(const tagBPoint* points, int count, tagBPoint* out) const
{
    const float midX = (static_cast<float>(maxX) + static_cast<float>(minX)) * 0.5f;
    const float midY = (static_cast<float>(maxY) + static_cast<float>(minY)) * 0.5f;
    for (int i = 0; i < count; ++i) {
        out[i] = {x0 + Round((static_cast<float>(points[i].x) - midX) * scale),
                  y0 + Round((midY - static_cast<float>(points[i].y)) * scale)};
    }
}

void xlsChart3D::Scale(const _Vertex3d* points, int count, _Vertex3d* out) const
{
    const bool vertical = isVertical();
    const float length = static_cast<float>(vertical ? height : width);
    const double span = valueMax - valueMin;
    for (int i = 0; i < count; ++i) {
        out[i] = points[i];
        float& v = vertical ? out[i].y : out[i].x;
        v = span != 0 ? static_cast<float>(-length / 2 + (v - valueMin) * length / span) : -length / 2;
    }
}

float xlsChart3D::valueOf(const _Vertex3d& v) const { return isVertical() ? v.y : v.x; }

void xlsChart3D::setValue(_Vertex3d& v, float value) const { (isVertical() ? v.y : v.x) = value; }

void xlsChart3D::toDevice(xlsWindowDC* dc, const _Vertex3d* points, int count, tagBPoint* out)
{
    std::vector<_Vertex3d> scaled(static_cast<size_t>(count));
    std::vector<tagBPoint> projected(static_cast<size_t>(count));
    Scale(points, count, scaled.data());
    Rotate(scaled.data(), count, scaled.data(), false);
    Project(scaled.data(), count, projected.data(), false);
    Window(projected.data(), count, out);
    const int32_t dx = dc != nullptr ? dc->getTranslateX() : 0;
    const int32_t dy = dc != nullptr ? dc->getTranslateY() : 0;
    for (int i = 0; i < count; ++i) {
        out[i].x += dx;
        out[i].y += dy;
    }
}

void xlsChart3D::shade(xlsWindowDC* dc, int level) const
{
    // Levels below the unshaded one darken a colour in proportion, levels above lighten it,
    // a third as strongly as the level moves: a face turned fully away keeps two thirds of
    // its brightness.
    if (dc != nullptr) {
        dc->setDarkening(100 + (kUnshaded - level) / 3);
    }
}

bool xlsChart3D::getVisibleDark(const _Vertex3d* normal, xlsWindowDC* dc, bool cull)
{
    if (normal == nullptr) {
        return true;
    }
    if (cull && normal->dotProduct({0, 0, 1}) > 0) {
        return false;
    }
    if (plot == nullptr || plot->surfaceShading) {
        shade(dc, static_cast<int>(light.dotProduct(*normal) * 90) + kUnshaded);
    }
    return true;
}

void xlsChart3D::DrawPoly(xlsWindowDC* dc, const tagBPoint* points, int count, const xlsBrush* brush, const xlsPen* pen,
                          const _Vertex3d* normal, bool rotateNormal, bool cull)
{
    if (dc == nullptr || points == nullptr || count < 2) {
        return;
    }
    xls3DStyles::use(dc, brush, pen);
    _Vertex3d turned;
    const _Vertex3d* facing = normal;
    if (normal != nullptr && rotateNormal) {
        turned = RotateVertex(*normal, {}, false);
        turned.normalize();
        facing = &turned;
    }
    if (!getVisibleDark(facing, dc, cull)) {
        return;
    }
    std::vector<tagBPoint> device(points, points + count);
    dc->updatePenBrush();
    if (dc->getLineStyle().getStyle() != xlsPen::kNoLine) {
        dc->getDevice()->framePolygon(device.data(), static_cast<unsigned>(count));
    }
    if (dc->getFillStyle().getPattern() != 0) {
        dc->getDevice()->fillPolygon(device.data(), static_cast<unsigned>(count));
    }
    dc->finishPenBrush();
}

void xlsChart3D::DrawPoly(xlsWindowDC* dc, const tagBPoint* points, int count, const xlsBand* band,
                          const _Vertex3d* normal, int skipEdge, bool cull)
{
    if (dc == nullptr || points == nullptr || count < 2 || band == nullptr) {
        return;
    }
    const bool fills = band->brush.getPattern() != 0;
    const xlsPen edgeOfFill(xlsPen::kSolid, band->brush.getFillColor(), 0, false);
    xls3DStyles::use(dc, &band->brush, &edgeOfFill);
    if (!getVisibleDark(normal, dc, cull) && fills) {
        return;
    }
    std::vector<tagBPoint> device(points, points + count);
    if (fills) {
        dc->updatePenBrush();
        dc->getDevice()->fillPolygon(device.data(), static_cast<unsigned>(count));
        dc->getDevice()->framePolygon(device.data(), static_cast<unsigned>(count));
        dc->finishPenBrush();
    }
    if (band->pen.getStyle() == xlsPen::kNoLine || (band->pen.isAuto() && fills)) {
        return;
    }
    dc->getLineStyle() = band->pen;
    // The device points carry the context's translation, which drawLine adds again.
    const int32_t dx = dc->getTranslateX();
    const int32_t dy = dc->getTranslateY();
    for (int i = 0; i < count; ++i) {
        if (i == skipEdge) {
            continue;
        }
        const tagBPoint& from = device[static_cast<size_t>(i)];
        const tagBPoint& to = device[static_cast<size_t>((i + 1) % count)];
        dc->drawLine(from.x - dx, from.y - dy, to.x - dx, to.y - dy);
    }
}
