// The ellipse: hit inside when filled, near its outline when not, and its drawing.
#include "wordproc/drawing/draw_ellipse.h"

#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"

namespace {

bool InEllipse(BPoint p, const BRect& r)
{
    const double a = (static_cast<double>(r.right) - r.left) / 2;
    const double b = (static_cast<double>(r.bottom) - r.top) / 2;
    if (a <= 0 || b <= 0) {
        return false;
    }
    const double dx = (p.x - (r.left + a)) / a;
    const double dy = (p.y - (r.top + b)) / b;
    return dx * dx + dy * dy <= 1;
}

}  // namespace

int CDrawEllipse::hitTest(BPoint point, CFrame* frame)
{
    if (hitTestRect(point, frame) == 0) {
        return 0;
    }
    const BRect& r = frame->m_rcFrame;
    if (hitsWholeArea(frame)) {
        return InEllipse(point, r) ? 1 : 0;
    }
    BPointArray outline;
    if (outline.makeEllipse(r.left, r.top, r.GetWidth(), r.GetHeight()) == 0) {
        return 0;
    }
    return hitTestOutline(outline, point);
}

CDrawObj* CDrawEllipse::Clone() { return newWithAttributes<CDrawEllipse>(); }

void CDrawEllipse::draw(Painter*, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly)
{
    BRect device = rect;
    unit.doc2Logical(device, 1);
    drawFigure(
        outlineOnly, [&] { m_pShadow->shadowEllipse(dc, rect, unit); }, [&] { m_Brush.fillEllipse(dc, device); },
        [&] { m_Pen.drawEllipse(dc, device); });
}

void CDrawEllipse::drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit)
{
    drawShadowOnly([&] { m_pShadow->shadowEllipse(dc, rect, unit); });
}
