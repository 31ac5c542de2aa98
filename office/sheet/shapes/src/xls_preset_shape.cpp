// What every preset class shares: its catalogue row, class identity, copying, cloning and
// drawing its unit shapes.
#include <cstring>
#include <memory>

#include "sheetshapes/xls_preset_shapes.h"

xlsPresetShape::xlsPresetShape(xlsSheet* sheet, int shapeType)
    : xlsShapeGroup(sheet, shapeType, catalogueRow(shapeType)->objectType), m_row(catalogueRow(shapeType))
{
    if (shapeType == 19) {
        setQuadrant(1);
    }
}

const char* xlsPresetShape::className() const { return m_row->name != nullptr ? m_row->name : "xlsObj"; }

bool xlsPresetShape:: instanceof (int classNumber) const
{
    return classNumber == kEverySheetObject || (m_row->familyId != 0 && classNumber == m_row->familyId);
}

void xlsPresetShape::copy(const xlsObj* other, xlsCopyInfo* /*info*/)
{
    const auto* source = dynamic_cast<const xlsPresetShape*>(other);
    if (source == nullptr || source == this || source->m_row != m_row) {
        return;
    }
    // A connector's fill is its own: the base copy takes the other's, so it is put back.
    xlsBrush own;
    own.TqCopy(getBrush());
    copyShape(*source, m_row->copiesFill, m_row->copiesQuadrant);
    if (!m_row->copiesFill) {
        getBrush()->TqCopy(&own);
    }
}

xlsGRObject* xlsPresetShape::clone(xlsSheet* sheet, xlsCopyInfo* info) const
{
    xlsPresetShape* made = createPresetShape(getShapeType(), sheet);
    if (made == nullptr) {
        return nullptr;
    }
    return wholeClone(xlsCopied(made, this, info));
}

void xlsPresetShape::draw(xlsSheetPainter* painter, BRect& rect, int width, int height, BRect& clip, xlsBrush& brush,
                          xlsPen& pen, unsigned char alpha)
{
    switch (m_row->draw) {
        case xlsPresetDraw::kFirst: drawUnits(painter, rect, brush, pen, alpha, 0, 0, false, false); break;
        case xlsPresetDraw::kAllLit:
        case xlsPresetDraw::kArc: drawUnits(painter, rect, brush, pen, alpha, 0, -1, true, false); break;
        case xlsPresetDraw::kAllLitPenCodes: drawUnits(painter, rect, brush, pen, alpha, 0, -1, true, true); break;
        case xlsPresetDraw::kTwoLit: drawUnits(painter, rect, brush, pen, alpha, 0, 1, true, false); break;
        case xlsPresetDraw::kThreeLit: drawUnits(painter, rect, brush, pen, alpha, 0, 2, true, false); break;
        case xlsPresetDraw::kThree: drawUnits(painter, rect, brush, pen, alpha, 0, 2, false, false); break;
        case xlsPresetDraw::kFormula: xlsShape::draw(painter, rect, width, height, clip, brush, pen, alpha); break;
        case xlsPresetDraw::kNone: break;
    }
}

xlsShape* xlsShape::Clone(BRect /*box*/)
{
    // The class's own clone, so that a picture frame (no preset class) and every preset come
    // back with what copy and paste gives them: picture, anchor, fill, line and text.
    std::unique_ptr<xlsGRObject> made(clone(getSheet(), nullptr));
    auto* shape = dynamic_cast<xlsShape*>(made.get());
    if (shape == nullptr) {
        return nullptr;
    }
    made.release();
    m_unitBox = BRect(0, 0, 1000, 1000);
    return shape;
}

int xlsPresetShape::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    return xlsGRObject::hit(x, y, width, height, getBrush()->getPattern() == 0) ? 1 : 0;
}

int xlsShapeEllipse::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    if (!inBoundingRect(width, height, x, y, kHitTolerance)) {
        return 0;
    }
    return hitOval(width, height, x, y, getBrush()->getPattern() == 0) ? 1 : 0;
}
