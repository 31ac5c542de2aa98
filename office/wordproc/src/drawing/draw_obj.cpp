#include "wordproc/draw_obj.h"

int CDrawObj::hitTest(BPoint, CFrame*) { return 0; }
void CDrawObj::flip(int) {}
void CDrawObj::mirror(int) {}
void CDrawObj::doReshape(CFrame*, BPoint, int) {}
BPoint* CDrawObj::getClassPoints(BRect, int*) { return nullptr; }
CDrawObj* CDrawObj::Clone() { return nullptr; }
void CDrawObj::getBoundRect(BRect&) {}
bool CDrawObj::isFilled() const { return false; }
double CDrawObj::calcAngle(BPoint, BPoint) { return 0; }
double CDrawObj::calcRadian(BPoint, BPoint) { return 0; }
BRect CDrawObj::calcBoundary(const BPoint*, int) { return BRect(); }
int CDrawObj::hitTestLine(BPoint, BPoint, BPoint, int32_t) { return 0; }
int CDrawObj::hitTestPolyline(BPointArray&, BPoint, int, int32_t, int) { return 0; }
int32_t CDrawObj::hitTolerance() const { return kMinTolerance; }
int CDrawObj::hitTestRect(BPoint, const CFrame*) const { return 0; }
