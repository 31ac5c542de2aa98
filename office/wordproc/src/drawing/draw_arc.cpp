// The quarter-ellipse arc: its quadrant from a drag, its end points and angles, how it flips
// and mirrors, its hit test over its own quarter and its drawing.
#include "wordproc/drawing/draw_arc.h"

#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"

namespace {

// The full ellipse of which the frame rectangle bounds the quadrant's quarter: the
// rectangle doubled away from the ellipse's centre corner.
BRect FullEllipse(const BRect& r, int quadrant)
{
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    switch (quadrant) {
        case 0: return BRect(r.left - w, r.top, r.right, r.bottom + h);
        case 1: return BRect(r.left, r.top, r.right + w, r.bottom + h);
        case 2: return BRect(r.left, r.top - h, r.right + w, r.bottom);
        case 3: return BRect(r.left - w, r.top - h, r.right, r.bottom);
        default: return r;
    }
}

}  // namespace

int CDrawArc::calcDirection(BPoint from, BPoint to)
{
    if (from.x < to.x) {
        return from.y < to.y ? 0 : 3;
    }
    if (from.x == to.x || from.y == to.y) {
        return 3;
    }
    return from.y < to.y ? 1 : 2;
}

void CDrawArc::GetArcPoint(BPoint& start, BPoint& end, int quadrant, const BRect& r)
{
    switch (quadrant) {
        case 0: start = BPoint(r.right, r.bottom), end = BPoint(r.left, r.top); break;
        case 1: start = BPoint(r.right, r.top), end = BPoint(r.left, r.bottom); break;
        case 2: start = BPoint(r.left, r.top), end = BPoint(r.right, r.bottom); break;
        case 3: start = BPoint(r.left, r.bottom), end = BPoint(r.right, r.top); break;
        default: break;
    }
}

void CDrawArc::getDegree(int quadrant, float& start, float& end)
{
    if (quadrant < 0 || quadrant > 3) {
        return;
    }
    start = static_cast<float>(quadrant * 90);
    end = start + 90;
}

void CDrawArc::getDegree(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float& start, float& end)
{
    int quadrant = 3;
    if (x2 < x1 && y2 < y1) {
        quadrant = 0;
    } else if (x2 < x1 && y1 < y2) {
        quadrant = 1;
    } else if (x1 < x2 && y1 < y2) {
        quadrant = 2;
    }
    getDegree(quadrant, start, end);
}

void CDrawArc::flip(int)
{
    if (m_nQuadrant >= 0 && m_nQuadrant <= 3) {
        m_nQuadrant = 3 - m_nQuadrant;
    }
}

void CDrawArc::mirror(int)
{
    if (m_nQuadrant >= 0 && m_nQuadrant <= 3) {
        m_nQuadrant ^= 1;
    }
}

void CDrawArc::setAttr() { m_Brush.m_nForeColor = kNoColour; }

int CDrawArc::hitTest(BPoint point, CFrame* frame)
{
    if (hitTestRect(point, frame) == 0) {
        return 0;
    }
    if (hitsWholeArea(frame)) {
        return 1;
    }
    float start = 0;
    float end = 0;
    getDegree(m_nQuadrant, start, end);
    const BRect full = FullEllipse(frame->m_rcFrame, m_nQuadrant);
    BPointArray outline;
    if (outline.MakeArcTo(full.left, full.top, full.right, start, end, full.bottom, 0) == 0) {
        return 0;
    }
    return hitTestOutline(outline, point);
}

CDrawObj* CDrawArc::Clone()
{
    CDrawArc* copy = newWithAttributes<CDrawArc>();
    if (copy != nullptr) {
        copy->m_nQuadrant = m_nQuadrant;
    }
    return copy;
}

void CDrawArc::draw(Painter*, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly)
{
    BRect device = rect;
    unit.doc2Logical(device, 1);
    drawFigure(
        outlineOnly, [&] { m_pShadow->shadowArc(dc, rect, m_nQuadrant, unit); },
        [&] { m_Brush.fillArc(dc, device, m_nQuadrant); }, [&] { m_Pen.drawArc(dc, device, m_nQuadrant); });
}

void CDrawArc::drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit)
{
    drawShadowOnly([&] { m_pShadow->shadowArc(dc, rect, m_nQuadrant, unit); });
}
