// The engine's stroker: AGG's stroke geometry (agg::math_stroke) in a generator of our own,
// because AGG's vcgen_stroke keeps its stroker private and so cannot snap. Every stroke of
// the drawing context is a miter-joined outline (miter limit 2, inner miter limit 1.01,
// approximation scale 1) whose axis-aligned parts land on whole pixels:
// - a cap at the end of a horizontal or vertical segment is a butt cap, whatever the cap
//   setting, with both corners snapped by iroundex;
// - a one-point miter join is snapped when its first segment is axis-aligned, emitted exact
//   then snapped when only its second is, left exact when neither is; the two points of a
//   limited (or reverted) miter are snapped each by its own segment.
// Thin axis-aligned lines then cover whole pixel rows instead of two half-covered ones.
#pragma once

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_conv_adaptor_vcgen.h>
#include <agg_math_stroke.h>
#include <agg_vertex_sequence.h>

// v rounded to 1/256 (half away from zero), then floored to a whole pixel. Values beyond
// the int range saturate; NaN gives 0.
int iroundex(double v);

class agg_vcgen_stroke {
public:
    agg_vcgen_stroke();

    void line_cap(agg::line_cap_e cap) { stroker_.line_cap(cap); }
    agg::line_cap_e line_cap() const { return stroker_.line_cap(); }
    void width(double w) { stroker_.width(w); }
    double width() const { return stroker_.width(); }
    void miter_limit(double limit) { stroker_.miter_limit(limit); }
    double miter_limit() const { return stroker_.miter_limit(); }
    void inner_miter_limit(double limit) { stroker_.inner_miter_limit(limit); }
    double inner_miter_limit() const { return stroker_.inner_miter_limit(); }
    void approximation_scale(double scale) { stroker_.approximation_scale(scale); }
    double approximation_scale() const { return stroker_.approximation_scale(); }
    void pixel_snap(bool on) { snap_ = on; }
    bool pixel_snap() const { return snap_; }

    // The vertex generator interface of agg::conv_adaptor_vcgen: one contour at a time.
    void remove_all();
    void add_vertex(double x, double y, unsigned cmd);
    // The vertex source interface: the outline of the contour given since remove_all.
    void rewind(unsigned pathId);
    unsigned vertex(double* x, double* y);

    agg_vcgen_stroke(const agg_vcgen_stroke&) = delete;
    agg_vcgen_stroke& operator=(const agg_vcgen_stroke&) = delete;

private:
    struct OutVertex {
        double x;
        double y;
        unsigned cmd;
    };
    using coord_storage = agg::pod_bvector<agg::point_d, 6>;

    void build();
    void addCap(unsigned end, unsigned next);
    void addJoin(unsigned a, unsigned b, unsigned c);
    void emit(double x, double y);
    void emitSnapped(double x, double y);
    void emitMaybeSnapped(const agg::point_d& p, bool snapped);
    void closeContour();
    bool axisAligned(unsigned a, unsigned b) const;
    double length(unsigned a, unsigned b) const;

    agg::math_stroke<coord_storage> stroker_;
    agg::vertex_sequence<agg::vertex_dist, 6> source_;
    agg::pod_bvector<OutVertex, 6> out_;
    coord_storage scratch_;
    unsigned next_ = 0;
    bool closed_ = false;
    bool built_ = false;
    bool snap_ = true;
    bool contourOpen_ = false;
};

// agg::conv_stroke's shape over the engine's generator: the settings above from the start;
// the width and the cap are the caller's.
template <class VertexSource>
class agg_conv_stroke : public agg::conv_adaptor_vcgen<VertexSource, agg_vcgen_stroke> {
    using base_type = agg::conv_adaptor_vcgen<VertexSource, agg_vcgen_stroke>;

public:
    explicit agg_conv_stroke(VertexSource& source) : base_type(source) {}

    void line_cap(agg::line_cap_e cap) { base_type::generator().line_cap(cap); }
    agg::line_cap_e line_cap() const { return base_type::generator().line_cap(); }
    void width(double w) { base_type::generator().width(w); }
    double width() const { return base_type::generator().width(); }
    void miter_limit(double limit) { base_type::generator().miter_limit(limit); }
    void inner_miter_limit(double limit) { base_type::generator().inner_miter_limit(limit); }
    void approximation_scale(double scale) { base_type::generator().approximation_scale(scale); }
    void pixel_snap(bool on) { base_type::generator().pixel_snap(on); }
};
