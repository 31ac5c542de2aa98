#include "graphics/agg_dash_window.h"

bool ClipSegmentToWindow(const agg::rect_d& window, double x1, double y1, double x2, double y2, double& t0, double& t1)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // Per window side: the segment's speed towards outside, and its start's distance inside.
    const double towards[4] = {-dx, dx, -dy, dy};
    const double inside[4] = {x1 - window.x1, window.x2 - x1, y1 - window.y1, window.y2 - y1};
    t0 = 0;
    t1 = 1;
    for (int side = 0; side < 4; ++side) {
        if (towards[side] == 0) {
            if (inside[side] < 0)
                return false;
            continue;
        }
        const double t = inside[side] / towards[side];
        if (towards[side] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}
