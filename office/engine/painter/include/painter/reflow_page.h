// A page turned for the reflow view: its size in twips and pictures fitted to the screen.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

// The reflowed page in twips: the rotated screen (pixels) at `zoom` and `dpiX`, at least as
// wide as the largest right edge reached and as tall as the content's bottom plus `margin`.
BSize ReflowPageSize(const BSize& screen, int32_t zoom, int32_t dpiX, int32_t rightEdge, int32_t contentBottom,
                     int32_t margin);

// A picture shrunk to at most `maxWidth` and then `maxHeight` (0: no bound), each time
// the other side by the same ratio, truncated.
BSize FitReflowPicture(const BSize& size, int32_t maxWidth, int32_t maxHeight);
