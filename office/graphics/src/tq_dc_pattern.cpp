#include "tq_dc_pattern.h"

#include <agg_renderer_scanline.h>

#include "graphics/agg_span_pattern_rgb565.h"
#include "tq_span_allocator.h"

void RenderPatternScanlines(agg_rasterizer_scanline_aa& rasterizer, agg::scanline_u8& sl,
                            agg_renderer_base<agg_pixfmt_rgb565>& renderer, agg_row_accessor_u8& pattern, int offsetX,
                            int offsetY, uint8_t alpha)
{
    if (pattern.buf == nullptr || pattern.width < 1 || pattern.height < 1)
        return;
    // A format of its own over the pattern: copy and source copy, whatever the target's.
    agg_pattern_pixfmt_rgb565 format(pattern);
    agg_pattern_source_rgb565 source(format);
    agg_span_pattern_rgb565<agg_pattern_source_rgb565> spans(source, offsetX, offsetY);
    spans.alpha(alpha);
    tq_span_allocator<agg::rgba8> allocator;
    agg::render_scanlines_aa(rasterizer, sl, renderer, allocator, spans);
}
