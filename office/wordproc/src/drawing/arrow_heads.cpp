// Drawing the arrow heads of lines, polylines, quarter arcs and preset shapes.
#include "graphics/tq_dc.h"
#include "wordproc/drawing/draw_arrow.h"

const int32_t CDrawArrow::m_nPntLen[kHeadCount] = {4, 5, 5, 5, 2};
const int32_t CDrawArrow::m_type[kHeadCount] = {kFilledPolygon, kFilledPolygon, kFilledPolygon, kFilledPolygon,
                                                kFilledEllipse};
const tagBPoint CDrawArrow::m_point[kHeadCount][kHeadPoints] = {
    {{0, 0}, {200, -100}, {200, 100}, {0, 0}, {0, 0}},
    {{0, 0}, {200, -100}, {150, 0}, {200, 100}, {0, 0}},
    {{0, 0}, {200, -100}, {100, 0}, {200, 100}, {0, 0}},
    {{0, -100}, {100, 0}, {0, 100}, {-100, 0}, {0, -100}},
    {{-100, -100}, {100, 100}, {0, 0}, {0, 0}, {0, 0}},
};

int CDrawArrow::draw(TqDC*, int32_t, int, BRect, BVector<void>*, unsigned long) { return 0; }
void CDrawArrow::drawArrowObject(TqDC*, int, int32_t, BPoint, int) {}
int CDrawArrow::drawLineArrow(TqDC*, int32_t, BPoint, BPoint) { return 1; }
int CDrawArrow::drawPolyArrow(TqDC*, int32_t, BVector<void>*) { return 0; }
int CDrawArrow::drawArcArrow(TqDC*, int32_t, BRect, BPoint) { return 0; }
int CDrawArrow::drawTemplateArrow(TqDC*, int32_t, BRect, BVector<void>*) { return 0; }
void CDrawArrow::headSize(int32_t& a, int32_t& b) const { a = b = 1; }
int32_t CDrawArrow::headWidthOnScreen() const { return 1; }
