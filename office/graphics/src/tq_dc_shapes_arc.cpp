// Arcs, chords and pies: the combined, frame and fill operations over the arc workers.
#include <cmath>

#include "ebase/tq_units.h"
#include "graphics/agg_arc.h"
#include "tq_dc_shapes.h"

using namespace tq_shapes;

namespace tq_shapes {

// The generator's y runs downwards, so both angles change sign; whole turns go by fmod, so
// no angle makes the run loop. Non-finite angles give an uninitialised arc.
agg_arc ArcOf(const EllipseGeometry& e, float start, float end, uint8_t direction, double width)
{
    agg_arc arc;
    if (!std::isfinite(start) || !std::isfinite(end)) {
        return arc;
    }
    const double a1 = TqDEGtoRAD(std::fmod(-static_cast<double>(start), 360.0));
    const double a2 = TqDEGtoRAD(std::fmod(-static_cast<double>(end), 360.0));
    arc.init(e.cx, e.cy, e.rx, e.ry, a1, a2, direction != 1);
    arc.approximation_scale(CurveScale(e.rx, e.ry, width));
    return arc;
}

ArcStroke FitToArrows(const TqPen& pen, agg_arc& shape, const _tagLOGARROW* head, const _tagLOGARROW* tail)
{
    ArcStroke placed{kArcDrawn, {0, 0}, {0, 0}, ArrowsAtEnds(FindLineEnds(shape), head, tail)};
    if (head == nullptr && tail == nullptr) {
        return placed;
    }
    _tagARROWCPOINTINFO headCut{};
    _tagARROWCPOINTINFO tailCut{};
    ArrowCut(pen, head, headCut);
    ArrowCut(pen, tail, tailCut);
    _tagARCARROW_INFO headInfo{headCut.offset, headCut.direction, 0, 0, 0, 0, 0};
    _tagARCARROW_INFO tailInfo{tailCut.offset, tailCut.direction, 0, 0, 0, 0, 0};
    const double oldStart = shape.startAngle();
    const double oldEnd = shape.endAngle();
    placed.drawn = shape.getArrowPoints(head != nullptr ? &headInfo : nullptr, tail != nullptr ? &tailInfo : nullptr);
    placed.arrows = {head, {headInfo.tipX, headInfo.tipY}, {headInfo.directionX, headInfo.directionY},
                     tail, {tailInfo.tipX, tailInfo.tipY}, {tailInfo.directionX, tailInfo.directionY}};
    if (placed.drawn == kArcDrawn) {
        shape.setAngle(tail != nullptr ? tailInfo.angle : oldStart, head != nullptr ? headInfo.angle : oldEnd);
    } else if (placed.drawn == kArcDrawnAsLine) {
        placed.lineFrom = tail != nullptr ? tagBDPoint{tailInfo.tipX, tailInfo.tipY} : shape.arcToPoint();
        placed.lineTo = {headInfo.directionX, headInfo.directionY};
    }
    return placed;
}

}  // namespace tq_shapes

namespace {

constexpr unsigned char kArcOpen = 0;
constexpr unsigned char kArcPie = 1;
constexpr unsigned char kArcTo = 2;

// An arc of the box in the context's arc direction; width: of the stroke, 0 for a fill.
agg_arc ArcOf(const TqDC& dc, const EllipseGeometry& e, float start, float end, double width)
{
    return tq_shapes::ArcOf(e, start, end, dc.arcDirection, width);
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
            RenderSolidStroke(*this, sl);
            return 1;
        }
        const ArcStroke placed = FitToArrows(*curPen, shape, curPen->getHeadArrow(), curPen->getTailArrow());
        if (placed.drawn == kArcDrawnAsLine) {
            agg_path_base line;
            line.move_to(placed.lineFrom.x, placed.lineFrom.y);
            line.line_to(placed.lineTo.x, placed.lineTo.y);
            pen.stroke(line, matrix, true);
        } else if (placed.drawn == kArcDrawn && (kind == kArcTo || pen.subLineCount() == 1)) {
            pen.stroke(shape, matrix, true);
        } else if (placed.drawn == kArcDrawn) {
            const bool drawn = ForEachSubLine(pen, getLineStyleEllipsePos(e.rx, e.ry), 4, [&](const double* s) {
                agg_arc sub = ArcOf(*this, {e.cx, e.cy, s[0], s[1]}, start, end, s[2]);
                sub.setAngle(shape.startAngle(), shape.endAngle());
                pen.stroke(sub, matrix, false, s[2], s[3]);
            });
            if (!drawn) {
                return 0;
            }
        }
        AddArrowHeads(*this, placed.arrows, matrix);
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
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcOpen)) {
        return;
    }
    Combined(
        *this, [&](char fill) { arc(left, top, right, bottom, start, end, fill, kArcOpen); },
        [&] { fillArc(left, top, right, bottom, start, end); });
}

void TqDC::pie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcPie)) {
        return;
    }
    Combined(
        *this, [&](char fill) { arc(left, top, right, bottom, start, end, fill, kArcPie); },
        [&] { fillPie(left, top, right, bottom, start, end); });
}

void TqDC::frameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcOpen)) {
        return;
    }
    Frame(*this, [&] { arc(left, top, right, bottom, start, end, 0, kArcOpen); });
}

void TqDC::arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcTo)) {
        return;
    }
    Frame(*this, [&] { arc(left, top, right, bottom, start, end, 0, kArcTo); });
}

void TqDC::framePie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcPie)) {
        return;
    }
    Frame(*this, [&] { arc(left, top, right, bottom, start, end, 0, kArcPie); });
}

void TqDC::fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcOpen)) {
        return;
    }
    if (isBound() && BrushFillable(*this)) {
        fillArc(left, top, right, bottom, start, end, 0);
    }
}

void TqDC::fillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    if (RecordArc(*this, left, top, right, bottom, start, end, kArcPie)) {
        return;
    }
    if (isBound() && BrushFillable(*this)) {
        fillArc(left, top, right, bottom, start, end, 1);
    }
}
