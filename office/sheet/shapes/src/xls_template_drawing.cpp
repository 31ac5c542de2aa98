// A shape's unit shapes filled by a brush and stroked by a pen, apart: the plain-box drawing
// of an object fills and frames through them.
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_unit.h"

namespace {

// A colour taken as it stands, not looked up in the palette.
constexpr int32_t kDeviceColour = 0x02000000;

}  // namespace

void xlsBrush::fillTemplate(xlsWindowDC* dc, BRect rect, xlsShape* shape)
{
    if (dc == nullptr || shape == nullptr) {
        return;
    }
    xlsPen none;
    none.setStyle(xlsPen::kNoLine);
    shape->drawUnitsOn(dc, rect, *this, none, 255, 0, -1, true, false);
}

void xlsPen::drawTemplate(xlsWindowDC* dc, BRect rect, xlsShape* shape)
{
    if (dc == nullptr || shape == nullptr || getStyle() == kNoLine) {
        return;
    }
    if (shape->getUnitPolygons().empty()) {
        shape->makeUnitShape(rect);
    }
    xlsBrush empty;
    empty.setPattern(0);
    // A guide unit shows in light grey whatever the pen; a unit of no pen shows no line.
    xlsPen guide;
    guide.TqCopy(this);
    guide.setColor(kDeviceColour | 0xC0C0C0);
    const int count = static_cast<int>(shape->getUnitPolygons().size());
    for (int i = 0; i < count; ++i) {
        const uint8_t code = shape->getUnitPolygons()[static_cast<size_t>(i)]->penCode;
        if (code != xlsShapeInfo::kNoPen) {
            shape->drawUnitsOn(dc, rect, empty, code == xlsShapeInfo::kGuidePen ? guide : *this, 255, i, i, false,
                               false);
        }
    }
}

int xlsShape::OnDraw(xlsWindowDC* dc, int left, int top, int right, int bottom)
{
    if (getBrush()->getPattern() != 0) {
        getBrush()->fillTemplate(dc, BRect(left, top, right, bottom), this);
    }
    if (getPen()->getStyle() != xlsPen::kNoLine) {
        getPen()->drawTemplate(dc, BRect(left, top, right - 1, bottom - 1), this);
    }
    return 1;
}
