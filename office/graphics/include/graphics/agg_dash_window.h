// Dashing a figure far longer than what can be seen: AGG's dash generator makes every dash
// of the whole length, so a line to a coordinate a billion pixels away would take minutes.
// Only the stretches of the figure inside a window need dashing, each from the phase the
// walk along the whole figure reaches it with (dashes repeat with the pattern's period).
#pragma once

#include <agg_basics.h>
#include <agg_path_storage.h>

#include <algorithm>
#include <cmath>

// Walks the source as a dash generator does: subPath() at every move, segment(x1, y1, x2,
// y2) for every line and closing segment.
template <class VertexSource, class SubPath, class Segment>
void WalkDashSegments(VertexSource& source, SubPath subPath, Segment segment)
{
    double x = 0;
    double y = 0;
    double startX = 0;
    double startY = 0;
    double lastX = 0;
    double lastY = 0;
    source.rewind(0);
    for (unsigned cmd; !agg::is_stop(cmd = source.vertex(&x, &y));) {
        if (agg::is_move_to(cmd)) {
            subPath();
            startX = lastX = x;
            startY = lastY = y;
        } else if (agg::is_vertex(cmd)) {
            segment(lastX, lastY, x, y);
            lastX = x;
            lastY = y;
        } else if (agg::is_closed(cmd)) {
            segment(lastX, lastY, startX, startY);
            lastX = startX;
            lastY = startY;
        }
    }
}

// The length a dash generator walks along the source: every sub-path, closing segments
// included. Infinite or NaN when a point is not finite.
template <class VertexSource>
double DashWalkLength(VertexSource& source)
{
    double total = 0;
    WalkDashSegments(
        source, [] {}, [&](double x1, double y1, double x2, double y2) { total += std::hypot(x2 - x1, y2 - y1); });
    return total;
}

// The part [t0, t1] of the segment inside the window (Liang and Barsky); false when none.
bool ClipSegmentToWindow(const agg::rect_d& window, double x1, double y1, double x2, double y2, double& t0, double& t1);

// Calls each(path, phase) for every stretch of the source inside the window, phase being
// the length walked before the stretch starts modulo the period. A stretch runs on through
// the source's vertices while they stay inside, so its joins are the figure's own.
template <class VertexSource, class Each>
void ForEachDashWindowStretch(VertexSource& source, const agg::rect_d& window, double period, Each each)
{
    agg::path_storage stretch;
    bool open = false;
    double phase = 0;
    double walked = 0;
    const auto flush = [&] {
        if (open)
            each(stretch, phase);
        stretch.remove_all();
        open = false;
    };
    const auto segment = [&](double x1, double y1, double x2, double y2) {
        const double length = std::hypot(x2 - x1, y2 - y1);
        double t0 = 0;
        double t1 = 0;
        if (std::isfinite(walked + length) && ClipSegmentToWindow(window, x1, y1, x2, y2, t0, t1)) {
            if (!open || t0 > 0) {
                flush();
                stretch.move_to(x1 + t0 * (x2 - x1), y1 + t0 * (y2 - y1));
                phase = std::fmod(walked + t0 * length, period);
                open = true;
            }
            stretch.line_to(x1 + t1 * (x2 - x1), y1 + t1 * (y2 - y1));
            if (t1 < 1)
                flush();
        } else {
            flush();
        }
        walked += length;
    };
    WalkDashSegments(
        source,
        [&] {
            flush();
            walked = 0;
        },
        segment);
    flush();
}
