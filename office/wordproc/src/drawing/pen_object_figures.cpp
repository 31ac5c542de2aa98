// The figures whose geometry the drawing objects and preset shapes hold: polylines and
// curves, quarter arcs, and the unit lists of a preset shape.
#include "graphics/tq_dc.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/pen_obj.h"
#include "figure_arguments.h"

int CPenObj::drawArc(TqDC* dc, const BRect& rect, int quadrant)
{
    BRect ellipse = rect;
    recalcArBRect(ellipse, quadrant);
    BPoint start(0, 0);
    BPoint end(0, 0);
    CDrawArc::GetArcPoint(start, end, quadrant, rect);
    float first = 0;
    float second = 0;
    CDrawArc::getDegree(start.x, start.y, end.x, end.y, first, second);
    BPoint angles(static_cast<int32_t>(first), static_cast<int32_t>(second));
    FigureArguments args{&start, &end, &angles};
    return args.get() != nullptr && draw(dc, ellipse, kArc, args.get());
}

int CPenObj::strokePoly(TqDC* dc, BVector<void>* arguments)
{
    auto* points = static_cast<tagBPoint*>(arguments->at(0));
    const int count = *static_cast<int*>(arguments->at(1));
    const auto* poly = static_cast<const CDrawPoly*>(arguments->at(2));
    const bool closed = poly != nullptr && poly->m_bClosed != 0;
    if (poly != nullptr && poly->m_bCurve != 0) {
        DrawCurve(dc, points, count, closed);
    } else if (closed) {
        dc->framePolygon(points, static_cast<unsigned>(count));
    } else {
        dc->polyline(points, static_cast<unsigned>(count));
    }
    return 1;
}

int CPenObj::strokeArc(TqDC* dc, const BRect& rect, BVector<void>* arguments)
{
    const BPoint& start = *static_cast<BPoint*>(arguments->at(0));
    const BPoint& end = *static_cast<BPoint*>(arguments->at(1));
    float first = 0;
    float second = 0;
    CDrawArc::getDegree(start.x, start.y, end.x, end.y, first, second);
    dc->arc(rect.left, rect.top, rect.right, rect.bottom, first, second);
    return 1;
}

int CPenObj::strokeTemplate(TqDC* dc, const BRect& rect, CShape* shape)
{
    if (shape == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < shape->unitLists.count(); ++i) {
        CShapeInfo* list = shape->unitLists.at(i);
        if (list == nullptr || list->units.count() == 0) {
            continue;
        }
        // Curves, rounded rectangles and filled paths are the shape's fill, not its outline.
        const uint8_t kind = list->units.at(0)->kind;
        if (kind != CShapeUnit::kBezier && kind != CShapeUnit::kRoundRect && kind != CShapeUnit::kBeginPath) {
            shape->drawUnit(dc, list, rect, 0);
        }
    }
    return 1;
}
