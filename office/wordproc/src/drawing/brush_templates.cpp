// Fills of preset shapes, list by list through the shape's own unit fill, and the rounded
// square drawn from four quarter arcs.
#include "dc_selection.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shape.h"

namespace {

// Lists of this shade are not filled.
constexpr uint8_t kUnfilledShade = 2;

// The pen styles of line kinds 1 to 9.
constexpr int32_t kArc2PenStyles[9] = {1, 2, 255, 4, 5, 255, 255, 255, 9};

// The outline's brush fills nothing; it outlives every context it is selected into.
TqKdwBrush& EmptyBrush()
{
    static TqKdwBrush brush;
    brush.kind = kTqBrushNone;
    return brush;
}

}  // namespace

void CBrushObj::fillTemplate2(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit, int effect) const
{
    if (shape == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < shape->unitLists.size(); ++i) {
        CShapeInfo* info = shape->unitLists.at(i);
        if (info != nullptr && info->shade != kUnfilledShade) {
            shape->fillUnit(dc, info, drawUnit, rect, static_cast<char>(effect));
        }
    }
}

void CBrushObj::fillTemplate3(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit, int effect) const
{
    fillTemplate2(dc, rect, shape, drawUnit, effect);
    // A transparent list lets the whole rectangle's fill show.
    if (shape != nullptr && shape->isTransparentShape() != 0) {
        fillRect(dc, rect, 0);
    }
}

void CBrushObj::fillTemplate(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit) const
{
    fillTemplate3(dc, rect, shape, drawUnit, 0);
}

void CBrushObj::PatternTemplate(TqDC* /*dc*/, const BRect& /*rect*/, CShape* /*shape*/, CDrawUnit& /*drawUnit*/) const
{}

TqPen* CBrushObj::Arc2PenSet(TqDC* dc, CShape* shape, TqKdwPen& pen)
{
    if (shape == nullptr || shape->m_Pen.m_nLineKind == 0) {
        return nullptr;
    }
    const uint8_t kind = shape->m_Pen.m_nLineKind;
    dc->setBrush(&EmptyBrush());
    pen.createPen(kind >= 1 && kind <= 9 ? kArc2PenStyles[kind - 1] : 255, 1, shape->m_Pen.m_nColor);
    return dc->setPen(&pen);
}

void CBrushObj::Arc2Point(TqDC* dc, CShape* shape, const BRect& rect) const
{
    // A square of 1 cm with corners of a fifth of that, scaled into the rectangle.
    const int32_t side = ConvertCMtoTWIP(1);
    const int32_t diameter = 2 * ConvertCMtoTWIP(0.2);
    struct Corner {
        int32_t x, y, start;
    };
    const Corner corners[4] = {{0, 0, 180 * 16},
                               {side - diameter, 0, 90 * 16},
                               {side - diameter, side - diameter, 0},
                               {0, side - diameter, -90 * 16}};
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    BPointArray outline;
    for (const Corner& corner : corners) {
        BPointArray arc;
        if (arc.makeArc2(corner.x, corner.y, diameter, diameter, corner.start, -90 * 16) == 0) {
            return;
        }
        for (uint32_t i = 0; i < arc.count(); i += 3) {
            const BPoint p = arc.point(i);
            if (outline.addPoint(static_cast<int32_t>(rect.left + p.x * width / side),
                                 static_cast<int32_t>(rect.top + p.y * height / side)) == 0) {
                return;
            }
        }
    }
    DevicePoints points = CopyDevicePoints(outline.at(0), static_cast<int>(outline.count()), 0, BPoint(0, 0));
    if (points == nullptr) {
        return;
    }
    const auto count = static_cast<int>(outline.count());
    FillPolygonPoints(dc, points.get(), count);
    DcSelection selection(dc);
    TqKdwPen pen;
    if (Arc2PenSet(dc, shape, pen) != nullptr || dc->curPen == &pen) {
        dc->framePolygon(points.get(), static_cast<unsigned>(count));
    }
}
