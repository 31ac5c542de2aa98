#include "shell_graphics/p2e_gradient.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kOne = 65536.0;
}

bool p2eGradient::SetStops(const ST_EVE_BRUSH& brush, int spread)
{
    if (brush.stops == nullptr || brush.stopCount == 0) {
        return false;
    }
    std::vector<ST_EVE_GRADIENT_STOP> stops(brush.stops, brush.stops + brush.stopCount);
    if (stops.front().position > 0) {
        ST_EVE_GRADIENT_STOP first = stops.front();
        first.position = 0;
        stops.insert(stops.begin(), first);
    }
    if (stops.back().position <= 0xFFFF) {
        ST_EVE_GRADIENT_STOP last = stops.back();
        last.position = 0x10000;
        stops.push_back(last);
    }
    spread_ = spread == 0 ? 0 : (spread == 1 ? 1 : 2);
    if (spread_ == 1) {
        // Mirrored into twice the length over [0, 1], then repeated.
        std::vector<ST_EVE_GRADIENT_STOP> mirrored;
        for (const ST_EVE_GRADIENT_STOP& s : stops) {
            ST_EVE_GRADIENT_STOP half = s;
            half.position = s.position / 2;
            mirrored.push_back(half);
        }
        for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
            ST_EVE_GRADIENT_STOP half = *it;
            half.position = 0x10000 - it->position / 2;
            mirrored.push_back(half);
        }
        stops = std::move(mirrored);
    }
    stops_ = std::move(stops);
    return true;
}

bool p2eGradient::SetLinear(const ST_EVE_BRUSH& brush, int left, int top, int right)
{
    if (!SetStops(brush, brush.geometry[0])) {
        return false;
    }
    radial_ = false;
    double v = (static_cast<double>(brush.geometry[3]) - brush.geometry[1]) / kOne;
    double w = (static_cast<double>(brush.geometry[4]) - brush.geometry[2]) / kOne;
    if (brush.geometry[1] == 0 && brush.geometry[2] == 0 && brush.geometry[3] == 0 && brush.geometry[4] == 0) {
        v = right - left;
        w = 0;
    }
    if (std::fabs(v) + std::fabs(w) <= 1.0 / kOne) {
        j_ = k_ = t0_ = 0;
        return true;
    }
    const double n = v * v + w * w;
    j_ = v / n;
    k_ = w / n;
    t0_ = -(j_ * left + k_ * top);
    return true;
}

bool p2eGradient::SetRadial(const ST_EVE_BRUSH& brush)
{
    if (!SetStops(brush, 0)) {
        return false;
    }
    radial_ = true;
    const double cx = brush.geometry[1] / kOne, cy = brush.geometry[2] / kOne;
    const double focalX = brush.geometry[3] / kOne, focalY = brush.geometry[4] / kOne;
    const double r = brush.geometry[5] / kOne;
    if (r <= 0) {
        return false;
    }
    fx_ = (focalX - cx) / r;
    fy_ = (focalY - cy) / r;
    q_ = 1 - fx_ * fx_ - fy_ * fy_;
    // Unit circle -> brush space (scale r, move to the centre) -> screen (the matrix).
    const double a = brush.matrix[0] / kOne, b = brush.matrix[1] / kOne, c = brush.matrix[2] / kOne;
    const double d = brush.matrix[3] / kOne, tx = brush.matrix[4] / kOne, ty = brush.matrix[5] / kOne;
    const double ma = a * r, mb = b * r, mc = c * r, md = d * r;
    const double mtx = a * cx + c * cy + tx, mty = b * cx + d * cy + ty;
    const double det = ma * md - mb * mc;
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    inverse_[0] = md / det;
    inverse_[1] = -mb / det;
    inverse_[2] = -mc / det;
    inverse_[3] = ma / det;
    inverse_[4] = -(inverse_[0] * mtx + inverse_[2] * mty);
    inverse_[5] = -(inverse_[1] * mtx + inverse_[3] * mty);
    return true;
}

int64_t p2eGradient::ParameterAt(int x, int y) const
{
    double t = 0;
    if (!radial_) {
        t = j_ * x + k_ * y + t0_;
    } else {
        // Relative to the focal point in the unit circle's space.
        const double gx = inverse_[0] * x + inverse_[2] * y + inverse_[4] - fx_;
        const double gy = inverse_[1] * x + inverse_[3] * y + inverse_[5] - fy_;
        const double b = gx * fx_ + gy * fy_;
        const double radicand = b * b + q_ * (gx * gx + gy * gy);
        t = radicand > 0 ? (b + std::sqrt(radicand)) / q_ : b / q_;
    }
    t = std::clamp(t, -32768.0, 32767.0);
    return static_cast<int64_t>(std::floor(t * kOne));
}

uint32_t p2eGradient::ColorAt(const void* gradient, int x, int y)
{
    const auto* g = static_cast<const p2eGradient*>(gradient);
    return g->ColorOf(g->ParameterAt(x, y));
}

uint32_t p2eGradient::ColorOf(int64_t t) const
{
    if (spread_ == 0) {
        t = std::clamp<int64_t>(t, 0, 0x10000);
    } else {
        t &= 0xFFFF;
    }
    size_t i = 1;
    while (i + 1 < stops_.size() && stops_[i].position < t) {
        ++i;
    }
    const ST_EVE_GRADIENT_STOP& s0 = stops_[i - 1];
    const ST_EVE_GRADIENT_STOP& s1 = stops_[std::min(i, stops_.size() - 1)];
    const int64_t span = s1.position - s0.position;
    const auto channel = [&](int c0, int c1) -> uint32_t {
        if (span <= 0) {
            return static_cast<uint32_t>(c1);
        }
        const int64_t v = (static_cast<int64_t>(c0) << 16) + (c1 - c0) * ((t - s0.position) << 16) / span;
        return static_cast<uint32_t>(std::clamp<int64_t>((v + 0x8000) >> 16, 0, 255));
    };
    return channel(s0.red, s1.red) | channel(s0.green, s1.green) << 8 | channel(s0.blue, s1.blue) << 16 |
           channel(s0.alpha, s1.alpha) << 24;
}
