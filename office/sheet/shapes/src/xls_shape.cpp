// xlsShape's attributes: construction, adjust values, the text rectangle, flips, arrows and
// the lighter or darker fills and pens of single unit shapes.
#include "sheetshapes/xls_shape.h"

#include <algorithm>

#include "sheetview/xls_window_dc.h"
#include "xls_adjust_ranges.h"
#include "xls_stored_picture.h"

xlsShape::xlsShape(xlsSheet* sheet, int objectType) : xlsGRObject(sheet, objectType) { setRcText(0, 0, kUnit, kUnit); }

xlsShape::~xlsShape() = default;

void xlsShape::setRcText(double left, double top, double right, double bottom)
{
    m_textRect[0] = left;
    m_textRect[1] = top;
    m_textRect[2] = right;
    m_textRect[3] = bottom;
}

void xlsShape::setAdjustValue(int index, int32_t value)
{
    if (index >= 0 && index < 10) {
        adjustValues.value[index] = value;
        adjustValues.set[index] = 1;
    }
}

double xlsShape::getAdjust(int index, double unitDefault) const
{
    if (adjustValues.set[index] == 0) {
        return unitDefault;
    }
    int32_t value = adjustValues.value[index];
    if (const xls_adjust_ranges::Range* range = xls_adjust_ranges::Of(getShapeType(), index)) {
        value = std::clamp(value, range->low, range->high);
    }
    return getRule(value);
}

void xlsShape::storeAdjustDefault(int index, int32_t value)
{
    if (adjustValues.set[index] == 0) {
        adjustValues.value[index] = value;
    }
}

uint8_t xlsShape::getFigureFlipType() const
{
    // The flip code keeps the FSP record's two flip bits (0x40 across, 0x80 up and down).
    return static_cast<uint8_t>(getFlipCode() & 3);
}

bool xlsShape::hasStartArrow() const
{
    const xlsDrawArrow* arrow = const_cast<xlsShape*>(this)->getPen()->getArrow();
    return arrow != nullptr && arrow->getStartKind() != 0 && arrow->getStartSize() > 0;
}

bool xlsShape::hasEndArrow() const
{
    const xlsDrawArrow* arrow = const_cast<xlsShape*>(this)->getPen()->getArrow();
    return arrow != nullptr && arrow->getEndKind() != 0 && arrow->getEndSize() > 0;
}

bool xlsShape::hasArrow() const
{
    return const_cast<xlsShape*>(this)->getPen()->getArrow() != nullptr && (hasStartArrow() || hasEndArrow());
}

bool xlsShape::isTransparentShape() const
{
    for (const auto& info : unitPolygons) {
        if (info->fillCode == xlsShapeInfo::kTransparent) {
            return true;
        }
    }
    return false;
}

xlsShapeInfo* xlsShape::makePolygon(int count, unsigned char penCode, unsigned char fillCode)
{
    unitPolygons.push_back(std::make_unique<xlsShapeInfo>(count, penCode, fillCode));
    return unitPolygons.back().get();
}

void xlsShape::setAddedPolygonBrushInfo(xlsWindowDC* wdc, unsigned char fillCode)
{
    xlsBrush& fill = wdc->getFillStyle();
    if (fill.getPattern() == 0) {
        return;
    }
    int percent = 0;
    switch (fillCode) {
        case 3: percent = 107; break;
        case 4: percent = 113; break;
        case 5: percent = 80; break;
        case 6: percent = 60; break;
        default: return;
    }
    const int32_t colour = xlsBrush::light(wdc->GetMFCColor(fill.getFillColor()) & 0xFFFFFF, percent);
    // A device colour (flag 0x02) is taken as it stands, not looked up in the palette.
    fill.set(1, 0x02000000 | (colour & 0xFFFFFF), fill.getPatternColor(), false);
    wdc->updatePenBrush();
}

void xlsShape::setAddedPolygonPenInfo(xlsWindowDC* wdc, int penCode)
{
    xlsPen& pen = wdc->getLineStyle();
    pen.setStyle(penCode == xlsShapeInfo::kGuidePen ? 4 : penCode == xlsShapeInfo::kNoPen ? xlsPen::kNoLine : 1);
    wdc->updatePenBrush();
}

void xlsShape::copyShape(const xlsShape& other, bool withFill, bool withQuadrant)
{
    xlsGRObject::copy(&other);
    adjustValues = other.adjustValues;
    if (withFill) {
        getBrush()->TqCopy(const_cast<xlsShape&>(other).getBrush());
    }
    getPen()->TqCopy(const_cast<xlsShape&>(other).getPen());
    if (withQuadrant) {
        m_quadrant = other.m_quadrant;
    }
    m_shadow = other.m_shadow != nullptr ? std::make_unique<xlsShadow>(*other.m_shadow) : nullptr;
    copyGeometry(other);
}
