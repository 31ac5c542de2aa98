// Renders what the rasterizer holds with a repeating RGB565 pattern: the spans of pattern
// pens (origin at the target's origin) and of pattern brushes (origin at the figure box).
#pragma once

#include <agg_scanline_u.h>

#include <cstdint>

#include "graphics/agg_pixfmt_rgb565.h"
#include "graphics/agg_rasterizer_start.h"

// Target pixel (x, y) shows pattern pixel (x + offsetX, y + offsetY), repeated both ways,
// at alpha. A pattern without pixels renders nothing. AGG's span allocator may throw
// std::bad_alloc.
void RenderPatternScanlines(agg_rasterizer_scanline_aa& rasterizer, agg::scanline_u8& sl,
                            agg_renderer_base<agg_pixfmt_rgb565>& renderer, agg_row_accessor_u8& pattern, int offsetX,
                            int offsetY, uint8_t alpha);
