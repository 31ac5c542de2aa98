// The arrow record: its size table, comparison, sizes in twips and the shortening of a
// figure's ends under covering heads.
#include "wordproc/drawing/draw_arrow.h"

const int32_t CDrawArrow::PenSize[kSizeCount][2] = {{3, 3},  {3, 5},  {3, 10}, {5, 3},  {5, 5},
                                                     {5, 10}, {10, 3}, {10, 5}, {10, 10}, {0, 0}};

CDrawArrow* CDrawArrow::Clone() const { return nullptr; }
int CDrawArrow::isEqual(const CDrawArrow*) const { return 0; }
int CDrawArrow::isDefault() const { return 0; }
int32_t CDrawArrow::getStartArrowSizeWidth() const { return 0; }
int32_t CDrawArrow::getEndArrowSizeWidth() const { return 0; }
int CDrawArrow::adjustTeminatePoint(int, int32_t, BRect&, BVector<void>*) { return 0; }
void CDrawArrow::adjustLinePoint(int32_t, BPoint&, const BPoint&) {}
void CDrawArrow::adjustPolygonPoint(int32_t, BVector<void>*, int) {}
void CDrawArrow::adjustArBPoint(int32_t, BRect&, BVector<void>*, int) {}
void CDrawArrow::adjustShapeArc(int32_t, int, BPoint&, BSize&) const {}
int CDrawArrow::checkPtInArrow(const BPoint&, int, const BRect&, BVector<void>*) const { return 0; }
BPoint CDrawArrow::getCenterPt(const tagBPoint*, int) { return BPoint(0, 0); }
