// Line shortening for arrow heads on straight segments and polylines.
#include "graphics/tq_arrow_walk.h"

#include <cmath>

#include "arrow_walk_core.h"

using namespace arrow_walk;

int getLineOffsetByArrow(const tagBDPoint& p1, const tagBDPoint& p2, double* cut1, double* cut2, tagBDPoint* out1,
                         tagBDPoint* out2)
{
    const double d = Distance(p1, p2);
    int result = 1;
    if (cut1 != nullptr && *cut1 != 0) {
        if (d < *cut1) {
            *cut1 -= d;
            return 0;
        }
        Store(out1, Along(p1, p2, *cut1, d));
        *cut1 = 0;
        result = 2;
    } else {
        Store(out1, p1);
    }
    if (cut2 != nullptr && *cut2 != 0) {
        if (d < *cut2) {
            *cut2 -= d;
            return 0;
        }
        Store(out2, Along(p2, p1, *cut2, d));
        *cut2 = 0;
    } else {
        Store(out2, p2);
    }
    return result;
}

int getArrowPoint(double& remaining, double toX, double toY, double& x, double& y)
{
    const tagBDPoint from{x, y};
    const tagBDPoint to{toX, toY};
    const double d = Distance(from, to);
    if (d < remaining) {
        remaining -= d;
        return 0;
    }
    const tagBDPoint cut = Along(from, to, remaining, d);
    x = cut.x;
    y = cut.y;
    remaining = 0;
    return 1;
}

int getPolyPointIndex(const tagBDPoint& from, const tagBPoint* points, int32_t count, double& remaining,
                      tagBDPoint* out, _TqRect* bounds)
{
    tagBDPoint current = from;
    return Walk(
        current, count, [&](int i) { return TqStrokePoint(points[i]); }, remaining, out, bounds);
}

int getPolyPointIndexRevers(const tagBDPoint& first, const tagBDPoint& from, const tagBPoint* points, int32_t count,
                            double& remaining, tagBDPoint* out, _TqRect* bounds)
{
    tagBDPoint current = from;
    const int found = Walk(
        current, count, [&](int i) { return TqStrokePoint(points[count - 1 - i]); }, remaining, out, bounds);
    if (found >= 0) {
        return count - 1 - found;
    }
    tagBDPoint cut = current;
    if (getArrowPoint(remaining, first.x, first.y, cut.x, cut.y) == 0) {
        return -1;
    }
    Store(out, cut);
    return -2;
}

namespace {

// A polyline as the walks see it: its first vertex, then the list.
struct PolyFigure {
    tagBDPoint first;
    const tagBPoint* list;
    int32_t count;
    tagBDPoint last() const { return TqStrokePoint(list[count - 1]); }
};

// The point `distance` along the figure from its first vertex (forward) or its last (back);
// the far end when the figure is shorter.
tagBDPoint PointAlong(const PolyFigure& f, double distance, bool backwards)
{
    tagBDPoint point{0, 0};
    double remaining = distance;
    if (!backwards) {
        return getPolyPointIndex(f.first, f.list, f.count, remaining, &point, nullptr) >= 0 ? point : f.last();
    }
    const int found = getPolyPointIndexRevers(f.first, f.last(), f.list, f.count - 1, remaining, &point, nullptr);
    return found == -1 ? f.first : point;
}

// Where a head is aimed from: its stroke end when the distances agree, else the point the
// direction distance along.
tagBDPoint DirectionPoint(const PolyFigure& f, const _tagARROWCPOINTINFO& arrow, const tagBDPoint& cut, bool backwards)
{
    return arrow.direction == arrow.offset ? cut : PointAlong(f, arrow.direction, backwards);
}

}  // namespace

int TqSetPolyPathByOffset(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count,
                          _tagARROWCPOINTINFO* head, _tagARROWCPOINTINFO* tail, tagBDPoint* headDirection,
                          tagBDPoint* tailDirection, tagBDPoint* start)
{
    if (points == nullptr || count < (start != nullptr ? 1 : 2)) {
        return 0;
    }
    PolyFigure f = start != nullptr ? PolyFigure{{TqStrokeCoord(start->x), TqStrokeCoord(start->y)}, points, count}
                                    : PolyFigure{TqStrokePoint(points[0]), points + 1, count - 1};
    if (start != nullptr) {
        *start = {static_cast<double>(points[count - 1].x), static_cast<double>(points[count - 1].y)};
    }
    InitBounds(bounds, f.first);
    for (int32_t i = 0; i < f.count; ++i) {
        GrowBounds(bounds, TqStrokePoint(f.list[i]));
    }
    const tagBDPoint last = f.last();

    // The list points drawn run from firstIndex to lastIndex; the figure's ends are cuts.
    tagBDPoint from = f.first;
    int32_t firstIndex = 0;
    if (tail != nullptr) {
        if (tail->offset != 0) {
            double remaining = tail->offset;
            firstIndex = getPolyPointIndex(f.first, f.list, f.count, remaining, &from, nullptr);
            if (firstIndex < 0) {
                Store(tailDirection, last);
                Store(head != nullptr ? headDirection : nullptr, f.first);
                return 0;
            }
        }
        Store(tailDirection, DirectionPoint(f, *tail, from, false));
    }
    tagBDPoint to = last;
    int32_t lastIndex = f.count - 2;
    if (head != nullptr) {
        if (head->offset != 0) {
            double remaining = head->offset;
            const int32_t drawable = f.count - 1 - firstIndex;
            const int found =
                getPolyPointIndexRevers(from, last, f.list + firstIndex, drawable, remaining, &to, nullptr);
            if (found == -1) {
                Store(headDirection, f.first);
                return 0;
            }
            lastIndex = found == -2 ? firstIndex - 1 : firstIndex + found;
        }
        Store(headDirection, DirectionPoint(f, *head, to, true));
    }
    path.move_to(from.x, from.y);
    for (int32_t i = firstIndex; i <= lastIndex; ++i) {
        const tagBDPoint p = TqStrokePoint(f.list[i]);
        path.line_to(p.x, p.y);
    }
    path.line_to(to.x, to.y);
    return 1;
}
