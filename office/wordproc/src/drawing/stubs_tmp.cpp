#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/template.h"

void CDrawArc::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}
void CDrawArc::drawShadow(TqDC*, BRect, CDrawUnit&) {}
int CDrawArc::hitTest(BPoint, CFrame*) { return 0; }
void CDrawArc::flip(int) {}
void CDrawArc::mirror(int) {}
CDrawObj* CDrawArc::Clone() { return nullptr; }
int CDrawArc::calcDirection(BPoint, BPoint) { return 0; }
void CDrawArc::GetArcPoint(BPoint&, BPoint&, int, const BRect&) {}
void CDrawArc::getDegree(int, float&, float&) {}
void CDrawArc::getDegree(int32_t, int32_t, int32_t, int32_t, float&, float&) {}
void CDrawArc::setAttr() {}

void CDrawEllipse::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}
void CDrawEllipse::drawShadow(TqDC*, BRect, CDrawUnit&) {}
int CDrawEllipse::hitTest(BPoint, CFrame*) { return 0; }
CDrawObj* CDrawEllipse::Clone() { return nullptr; }

void CDrawLine::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}
int CDrawLine::hitTest(BPoint, CFrame*) { return 0; }
void CDrawLine::flip(int) {}
void CDrawLine::mirror(int) {}
CDrawObj* CDrawLine::Clone() { return nullptr; }
void CDrawLine::draw(TqDC*, CDrawUnit&) {}
int CDrawLine::setData(CDrawLine&) { return 0; }
void CDrawLine::Resize(const BRect&) {}
void CDrawLine::temporaryChangeLineStyle(int) {}
bool CDrawLine::isTooSmallLineWidth() const { return false; }

void CDrawPie::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}
void CDrawPie::drawShadow(TqDC*, BRect, CDrawUnit&) {}
int CDrawPie::hitTest(BPoint, CFrame*) { return 0; }
void CDrawPie::flip(int) {}
void CDrawPie::mirror(int) {}
void CDrawPie::doReshape(CFrame*, BPoint, int) {}
BPoint* CDrawPie::getClassPoints(BRect, int*) { return nullptr; }
CDrawObj* CDrawPie::Clone() { return nullptr; }
BRect CDrawPie::setAngleGetBoundary(BPoint, BPoint, BPoint) { return BRect(); }
BPoint CDrawPie::getPoint(const BRect&, double) { return BPoint(0, 0); }
int CDrawPie::getSection(double, int) { return -1; }
BPoint CDrawPie::getSectionPt(const BRect&, int) { return BPoint(0, 0); }
bool CDrawPie::isRightAngle(double) { return false; }

CDrawPoly::~CDrawPoly() {}
void CDrawPoly::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}
void CDrawPoly::drawShadow(TqDC*, BRect, CDrawUnit&) {}
int CDrawPoly::hitTest(BPoint, CFrame*) { return 0; }
void CDrawPoly::flip(int) {}
void CDrawPoly::mirror(int) {}
void CDrawPoly::doReshape(CFrame*, BPoint, int) {}
BPoint* CDrawPoly::getClassPoints(BRect, int*) { return nullptr; }
CDrawObj* CDrawPoly::Clone() { return nullptr; }
int CDrawPoly::setPoints(const BPoint*, int) { return 0; }
BPoint* CDrawPoly::getDrawablePoints(const BRect&) const { return nullptr; }
void CDrawPoly::makeControlPoints(BPoint, BPoint, BPoint, BPoint*, int) {}
BPoint CDrawPoly::makeControlPoints(int32_t, int32_t, int32_t, int32_t, BPoint*) { return BPoint(0, 0); }
void CDrawPoly::setAttr() {}

CDrawRoundRect::~CDrawRoundRect() {}
void CDrawRoundRect::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}
void CDrawRoundRect::drawShadow(TqDC*, BRect, CDrawUnit&) {}
int CDrawRoundRect::hitTest(BPoint, CFrame*) { return 0; }
CDrawObj* CDrawRoundRect::Clone() { return nullptr; }
BPointArray CDrawRoundRect::getPathRoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return BPointArray();
}

BRegion* CTemplate::getClipShape(BRect, CDrawUnit&) { return nullptr; }

CExtHTMLObj::~CExtHTMLObj() {}
int CExtHTMLObj::setTagName(const char*) { return 0; }
int CExtHTMLObj::setContent(const char*) { return 0; }
int CExtHTMLObj::setAttributes(const char* const*, const char* const*, int) { return 0; }
BString CExtHTMLObj::getSrc() const { return BString(); }
BString CExtHTMLObj::getSrcName() const { return BString(); }
CExtHTMLObj* CExtHTMLObj::Clone() const { return nullptr; }
void CExtHTMLObj::draw(TqDC*, BRect, CDrawUnit&) {}
void CExtHTMLObj::freeAttributes() {}
