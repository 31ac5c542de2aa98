// The arithmetic pies and doughnuts share: angles in degrees (0 at three o'clock, counter-
// clockwise, π taken as 3.141592), points on a slice's ellipse, explosions, and fitting every
// box into the plot.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ebase/tq_geometry.h"
#include "sheetchart/xls_pie_plot_info.h"

namespace xlsPieGeometry {

constexpr double kPieRadiansPi = 3.141592;

inline double Radians(double degrees) { return degrees * kPieRadiansPi / 180; }

// Into (0, 360].
inline double Wrap(double angle)
{
    while (angle <= 0) {
        angle += 360;
    }
    while (angle > 360) {
        angle -= 360;
    }
    return angle;
}

// The first slice's start from the plot's first-slice angle (degrees clockwise from twelve
// o'clock).
inline double FirstSliceAngle(int firstSlice) { return Wrap(90.0 - firstSlice); }

// Degrees from the end angle up to the start angle.
inline double Sweep(const _pieSlice& slice)
{
    const double sweep = slice.startAngle - slice.endAngle;
    return sweep >= 0 ? sweep : sweep + 360;
}

// The slice's middle angle in whole degrees: where its label goes.
inline int MiddleDegrees(const _pieSlice& slice)
{
    const double start = slice.endAngle > slice.startAngle ? slice.startAngle + 360 : slice.startAngle;
    return static_cast<int>((slice.endAngle + start) / 2) % 360;
}

inline double MiddleAngle(const _pieSlice& slice) { return Radians(MiddleDegrees(slice)); }

inline void Include(_TqRect& extent, int left, int top, int right, int bottom)
{
    extent.left = std::min(extent.left, left);
    extent.top = std::min(extent.top, top);
    extent.right = std::max(extent.right, right);
    extent.bottom = std::max(extent.bottom, bottom);
}

inline void Include(_TqRect& extent, const _pieSlice& slice)
{
    Include(extent, slice.left, slice.top, slice.right, slice.bottom);
    Include(extent, slice.left2, slice.top2, slice.right2, slice.bottom2);
}

// Both boxes moved by e percent of the radius along the middle angle.
inline void Explode(_pieSlice& slice, int explosion, double radius, double middle)
{
    if (explosion == 0) {
        return;
    }
    const double by = explosion * radius / 100;
    slice.offsetBoxes(static_cast<int>(by * std::cos(Radians(middle))),
                      -static_cast<int>(by * std::sin(Radians(middle))));
}

inline tagBPoint Centre(const _pieSlice& slice, bool bottom = false)
{
    return bottom ? tagBPoint{(slice.left2 + slice.right2) / 2, (slice.top2 + slice.bottom2) / 2}
                  : tagBPoint{(slice.left + slice.right) / 2, (slice.top + slice.bottom) / 2};
}

// The slice's ellipse (its bottom face's when asked): centre and half sizes.
struct SliceEllipse {
    double cx = 0;
    double cy = 0;
    double rx = 0;
    double ry = 0;

    static SliceEllipse of(const _pieSlice& slice, bool bottom)
    {
        const double l = bottom ? slice.left2 : slice.left;
        const double t = bottom ? slice.top2 : slice.top;
        const double r = bottom ? slice.right2 : slice.right;
        const double b = bottom ? slice.bottom2 : slice.bottom;
        return {(l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2};
    }
};

// The point of the slice's ellipse (its bottom face's when asked) at the angle.
inline tagBPoint OnArc(const _pieSlice& slice, double angle, bool bottom)
{
    const double l = bottom ? slice.left2 : slice.left;
    const double r = bottom ? slice.right2 : slice.right;
    const double t = bottom ? slice.top2 : slice.top;
    const double b = bottom ? slice.bottom2 : slice.bottom;
    const double a = Radians(angle);
    return {static_cast<int32_t>(std::lround((l + r) / 2 + (r - l) / 2 * std::cos(a))),
            static_cast<int32_t>(std::lround((t + b) / 2 - (b - t) / 2 * std::sin(a)))};
}

// The arc from the angle over the sweep, counter-clockwise, a point a degree at most apart.
inline void AppendArc(std::vector<tagBPoint>& out, const _pieSlice& slice, double from, double sweep, bool bottom)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep)));
    for (int k = 0; k <= steps; ++k) {
        out.push_back(OnArc(slice, from + sweep * k / steps, bottom));
    }
}

// A 3-D slice's cut face at the angle: centre and rim, top to bottom.
inline std::vector<tagBPoint> CutFace(const _pieSlice& slice, double angle)
{
    return {Centre(slice), OnArc(slice, angle, false), OnArc(slice, angle, true), Centre(slice, true)};
}

// Every box scaled about (cx, the extent's middle) so that the extent fills the plot's half
// sizes; the scale.
inline double FitSlices(std::vector<_pieSlice>& slices, const _TqRect& extent, int cx, int cy, int width, int height)
{
    const int across = std::max(std::abs(extent.left - cx), std::abs(extent.right - cx));
    const int down = std::max(std::abs(extent.top - cy), std::abs(extent.bottom - cy));
    if (across <= 0 || down <= 0) {
        return 1;
    }
    const float s = std::min(static_cast<float>(width / 2) / static_cast<float>(across),
                             static_cast<float>(height / 2) / static_cast<float>(down));
    const double m = (extent.top + extent.bottom) / 2.0;
    const auto x = [&](int v) { return cx + static_cast<int>(0.5 + (v - cx) * s); };
    const auto y = [&](int v) { return cy + static_cast<int>(0.5 + (v - m) * s); };
    for (_pieSlice& slice : slices) {
        slice.left = x(slice.left);
        slice.right = x(slice.right);
        slice.left2 = x(slice.left2);
        slice.right2 = x(slice.right2);
        slice.top = y(slice.top);
        slice.bottom = y(slice.bottom);
        slice.top2 = y(slice.top2);
        slice.bottom2 = y(slice.bottom2);
    }
    return s;
}

}  // namespace xlsPieGeometry
