// Recorded paths of the drawing context: recording, and drawing what was recorded as one
// fill, as strokes with the pen's arrows at the ends of the whole figure, or as a clip.
#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include <cmath>
#include <optional>

#include "graphics/brgn2.h"
#include "tq_dc_shapes.h"

using namespace tq_shapes;

void TqDC::beginPath(char clearPath)
{
    recording = 1;
    if (clearPath != 0) {
        objPath.clear();
        resetRasterizer();
    }
}

void TqDC::endPath() { recording = 0; }

void TqDC::abortPath()
{
    recording = 0;
    objPath.clear();
    resetRasterizer();
}

void TqDC::closePath()
{
    if (recording != 0) {
        objPath.addPathCommandObj(1, 1);
    }
}

void TqDC::closeFillPath()
{
    if (recording != 0) {
        objPath.addPathCommandObj(1, 0);
    }
}

void TqDC::setStartPostionType(unsigned char type)
{
    if (recording != 0) {
        objPath.addPathCommandObj(0, type);
    }
}

int TqDC::fillPath()
{
    if (!isBound() || recording != 0 || !BrushFillable(*this)) {
        return 0;
    }
    return clipDrawPath(1);
}

int TqDC::strokePath()
{
    if (!isBound() || recording != 0 || !PenVisible(*this)) {
        return 0;
    }
    return clipDrawPath(0);
}

int TqDC::clipDrawPath(char fill)
{
    const bool horizontal = IsClipHRect();
    const bool vertical = IsClipVRect();
    if (!horizontal && !vertical) {
        return drawPath(fill);
    }
    int result = 0;
    _TqRect band{};
    if (horizontal) {
        getClipHRect(&band);
        rasterizer.clip_box(band.left, band.top, band.right, band.bottom);
        result = drawPath(fill);
    }
    if ((!horizontal || result != 0) && vertical) {
        getClipVRect(&band);
        rasterizer.clip_box(band.left, band.top, band.right, band.bottom);
        result = drawPath(fill);
    }
    resetRasterizer();
    return result;
}

int TqDC::selectClipPath(unsigned char mode)
{
    const TqLOGOBJPATH* data = objPath.getObjPathData();
    if (data == nullptr || recording != 0 || !isBound() || clipRegion == nullptr) {
        return 0;
    }
    if (clipRegion->addObjPathRgn(data, mode) == 0) {
        return 0;
    }
    RefreshClipMask();
    return 1;
}

namespace {

const TqObjArc& ArcRecord(const TqLOGOBJPATH& path, int i) { return *static_cast<const TqObjArc*>(path.block(i)); }

// Objects that can carry an arrow: lines, polylines, Bezier lists and arcs other than pies.
bool CarriesArrows(const TqLOGOBJPATH& path, int i)
{
    switch (path.code(i)) {
        case kObjLine:
        case kObjPolyline:
        case kObjPolylineTo:
        case kObjPolyBezier:
        case kObjPolyBezierTo: return true;
        case kObjArc: return ArcRecord(path, i).kind != kObjArcPie;
        default: return false;
    }
}

// Closed figures end the search for an arrow's object.
bool EndsArrowSearch(const TqLOGOBJPATH& path, int i)
{
    switch (path.code(i)) {
        case kObjRect:
        case kObjRoundRect:
        case kObjEllipse:
        case kObjPolygon:
        case kObjPolyPolygon: return true;
        case kObjArc: return ArcRecord(path, i).kind == kObjArcPie;
        default: return false;
    }
}

}  // namespace

void TqDC::getArrowIndexFromObjPath(const TqLOGOBJPATH* path, int* head, int* tail)
{
    int tailIndex = -1;
    bool found = path != nullptr;
    if (tail != nullptr && path != nullptr) {
        found = false;
        for (int i = 0; i < path->count && !found; ++i) {
            if (CarriesArrows(*path, i)) {
                tailIndex = i;
                found = true;
            } else if (EndsArrowSearch(*path, i)) {
                found = true;
            }
        }
        *tail = tailIndex;
    }
    if (head == nullptr) {
        return;
    }
    *head = -1;
    if (!found) {
        return;
    }
    for (int i = path->count - 1; i >= (tailIndex >= 0 ? tailIndex : 0); --i) {
        const bool closing = path->code(i) == kObjCommand &&
                             static_cast<const TqObjCommand*>(path->block(i))->command == 1 &&
                             static_cast<const TqObjCommand*>(path->block(i))->value == 1;
        if (closing || EndsArrowSearch(*path, i)) {
            return;
        }
        if (CarriesArrows(*path, i)) {
            *head = i;
            return;
        }
    }
}

namespace {

bool SamePoint(const tagBDPoint& a, const tagBDPoint& b) { return a.x == b.x && a.y == b.y; }

// One pass over the recorded objects: as one filled outline, or as strokes of the pen with
// its arrows at the ends of the whole figure.
class PathPlayer {
public:
    PathPlayer(TqDC& dc, bool fill) : dc_(dc), fill_(fill)
    {
        if (dc.figureClipBox != nullptr && (dc.rotationAngle != 0 || dc.flipMode != 0)) {
            const _TqRect& box = *dc.figureClipBox;
            dc.setTranslationByRect(matrix_, box.left, box.top, box.right, box.bottom, 1);
        }
        if (!fill) {
            pen_.emplace(dc);
        }
    }

    void run(const TqLOGOBJPATH& path)
    {
        if (!fill_) {
            TqDC::getArrowIndexFromObjPath(&path, &headIndex_, &tailIndex_);
        }
        for (int i = 0; i < path.count; ++i) {
            const char code = path.code(i);
            const void* block = path.block(i);
            const bool afterMove = afterMove_;
            afterMove_ = code == kObjMove;
            switch (code) {
                case kObjMove: Move(*static_cast<const TqObjPoint*>(block)); break;
                case kObjLine: Line(i, *static_cast<const TqObjPoint*>(block), afterMove); break;
                case kObjRect: Rect(*static_cast<const TqObjBox*>(block)); break;
                case kObjRoundRect: RoundRect(*static_cast<const TqObjBox*>(block)); break;
                case kObjEllipse: Ellipse(*static_cast<const TqObjBox*>(block)); break;
                case kObjPolyline:
                case kObjPolylineTo:
                    if (Polyline(i, *static_cast<const TqObjPoints*>(block), code == kObjPolylineTo, afterMove,
                                 NextClosesWithLine(path, i))) {
                        ++i;
                    }
                    break;
                case kObjPolygon: Polygon(*static_cast<const TqObjPoints*>(block)); break;
                case kObjArc: Arc(i, *static_cast<const TqObjArc*>(block), afterMove); break;
                case kObjPolyBezier:
                case kObjPolyBezierTo:
                    Bezier(i, *static_cast<const TqObjPoints*>(block), code == kObjPolyBezierTo, afterMove);
                    break;
                case kObjPolyPolygon: {
                    const auto* set = static_cast<const TqObjPolygons*>(block);
                    agg_path_base piece;
                    TqSetPolyPolygonPath(piece, nullptr, set->points, set->counts, set->polygonCount);
                    Add(piece, false);
                    break;
                }
                case kObjCommand: Command(*static_cast<const TqObjCommand*>(block)); break;
                default: break;
            }
        }
        Finish();
    }

private:
    const _tagLOGARROW* HeadOf(int i) const { return i == headIndex_ ? dc_.curPen->getHeadArrow() : nullptr; }
    const _tagLOGARROW* TailOf(int i) const { return i == tailIndex_ ? dc_.curPen->getTailArrow() : nullptr; }

    // In stroke mode, a close (1, 1) right after a polyline that started at the last move
    // closes the polyline itself, when no start-position type is in force.
    bool NextClosesWithLine(const TqLOGOBJPATH& path, int i) const
    {
        if (fill_ || startType_ != 0 || i + 1 >= path.count || path.code(i + 1) != kObjCommand) {
            return false;
        }
        const auto* command = static_cast<const TqObjCommand*>(path.block(i + 1));
        return command->command == 1 && command->value == 1 && SamePoint(dc_.curPoint, lastMove_);
    }

    // A piece of the figure: filled (continuing the polygon before it when asked), or stroked
    // with the pen.
    template <class Source>
    void Add(Source& piece, bool continues)
    {
        if (fill_) {
            dc_.rasterizer.continuation(continues);
            dc_.addRasterizerTransFillPath(piece, matrix_);
            dc_.rasterizer.continuation(false);
        } else {
            pen_->stroke(piece, matrix_, true);
        }
    }

    // A piece that ends at `end` may fix the figure start under start-position type 2.
    void MayTakeFigureStart(const tagBDPoint& end)
    {
        if (!fill_ && startType_ == 2 && !startTaken_) {
            figureStart_ = end;
            startTaken_ = true;
        }
    }

    void Move(const TqObjPoint& p)
    {
        dc_.curPoint = {p.x, p.y};
        lastMove_ = dc_.curPoint;
        if (!firstMoveSeen_) {
            firstMove_ = figureStart_ = dc_.curPoint;
            firstMoveSeen_ = true;
            startTaken_ = true;
        } else {
            MayTakeFigureStart(dc_.curPoint);
        }
    }

    void Line(int i, const TqObjPoint& p, bool afterMove)
    {
        const tagBDPoint from = dc_.curPoint;
        const tagBDPoint to{p.x, p.y};
        dc_.curPoint = to;
        MayTakeFigureStart(to);
        const _tagLOGARROW* head = fill_ ? nullptr : HeadOf(i);
        const _tagLOGARROW* tail = fill_ ? nullptr : TailOf(i);
        Remember(head, to, from, tail, from, to);
        tagBDPoint a = from;
        tagBDPoint b = to;
        if (!ShortenLine(*dc_.curPen, head, tail, a, b)) {
            return;
        }
        agg_path_base piece;
        piece.move_to(a.x, a.y);
        piece.line_to(b.x, b.y);
        Add(piece, !afterMove);
    }

    void Rect(const TqObjBox& box)
    {
        agg_path_base piece;
        if (!fill_) {
            TqSetBoundsRectPath(piece, box.left, box.top, box.right, box.bottom);
        } else if (PenVisible(dc_)) {
            TqSetRectPath(piece, box.left, box.top, box.right, box.bottom);
        } else {
            FillChecked(piece, TqSetRectPathFillCheck(piece, box.left, box.top, box.right, box.bottom));
            return;
        }
        Add(piece, false);
    }

    // A figure without area filled as a one-pixel line, a point as nothing.
    void FillChecked(agg_path_base& piece, int shape)
    {
        if (shape == 2) {
            Add(piece, false);
        } else if (shape == 1) {
            dc_.addRasterizerTransFillLinePath(piece, matrix_, 1);
        }
    }

    void RoundRect(const TqObjBox& box)
    {
        int32_t left = box.left;
        int32_t top = box.top;
        if (!fill_) {
            left = left == 0 ? 1 : left;
            top = top == 0 ? 1 : top;
        }
        const double rx = box.ellipseWidth / 2.0;
        const double ry = box.ellipseHeight / 2.0;
        agg::rounded_rect shape(left, top, box.right, box.bottom, 0);
        shape.radius(std::fabs(rx), std::fabs(ry));
        shape.normalize_radius();
        shape.approximation_scale(CurveScale(rx, ry, fill_ ? 0 : dc_.curPen->width));
        Add(shape, false);
    }

    void Ellipse(const TqObjBox& box)
    {
        const double rx = std::fabs(static_cast<double>(box.right) - box.left) / 2;
        const double ry = std::fabs(static_cast<double>(box.bottom) - box.top) / 2;
        agg::ellipse shape(box.left + rx, box.top + ry, rx, ry);
        shape.approximation_scale(CurveScale(rx, ry, fill_ ? 0 : dc_.curPen->width));
        Add(shape, false);
    }

    // True when it took the close command after it.
    bool Polyline(int i, const TqObjPoints& list, bool fromCurrent, bool afterMove, bool closes)
    {
        agg_path_base piece;
        tagBDPoint start = dc_.curPoint;
        tagBDPoint* from = fromCurrent ? &start : nullptr;
        const _tagLOGARROW* head = fill_ ? nullptr : HeadOf(i);
        const _tagLOGARROW* tail = fill_ ? nullptr : TailOf(i);
        if (fill_) {
            TqSetPolyPath(piece, nullptr, list.points, list.count, false, from);
        } else if (closes) {
            TqSetPolyPathEx(piece, nullptr, list.points, list.count, true, from, nullptr, nullptr);
        } else {
            const tagBDPoint tailTip = from != nullptr ? tagBDPoint{TqStrokeCoord(from->x), TqStrokeCoord(from->y)}
                                                       : TqStrokePoint(list.points[0]);
            const tagBDPoint headTip = TqStrokePoint(list.points[list.count - 1]);
            tagBDPoint headAim = headTip;
            tagBDPoint tailAim = tailTip;
            _tagARROWCPOINTINFO headCut{};
            _tagARROWCPOINTINFO tailCut{};
            TqSetPolyPathByOffset(piece, nullptr, list.points, list.count, ArrowCut(*dc_.curPen, head, headCut),
                                  ArrowCut(*dc_.curPen, tail, tailCut), &headAim, &tailAim, from);
            Remember(head, headTip, headAim, tail, tailTip, tailAim);
        }
        const tagBPoint& last = list.points[list.count - 1];
        dc_.curPoint = {static_cast<double>(last.x), static_cast<double>(last.y)};
        if (fromCurrent) {
            MayTakeFigureStart(dc_.curPoint);
        }
        Add(piece, fromCurrent && !afterMove);
        return closes;
    }

    void Polygon(const TqObjPoints& list)
    {
        agg_path_base piece;
        if (fill_ && !PenVisible(dc_)) {
            FillChecked(piece, list.count >= 2 ? TqSetPolyPathFillCheck(piece, nullptr, list.points, list.count) : 0);
            return;
        }
        TqSetPolyPath(piece, nullptr, list.points, list.count, true, nullptr);
        Add(piece, false);
    }

    void Arc(int i, const TqObjArc& record, bool afterMove)
    {
        const EllipseGeometry e = EllipseOf(Ordered(record.left, record.top, record.right, record.bottom));
        agg_arc shape = ArcOf(e, record.startAngle, record.endAngle, record.direction, fill_ ? 0 : dc_.curPen->width);
        if (!shape.isInitialized()) {
            return;
        }
        shape.setPie(record.kind == kObjArcPie);
        const bool arcTo = record.kind == kObjArcTo;
        if (arcTo) {
            tagBDPoint end = dc_.curPoint;
            shape.setArcTo(end.x, end.y);
            dc_.curPoint = end;
            MayTakeFigureStart(end);
        }
        if (fill_) {
            Add(shape, arcTo && !afterMove);
            return;
        }
        const ArcStroke placed = FitToArrows(*dc_.curPen, shape, HeadOf(i), TailOf(i));
        Remember(placed.arrows.head, placed.arrows.headTip, placed.arrows.headAim, placed.arrows.tail,
                 placed.arrows.tailTip, placed.arrows.tailAim);
        if (placed.drawn == kArcDrawnAsLine) {
            agg_path_base line;
            line.move_to(placed.lineFrom.x, placed.lineFrom.y);
            line.line_to(placed.lineTo.x, placed.lineTo.y);
            Add(line, false);
        } else if (placed.drawn == kArcDrawn) {
            Add(shape, false);
        }
    }

    void Bezier(int i, const TqObjPoints& list, bool fromCurrent, bool afterMove)
    {
        tagBDPoint start = dc_.curPoint;
        tagBDPoint* from = fromCurrent ? &start : nullptr;
        const _tagLOGARROW* head = fill_ ? nullptr : HeadOf(i);
        const _tagLOGARROW* tail = fill_ ? nullptr : TailOf(i);
        agg_path_base piece;
        if (head == nullptr && tail == nullptr) {
            TqSetCurvePath(piece, nullptr, list.points, list.count, from);
        } else {
            TqCurveChain chain;
            chain.init(list.points, list.count, from, kBezierApproximationScale);
            const tagBDPoint tailTip = chain.flat(0).front();
            const tagBDPoint headTip = chain.flat(chain.segments() - 1).back();
            tagBDPoint headAim = headTip;
            tagBDPoint tailAim = tailTip;
            _tagARROWCPOINTINFO headCut{};
            _tagARROWCPOINTINFO tailCut{};
            TqSetCurvePathByOffset(piece, list.points, list.count, ArrowCut(*dc_.curPen, head, headCut),
                                   ArrowCut(*dc_.curPen, tail, tailCut), &headAim, &tailAim, from,
                                   kBezierApproximationScale);
            Remember(head, headTip, headAim, tail, tailTip, tailAim);
        }
        if (fromCurrent) {
            dc_.curPoint = start;
            MayTakeFigureStart(start);
        }
        agg::conv_curve<agg_path_base> curve(piece);
        curve.approximation_scale(kBezierApproximationScale);
        Add(curve, fromCurrent && !afterMove);
    }

    void Remember(const _tagLOGARROW* head, const tagBDPoint& headTip, const tagBDPoint& headAim,
                  const _tagLOGARROW* tail, const tagBDPoint& tailTip, const tagBDPoint& tailAim)
    {
        if (head != nullptr) {
            arrows_.head = head;
            arrows_.headTip = headTip;
            arrows_.headAim = headAim;
        }
        if (tail != nullptr) {
            arrows_.tail = tail;
            arrows_.tailTip = tailTip;
            arrows_.tailAim = tailAim;
        }
    }

    void Command(const TqObjCommand& command)
    {
        if (command.command == 1) {
            if (fill_) {
                dc_.rasterizer.close_polygon();
            } else if (command.value == 1) {
                const tagBDPoint back = startType_ != 0 ? figureStart_ : lastMove_;
                agg_path_base line;
                line.move_to(dc_.curPoint.x, dc_.curPoint.y);
                line.line_to(back.x, back.y);
                Add(line, false);
                dc_.curPoint = back;
            }
            return;
        }
        if (command.command != 0) {
            return;
        }
        if (fill_) {
            dc_.rasterizer.set_start_positon_type(command.value);
        } else if (startType_ == 2) {
            startTaken_ = false;
        } else if (command.value == 1) {
            figureStart_ = firstMove_;
        }
        if (command.value == 2) {
            startTaken_ = false;
        }
        startType_ = command.value;
    }

    void Finish()
    {
        agg::scanline_u8 sl;
        if (!fill_) {
            AddArrowHeads(dc_, arrows_, matrix_);
            dc_.frameFigure(sl);
            return;
        }
        if (dc_.figureClipBox != nullptr) {
            const _TqRect& box = *dc_.figureClipBox;
            dc_.fillFigure(sl, box.left, box.top, box.right, box.bottom, 0);
            return;
        }
        agg_rasterizer_scanline_aa& ras = dc_.rasterizer;
        if (ras.min_x() > ras.max_x() || ras.min_y() > ras.max_y()) {
            dc_.resetRasterizer();
            return;
        }
        dc_.fillFigure(sl, ras.min_x(), ras.min_y(), ras.max_x() + 1, ras.max_y() + 1, 0);
    }

    TqDC& dc_;
    const bool fill_;
    agg::trans_affine matrix_;
    std::optional<PenStroke> pen_;
    int headIndex_ = -1;
    int tailIndex_ = -1;
    tagBDPoint lastMove_{0, 0};
    tagBDPoint firstMove_{0, 0};
    tagBDPoint figureStart_{0, 0};
    uint8_t startType_ = 0;
    bool firstMoveSeen_ = false;
    bool startTaken_ = false;
    bool afterMove_ = false;
    ArrowEnds arrows_{nullptr, {0, 0}, {0, 0}, nullptr, {0, 0}, {0, 0}};
};

}  // namespace

int TqDC::drawPath(char fill)
{
    const TqLOGOBJPATH* path = objPath.getObjPathData();
    if (path == nullptr || !isBound() || curPen == nullptr) {
        return 0;
    }
    return Guarded(*this, [&] {
        PathPlayer player(*this, fill != 0);
        player.run(*path);
        return 1;
    });
}
