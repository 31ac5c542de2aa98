// Where a line that carries arrow heads ends, and from where each head is aimed. A head
// sits at the figure's own end; the stroke stops `offset` short of it and the head's axis
// runs from the point `direction` back along the figure to the tip. Both are measured along
// the figure: a cut longer than the last segment goes on into the ones before it.
//
// Integer points are read as the stroked-line builders read them (0 becomes 1).
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/tq_geometry.h"
#include "graphics/tq_path_build.h"

// One end of a line or curve: how far the stroke is shortened, and how far from the tip
// the head's direction point lies (equal: the stroke's new end is the direction point).
struct _tagARROWCPOINTINFO {
    double offset;
    double direction;
};

// A flattened curve, in order.
using TqCurvePoints = std::vector<tagBDPoint>;

// One segment: cut1 from p1 and cut2 from p2 (each optional or 0). 2 with the new ends in
// out1 and out2 and both cuts 0; 1 when no cut1 was asked for (out1 = p1); 0 when a cut is
// longer than the segment: that cut is reduced by the segment's length (the caller goes
// on on the next piece).
int getLineOffsetByArrow(const tagBDPoint& p1, const tagBDPoint& p2, double* cut1, double* cut2, tagBDPoint* out1,
                         tagBDPoint* out2);

// Walks from `from` through points[0] to points[count - 1] by `remaining`: the index of the
// point whose segment holds the cut (remaining 0, the cut in out), or -1 when the list ends
// first (remaining reduced). Bounds, when given, grow by every point passed.
int getPolyPointIndex(const tagBDPoint& from, const tagBPoint* points, int32_t count, double& remaining,
                      tagBDPoint* out, _TqRect* bounds);
// The same walk backwards from `from` through points[count - 1] down to points[0], then on
// the segment towards `first`: -2 when the cut lies there, -1 when even that is too short.
int getPolyPointIndexRevers(const tagBDPoint& first, const tagBDPoint& from, const tagBPoint* points, int32_t count,
                            double& remaining, tagBDPoint* out, _TqRect* bounds);

// Moves (x, y) towards (toX, toY) by remaining: 1 (remaining 0) when the segment is long
// enough, else 0 with remaining reduced by its length and (x, y) left where it was.
int getArrowPoint(double& remaining, double toX, double toY, double& x, double& y);

// The open polyline shortened for its arrows (either may be null). Without a start point
// the figure runs from points[0]; with one it runs from the start point, which receives the
// last point. The direction points, when asked for, receive where each head is aimed from.
// 1 with the figure added; 0 with nothing added when the cuts use the line up (the tail's
// direction point is then the last point, the head's the first).
int TqSetPolyPathByOffset(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count,
                          _tagARROWCPOINTINFO* head, _tagARROWCPOINTINFO* tail, tagBDPoint* headDirection,
                          tagBDPoint* tailDirection, tagBDPoint* start);

// The walk on a flattened curve, forward from index start (-1: the first point) or
// backwards (-1: the last point): the index of the point the walk left last when it found
// the cut (the cut lies between it and the next point in the walk's direction), the cut in
// out, or, without out, that point moved onto the cut. -1 when the list is too short
// (remaining reduced).
int getCurvePointIndex(TqCurvePoints& points, int start, double& remaining, bool backwards, tagBDPoint* out);

// A Bezier chain (TqSetCurvePath's convention) flattened segment by segment.
class TqCurveChain {
public:
    // False for a count that is not 3n + 1 (3n from a start point) or no points. scale: the
    // flattening's approximation scale.
    bool init(const tagBPoint* points, int32_t count, const tagBDPoint* start, double scale = 1);
    int segments() const { return static_cast<int>(flat_.size()); }
    TqCurvePoints& flat(int segment) { return flat_[segment]; }
    // The control points of a segment: its start, two controls and its end.
    void controls(int segment, tagBDPoint c[4]) const;

private:
    tagBDPoint first_{0, 0};
    const tagBPoint* points_ = nullptr;
    std::vector<TqCurvePoints> flat_;
};

// A cut position on a flattened chain: the segment, the piece of its flattened points that
// holds the cut (from point `piece` to point `piece` + 1) and the point itself.
struct TqCurveCut {
    int segment;
    int piece;
    tagBDPoint point;
};
// The tail's cut: forward from the chain's first point, into later segments when the first
// is too short. False when the chain is too short.
bool getTailArrowCurvePointIndex(TqCurveChain& chain, double remaining, TqCurveCut& cut);
// The head's cut: backwards from the chain's last point, into earlier segments.
bool getHeadArrowCurvePointIndex(TqCurveChain& chain, double remaining, TqCurveCut& cut);

// The chain shortened for its arrows: a move to the tail's cut, the rest of its segment
// flattened, the untouched middle segments as cubic curves, and the head's segment
// flattened up to its cut. 1 with the figure added; 0 with nothing added when the cuts meet
// or pass each other (the tail's direction point is then the chain's last point, the
// head's its first). A start point receives the chain's last point either way.
int TqSetCurvePathByOffset(agg_path_base& path, const tagBPoint* points, int32_t count, _tagARROWCPOINTINFO* head,
                           _tagARROWCPOINTINFO* tail, tagBDPoint* headDirection, tagBDPoint* tailDirection,
                           tagBDPoint* start, double scale = 1);
