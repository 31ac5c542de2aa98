// The stroke and dash templates of the drawing context: a vertex source wrapped in the
// converters the pen asks for (dash, then stroke, then transform) and added to the
// rasterizer. The converters live on the stack of one call; only the dash and stroke
// generators' vertex buffers take heap memory, and AGG's allocations throw
// std::bad_alloc, which the drawing operation catches. Included by graphics/tq_dc.h after
// the class.
//
// Every stroke uses the engine's stroker (agg_conv_stroke: miter limit 2, snapping). Width
// 0 strokes with the current pen: its width and its cap (getLineCap, butt for the null
// pen). A compound sub-line passes its own width and is butt-ended. A figure too long for
// its dashes to be made one by one is dashed only where it can be seen.
#pragma once

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include "graphics/agg_arc.h"
#include "graphics/agg_dash_window.h"
#include "graphics/tq_kdw_pen.h"

// The vertex sources the family serves, besides agg_path_base and agg_arc: AGG's under the
// system's names, and the flattened curve path (quadratic and cubic curves of a path).
using agg_ellipse = agg::ellipse;
using agg_rounded_rect = agg::rounded_rect;
using agg_curve_path = agg::conv_curve<agg_path_base>;

template <class VertexSource>
void TqDC::addRasterizerPath2(VertexSource& a, VertexSource& b)
{
    addRasterizerPath(a);
    addRasterizerPath(b);
}

template <class VertexSource>
void TqDC::addRasterizerPath3(VertexSource& a, VertexSource& b, VertexSource& c)
{
    addRasterizerPath(a);
    addRasterizerPath(b);
    addRasterizerPath(c);
}

template <class VertexSource>
void TqDC::configureStroke(agg_conv_stroke<VertexSource>& stroke, double strokeWidth) const
{
    stroke.width(StrokeWidthOrPen(strokeWidth));
    if (strokeWidth > 0) {
        stroke.line_cap(agg::butt_cap);
        return;
    }
    stroke.line_cap(static_cast<agg::line_cap_e>(getLineCap() <= agg::round_cap ? getLineCap() : 0));
}

template <class VertexSource>
void TqDC::addRasterizerStrokePath(VertexSource& source, double strokeWidth)
{
    agg_conv_stroke<VertexSource> stroke(source);
    configureStroke(stroke, strokeWidth);
    addRasterizerPath(stroke);
}

template <class VertexSource>
void TqDC::addRasterizerTransStrokePath(VertexSource& source, agg::trans_affine& matrix, double strokeWidth)
{
    agg_conv_stroke<VertexSource> stroke(source);
    configureStroke(stroke, strokeWidth);
    agg::conv_transform<agg_conv_stroke<VertexSource>> transformed(stroke, matrix);
    addRasterizerPath(transformed);
}

template <class VertexSource>
void TqDC::addDashes(agg::conv_dash<VertexSource>& dash, const _tagLOGDASH* dashes, int count, double scale)
{
    for (int i = 0; i < count; ++i)
        dash.add_dash(dashes[i].dash * scale, dashes[i].gap * scale);
    dash.dash_start(0);
}

template <class VertexSource, class Stroke>
void TqDC::addDashedStroke(VertexSource& source, const agg::trans_affine& matrix, const _tagLOGDASH* dashes, int count,
                           double strokeWidth, double dashScale, Stroke stroke)
{
    const double period = dashPeriod(dashes, count, dashScale);
    if (DashWalkLength(source) <= period * kMaxDashesWalked) {
        agg::conv_dash<VertexSource> dash(source);
        addDashes(dash, dashes, count, dashScale);
        stroke(dash);
        return;
    }
    ForEachDashWindowStretch(source, dashWindow(matrix, strokeWidth), period,
                             [&](agg::path_storage& stretch, double phase) {
                                 agg::conv_dash<agg::path_storage> dash(stretch);
                                 addDashes(dash, dashes, count, dashScale);
                                 dash.dash_start(phase);
                                 stroke(dash);
                             });
}

template <class VertexSource>
void TqDC::addRasterizerDashStrokePath(VertexSource& source, _tagLOGDASH* dashes, int count, double strokeWidth,
                                       double dashScale)
{
    if (!usableDashes(dashes, count, dashScale)) {
        addRasterizerStrokePath(source, strokeWidth);
        return;
    }
    addDashedStroke(source, agg::trans_affine(), dashes, count, strokeWidth, dashScale,
                    [&](auto& dash) { addRasterizerStrokePath(dash, strokeWidth); });
}

template <class VertexSource>
void TqDC::addRasterizerTransDashStrokePath(VertexSource& source, agg::trans_affine& matrix, _tagLOGDASH* dashes,
                                            int count, double strokeWidth, double dashScale)
{
    if (!usableDashes(dashes, count, dashScale)) {
        addRasterizerTransStrokePath(source, matrix, strokeWidth);
        return;
    }
    addDashedStroke(source, matrix, dashes, count, strokeWidth, dashScale,
                    [&](auto& dash) { addRasterizerTransStrokePath(dash, matrix, strokeWidth); });
}
