// The cycle algorithm's circle: node centres turned about the origin from the top.
#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "images/image_load.h"
#include "ooxml/smartart_algorithms.h"
#include "ooxml/smartart_connector.h"

BCOfficeXCyclePoint CalcRotatePoint(BCOfficeXCyclePoint point, int32_t index, int32_t count, int32_t startAngle,
                                    int32_t span)
{
    int64_t angle = startAngle;
    if (count != 0)
        angle += TqMulDiv(span, index, count);
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const double a = static_cast<double>(angle) * kXRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    return {HeldConstLength(point.x * c - point.y * s), HeldConstLength(point.y * c + point.x * s)};
}

int32_t CycleAngleDivisor(int32_t nodes, int32_t span)
{
    const int32_t divisor = span == 360 || span == -360 ? nodes : nodes - 1;
    return divisor > 0 ? divisor : 0;
}

std::vector<BCOfficeXCyclePoint> CycleNodePoints(int32_t nodes, int32_t radius, int32_t startAngle, int32_t span)
{
    std::vector<BCOfficeXCyclePoint> points;
    if (nodes <= 0)
        return points;
    const int32_t divisor = CycleAngleDivisor(nodes, span);
    points.reserve(static_cast<size_t>(nodes));
    for (int32_t k = 0; k < nodes; ++k)
        points.push_back(CalcRotatePoint({0, -radius}, k, divisor, startAngle, span));
    return points;
}

namespace {

constexpr double kCycleUnit = 10000;  // abstract units of one width factor

double Finite(double v) { return std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0; }

struct CycleBounds {
    double left, top, right, bottom;
    void Unite(double l, double t, double r, double b)
    {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

double RadiusFactor(const BCOfficeXCycleParams& params, int32_t entries, double f, double t, double v)
{
    if (params.centre)
        return t + v / 2;
    if (!params.path)
        return std::abs(f);
    if (entries < 3)
        return std::abs(f) / 2;
    if (entries > 6)
        return 1 + (entries - 6) * 0.125;
    return std::abs(f);
}

std::vector<BCOfficeXCyclePoint> RingPoints(int32_t ring, double radius, const BCOfficeXCycleParams& params,
                                            int32_t divisor)
{
    std::vector<BCOfficeXCyclePoint> points;
    points.reserve(static_cast<size_t>(std::max(ring, 0)));
    const BCOfficeXCyclePoint start{0, HeldConstLength(-radius * kCycleUnit)};
    for (int32_t k = 0; k < ring; ++k)
        points.push_back(CalcRotatePoint(start, k, divisor, params.startAngle, params.span));
    return points;
}

}  // namespace

BCOfficeXCycleFigure MakeCycleFigure(const BCOfficeXCycleParams& params, int32_t nodes, double siblingSpacing,
                                     double centreSpacing, const std::vector<BCOfficeXCycleItem>& items,
                                     const BCOfficeXConstBox& frame)
{
    BCOfficeXCycleFigure figure;
    if (nodes <= 0)
        return figure;
    double f = Finite(siblingSpacing);
    double t = params.centre ? Finite(centreSpacing) : 0;
    const double h = (params.centre ? t : f) * kCycleUnit;
    double v = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const double w = Finite(items[k].widthFactor);
        if (params.centre && k == 0)
            t += w / 2;
        else
            v = std::max(v, w);
    }
    f += v;
    const int32_t ring = params.centre ? nodes - 1 : nodes;
    figure.divisor = CycleAngleDivisor(ring, params.span);
    double u = RadiusFactor(params, nodes, f, t, v);
    std::vector<BCOfficeXCyclePoint> points = RingPoints(ring, u, params, figure.divisor);
    double scale = kCycleUnit;
    const int32_t wanted = HeldConstLength(f * kCycleUnit);
    if (points.size() >= 2) {
        const int32_t apart = GetDistanceBetweenTwoPoints({points[0].x, points[0].y}, {points[1].x, points[1].y});
        if (apart < wanted && apart > 0) {
            const double s = apart / (f * kCycleUnit);
            u /= s;
            scale = s * kCycleUnit;
            points = RingPoints(ring, u, params, figure.divisor);
        }
    }
    // Item sizes in abstract units; the ring's items repeat when there are fewer than nodes.
    std::vector<BCOfficeXCycleItem> sizes;
    BCOfficeXCycleItem centreSize{0, 0};
    double widest = 0, tallest = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const double w = std::trunc(Finite(items[k].widthFactor) * scale);
        const double hh = std::trunc(
            (items[k].heightFactor < 0 ? Finite(items[k].widthFactor) : Finite(items[k].heightFactor)) * scale);
        if (params.centre && k == 0) {
            centreSize = {w, hh};
            continue;
        }
        sizes.push_back({w, hh});
        widest = std::max(widest, w);
        tallest = std::max(tallest, hh);
    }
    CycleBounds bounds{0, 0, 0, 0};
    if (!points.empty())
        bounds = {double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
    for (const BCOfficeXCyclePoint& p : points)
        bounds.Unite(p.x, p.y, p.x, p.y);
    bounds = {bounds.left - widest / 2, bounds.top - tallest / 2, bounds.right + widest / 2,
              bounds.bottom + tallest / 2};
    if (params.centre)
        bounds.Unite(-centreSize.widthFactor / 2, -centreSize.heightFactor / 2, centreSize.widthFactor / 2,
                     centreSize.heightFactor / 2);
    const int32_t boundsWidth = HeldConstLength(bounds.right - bounds.left);
    const int32_t boundsHeight = HeldConstLength(bounds.bottom - bounds.top);
    const ImageSizeResult fitted = GetPaperFullSize(boundsWidth, boundsHeight, frame.w, frame.h);
    // A figure of no extent has nothing to scale: it keeps its abstract size.
    const double sx = boundsWidth > 0 ? double(fitted.width) / boundsWidth : 1;
    const double sy = boundsHeight > 0 ? double(fitted.height) / boundsHeight : 1;
    const double midX = (bounds.left + bounds.right) / 2, midY = (bounds.top + bounds.bottom) / 2;
    figure.centre = {HeldConstLength(frame.x + frame.w / 2.0), HeldConstLength(frame.y + frame.h / 2.0)};
    const auto atX = [&](double x) { return HeldConstLength(figure.centre.x + (x - midX) * sx); };
    const auto atY = [&](double y) { return HeldConstLength(figure.centre.y + (y - midY) * sy); };
    const auto boxAround = [&](double cx, double cy, const BCOfficeXCycleItem& size) {
        const int32_t w = HeldConstLength(size.widthFactor * sx), hh = HeldConstLength(size.heightFactor * sy);
        return BCOfficeXConstBox{HeldConstLength(atX(cx) - w / 2.0), HeldConstLength(atY(cy) - hh / 2.0), w, hh};
    };
    if (params.centre)
        figure.nodes.push_back(boxAround(0, 0, centreSize));
    for (size_t k = 0; k < points.size(); ++k)
        figure.nodes.push_back(sizes.empty() ? boxAround(points[k].x, points[k].y, {0, 0})
                                             : boxAround(points[k].x, points[k].y, sizes[k % sizes.size()]));
    figure.spacingHeight = HeldConstLength(h * sy);
    figure.radius = HeldConstLength(u * kCycleUnit * sy);
    const double side = std::min(frame.w, frame.h);
    const double largest = std::max(fitted.width, fitted.height);
    const int32_t S = largest > 0 ? HeldConstLength(side * side / largest) : 0;
    figure.fullCircle = {HeldConstLength(figure.centre.x - S / 2.0), HeldConstLength(figure.centre.y - S / 2.0), S, S};
    return figure;
}

BCOfficeXArcAngles CycleArcAngles(const BCOfficeXCycleParams& params, int32_t placed, int32_t divisor)
{
    const auto turn = [&](int32_t index) { return divisor != 0 ? TqMulDiv(params.span, index, divisor) : 0; };
    const auto wrapped = [](int64_t angle) { return static_cast<int32_t>(((angle % 360) + 360) % 360); };
    const int32_t a = wrapped(int64_t{params.startAngle} + 270 + turn(placed - 1));
    const int32_t b = wrapped(int64_t{params.startAngle} + 270 + turn(placed) - a);
    return {a, b};
}
