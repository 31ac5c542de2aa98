// A free-drawn shape of one straight line, from the path's origin to `end`, its geometry
// arrays engine heap blocks as the shape frees them.
#pragma once

#include <new>

#include "ebase/tq_geometry.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/shape.h"

namespace pptx_testing {

inline void FreeformLine(CShape& shape, const BPoint& end)
{
    shape.shapeType = 206;
    auto* vertices =
        new (TqMalloc(sizeof(BArray<shape_geometry::_tagShapeVertices>))) BArray<shape_geometry::_tagShapeVertices>();
    for (const BPoint& point : {BPoint(0, 0), end}) {
        shape_geometry::_tagShapeVertices v{};
        v.x.value = point.x;
        v.y.value = point.y;
        vertices->Add(v);
    }
    auto* segments =
        new (TqMalloc(sizeof(BArray<shape_geometry::_tagShapeSegment>))) BArray<shape_geometry::_tagShapeSegment>();
    segments->Add({4, 1});  // move to the first vertex
    segments->Add({1, 1});  // a line to the second
    shape.geometryAtts.Add({3, vertices});
    shape.geometryAtts.Add({4, segments});
}

}  // namespace pptx_testing
