// Painting a shape's unit lists through the drawing context.
#include "graphics/tq_dc.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/shape.h"

void CShape::draw(Painter* /*painter*/, TqDC* /*dc*/, BRect /*rect*/, CDrawUnit& /*drawUnit*/, char /*outlineOnly*/) {}
void CShape::drawShadow(TqDC* /*dc*/, BRect /*rect*/, CDrawUnit& /*drawUnit*/) {}
void CShape::fillUnit(TqDC* /*dc*/, CShapeInfo* /*info*/, CDrawUnit& /*drawUnit*/, BRect /*rect*/, char /*shadowMode*/)
{}
int CShape::drawUnit(TqDC* /*dc*/, CShapeInfo* /*info*/, BRect /*rect*/, char /*fillClosed*/) { return 0; }
void CShape::getDrawUnitData(TqDC* /*dc*/, CShapeInfo* /*info*/, BRect /*rect*/, BPointArray* /*points*/) {}
