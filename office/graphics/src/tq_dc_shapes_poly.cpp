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

// The arrow heads, then the render: through the pen's pattern when the operation honours
// it, else in the pen's colour.
void FinishLine(TqDC& dc, agg::scanline_u8& sl, const ArrowEnds& arrows, const agg::trans_affine& matrix,
                bool patternPen)
{
    AddArrowHeads(dc, arrows, matrix);
    if (patternPen) {
        dc.frameFigure(sl);
    } else {
        RenderSolidStroke(dc, sl);
    }
}

// An open polyline from the start point (or its own first point) shortened for the pen's
// arrows; the heads at its ends, aimed along the figure. Closed figures carry no arrows.
ArrowEnds ShortenedPolyline(TqDC& dc, agg_path_base& path, _TqRect& bounds, tagBPoint* points, int32_t count,
                            const PenArrows& arrows, tagBDPoint* start)
{
    const tagBDPoint tailTip =
        start != nullptr ? tagBDPoint{TqStrokeCoord(start->x), TqStrokeCoord(start->y)} : TqStrokePoint(points[0]);
    const tagBDPoint headTip = TqStrokePoint(points[count - 1]);
    _tagARROWCPOINTINFO headCut{};
    _tagARROWCPOINTINFO tailCut{};
    ArrowEnds ends{arrows.head, headTip, headTip, arrows.tail, tailTip, tailTip};
    TqSetPolyPathByOffset(path, &bounds, points, count, ArrowCut(*dc.curPen, arrows.head, headCut),
                          ArrowCut(*dc.curPen, arrows.tail, tailCut), &ends.headAim, &ends.tailAim, start);
    return ends;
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
        const ArrowEnds arrows = ArrowsAtEnds(FindLineEnds(centre), head, tail);

        tagBDPoint start = *from;
        tagBDPoint end = *to;
        const bool stroked = ShortenLine(*curPen, head, tail, start, end);
        if (stroked && pen.subLineCount() == 1) {
            agg_path_base line;
            line.move_to(start.x, start.y);
            line.line_to(end.x, end.y);
            pen.stroke(line, matrix, true);
        } else if (stroked) {
            const bool drawn =
                ForEachSubLine(pen, getLineStylePos(start.x, start.y, end.x, end.y), 5, [&](const double* s) {
                    agg_path_base sub;
                    sub.move_to(s[0], s[1]);
                    sub.line_to(s[2], s[3]);
                    pen.stroke(sub, matrix, false, s[4]);
                });
            if (!drawn) {
                return 0;
            }
        }
        FinishLine(*this, sl, arrows, matrix, true);
        return 1;
    });
}

void TqDC::lineTo(double x, double y)
{
    if (Recorded(*this, [&](BObjPath& path) { path.addLineObj(x, y, 0); })) {
        return;
    }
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
        ArrowEnds arrows{};
        if (closed != 0) {
            TqSetPolyPathEx(path, &bounds, points, static_cast<int32_t>(count), true, nullptr, nullptr, nullptr);
        } else {
            arrows =
                ShortenedPolyline(*this, path, bounds, points, static_cast<int32_t>(count), ArrowsOf(*curPen), nullptr);
        }
        agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, bounds), true);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        pen.stroke(path, matrix, true);
        FinishLine(*this, sl, arrows, matrix, true);
        return 1;
    });
}

void TqDC::polyline(tagBPoint* points, unsigned count)
{
    if (RecordPoints(*this, points, count, 2, &BObjPath::addPolylineObj)) {
        return;
    }
    Frame(*this, [&] { polyline(points, count, 0); });
}

void TqDC::polyline(BPoint* points, unsigned count)
{
    // The copy's byte size must fit TqMalloc's int; that bounds the count below CountFits.
    if (!isBound() || (recording == 0 && !PenVisible(*this)) || points == nullptr || count < 2 ||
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
    polyline(copy, count);
    TqFree(copy);
}

void TqDC::framePolygon(tagBPoint* points, unsigned count)
{
    if (RecordPoints(*this, points, count, 2, &BObjPath::addPolygonObj)) {
        return;
    }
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
    if (RecordPoints(*this, points, count, 2, &BObjPath::addPolylineToObj)) {
        return;
    }
    if (!PenVisible(*this)) {
        return;
    }
    Guarded(*this, [&] {
        agg_path_base path;
        _TqRect bounds{};
        tagBDPoint end = curPoint;
        const ArrowEnds arrows =
            ShortenedPolyline(*this, path, bounds, points, static_cast<int32_t>(count), ArrowsOf(*curPen), &end);
        curPoint = end;
        agg::trans_affine matrix = BoxMatrix(*this, FigureBox(*this, bounds), true);
        agg::scanline_u8 sl;
        PenStroke pen(*this);
        pen.stroke(path, matrix, true);
        FinishLine(*this, sl, arrows, matrix, false);
        return 1;
    });
}

// ---- polygons ----

void TqDC::polygon(tagBPoint* points, unsigned count)
{
    if (RecordPoints(*this, points, count, 1, &BObjPath::addPolygonObj)) {
        return;
    }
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
    if (RecordPoints(*this, points, count, 2, &BObjPath::addPolygonObj)) {
        return;
    }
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
    if (RecordPolygons(*this, points, counts, polygons)) {
        return;
    }
    Combined(
        *this, [&](char fill) { polyPolygon(points, counts, polygons, fill); },
        [&] { fillPolyPolygon(points, counts, polygons); });
}

void TqDC::framePolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons)
{
    if (RecordPolygons(*this, points, counts, polygons)) {
        return;
    }
    Frame(*this, [&] { polyPolygon(points, counts, polygons, 0); });
}

void TqDC::fillPolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons)
{
    if (RecordPolygons(*this, points, counts, polygons)) {
        return;
    }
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
        const tagBDPoint start = curPoint;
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
        const PenArrows penArrows = ArrowsOf(*curPen);
        ArrowEnds arrows = ArrowsAtEnds(FindLineEnds(curve), penArrows.head, penArrows.tail);
        if (penArrows.head == nullptr && penArrows.tail == nullptr) {
            pen.stroke(curve, matrix, true);
        } else {
            // The outline stops short of its heads; the fill keeps the whole curve.
            _tagARROWCPOINTINFO headCut{};
            _tagARROWCPOINTINFO tailCut{};
            tagBDPoint from = start;
            agg_path_base outline;
            TqSetCurvePathByOffset(outline, points, count, ArrowCut(*curPen, penArrows.head, headCut),
                                   ArrowCut(*curPen, penArrows.tail, tailCut), &arrows.headAim, &arrows.tailAim,
                                   fromCurrent != 0 ? &from : nullptr, kBezierApproximationScale);
            agg::conv_curve<agg_path_base> shortened(outline);
            shortened.approximation_scale(kBezierApproximationScale);
            pen.stroke(shortened, matrix, true);
        }
        FinishLine(*this, sl, arrows, matrix, false);
        return 1;
    });
}

void TqDC::polyBezier(tagBPoint* points, int count)
{
    if (RecordPoints(*this, points, count, 1, &BObjPath::addPolyBezierObj)) {
        return;
    }
    Combined(
        *this, [&](char fill) { polyBezier(points, count, fill, 0); }, [&] { fillPolyBezier(points, count); });
}

void TqDC::framePolyBezier(tagBPoint* points, int count)
{
    if (RecordPoints(*this, points, count, 1, &BObjPath::addPolyBezierObj)) {
        return;
    }
    Frame(*this, [&] { polyBezier(points, count, 0, 0); });
}

void TqDC::polyBezierTo(tagBPoint* points, int count)
{
    if (RecordPoints(*this, points, count, 1, &BObjPath::addPolyBezierToObj)) {
        return;
    }
    Frame(*this, [&] { polyBezier(points, count, 0, 1); });
}

void TqDC::fillPolyBezier(tagBPoint* points, int count)
{
    if (RecordPoints(*this, points, count, 1, &BObjPath::addPolyBezierObj)) {
        return;
    }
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
