#include "graphics/tq_path_build.h"

#include "ebase/tq_units.h"

namespace {

// Bounds that start at the first vertex added and grow with every further one.
class BoundsTracker {
public:
    explicit BoundsTracker(_TqRect* bounds) : bounds_(bounds) {}

    void Add(double x, double y)
    {
        if (bounds_ == nullptr) {
            return;
        }
        BPoint p(x, y);
        if (!started_) {
            *bounds_ = {p.x, p.y, p.x, p.y};
            started_ = true;
        } else {
            TqBoundary(bounds_, p.x, p.y);
        }
    }

private:
    _TqRect* bounds_;
    bool started_ = false;
};

// Adds vertices to the path and to the bounds together.
class PathWriter {
public:
    PathWriter(agg_path_base& path, _TqRect* bounds) : path_(path), bounds_(bounds) {}

    void MoveTo(double x, double y)
    {
        path_.move_to(x, y);
        bounds_.Add(x, y);
    }
    void LineTo(double x, double y)
    {
        path_.line_to(x, y);
        bounds_.Add(x, y);
    }
    void MoveTo(const tagBPoint& p) { MoveTo(p.x, p.y); }
    void LineTo(const tagBPoint& p) { LineTo(p.x, p.y); }
    void LineToAll(const tagBPoint* points, int32_t from, int32_t to)
    {
        for (int32_t i = from; i < to; ++i) {
            LineTo(points[i]);
        }
    }
    void CurvesFrom(const tagBPoint* points, int32_t curves)
    {
        for (int32_t i = 0; i < curves; ++i) {
            const tagBPoint* c = points + 3 * i;
            path_.curve4(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y);
            for (int k = 0; k < 3; ++k) {
                bounds_.Add(c[k].x, c[k].y);
            }
        }
    }
    void Close() { path_.close_polygon(); }

private:
    agg_path_base& path_;
    BoundsTracker bounds_;
};

double ZeroToOne(double v) { return TqStrokeCoord(v); }
int32_t ZeroToOne(int32_t v) { return v == 0 ? 1 : v; }
tagBDPoint ZeroToOne(const tagBPoint& p) { return TqStrokePoint(p); }

// Only vertical and horizontal straight runs count as no turn.
bool Turns(const tagBPoint& a, const tagBPoint& b, const tagBPoint& c)
{
    bool sameX = a.x == b.x && b.x == c.x;
    bool sameY = a.y == b.y && b.y == c.y;
    return !sameX && !sameY;
}

bool Same(const tagBPoint& a, const tagBPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void TqSetRectPath(agg_path_base& path, double left, double top, double right, double bottom)
{
    path.move_to(left, top);
    path.line_to(right, top);
    path.line_to(right, bottom);
    path.line_to(left, bottom);
    path.close_polygon();
}

void TqSetBoundsRectPath(agg_path_base& path, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TqSetRectPath(path, ZeroToOne(left), ZeroToOne(top), ZeroToOne(right), ZeroToOne(bottom));
}

int TqSetRectPathFillCheckEx(agg_path_base& path, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    if (left == right && top == bottom) {
        return 0;
    }
    if (left != right && top != bottom) {
        TqSetRectPath(path, left, top, right, bottom);
        return 2;
    }
    if (left == 0 && right == 0) {
        left = right = 1;
    } else if (top == 0 && bottom == 0) {
        top = bottom = 1;
    }
    path.move_to(left, top);
    path.line_to(right, bottom);
    return 1;
}

int TqSetRectPathFillCheck(agg_path_base& path, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TqSetRectPathFillCheckEx(path, left, top, right, bottom);
}

void TqSetPolyPath(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count, bool closed,
                   tagBDPoint* start)
{
    if (count < 1) {
        return;
    }
    PathWriter out(path, bounds);
    if (start != nullptr) {
        out.MoveTo(start->x, start->y);
        out.LineToAll(points, 0, count);
        *start = {static_cast<double>(points[count - 1].x), static_cast<double>(points[count - 1].y)};
    } else {
        out.MoveTo(points[0]);
        out.LineToAll(points, 1, count);
    }
    if (closed) {
        out.Close();
    }
}

void TqSetPolyPathEx(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count, bool closed,
                     tagBDPoint* start, const tagBDPoint* end, const tagBDPoint* first)
{
    if (count < 1) {
        return;
    }
    PathWriter out(path, bounds);
    // With a start point the list is drawn from its first point on, else from its second.
    int32_t inner = start != nullptr ? 0 : 1;
    tagBDPoint from = first != nullptr   ? *first
                      : start != nullptr ? tagBDPoint{ZeroToOne(start->x), ZeroToOne(start->y)}
                                         : ZeroToOne(points[0]);
    out.MoveTo(from.x, from.y);
    for (int32_t i = inner; i < count - 1; ++i) {
        tagBDPoint p = ZeroToOne(points[i]);
        out.LineTo(p.x, p.y);
    }
    tagBDPoint to = end != nullptr ? *end : ZeroToOne(points[count - 1]);
    out.LineTo(to.x, to.y);
    if (start != nullptr) {
        *start = {static_cast<double>(points[count - 1].x), static_cast<double>(points[count - 1].y)};
    }
    if (closed) {
        out.Close();
    }
}

void TqSetPolyPolygonPath(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, const uint16_t* counts,
                          int32_t polygonCount)
{
    PathWriter out(path, bounds);
    for (int32_t i = 0; i < polygonCount; ++i) {
        if (counts[i] == 0) {
            continue;
        }
        out.MoveTo(points[0]);
        out.LineToAll(points, 1, counts[i]);
        out.Close();
        points += counts[i];
    }
}

int TqSetPolyPathFillCheck(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count)
{
    if (count < 2) {
        return 0;
    }
    PathWriter out(path, bounds);
    out.MoveTo(points[0]);
    if (count == 2) {
        out.LineTo(points[1]);
        return 1;
    }
    // A corner given twice is one corner: it is tested once, at its last copy, against the
    // nearest point before it that lies elsewhere. Tested copy by copy, a box whose corners
    // are all doubled (a plus of no arm width) would show no turn and lose its fill.
    int turns = 0;
    int32_t before = 0;
    for (int32_t i = 1; i <= count - 2; ++i) {
        out.LineTo(points[i]);
        if (!Same(points[i], points[i - 1])) {
            before = i - 1;
        }
        if (Same(points[i], points[i + 1])) {
            continue;
        }
        if (Turns(points[before], points[i], points[i + 1]) && ++turns == 2) {
            out.LineToAll(points, i + 1, count);
            out.Close();
            return 2;
        }
    }
    out.LineTo(points[count - 1]);
    if (!Same(points[count - 1], points[count - 2])) {
        before = count - 2;
    }
    if (!Turns(points[before], points[count - 1], points[0])) {
        return turns == 1 ? 1 : 0;
    }
    if (turns == 1) {
        out.Close();
        return 2;
    }
    return 1;
}

void TqSetCurvePath(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count, tagBDPoint* start)
{
    if (count < 1) {
        return;
    }
    PathWriter out(path, bounds);
    if (start != nullptr) {
        out.MoveTo(start->x, start->y);
        out.CurvesFrom(points, count / 3);
        *start = {static_cast<double>(points[count - 1].x), static_cast<double>(points[count - 1].y)};
    } else {
        out.MoveTo(points[0]);
        out.CurvesFrom(points + 1, (count - 1) / 3);
    }
}
