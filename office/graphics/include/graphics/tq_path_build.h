// The engine's integer geometry (rectangles, point lists, polygon sets, Bezier chains) as
// AGG paths of double vertices: the one place where integer coordinates enter the
// anti-aliased pipeline. Where a function takes bounds, it sets them to its first vertex
// and grows them by every vertex it adds (truncated toward zero). The vertex storage
// throws std::bad_alloc when memory runs out; the drawing operation that builds the path
// catches it.
#pragma once

#include <agg_path_storage.h>

#include <cstdint>

#include "ebase/tq_geometry.h"

using agg_vertex_block_storage = agg::vertex_block_storage<double, 8, 256>;

class agg_path_base : public agg::path_base<agg_vertex_block_storage> {
public:
    // join true copies the source's commands as they are; false continues the current
    // contour, every move-to of the source becoming a line-to (on an empty path the first
    // move-to stays one, so the figure still has a start).
    template <class VertexSource>
    void add_path(VertexSource& source, unsigned pathId, bool join)
    {
        if (join) {
            concat_path(source, pathId);
        } else {
            join_path(source, pathId);
        }
    }
};

// A point of a stroked line as the path builders and the arrow walks read it: a coordinate
// that is exactly 0 becomes 1.
inline double TqStrokeCoord(double v) { return v == 0 ? 1 : v; }
inline tagBDPoint TqStrokePoint(const tagBPoint& p)
{
    return {TqStrokeCoord(static_cast<double>(p.x)), TqStrokeCoord(static_cast<double>(p.y))};
}

void TqSetRectPath(agg_path_base& path, double left, double top, double right, double bottom);
// The rectangle after every value that is exactly 0 has become 1.
void TqSetBoundsRectPath(agg_path_base& path, int32_t left, int32_t top, int32_t right, int32_t bottom);

// 2: the closed rectangle (the box has area); 1: a move-line for a box without area (a line
// lying on an axis moves off it: both x 0 become 1, else both y 0 become 1, written back);
// 0: nothing, the box is a point.
int TqSetRectPathFillCheckEx(agg_path_base& path, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
int TqSetRectPathFillCheck(agg_path_base& path, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The point lists below add nothing (and leave bounds and start alone) when count is
// below 1; a start point continues the figure from it and receives the list's last point.

void TqSetPolyPath(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count, bool closed,
                   tagBDPoint* start);
// The stroked-line form: integer coordinates that are 0 become 1 (the start point's too);
// first and end, when given, replace the figure's first and last vertex exactly.
void TqSetPolyPathEx(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count, bool closed,
                     tagBDPoint* start, const tagBDPoint* end, const tagBDPoint* first);
// Every polygon closed, the points consumed polygon after polygon; a polygon of count 0
// adds nothing and consumes nothing.
void TqSetPolyPolygonPath(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, const uint16_t* counts,
                          int32_t polygonCount);
// 2: closed as a polygon, to be filled; 1 or 0: an open polyline, to be drawn as a line.
// Fewer than two points add nothing and give 0.
int TqSetPolyPathFillCheck(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count);
// Cubic Bezier chains: the first point (or the start point), then three points a curve.
void TqSetCurvePath(agg_path_base& path, _TqRect* bounds, const tagBPoint* points, int32_t count, tagBDPoint* start);
