#include "coverage_fixture.h"

#include <agg_scanline_u.h>

namespace coverage_testing {

Grid Sweep(agg_rasterizer_scanline_aa& ras, int width, int height)
{
    Grid grid;
    grid.width = width;
    grid.height = height;
    grid.alpha.assign(static_cast<size_t>(width) * height, 0);
    if (!ras.rewind_scanlines())
        return grid;
    agg::scanline_u8 sl;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        const int y = sl.y();
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n; --n, ++span) {
            for (int i = 0; i < span->len; ++i) {
                const int x = span->x + i;
                if (x >= 0 && x < width && y >= 0 && y < height)
                    grid.alpha[static_cast<size_t>(y) * width + x] = ras.calculate_alpha_gamma(span->covers[i]);
            }
        }
    }
    return grid;
}

}  // namespace coverage_testing
