#include "graphics/agg_gradients.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kSubpixel = 16.0;  // AGG's gradient subpixel scale

double Saturate(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int>::min()),
                      static_cast<double>(std::numeric_limits<int>::max()));
}

}  // namespace

int SaturateGradientValue(double value) { return static_cast<int>(Saturate(value)); }

int ReflectGradientValue(int64_t value, int d)
{
    if (d <= 0)
        return 0;
    const int64_t d2 = 2 * static_cast<int64_t>(d);
    int64_t r = value % d2;
    if (r < 0)
        r += d2;
    if (r >= d)
        r = d2 - r;
    return static_cast<int>(r);
}

void agg_gradient_coner::init(double cx0, double cy0, double cx1, double cy1)
{
    x0 = SaturateGradientValue(kSubpixel * cx0);
    y0 = SaturateGradientValue(kSubpixel * cy0);
    double dx = cx1 - cx0;
    double dy = cy1 - cy0;
    const bool nx = dx < 0;
    const bool ny = dy < 0;
    dx = std::fabs(dx);
    dy = std::fabs(dy);
    const uint8_t side = static_cast<uint8_t>((nx ? 1 : 0) + (ny ? 2 : 0));
    if (dx < dy) {
        ratio = dy / dx;
        cornerType = static_cast<uint8_t>(4 + side);
    } else {
        // A box without width and height has no longer side: measure both axes alike.
        ratio = dx == 0 ? 1 : dx / dy;
        cornerType = side;
    }
}

int agg_gradient_coner::calculate(int x, int y, int) const
{
    const bool left = (cornerType & 1) == 0;
    const bool top = (cornerType & 2) == 0;
    const double ex = left ? static_cast<double>(x) - x0 : static_cast<double>(x0) - x;
    const double ey = top ? static_cast<double>(y) - y0 : static_cast<double>(y0) - y;
    if (cornerType < 4)
        return SaturateGradientValue(std::max(std::trunc(ex / ratio), ey));
    return SaturateGradientValue(std::max(ex, std::trunc(ey / ratio)));
}

void agg_gradient_slant::init(double sx1, double sy1, double sx2, double sy2)
{
    if (sx2 < sx1) {
        mirrorX = SaturateGradientValue(kSubpixel * sx1);
        std::swap(sx1, sx2);
    }
    slope = (sy2 - sy1) / (sx2 - sx1);
    x1 = SaturateGradientValue(kSubpixel * sx1);
    y1 = SaturateGradientValue(kSubpixel * sy1);
    intercept = y1 - slope * x1;
    lengthPerX = std::sqrt(1 + slope * slope);
}

int agg_gradient_slant::calculate(int x, int y, int) const
{
    // A leftward line is measured in the box turned over about its vertical centre line.
    const double px = mirrorX ? static_cast<double>(mirrorX) + x1 - x : static_cast<double>(x);
    const double py = y;
    if (!std::isfinite(slope))  // a vertical line: bands are horizontal
        return SaturateGradientValue(py - y1);
    if (slope == 0)  // a horizontal line: bands are vertical
        return SaturateGradientValue(px - x1);
    // The band through the point has slope -slope; it meets the gradient line at xp.
    const double xp = (py + slope * px - intercept) / (2 * slope);
    return SaturateGradientValue((xp - x1) * lengthPerX);
}
