// Arcs, chords and pies: the combined, frame and fill operations over the arc workers.
#include <cmath>

#include "ebase/tq_units.h"
#include "graphics/agg_arc.h"
#include "tq_dc_shapes.h"

using namespace tq_shapes;

namespace {

constexpr unsigned char kArcOpen = 0;
constexpr unsigned char kArcPie = 1;
constexpr unsigned char kArcTo = 2;

// An arc of the box from start to end degrees (counter-clockwise on the screen) in the
// context's arc direction. The generator's y runs downwards, so both angles change sign;
// whole turns go by fmod, so no angle makes the run loop. Non-finite angles give an
// uninitialised arc, which draws nothing.
// width: of the stroke, 0 for a fill.
agg_arc ArcOf(const TqDC& dc, const EllipseGeometry& e, float start, float end, double width)
{
    agg_arc arc;
    if (!std::isfinite(start) || !std::isfinite(end)) {
        return arc;
    }
    const double a1 = TqDEGtoRAD(std::fmod(-static_cast<double>(start), 360.0));
    const double a2 = TqDEGtoRAD(std::fmod(-static_cast<double>(end), 360.0));
    arc.init(e.cx, e.cy, e.rx, e.ry, a1, a2, dc.arcDirection == 0);
    arc.approximation_scale(CurveScale(e.rx, e.ry, width));
    return arc;
}

_TqRect BoundsOf(agg_arc& arc)
{
    _TqRect bounds{-1, -1, -1, -1};
    arc.getBoundary(bounds.left, bounds.top, bounds.right, bounds.bottom);
    return bounds;
}

}  // namespace

int TqDC::arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end, char fill,
              unsigned char kind)
{
    if (!isBound() || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        const EllipseGeometry e = EllipseOf(Ordered(left, top, right, bottom));
        agg_arc shape = ArcOf(*this, e, start, end, 0);
        if (!shape.isInitialized()) {
            return 0;
        }
        shape.setPie(kind == kArcPie);
        const _TqRect figure = FigureBox(*this, BoundsOf(shape));
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        if (fill != 0 && kind != kArcTo) {
            Fill(*this, sl, shape, matrix, figure, 1);
        }
        shape.approximation_scale(CurveScale(e.rx, e.ry, curPen->width));
        if (kind == kArcTo) {
            shape.setArcTo(curPoint.x, curPoint.y);
        }
        if (kind == kArcPie) {
            // A pie's outline is closed: it joins at the centre instead of ending there.
            agg_path_base outline;
            outline.concat_path(shape);
            outline.close_polygon();
            pen.stroke(outline, matrix, false);
        } else if (kind == kArcTo || pen.subLineCount() == 1) {
            pen.stroke(shape, matrix, true);
        } else {
            const bool drawn = ForEachSubLine(pen, getLineStyleEllipsePos(e.rx, e.ry), 4, [&](const double* s) {
                agg_arc sub = ArcOf(*this, {e.cx, e.cy, s[0], s[1]}, start, end, s[2]);
                pen.stroke(sub, matrix, false, s[2], s[3]);
            });
            if (!drawn) {
                return 0;
            }
        }
        if (kind != kArcPie) {
            // Heads sit on the arc's ends; shortening the arc for them comes with the image
            // and clip-region work.
            AddArrowHeads(*this, FindLineEnds(shape), curPen->getHeadArrow(), curPen->getTailArrow(), matrix);
        }
        RenderSolidStroke(*this, sl);
        return 1;
    });
}

int TqDC::fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end, char pie)
{
    if (!isBound()) {
        return 0;
    }
    return Guarded(*this, [&] {
        agg_arc shape = ArcOf(*this, EllipseOf(Ordered(left, top, right, bottom)), start, end, 0);
        if (!shape.isInitialized()) {
            return 0;
        }
        shape.setPie(pie != 0);
        const _TqRect figure = FigureBox(*this, BoundsOf(shape));
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::scanline_u8 sl;
        Fill(*this, sl, shape, matrix, figure, 1);
        return 1;
    });
}

void TqDC::arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    Combined(
        *this, [&](char fill) { arc(left, top, right, bottom, start, end, fill, kArcOpen); },
        [&] { fillArc(left, top, right, bottom, start, end); });
}

void TqDC::pie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    Combined(
        *this, [&](char fill) { arc(left, top, right, bottom, start, end, fill, kArcPie); },
        [&] { fillPie(left, top, right, bottom, start, end); });
}

void TqDC::frameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    Frame(*this, [&] { arc(left, top, right, bottom, start, end, 0, kArcOpen); });
}

void TqDC::arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    Frame(*this, [&] { arc(left, top, right, bottom, start, end, 0, kArcTo); });
}

void TqDC::framePie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    Frame(*this, [&] { arc(left, top, right, bottom, start, end, 0, kArcPie); });
}

void TqDC::fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (isBound() && BrushFillable(*this)) {
        fillArc(left, top, right, bottom, start, end, 0);
    }
}

void TqDC::fillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (isBound() && BrushFillable(*this)) {
        fillArc(left, top, right, bottom, start, end, 1);
    }
}
