// Unit shapes drawn into the context (drawUnit), and the point helpers the outlines are
// built from: points on an ellipse, ellipse and arc outlines, arcs drawn as lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ebase/bpointarray.h"
#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "sheetshapes/xls_shape.h"
#include "xls_shape_device.h"
#include "xls_shape_numbers.h"

std::vector<BPoint> xlsShapeInfo::getDrawablePoints(double scaleX, double scaleY, const BRect& target, int first,
                                                    int count) const
{
    std::vector<BPoint> points;
    const int available = static_cast<int>(units.size()) - first;
    if (first < 0 || available <= 0) {
        return points;
    }
    const int n = count == 0 ? available : std::min(count, available);
    points.reserve(static_cast<size_t>(n));
    for (int i = first; i < first + n; ++i) {
        const xlsShapeUnit& unit = units[static_cast<size_t>(i)];
        points.emplace_back(sheet_numbers::DeviceCoordinate(target.left + scaleX * unit.x),
                            sheet_numbers::DeviceCoordinate(target.top + scaleY * unit.y));
    }
    return points;
}

BPoint xlsShape::getArcPt(double x, double y, double w, double h, double degrees)
{
    const float t = static_cast<float>(degrees) / 360.0F * 6.283184F;
    return {sheet_numbers::SaturatedInt(x + w / 2 + w / 2 * TqCos(t)),
            sheet_numbers::SaturatedInt(y + h / 2 - h / 2 * TqSin(t))};
}

std::vector<BPoint> xlsShape::makeEllipse(int left, int top, int width, int height)
{
    std::vector<BPoint> points;
    if (width == 0 || height == 0) {
        return points;
    }
    if (width < 0) {
        width = -width;
        left -= width;
    }
    if (height < 0) {
        height = -height;
        top -= height;
    }
    const int64_t a = width / 2;
    const int64_t b = height / 2;
    // The midpoint walk takes about a + b steps a quadrant, four points each.
    if (a + b + 1 > kMaxOutlinePoints / 4) {
        return points;
    }
    const double a2 = static_cast<double>(a * a);
    const double b2 = static_cast<double>(b * b);
    std::vector<BPoint> quadrant;  // offsets from (0, b) to (a, 0)
    int64_t x = 0;
    int64_t y = b;
    quadrant.emplace_back(0, static_cast<int32_t>(b));
    double d = b2 - a2 * static_cast<double>(b) + a2 / 4;
    while (a2 * (static_cast<double>(y) - 0.5) > b2 * (static_cast<double>(x) + 0.5)) {
        if (d < 0) {
            d += b2 * static_cast<double>(2 * x + 3);
        } else {
            d += b2 * static_cast<double>(2 * x + 3) + a2 * static_cast<double>(-2 * y + 2);
            --y;
        }
        ++x;
        quadrant.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    d = a2 * (static_cast<double>(y) - 1) * (static_cast<double>(y) - 1) +
        b2 * (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) - a2 * b2;
    while (y > 0) {
        if (d < 0) {
            d += b2 * static_cast<double>(2 * x + 2) + a2 * static_cast<double>(-2 * y + 3);
            ++x;
        } else {
            d += a2 * static_cast<double>(-2 * y + 3);
        }
        --y;
        quadrant.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    const int32_t cx = left + static_cast<int32_t>(a);
    const int32_t cy = top + static_cast<int32_t>(b);
    const size_t n = quadrant.size();
    points.reserve(4 * n);
    for (size_t i = 0; i < n; ++i) {  // right to top
        const BPoint& o = quadrant[n - 1 - i];
        points.emplace_back(cx + o.x, cy - o.y);
    }
    for (size_t i = 0; i < n; ++i) {  // top to left
        points.emplace_back(cx - quadrant[i].x, cy - quadrant[i].y);
    }
    for (size_t i = 0; i < n; ++i) {  // left to bottom
        const BPoint& o = quadrant[n - 1 - i];
        points.emplace_back(cx - o.x, cy + o.y);
    }
    for (size_t i = 0; i < n; ++i) {  // bottom to right
        points.emplace_back(cx + quadrant[i].x, cy + quadrant[i].y);
    }
    return points;
}

std::vector<BPoint> xlsShape::makeArc(double left, double top, double width, double height, int startDeg, int sweepDeg)
{
    std::vector<BPoint> arc;
    const auto clampInt = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0; };
    const std::vector<BPoint> ellipse = makeEllipse(clampInt(left), clampInt(top), clampInt(width), clampInt(height));
    const auto n = static_cast<int64_t>(ellipse.size());
    if (n == 0) {
        return arc;
    }
    int64_t s16 = TqFixAngle(static_cast<int32_t>(std::clamp<int64_t>(int64_t{startDeg} * 16, INT32_MIN, INT32_MAX)));
    const int64_t sweep = TqFixAngle(sweepDeg);
    if (s16 < 0) {
        s16 += 5760;
    }
    const int64_t count = std::min<int64_t>(n * std::llabs(sweep) / 360, kMaxOutlinePoints);
    int64_t index = (s16 * n / 5760) % n;
    arc.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        arc.push_back(ellipse[static_cast<size_t>(index)]);
        index = sweep >= 0 ? (index + 1) % n : (index + n - 1) % n;
    }
    return arc;
}

void xlsShape::FennikArcToW2K(xlsShapeDevice& dc, int left, int top, float startDeg, float endDeg, int right,
                              int bottom, int, int, int, int, bool clockwise)
{
    float sweep = endDeg - startDeg;
    if (!clockwise && sweep < 0) {
        sweep += 360;
    } else if (clockwise && sweep > 0) {
        sweep -= 360;
    }
    const float k = 6.283185F / 360;
    const float a = startDeg * k;
    const float b = (startDeg + sweep) * k;
    const int rx = (right - left) / 2;
    const int ry = (bottom - top) / 2;
    const auto at = [&](float t) {
        return BPoint(static_cast<int32_t>(left + rx + rx * TqCos(t) + 0.5),
                      static_cast<int32_t>(top + ry - ry * TqSin(t) + 0.5));
    };
    BPoint previous = at(a);
    dc.lineTo(previous.x, previous.y);
    // At most a turn in steps of 0.03 radian: the sweep is kept within one turn above.
    for (float t = a; clockwise ? t > b : t <= b;) {
        t = clockwise ? std::max(t - 0.03F, b) : std::min(t + 0.03F, b);
        const BPoint p = at(t);
        if (p.x != previous.x || p.y != previous.y) {
            dc.lineTo(p.x, p.y);
            previous = p;
        }
        if (t == b) {
            break;
        }
    }
}

namespace {

// The smooth curve of three points: the engine's control points of the run (start, the
// midpoints of each side, end), drawn from the start on. Not the quadratic of the same
// points, whose controls lie two thirds of the way to the middle point and bend harder.
void SmoothCurveTo(xlsShapeDevice& dc, const BPoint& p0, const BPoint& p1, const BPoint& p2)
{
    const tagBPoint given[3] = {p0, p1, p2};
    BPointArray control;
    int count = 3;
    if (control.MakeBezierControlPointsEx(count, given) == 0 || count < 4) {
        return;
    }
    tagBPoint cubic[3] = {control.point(1), control.point(2), control.point(3)};
    dc.polyBezierTo(cubic, 3);
}

}  // namespace

void xlsShape::drawUnit(TqDC* dc, xlsShapeInfo* info, BRect target) { drawUnitGroup(dc, &info, 1, target); }

void xlsShape::drawUnitGroup(TqDC* target_dc, xlsShapeInfo* const* infos, int count, BRect target)
{
    const double unitW = m_unitBox.GetWidth();
    const double unitH = m_unitBox.GetHeight();
    if (target_dc == nullptr || count <= 0 || infos[0] == nullptr || unitW <= 0 || unitH <= 0) {
        return;
    }
    xlsShapeDevice dc(target_dc);
    const double sx = target.GetWidth() / unitW;
    const double sy = target.GetHeight() / unitH;
    const double originX = target.left - m_unitBox.left * sx;
    const double originY = target.top - m_unitBox.top * sy;
    const BRect shifted(static_cast<int32_t>(originX), static_cast<int32_t>(originY), target.right, target.bottom);
    const auto device = sheet_numbers::DeviceCoordinate;
    const auto map = [&](const xlsShapeUnit& u) {
        return BPoint(device(originX + u.x * sx), device(originY + u.y * sy));
    };
    const uint8_t fillCode = infos[0]->fillCode;
    bool figures = false;  // a figure is in the path already: a later ellipse turns the other way
    dc.beginPath();
    for (int k = 0; k < count; ++k) {
        const xlsShapeInfo* info = infos[k];
        const std::vector<xlsShapeUnit>& units = info->units;
        const int n = info->count();
        const auto needs = [&](int i, int more) { return i + more < n; };
        bool closed = false;   // no closing line
        bool stopped = false;  // a vertex list ends the walk
        bool started = false;
        BPoint start(0, 0);
        const auto reach = [&](const BPoint& p) {
            if (!started) {
                start = p;
                started = true;
                dc.moveTo(p.x, p.y);
            } else {
                dc.lineTo(p.x, p.y);
            }
        };
        for (int i = 0; i < n && !stopped; ++i) {
            const xlsShapeUnit& u = units[static_cast<size_t>(i)];
            switch (u.kind) {
                case xlsShapeUnit::unitMoveTo: {
                    const BPoint p = map(u);
                    if (!started) {
                        start = p;
                        started = true;
                    }
                    dc.moveTo(p.x, p.y);
                    break;
                }
                case xlsShapeUnit::unitLineTo: reach(map(u)); break;
                case xlsShapeUnit::unitPolygon:
                case xlsShapeUnit::unitPolyline: {
                    std::vector<BPoint> points = info->getDrawablePoints(sx, sy, shifted, 0, 0);
                    std::vector<tagBPoint> raw(points.begin(), points.end());
                    if (u.kind == xlsShapeUnit::unitPolygon) {
                        dc.polygon(raw);
                    } else {
                        dc.polyline(raw);
                    }
                    closed = true;
                    stopped = true;
                    break;
                }
                case xlsShapeUnit::unitEllipse:
                    if (needs(i, 1)) {
                        const BPoint corner = map(u);
                        const xlsShapeUnit& size = units[static_cast<size_t>(i + 1)];
                        const int32_t right = corner.x + device(size.x * sx);
                        const int32_t bottom = corner.y + device(size.y * sy);
                        if (figures || started) {
                            // Against the figure before it, so that it cuts a hole under
                            // either filling rule.
                            const BPoint from = getArcPt(corner.x, corner.y, right - corner.x, bottom - corner.y, 0);
                            dc.moveTo(from.x, from.y);
                            FennikArcToW2K(dc, corner.x, corner.y, 0, 360, right, bottom, 0, 0, 0, 0, false);
                        } else {
                            dc.ellipse(corner.x, corner.y, right, bottom);
                        }
                        started = true;
                        closed = true;
                    }
                    ++i;
                    break;
                case xlsShapeUnit::unitArc:
                case xlsShapeUnit::unitArcReverse:
                    if (needs(i, 2)) {
                        const BPoint corner = map(u);
                        const xlsShapeUnit& size = units[static_cast<size_t>(i + 1)];
                        const xlsShapeUnit& angles = units[static_cast<size_t>(i + 2)];
                        const double w = size.x * sx;
                        const double h = size.y * sy;
                        const BPoint from = getArcPt(corner.x, corner.y, w, h, angles.x);
                        const BPoint to = getArcPt(corner.x, corner.y, w, h, angles.y);
                        reach(from);
                        FennikArcToW2K(dc, corner.x, corner.y, static_cast<float>(angles.x),
                                       static_cast<float>(angles.y), corner.x + static_cast<int32_t>(w),
                                       corner.y + static_cast<int32_t>(h), 0, 0, 0, 0,
                                       u.kind == xlsShapeUnit::unitArcReverse);
                        dc.lineTo(to.x, to.y);
                    }
                    i += 2;
                    break;
                case xlsShapeUnit::unitCurve:
                case xlsShapeUnit::unitCurveClosed:
                    if (needs(i, 2)) {
                        const BPoint p0 = map(u);
                        const BPoint p1 = map(units[static_cast<size_t>(i + 1)]);
                        const BPoint p2 = map(units[static_cast<size_t>(i + 2)]);
                        reach(p0);
                        SmoothCurveTo(dc, p0, p1, p2);
                        closed = closed || u.kind == xlsShapeUnit::unitCurveClosed;
                    }
                    i += 2;
                    break;
                case xlsShapeUnit::unitBezier:
                    if (needs(i, 3)) {
                        reach(map(u));
                        tagBPoint cubic[3];
                        for (int j = 0; j < 3; ++j) {
                            const BPoint p = map(units[static_cast<size_t>(i + 1 + j)]);
                            cubic[j] = {p.x, p.y};
                        }
                        dc.polyBezierTo(cubic, 3);
                    }
                    i += 3;
                    break;
                case xlsShapeUnit::unitBezierTo:
                    if (needs(i, 2) && started) {
                        tagBPoint cubic[3];
                        for (int j = 0; j < 3; ++j) {
                            const BPoint p = map(units[static_cast<size_t>(i + j)]);
                            cubic[j] = {p.x, p.y};
                        }
                        dc.polyBezierTo(cubic, 3);
                    }
                    i += 2;
                    break;
                default: break;
            }
        }
        if (started && !closed && fillCode != xlsShapeInfo::kOpenFigure) {
            dc.lineTo(start.x, start.y);
        }
        figures = figures || started;
    }
    dc.endPath();
    if (fillCode != xlsShapeInfo::kOpenFigure) {
        dc.fillPath();
    }
    dc.strokePath();
    dc.abortPath();
}
