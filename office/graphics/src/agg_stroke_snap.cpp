#include "graphics/agg_stroke_snap.h"

#include <climits>
#include <cmath>

int iroundex(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    const long long scaled = std::llround(v * 256.0);
    // An arithmetic shift floors, so negative values snap downwards like positive ones.
    return static_cast<int>(scaled >> 8);
}

namespace {

// Snapping a coordinate that an int cannot hold would move it; the rasterizer clips such
// points anyway, and a non-finite one must stay non-finite so that its figure is dropped.
double SnapCoord(double v)
{
    constexpr double kSnapLimit = 1073741824.0;  // 2^30
    return std::fabs(v) < kSnapLimit ? static_cast<double>(iroundex(v)) : v;
}

}  // namespace

agg_vcgen_stroke::agg_vcgen_stroke()
{
    stroker_.line_join(agg::miter_join);
    stroker_.miter_limit(2.0);
    stroker_.inner_join(agg::inner_miter);
    stroker_.inner_miter_limit(1.01);
    stroker_.approximation_scale(1.0);
    stroker_.line_cap(agg::butt_cap);
    stroker_.width(1.0);
}

void agg_vcgen_stroke::remove_all()
{
    source_.remove_all();
    out_.remove_all();
    closed_ = false;
    built_ = false;
}

void agg_vcgen_stroke::add_vertex(double x, double y, unsigned cmd)
{
    built_ = false;
    if (agg::is_move_to(cmd)) {
        if (source_.size() != 0)
            source_.modify_last(agg::vertex_dist(x, y));
        else
            source_.add(agg::vertex_dist(x, y));
    } else if (agg::is_vertex(cmd)) {
        source_.add(agg::vertex_dist(x, y));
    } else if (agg::is_end_poly(cmd)) {
        closed_ = agg::get_close_flag(cmd) != 0;
    }
}

void agg_vcgen_stroke::rewind(unsigned)
{
    if (!built_)
        build();
    next_ = 0;
}

unsigned agg_vcgen_stroke::vertex(double* x, double* y)
{
    if (next_ >= out_.size())
        return agg::path_cmd_stop;
    const OutVertex& v = out_[next_++];
    *x = v.x;
    *y = v.y;
    return v.cmd;
}

bool agg_vcgen_stroke::axisAligned(unsigned a, unsigned b) const
{
    return source_[a].x == source_[b].x || source_[a].y == source_[b].y;
}

double agg_vcgen_stroke::length(unsigned a, unsigned b) const
{
    return agg::calc_distance(source_[a].x, source_[a].y, source_[b].x, source_[b].y);
}

void agg_vcgen_stroke::emit(double x, double y)
{
    out_.add(OutVertex{x, y, contourOpen_ ? unsigned(agg::path_cmd_line_to) : unsigned(agg::path_cmd_move_to)});
    contourOpen_ = true;
}

void agg_vcgen_stroke::emitSnapped(double x, double y) { emit(SnapCoord(x), SnapCoord(y)); }

void agg_vcgen_stroke::emitMaybeSnapped(const agg::point_d& p, bool snapped)
{
    if (snapped)
        emitSnapped(p.x, p.y);
    else
        emit(p.x, p.y);
}

void agg_vcgen_stroke::closeContour()
{
    if (contourOpen_)
        out_.add(OutVertex{0, 0, unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close)});
    contourOpen_ = false;
}

void agg_vcgen_stroke::addCap(unsigned end, unsigned next)
{
    if (snap_ && axisAligned(end, next)) {
        const agg::line_cap_e cap = stroker_.line_cap();
        stroker_.line_cap(agg::butt_cap);
        stroker_.calc_cap(scratch_, source_[end], source_[next], length(end, next));
        stroker_.line_cap(cap);
        for (unsigned i = 0; i < scratch_.size(); ++i)
            emitSnapped(scratch_[i].x, scratch_[i].y);
        return;
    }
    stroker_.calc_cap(scratch_, source_[end], source_[next], length(end, next));
    for (unsigned i = 0; i < scratch_.size(); ++i)
        emit(scratch_[i].x, scratch_[i].y);
}

void agg_vcgen_stroke::addJoin(unsigned a, unsigned b, unsigned c)
{
    stroker_.calc_join(scratch_, source_[a], source_[b], source_[c], length(a, b), length(b, c));
    const bool first = snap_ && axisAligned(a, b);
    const bool second = snap_ && axisAligned(b, c);
    if (scratch_.size() == 1) {
        const agg::point_d p = scratch_[0];
        if (first) {
            emitSnapped(p.x, p.y);
        } else if (second) {
            emit(p.x, p.y);
            emitSnapped(p.x, p.y);
        } else {
            emit(p.x, p.y);
        }
        return;
    }
    if (scratch_.size() == 2) {
        emitMaybeSnapped(scratch_[0], first);
        emitMaybeSnapped(scratch_[1], second);
        return;
    }
    for (unsigned i = 0; i < scratch_.size(); ++i)
        emit(scratch_[i].x, scratch_[i].y);
}

void agg_vcgen_stroke::build()
{
    out_.remove_all();
    next_ = 0;
    built_ = true;
    contourOpen_ = false;
    source_.close(closed_);
    const unsigned n = source_.size();
    if (n < 2)
        return;
    if (closed_ && n >= 3) {
        // Outside, then inside the other way round: two contours that wind oppositely.
        for (unsigned i = 0; i < n; ++i)
            addJoin((i + n - 1) % n, i, (i + 1) % n);
        closeContour();
        for (unsigned k = 0; k < n; ++k) {
            const unsigned i = n - 1 - k;
            addJoin((i + 1) % n, i, (i + n - 1) % n);
        }
        closeContour();
        return;
    }
    // One contour round an open line: start cap, joins forward, end cap, joins back.
    addCap(0, 1);
    for (unsigned i = 1; i + 1 < n; ++i)
        addJoin(i - 1, i, i + 1);
    addCap(n - 1, n - 2);
    for (unsigned i = n - 2; i >= 1; --i)
        addJoin(i + 1, i, i - 1);
    closeContour();
}
