// Coverage grids of the anti-aliased rasterizer, for the comparison with cairo's A8 masks
// of the same geometry (coverage_judge.h).
#pragma once

#include "coverage_judge.h"
#include "graphics/agg_rasterizer_start.h"

namespace coverage_testing {

// The rasterizer's grid (gamma mode applied); sweeping leaves its cells as they were.
Grid Sweep(agg_rasterizer_scanline_aa& ras, int width, int height);

}  // namespace coverage_testing
