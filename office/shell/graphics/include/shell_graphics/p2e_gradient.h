// Gradient colours of a brush: the parameter t of a pixel (linear along the brush's vector
// from the painted box's corner, or radial from a focal point in the matrix's space) and the
// colour of the stops at t.
#pragma once

#include <cstdint>
#include <vector>

#include "shell_graphics/eve_types.h"

class p2eGradient {
public:
    // False when the brush has no stops.
    bool SetLinear(const ST_EVE_BRUSH& brush, int left, int top, int right);
    bool SetRadial(const ST_EVE_BRUSH& brush);
    // The colour (0xAABBGGRR) at pixel (x, y), taken at its top-left corner.
    static uint32_t ColorAt(const void* gradient, int x, int y);
    // The colour of the stops at t (16.16) after the spread.
    uint32_t ColorOf(int64_t t) const;

private:
    bool SetStops(const ST_EVE_BRUSH& brush, int spread);
    int64_t ParameterAt(int x, int y) const;

    std::vector<ST_EVE_GRADIENT_STOP> stops_;
    int spread_ = 0;  // 0 pad, 1 reflect, 2 repeat
    bool radial_ = false;
    // Linear: t = j x + k y + t0.
    double j_ = 0, k_ = 0, t0_ = 0;
    // Radial: the inverse mapping of pixels into the unit circle and the focal point.
    double inverse_[6] = {};
    double fx_ = 0, fy_ = 0, q_ = 1;
};
