// Line shortening for arrow heads on Bezier chains: the end segments flattened and walked,
// the middle ones kept as curves.
#include <agg_curves.h>

#include "arrow_walk_core.h"
#include "graphics/tq_arrow_walk.h"

using namespace arrow_walk;

int getCurvePointIndex(TqCurvePoints& points, int start, double& remaining, bool backwards, tagBDPoint* out)
{
    const int n = static_cast<int>(points.size());
    const int from = start >= 0 ? start : (backwards ? n - 1 : 0);
    if (from < 0 || from >= n) {
        return -1;
    }
    const int step = backwards ? -1 : 1;
    const int count = backwards ? from : n - 1 - from;
    tagBDPoint current = points[from];
    tagBDPoint cut{0, 0};
    const int found = Walk(
        current, count, [&](int i) { return points[from + step * (i + 1)]; }, remaining, &cut, nullptr);
    if (found < 0) {
        return -1;
    }
    const int left = from + step * found;
    if (out != nullptr) {
        *out = cut;
    } else {
        points[left] = cut;
    }
    return left;
}

bool TqCurveChain::init(const tagBPoint* points, int32_t count, const tagBDPoint* start, double scale)
{
    const bool valid = start != nullptr ? count >= 3 && count % 3 == 0 : count >= 4 && (count - 1) % 3 == 0;
    flat_.clear();
    if (points == nullptr || !valid) {
        return false;
    }
    first_ = start != nullptr ? tagBDPoint{TqStrokeCoord(start->x), TqStrokeCoord(start->y)} : TqStrokePoint(points[0]);
    points_ = start != nullptr ? points : points + 1;
    const int n = start != nullptr ? count / 3 : (count - 1) / 3;
    flat_.resize(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
        tagBDPoint c[4];
        controls(s, c);
        agg::curve4 curve;
        curve.approximation_scale(scale);
        curve.init(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
        double x = 0;
        double y = 0;
        while (!agg::is_stop(curve.vertex(&x, &y))) {
            flat_[s].push_back({x, y});
        }
        // A piece to walk on, however degenerate the curve.
        if (flat_[s].size() < 2) {
            flat_[s] = {c[0], c[3]};
        }
    }
    return true;
}

void TqCurveChain::controls(int segment, tagBDPoint c[4]) const
{
    c[0] = segment == 0 ? first_ : TqStrokePoint(points_[3 * segment - 1]);
    for (int k = 1; k < 4; ++k) {
        c[k] = TqStrokePoint(points_[3 * segment + k - 1]);
    }
}

bool getTailArrowCurvePointIndex(TqCurveChain& chain, double remaining, TqCurveCut& cut)
{
    for (int s = 0; s < chain.segments(); ++s) {
        const int piece = getCurvePointIndex(chain.flat(s), -1, remaining, false, &cut.point);
        if (piece >= 0) {
            cut.segment = s;
            cut.piece = piece;
            return true;
        }
    }
    return false;
}

bool getHeadArrowCurvePointIndex(TqCurveChain& chain, double remaining, TqCurveCut& cut)
{
    for (int s = chain.segments() - 1; s >= 0; --s) {
        const int right = getCurvePointIndex(chain.flat(s), -1, remaining, true, &cut.point);
        if (right >= 0) {
            cut.segment = s;
            cut.piece = right - 1;
            return true;
        }
    }
    return false;
}

namespace {

// Whether cut a lies before cut b along the chain.
bool Before(TqCurveChain& chain, const TqCurveCut& a, const TqCurveCut& b)
{
    if (a.segment != b.segment) {
        return a.segment < b.segment;
    }
    if (a.piece != b.piece) {
        return a.piece < b.piece;
    }
    const tagBDPoint& base = chain.flat(a.segment)[a.piece];
    return Distance(base, a.point) < Distance(base, b.point);
}

// Where a head is aimed from: its stroke end when the distances agree, else the point the
// direction distance along the chain (the far end when the chain is shorter).
tagBDPoint DirectionPoint(TqCurveChain& chain, const _tagARROWCPOINTINFO& arrow, const tagBDPoint& cut, bool head,
                          const tagBDPoint& farEnd)
{
    if (arrow.direction == arrow.offset) {
        return cut;
    }
    TqCurveCut along{};
    const bool found = head ? getHeadArrowCurvePointIndex(chain, arrow.direction, along)
                            : getTailArrowCurvePointIndex(chain, arrow.direction, along);
    return found ? along.point : farEnd;
}

void LineToPieces(agg_path_base& path, const TqCurvePoints& points, int from, int to)
{
    for (int k = from; k <= to; ++k) {
        path.line_to(points[k].x, points[k].y);
    }
}

}  // namespace

int TqSetCurvePathByOffset(agg_path_base& path, const tagBPoint* points, int32_t count, _tagARROWCPOINTINFO* head,
                           _tagARROWCPOINTINFO* tail, tagBDPoint* headDirection, tagBDPoint* tailDirection,
                           tagBDPoint* start, double scale)
{
    TqCurveChain chain;
    if (!chain.init(points, count, start, scale)) {
        return 0;
    }
    if (start != nullptr) {
        *start = {static_cast<double>(points[count - 1].x), static_cast<double>(points[count - 1].y)};
    }
    const int last = chain.segments() - 1;
    const tagBDPoint first = chain.flat(0).front();
    const tagBDPoint end = chain.flat(last).back();

    TqCurveCut tailCut{0, 0, first};
    if (tail != nullptr) {
        if (tail->offset != 0 && !getTailArrowCurvePointIndex(chain, tail->offset, tailCut)) {
            Store(tailDirection, end);
            Store(head != nullptr ? headDirection : nullptr, first);
            return 0;
        }
        Store(tailDirection, DirectionPoint(chain, *tail, tailCut.point, false, end));
    }
    TqCurveCut headCut{last, static_cast<int>(chain.flat(last).size()) - 2, end};
    if (head != nullptr) {
        if (head->offset != 0 && !getHeadArrowCurvePointIndex(chain, head->offset, headCut)) {
            Store(headDirection, first);
            return 0;
        }
        Store(headDirection, DirectionPoint(chain, *head, headCut.point, true, first));
    }
    if (!Before(chain, tailCut, headCut)) {
        return 0;
    }
    path.move_to(tailCut.point.x, tailCut.point.y);
    if (tailCut.segment == headCut.segment) {
        LineToPieces(path, chain.flat(tailCut.segment), tailCut.piece + 1, headCut.piece);
    } else {
        const TqCurvePoints& tailPoints = chain.flat(tailCut.segment);
        LineToPieces(path, tailPoints, tailCut.piece + 1, static_cast<int>(tailPoints.size()) - 1);
        for (int s = tailCut.segment + 1; s < headCut.segment; ++s) {
            tagBDPoint c[4];
            chain.controls(s, c);
            path.curve4(c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
        }
        LineToPieces(path, chain.flat(headCut.segment), 1, headCut.piece);
    }
    path.line_to(headCut.point.x, headCut.point.y);
    return 1;
}
