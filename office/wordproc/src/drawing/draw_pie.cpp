// The pie: its angles from a drag or a reshape handle, points on its ellipse, its sections,
// how it flips and mirrors, its hit test and its drawing.
#include "wordproc/drawing/draw_pie.h"

#include <cmath>

#include "rt/mem_pool.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"

namespace {

int WholeDegrees(double angle)
{
    const int whole = static_cast<int>(angle) % 360;
    return whole < 0 ? whole + 360 : whole;
}

}  // namespace

BPoint CDrawPie::getPoint(const BRect& rect, double angle)
{
    const float t = static_cast<float>(angle / 360 * 6.283184);
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    const int32_t dx = static_cast<int32_t>(static_cast<float>(w) * 0.5F * std::cos(t));
    const int32_t dy = static_cast<int32_t>(static_cast<float>(h) * 0.5F * std::sin(t));
    return BPoint(rect.left + w / 2 + dx, rect.top + h / 2 - dy);
}

BRect CDrawPie::setAngleGetBoundary(BPoint start, BPoint end, BPoint centre)
{
    const BPoint origin(0, 0);
    m_dStartAngle = calcAngle(origin, BPoint(start.x - centre.x, start.y - centre.y));
    m_dEndAngle = calcAngle(origin, BPoint(end.x - centre.x, end.y - centre.y));
    const double dx = static_cast<double>(start.x) - centre.x;
    const double dy = static_cast<double>(start.y) - centre.y;
    const int32_t r = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
    return BRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
}

int CDrawPie::getSection(double angle, int inclusive)
{
    if (angle == 0 || angle == 360) {
        return inclusive != 0 ? 0 : 3;
    }
    for (int section = 1; section < 4; ++section) {
        if (angle == section * 90) {
            return inclusive != 0 ? section : section - 1;
        }
    }
    if (angle > 0 && angle < 360) {
        return static_cast<int>(angle / 90);
    }
    return -1;
}

BPoint CDrawPie::getSectionPt(const BRect& r, int section)
{
    switch (section) {
        case 0: return BPoint(r.right, r.top);
        case 1: return BPoint(r.left, r.top);
        case 2: return BPoint(r.left, r.bottom);
        case 3: return BPoint(r.right, r.bottom);
        default: return BPoint(0, 0);
    }
}

bool CDrawPie::isRightAngle(double angle)
{
    return angle == 0 || angle == 90 || angle == 180 || angle == 270 || angle == 360;
}

void CDrawPie::flip(int)
{
    const double start = m_dStartAngle;
    m_dStartAngle = 360 - m_dEndAngle;
    m_dEndAngle = 360 - start;
}

void CDrawPie::mirror(int)
{
    const double start = m_dStartAngle;
    m_dStartAngle = WholeDegrees(540 - m_dEndAngle);
    m_dEndAngle = WholeDegrees(540 - start);
}

void CDrawPie::doReshape(CFrame* frame, BPoint point, int handle)
{
    if (frame == nullptr || (handle != 0 && handle != 2)) {
        return;
    }
    const BPoint centre = frame->m_rcFrame.Center();
    const double bearing =
        std::atan2(static_cast<double>(point.x) - centre.x, static_cast<double>(centre.y) - point.y) * 180 / kPi;
    const double angle = WholeDegrees(450 - bearing);
    (handle == 0 ? m_dStartAngle : m_dEndAngle) = angle;
}

BPoint* CDrawPie::getClassPoints(BRect rect, int* count)
{
    auto* points = static_cast<BPoint*>(TqMalloc(3 * static_cast<int>(sizeof(BPoint))));
    if (points == nullptr) {
        return nullptr;
    }
    const BPoint start = getPoint(rect, m_dStartAngle);
    const BPoint end = getPoint(rect, m_dEndAngle);
    points[0] = BPoint(start.x - rect.left, start.y - rect.top);
    points[1] = BPoint((rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
    points[2] = BPoint(end.x - rect.left, end.y - rect.top);
    *count = 3;
    return points;
}

int CDrawPie::hitTest(BPoint point, CFrame* frame)
{
    if (hitTestRect(point, frame) == 0) {
        return 0;
    }
    if (hitsWholeArea(frame)) {
        return 1;
    }
    const BRect& r = frame->m_rcFrame;
    const BPoint start = getPoint(r, m_dStartAngle);
    const BPoint end = getPoint(r, m_dEndAngle);
    BPointArray outline;
    if (outline.MakePie(&r, &start, &end) == 0) {
        return 0;
    }
    return hitTestOutline(outline, point);
}

CDrawObj* CDrawPie::Clone()
{
    CDrawPie* copy = newWithAttributes<CDrawPie>();
    if (copy != nullptr) {
        copy->m_dStartAngle = m_dStartAngle;
        copy->m_dEndAngle = m_dEndAngle;
    }
    return copy;
}

void CDrawPie::draw(Painter*, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly)
{
    BRect device = rect;
    unit.doc2Logical(device, 1);
    drawFigure(
        outlineOnly, [&] { m_pShadow->shadowPie(dc, rect, m_dStartAngle, m_dEndAngle, unit); },
        [&] { m_Brush.fillPie(dc, device, m_dStartAngle, m_dEndAngle); },
        [&] { m_Pen.drawPie(dc, device, m_dStartAngle, m_dEndAngle); });
}

void CDrawPie::drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit)
{
    drawShadowOnly([&] { m_pShadow->shadowPie(dc, rect, m_dStartAngle, m_dEndAngle, unit); });
}
