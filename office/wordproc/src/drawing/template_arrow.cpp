// The arrow heads of a preset shape's line-like outline, and the shortening of its path so
// that the stroke ends inside the heads. The shape's units are in its own unit space; the
// heads are drawn in device pixels and the shortened units written back in unit space.
#include "graphics/tq_dc.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/shape.h"
#include "figure_arguments.h"

// The unit space of a shape mapped onto the drawing rectangle.
struct CDrawArrow::UnitMapping {
    double e;
    double f;
    double left;
    double top;

    BPoint toPixels(const CShapeUnit& u) const
    {
        return BPoint(static_cast<int32_t>(left + u.x * e), static_cast<int32_t>(top + u.y * f));
    }
    void toUnits(const BPoint& p, CShapeUnit& u) const
    {
        u.x = (p.x - left) / e;
        u.y = (p.y - top) / f;
    }
};

namespace {

bool IsStraightUnit(uint8_t kind) { return kind == CShapeUnit::kMoveTo || kind == CShapeUnit::kLineTo; }

bool IsArcUnit(uint8_t kind) { return kind == CShapeUnit::kArc || kind == CShapeUnit::kArcNoFlag; }

// The head's direction at an arc's tip from where the tip lies against the arc's other end;
// `primary` is the unit kind that takes the first of each pair.
int ArcHeadAngle(const BPoint& tip, const BPoint& other, uint8_t kind, uint8_t primary)
{
    const bool left = tip.x < other.x;
    const bool above = tip.y < other.y;
    const bool first = kind == primary;
    if (left && above) {
        return first ? 270 : 0;
    }
    if (left) {
        return first ? 0 : 90;
    }
    if (above) {
        return first ? 180 : 270;
    }
    return first ? 90 : 180;
}

}  // namespace

int CDrawArrow::drawTemplateArrow(TqDC* dc, int32_t penWidth, BRect rect, BVector<void>* data)
{
    auto* shape = HasArguments(data, 1, 1) ? static_cast<CShape*>(data->at(0)) : nullptr;
    const int32_t* info = shape != nullptr ? shape->getArrowInfo() : nullptr;
    if (info == nullptr) {
        return 0;
    }
    const auto lists = static_cast<int32_t>(shape->unitLists.count());
    if (info[0] < 0 || info[0] >= lists || info[1] < 0 || info[1] >= lists) {
        return 0;
    }
    const BRect& space = shape->boundary;
    const int32_t spaceWidth = space.right - space.left;
    const int32_t spaceHeight = space.bottom - space.top;
    if (spaceWidth == 0 || spaceHeight == 0 || rect.right == rect.left || rect.bottom == rect.top) {
        return 0;
    }
    UnitMapping map{};
    map.e = static_cast<double>(rect.right - rect.left) / spaceWidth;
    map.f = static_cast<double>(rect.bottom - rect.top) / spaceHeight;
    map.left = rect.left - space.left * map.e;
    map.top = rect.top - space.top * map.f;
    drawTemplateEnd(dc, penWidth, map, shape->unitLists.at(info[0]), info[2], true);
    drawTemplateEnd(dc, penWidth, map, shape->unitLists.at(info[1]), info[3], false);
    return 1;
}

void CDrawArrow::drawTemplateEnd(TqDC* dc, int32_t penWidth, const UnitMapping& map, CShapeInfo* list, int32_t index,
                                 bool atStart)
{
    const auto count = list != nullptr ? static_cast<int32_t>(list->units.count()) : 0;
    if (index < 0 || index >= count) {
        return;
    }
    const int type = atStart ? m_nStartArrowType : m_nEndArrowType;
    CShapeUnit& unit = *list->units.at(static_cast<uint32_t>(index));
    if (IsStraightUnit(unit.kind)) {
        const int32_t otherIndex = atStart ? index + 1 : index - 1;
        if (otherIndex < 0 || otherIndex >= count) {
            return;
        }
        BPoint tip = map.toPixels(unit);
        const BPoint other = map.toPixels(*list->units.at(static_cast<uint32_t>(otherIndex)));
        drawArrowObject(dc, type, penWidth, tip, static_cast<int>(CDrawObj::calcAngle(tip, other)));
        adjustLinePoint(headWidthOnScreen() + penWidth, tip, other);
        map.toUnits(tip, unit);
        return;
    }
    if (!IsArcUnit(unit.kind) || index + 2 >= count) {
        return;
    }
    CShapeUnit& radii = *list->units.at(static_cast<uint32_t>(index + 1));
    const CShapeUnit& angles = *list->units.at(static_cast<uint32_t>(index + 2));
    BPoint origin = map.toPixels(unit);
    BSize size(static_cast<int32_t>(radii.x * map.e), static_cast<int32_t>(radii.y * map.f));
    BPoint start(0, 0);
    BPoint end(0, 0);
    CShape::getArcPt(origin.x, origin.y, size.width, size.height, static_cast<float>(angles.x), &start,
                     static_cast<float>(angles.y), &end);
    const BPoint& tip = atStart ? start : end;
    const BPoint& other = atStart ? end : start;
    const uint8_t primary = atStart ? CShapeUnit::kArc : CShapeUnit::kArcNoFlag;
    const int angle = ArcHeadAngle(tip, other, unit.kind, primary);
    drawArrowObject(dc, type, penWidth, tip, angle);
    adjustShapeArc(penWidth, angle, origin, size);
    map.toUnits(origin, unit);
    radii.x = size.width / map.e;
    radii.y = size.height / map.f;
}
