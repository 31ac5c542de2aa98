// Lines, polylines, polygons, polygon sets and Bezier chains: the combined, frame and fill
// operations over their workers.
#include <agg_conv_curve.h>

#include <climits>
#include <cmath>

#include "ebase/tq_units.h"
#include "rt/mem_pool.h"
#include "tq_dc_shapes.h"

using namespace tq_shapes;

namespace {

// Counts beyond what the path builders take are refused rather than cut.
bool CountFits(unsigned count) { return count <= static_cast<unsigned>(INT32_MAX); }

bool BezierCountValid(const tagBPoint* points, int count, bool fromCurrent)
{
    if (points == nullptr) {
        return false;
    }
    return fromCurrent ? count >= 3 && count % 3 == 0 : count >= 4 && (count - 1) % 3 == 0;
}

// The pen's arrows, each null when absent.
struct PenArrows {
    const _tagLOGARROW* head;
    const _tagLOGARROW* tail;
};
PenArrows ArrowsOf(const TqPen& pen) { return {pen.getHeadArrow(), pen.getTailArrow()}; }

// The arrow heads at an open line's ends, then the render: through the pen's pattern when
// the operation honours it, else in the pen's colour.
template <class Source>
void FinishLine(TqDC& dc, agg::scanline_u8& sl, Source& centre, const agg::trans_affine& matrix,
                const PenArrows& arrows, bool patternPen)
{
    AddArrowHeads(dc, FindLineEnds(centre), arrows.head, arrows.tail, matrix);
    if (patternPen) {
        dc.frameFigure(sl);
    } else {
        RenderSolidStroke(dc, sl);
    }
}

// A closed figure filled (aliased for XOR drawing, or always when asked) and outlined in
// the pen's colour.
int FillAndOutline(TqDC& dc, agg_path_base& path, const _TqRect& bounds, char fill)
{
    const _TqRect figure = FigureBox(dc, bounds);
    agg::trans_affine matrix = BoxMatrix(dc, figure, false);
    agg::scanline_u8 sl;
    PenStroke pen(dc);
    if (fill != 0) {
        SetAliased(dc, dc.rop2 == kTqRopXor);
        Fill(dc, sl, path, matrix, figure, 0);
    }
    pen.stroke(path, matrix, false);
    RenderSolidStroke(dc, sl);
    return 1;
}

// Fills a closed path over its bounds (or the figure clip box).
void FillClosed(TqDC& dc, agg_path_base& path, const _TqRect& bounds, bool aliased)
{
    const _TqRect figure = FigureBox(dc, bounds);
    agg::trans_affine matrix = BoxMatrix(dc, figure, false);
    agg::scanline_u8 sl;
    SetAliased(dc, aliased);
    Fill(dc, sl, path, matrix, figure, 0);
}

}  // namespace

// ---- lines ----

int TqDC::lineTo(tagBDPoint* from, tagBDPoint* to, _tagLOGARROW* head, _tagLOGARROW* tail)
{
    if (!isBound() || from == nullptr || to == nullptr || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        // Ends far beyond the int range saturate; the rasterizer drops non-finite ones.
        const BPoint a(from->x, from->y);
        const BPoint b(to->x, to->y);
        _TqRect box{a.x, a.y, a.x, a.y};
        TqBoundary(&box, b.x, b.y);
        agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, box), true);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        agg_path_base centre;
        centre.move_to(from->x, from->y);
        centre.line_to(to->x, to->y);
        if (pen.subLineCount() == 1) {
            pen.stroke(centre, matrix, true);
        } else {
            const bool drawn =
                ForEachSubLine(pen, getLineStylePos(from->x, from->y, to->x, to->y), 5, [&](const double* s) {
                    agg_path_base sub;
                    sub.move_to(s[0], s[1]);
                    sub.line_to(s[2], s[3]);
                    pen.stroke(sub, matrix, false, s[4]);
                });
            if (!drawn) {
                return 0;
            }
        }
        FinishLine(*this, sl, centre, matrix, {head, tail}, true);
        return 1;
    });
}

void TqDC::lineTo(double x, double y)
{
    // A point that is no number is no place for the pen to go.
    if (!isBound() || !PenVisible(*this) || !std::isfinite(x) || !std::isfinite(y) ||
        (x == curPoint.x && y == curPoint.y)) {
        return;
    }
    tagBDPoint from = curPoint;
    tagBDPoint to{x, y};
    _tagLOGARROW head = curPen->headArrow;
    _tagLOGARROW tail = curPen->tailArrow;
    lineTo(&from, &to, curPen->isHasHeadArrow() ? &head : nullptr, curPen->isHasTailArrow() ? &tail : nullptr);
    curPoint = to;
}

void TqDC::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!isBound()) {
        return;
    }
    moveTo(x1, y1);
    lineTo(x2, y2);
}

// ---- polylines ----

int TqDC::polyline(tagBPoint* points, unsigned count, char closed)
{
    if (!isBound() || points == nullptr || count < 2 || !CountFits(count) || curPen == nullptr) {
        return 0;
    }
    if (count == 2) {
        // A single segment is a line, arrows and all, whether closed or not.
        const tagBDPoint saved = curPoint;
        moveTo(points[0].x, points[0].y);
        lineTo(points[1].x, points[1].y);
        curPoint = saved;
        return 1;
    }
    return Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        TqSetPolyPathEx(path, &bounds, points, static_cast<int32_t>(count), closed != 0, nullptr, nullptr, nullptr);
        agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, bounds), true);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        pen.stroke(path, matrix, true);
        FinishLine(*this, sl, path, matrix, closed != 0 ? PenArrows{nullptr, nullptr} : ArrowsOf(*curPen), true);
        return 1;
    });
}

void TqDC::polyline(tagBPoint* points, unsigned count)
{
    Frame(*this, [&] { polyline(points, count, 0); });
}

void TqDC::polyline(BPoint* points, unsigned count)
{
    // The copy's byte size must fit TqMalloc's int; that bounds the count below CountFits.
    if (!isBound() || !PenVisible(*this) || points == nullptr || count < 2 ||
        count > static_cast<unsigned>(INT_MAX / sizeof(tagBPoint))) {
        return;
    }
    auto* copy = static_cast<tagBPoint*>(TqMalloc(static_cast<int>(count * sizeof(tagBPoint))));
    if (copy == nullptr) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        copy[i] = {points[i].x, points[i].y};
    }
    polyline(copy, count, 0);
    TqFree(copy);
}

void TqDC::framePolygon(tagBPoint* points, unsigned count)
{
    Frame(*this, [&] { polyline(points, count, 1); });
}

void TqDC::polylineTo(tagBPoint* points, unsigned count)
{
    if (!isBound() || points == nullptr || count == 0 || !CountFits(count)) {
        return;
    }
    if (count == 1) {
        lineTo(points[0].x, points[0].y);
        return;
    }
    if (!PenVisible(*this)) {
        return;
    }
    Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        tagBDPoint end = curPoint;
        TqSetPolyPathEx(path, &bounds, points, static_cast<int32_t>(count), false, &end, nullptr, nullptr);
        curPoint = end;
        agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, bounds), true);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        pen.stroke(path, matrix, true);
        FinishLine(*this, sl, path, matrix, ArrowsOf(*curPen), false);
        return 1;
    });
}

// ---- polygons ----

void TqDC::polygon(tagBPoint* points, unsigned count)
{
    Combined(
        *this,
        [&](char fill) {
            if (points == nullptr || count == 0 || !CountFits(count)) {
                return;
            }
            Guarded(*this, [&] {
                agg_path_base path;
                _TqRect bounds{};
                TqSetPolyPath(path, &bounds, points, static_cast<int32_t>(count), true, nullptr);
                return FillAndOutline(*this, path, bounds, fill);
            });
        },
        [&] { fillPolygon(points, count); });
}

void TqDC::fillPolygon(tagBPoint* points, unsigned count)
{
    if (!isBound() || !BrushFillable(*this) || points == nullptr || count < 2 || !CountFits(count)) {
        return;
    }
    Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        if (TqSetPolyPathFillCheck(path, &bounds, points, static_cast<int32_t>(count)) == 2) {
            FillClosed(*this, path, bounds, rop2 == kTqRopXor);
        } else {
            // No area: a one-pixel line in the brush.
            const _TqRect lineBox = FigureBox(*this, bounds);
            fillLineFigure(path, &lineBox);
        }
        return 1;
    });
}

int TqDC::polyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons, char fill)
{
    if (!isBound() || points == nullptr || counts == nullptr || polygons == 0 || !CountFits(polygons) ||
        curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        TqSetPolyPolygonPath(path, &bounds, points, counts, static_cast<int32_t>(polygons));
        if (path.total_vertices() == 0) {
            return 0;
        }
        return FillAndOutline(*this, path, bounds, fill);
    });
}

void TqDC::polyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons)
{
    Combined(
        *this, [&](char fill) { polyPolygon(points, counts, polygons, fill); },
        [&] { fillPolyPolygon(points, counts, polygons); });
}

void TqDC::framePolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons)
{
    Frame(*this, [&] { polyPolygon(points, counts, polygons, 0); });
}

void TqDC::fillPolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons)
{
    if (!isBound() || !BrushFillable(*this) || points == nullptr || counts == nullptr || polygons == 0 ||
        !CountFits(polygons)) {
        return;
    }
    Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        TqSetPolyPolygonPath(path, &bounds, points, counts, static_cast<int32_t>(polygons));
        if (path.total_vertices() == 0) {
            return 0;
        }
        FillClosed(*this, path, bounds, true);
        return 1;
    });
}

// ---- Bezier chains ----

int TqDC::polyBezier(tagBPoint* points, int count, char fill, char fromCurrent)
{
    if (!isBound() || !BezierCountValid(points, count, fromCurrent != 0) || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        tagBDPoint end = curPoint;
        TqSetCurvePath(path, &bounds, points, count, fromCurrent != 0 ? &end : nullptr);
        if (fromCurrent != 0) {
            curPoint = end;
        }
        agg::conv_curve<agg_path_base> curve(path);
        curve.approximation_scale(kBezierApproximationScale);
        const _TqRect figure = FigureBox(*this, bounds);
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        if (fill != 0) {
            Fill(*this, sl, curve, matrix, figure, 0);
        }
        pen.stroke(curve, matrix, true);
        FinishLine(*this, sl, curve, matrix, ArrowsOf(*curPen), false);
        return 1;
    });
}

void TqDC::polyBezier(tagBPoint* points, int count)
{
    Combined(
        *this, [&](char fill) { polyBezier(points, count, fill, 0); }, [&] { fillPolyBezier(points, count); });
}

void TqDC::framePolyBezier(tagBPoint* points, int count)
{
    Frame(*this, [&] { polyBezier(points, count, 0, 0); });
}

void TqDC::polyBezierTo(tagBPoint* points, int count)
{
    Frame(*this, [&] { polyBezier(points, count, 0, 1); });
}

void TqDC::fillPolyBezier(tagBPoint* points, int count)
{
    if (!isBound() || !BrushFillable(*this) || !BezierCountValid(points, count, false)) {
        return;
    }
    Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        TqSetCurvePath(path, &bounds, points, count, nullptr);
        agg::conv_curve<agg_path_base> curve(path);
        curve.approximation_scale(kBezierApproximationScale);
        const _TqRect figure = FigureBox(*this, bounds);
        agg::trans_affine matrix = BoxMatrix(*this, figure, false);
        agg::scanline_u8 sl;
        Fill(*this, sl, curve, matrix, figure, 0);
        return 1;
    });
}
