// The unit of a width before rounding: a stretch of glyphs summed in it is rounded once.
#pragma once

#include <cstdint>

// The parts of the caller's unit a fine width counts.
constexpr int64_t kFineWidthUnits = 1024;

// A fine width rounded to whole caller units; fine widths are never negative.
constexpr int32_t RoundedFineWidth(int64_t fine)
{
    return static_cast<int32_t>((fine + kFineWidthUnits / 2) / kFineWidthUnits);
}
