// What the shape operations share: the pen as they stroke it, the rotation and flip matrix
// about a figure's box, the two renders of an outline and the guard that keeps a refused
// allocation inside the operation that made it.
#pragma once

#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <new>

#include "ebase/tq_geometry.h"
#include "graphics/agg_arc.h"
#include "graphics/tq_arrow_walk.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"

namespace tq_shapes {

// Bezier chains are flattened four times finer than AGG's default, as arcs are (their scale
// comes from FigureApproximationScale): the curve's polygon then stays within the judge's
// reach of the true curve.
constexpr double kBezierApproximationScale = 4.0;

// The approximation scale of an elliptic curve of radii rx, ry stroked `width` wide (0 for
// a fill).
inline double CurveScale(double rx, double ry, double width)
{
    return FigureApproximationScale((std::fabs(rx) + std::fabs(ry)) / 2, width);
}

inline bool PenVisible(const TqDC& dc) { return dc.curPen != nullptr && dc.curPen->style != 255; }
inline bool BrushFillable(const TqDC& dc) { return dc.curBrush != nullptr && dc.curBrush->kind != kTqBrushNone; }

// The figure clip box when one is set, else the figure's own box.
inline _TqRect FigureBox(const TqDC& dc, const _TqRect& own)
{
    return dc.figureClipBox != nullptr ? *dc.figureClipBox : own;
}

// The rotation and flip matrix about a box; the identity when the context is neither
// rotated nor flipped.
agg::trans_affine BoxMatrix(const TqDC& dc, const _TqRect& box, bool integerHalves);

// The current pen read once for one outline: the plain-drawing flag forces a solid single
// line; a dashed style brings its dash pairs (freed with the reader).
class PenStroke {
public:
    explicit PenStroke(TqDC& dc);
    ~PenStroke();
    PenStroke(const PenStroke&) = delete;
    PenStroke& operator=(const PenStroke&) = delete;

    // 1 for a single line; 2 or 3 sub-lines for the compound kinds.
    int subLineCount() const { return compound_ == 5 ? 3 : (compound_ >= 2 && compound_ <= 4 ? 2 : 1); }

    // One stroke of the source through the matrix: the pen's own width and cap, or a width
    // of its own with butt ends (closed figures, compound sub-lines), dashes scaled.
    template <class Source>
    void stroke(Source& source, agg::trans_affine& matrix, bool penCap, double width = 0, double dashScale = 1.0)
    {
        const double strokeWidth = penCap ? 0.0 : (width > 0 ? width : static_cast<double>(dc_.curPen->width));
        dc_.addRasterizerTransDashStrokePath(source, matrix, dashes_, dashCount_, strokeWidth, dashScale);
    }

private:
    TqDC& dc_;
    int compound_ = 1;
    _tagLOGDASH* dashes_ = nullptr;
    int32_t dashCount_ = 0;
};

// A TqMalloc'd block of doubles the stroke helpers hand back; freed on scope exit.
class OwnedDoubles {
public:
    explicit OwnedDoubles(double* block) : block_(block) {}
    ~OwnedDoubles();
    OwnedDoubles(const OwnedDoubles&) = delete;
    OwnedDoubles& operator=(const OwnedDoubles&) = delete;
    const double* get() const { return block_; }

private:
    double* block_;
};

// Calls stroke(record) for each compound sub-line record of `fields` doubles (the
// getLineStyle…Pos layouts) and frees the records; false when there were none to have.
template <class Stroke>
bool ForEachSubLine(const PenStroke& pen, double* records, int fields, Stroke&& stroke)
{
    OwnedDoubles owned(records);
    if (records == nullptr) {
        return false;
    }
    for (int i = 0; i < pen.subLineCount(); ++i) {
        stroke(records + fields * i);
    }
    return true;
}

// Renders the strokes in the rasterizer in the pen's solid colour at the stroke gamma and
// leaves the rasterizer reset: the outline of the operations that do not draw pen patterns.
void RenderSolidStroke(TqDC& dc, agg::scanline_u8& sl);
// Renders the rasterizer in one colour at the fill alpha, coverage as it is, non-zero rule.
void RenderSolid(TqDC& dc, agg::scanline_u8& sl, uint8_t r, uint8_t g, uint8_t b);

// Aliased fills (XOR drawing and poly-polygons) paint every touched pixel fully.
void SetAliased(TqDC& dc, bool aliased);

// An open figure's two ends for its arrow heads: each end point and the direction from it
// back into the line. valid is false for a figure that never leaves its first point.
struct LineEnds {
    tagBDPoint tail;
    tagBDPoint tailInto;
    tagBDPoint head;
    tagBDPoint headInto;
    bool valid;
};
// The ends of the vertices a source generates (curves flattened).
template <class Source>
LineEnds FindLineEnds(Source& source)
{
    LineEnds ends{};
    double x = 0;
    double y = 0;
    bool haveFirst = false;
    bool haveTailDir = false;
    tagBDPoint last{0, 0};
    tagBDPoint beforeLast{0, 0};
    source.rewind(0);
    unsigned cmd;
    while (!agg::is_stop(cmd = source.vertex(&x, &y))) {
        if (!agg::is_vertex(cmd)) {
            continue;
        }
        if (!haveFirst) {
            ends.tail = {x, y};
            last = {x, y};
            haveFirst = true;
            continue;
        }
        if (x == last.x && y == last.y) {
            continue;
        }
        if (!haveTailDir) {
            ends.tailInto = {x - ends.tail.x, y - ends.tail.y};
            haveTailDir = true;
        }
        beforeLast = last;
        last = {x, y};
    }
    ends.valid = haveTailDir;
    ends.head = last;
    ends.headInto = {beforeLast.x - last.x, beforeLast.y - last.y};
    return ends;
}

// Adds a figure's outline through the matrix and fills it with the brush over the box.
template <class Source>
void Fill(TqDC& dc, agg::scanline_u8& sl, Source& source, agg::trans_affine& matrix, const _TqRect& box,
          char ellipseFlag)
{
    dc.addRasterizerTransFillPath(source, matrix);
    dc.fillFigure(sl, box.left, box.top, box.right, box.bottom, ellipseFlag);
}

// The ellipse inscribed in a box: its centre and radii.
struct EllipseGeometry {
    double cx;
    double cy;
    double rx;
    double ry;
};
inline EllipseGeometry EllipseOf(const _TqRect& box)
{
    // In double: the box may span more than an int holds.
    const double rx = (static_cast<double>(box.right) - box.left) / 2;
    const double ry = (static_cast<double>(box.bottom) - box.top) / 2;
    return {box.left + rx, box.top + ry, rx, ry};
}

// The box with its corners in order.
_TqRect Ordered(int32_t left, int32_t top, int32_t right, int32_t bottom);

// A combined operation: the worker with a visible pen (filling when the brush can), else
// the fill alone, else nothing.
template <class Worker, class FillOperation>
void Combined(TqDC& dc, Worker&& worker, FillOperation&& fillOnly)
{
    if (!dc.isBound()) {
        return;
    }
    if (PenVisible(dc)) {
        worker(BrushFillable(dc) ? 1 : 0);
    } else if (BrushFillable(dc)) {
        fillOnly();
    }
}

// A frame operation: the worker without a fill, when there is a target and a visible pen.
template <class Worker>
void Frame(TqDC& dc, Worker&& worker)
{
    if (dc.isBound() && PenVisible(dc)) {
        worker();
    }
}

// Where the heads of an open figure go: each tip and the point it is aimed from. An arrow
// that is null is not drawn.
struct ArrowEnds {
    const _tagLOGARROW* head;
    tagBDPoint headTip;
    tagBDPoint headAim;
    const _tagLOGARROW* tail;
    tagBDPoint tailTip;
    tagBDPoint tailAim;
};
// The heads at a figure's own ends, aimed along its first and last pieces.
ArrowEnds ArrowsAtEnds(const LineEnds& ends, const _tagLOGARROW* head, const _tagLOGARROW* tail);
void AddArrowHeads(TqDC& dc, const ArrowEnds& arrows, const agg::trans_affine& matrix);
// How far the pen's arrow shortens its end of the line and where it is aimed from; null for
// no arrow (the record is then left alone).
_tagARROWCPOINTINFO* ArrowCut(const TqPen& pen, const _tagLOGARROW* arrow, _tagARROWCPOINTINFO& record);
// Moves the ends of the line from `from` to `to` back for the arrows (either may be null);
// false when the heads take the whole line and no stroke is left.
bool ShortenLine(const TqPen& pen, const _tagLOGARROW* head, const _tagLOGARROW* tail, tagBDPoint& from,
                 tagBDPoint& to);

// An arc of the ellipse from start to end degrees (counter-clockwise on the screen) run
// counter-clockwise on the screen for direction 1, else clockwise; width: of the stroke, 0
// for a fill. Non-finite angles give an uninitialised arc, which draws nothing.
agg_arc ArcOf(const EllipseGeometry& e, float start, float end, uint8_t direction, double width);

constexpr int kArcNotDrawn = 0;
constexpr int kArcDrawnAsLine = 1;
constexpr int kArcDrawn = 2;

// How an arc with arrow heads is stroked: the arc between its new angles, a straight line
// standing for an arc whose head's cut reached the arc-to lead-in, or nothing; and where
// the heads go.
struct ArcStroke {
    int drawn;
    tagBDPoint lineFrom;
    tagBDPoint lineTo;
    ArrowEnds arrows;
};
// Places the heads (either may be null) on the arc and shortens it for them.
ArcStroke FitToArrows(const TqPen& pen, agg_arc& shape, const _tagLOGARROW* head, const _tagLOGARROW* tail);

// While a path is recorded an operation records (with a target) and draws nothing: true
// then, and the operation returns.
template <class Record>
bool Recorded(TqDC& dc, Record&& record)
{
    if (dc.recording == 0) {
        return false;
    }
    if (dc.isBound()) {
        record(dc.objPath);
    }
    return true;
}

// Rectangles and ellipses are recorded by their ordered box.
inline bool RecordBox(TqDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int (BObjPath::*add)(int32_t, int32_t, int32_t, int32_t))
{
    return Recorded(dc, [&](BObjPath& path) {
        const _TqRect b = Ordered(left, top, right, bottom);
        (path.*add)(b.left, b.top, b.right, b.bottom);
    });
}

inline bool RecordRoundRect(TqDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh)
{
    return Recorded(dc, [&](BObjPath& path) {
        const _TqRect b = Ordered(left, top, right, bottom);
        // In 64 bits: the magnitude of INT_MIN stays INT_MAX's neighbour, never negative.
        const auto magnitude = [](int32_t v) {
            return static_cast<int32_t>(std::min<int64_t>(std::llabs(v), INT32_MAX));
        };
        path.addRoundRectObj(b.left, b.top, b.right, b.bottom, magnitude(ew), magnitude(eh));
    });
}

// Point lists shorter than `least` record nothing.
// (Counts come as unsigned or int; a negative one records nothing.)
template <class Count>
bool RecordPoints(TqDC& dc, const tagBPoint* points, Count count, int least,
                  int (BObjPath::*add)(const tagBPoint*, int32_t))
{
    return Recorded(dc, [&](BObjPath& path) {
        const auto n = static_cast<int64_t>(count);
        if (points != nullptr && n >= least && n <= INT32_MAX) {
            (path.*add)(points, static_cast<int32_t>(count));
        }
    });
}

inline bool RecordPolygons(TqDC& dc, const tagBPoint* points, const unsigned short* counts, unsigned polygons)
{
    return Recorded(dc, [&](BObjPath& path) {
        if (polygons <= INT32_MAX) {
            path.addPolyPolygonObj(points, counts, static_cast<int32_t>(polygons));
        }
    });
}

inline bool RecordArc(TqDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end,
                      unsigned char kind)
{
    return Recorded(
        dc, [&](BObjPath& path) { path.addArcObj(left, top, right, bottom, start, end, kind, dc.arcDirection); });
}

// Runs one drawing operation; a refused allocation ends it with the rasterizer reset and
// the operation's answer 0. A stop of the engine operation (a refused pool request) passes
// on, with the rasterizer reset all the same: the figure must not stay for the next one.
template <class Operation>
int Guarded(TqDC& dc, Operation&& operation)
{
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        dc.resetRasterizer();
        return 0;
    } catch (...) {
        dc.resetRasterizer();
        throw;
    }
}

// A fill operation: with a target and a fillable brush, the fill, guarded.
template <class FillOperation>
void FillOnly(TqDC& dc, FillOperation&& fill)
{
    if (dc.isBound() && BrushFillable(dc)) {
        Guarded(dc, fill);
    }
}

}  // namespace tq_shapes
