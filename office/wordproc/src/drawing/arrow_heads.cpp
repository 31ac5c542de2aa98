// Drawing the arrow heads of lines, polylines, quarter arcs and preset shapes: one head is
// its outline scaled to the head size plus the pen width, turned to the line's direction
// and filled at the line's end.
#include <algorithm>
#include <cmath>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/draw_poly.h"
#include "figure_arguments.h"
#include "saturated.h"

const int32_t CDrawArrow::m_nPntLen[kHeadCount] = {4, 5, 5, 5, 2};
const int32_t CDrawArrow::m_type[kHeadCount] = {kFilledPolygon, kFilledPolygon, kFilledPolygon, kFilledPolygon,
                                                kFilledEllipse};
const tagBPoint CDrawArrow::m_point[kHeadCount][kHeadPoints] = {
    {{0, 0}, {200, -100}, {200, 100}, {0, 0}, {0, 0}},   {{0, 0}, {200, -100}, {150, 0}, {200, 100}, {0, 0}},
    {{0, 0}, {200, -100}, {100, 0}, {200, 100}, {0, 0}}, {{0, -100}, {100, 0}, {0, 100}, {-100, 0}, {0, -100}},
    {{-100, -100}, {100, 100}, {0, 0}, {0, 0}, {0, 0}},
};

namespace {

constexpr int32_t kHeadExtent = 200;
// Far beyond any device; keeps a head's turned points within 32 bits however wide the pen.
constexpr int64_t kMaxHeadSize = int64_t{1} << 24;

int32_t ScaledHeadSize(int32_t head, int32_t penWidth)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{head} + penWidth, -kMaxHeadSize, kMaxHeadSize));
}
constexpr double kHeadPi = 3.14159;

int HeadAngle(double degrees) { return static_cast<int>(degrees); }

int32_t StartAngleOf(int32_t angle) { return ((angle % 360) + 360) % 360; }

}  // namespace

int CDrawArrow::draw(TqDC* dc, int32_t penWidth, int kind, BRect rect, BVector<void>* data, unsigned long colour)
{
    if (dc == nullptr || data == nullptr) {
        return 0;
    }
    TqKdwBrush brush(static_cast<uint32_t>(colour));
    TqKdwPen pen(1, 1, static_cast<uint32_t>(0));
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    TqPen* previousPen = dc->setPen(&pen);
    int drawn = 0;
    switch (kind) {
        case 2: drawn = drawTemplateArrow(dc, penWidth, rect, data); break;
        case 4:
            if (HasArguments(data, 2, 2)) {
                drawn =
                    drawLineArrow(dc, penWidth, *static_cast<BPoint*>(data->at(0)), *static_cast<BPoint*>(data->at(1)));
            }
            break;
        case 8: drawn = drawPolyArrow(dc, penWidth, data); break;
        case 9:
            if (HasArguments(data, 3, 3)) {
                drawn = drawArcArrow(dc, penWidth, rect, *static_cast<BPoint*>(data->at(2)));
            }
            break;
        default: break;
    }
    dc->setBrush(previousBrush);
    dc->setPen(previousPen);
    return drawn;
}

void CDrawArrow::drawArrowObject(TqDC* dc, int type, int32_t penWidth, BPoint tip, int angle)
{
    if (dc == nullptr || type < 1 || type > kHeadCount) {
        return;
    }
    int32_t a = 0;
    int32_t b = 0;
    headSize(a, b);
    const int row = type - 1;
    const int32_t along = ScaledHeadSize(a, penWidth);
    const int32_t across = ScaledHeadSize(b, penWidth);
    const double radians = (angle % 360) * kHeadPi / 180;
    const double c = TqCos(radians);
    const double s = TqSin(radians);
    tagBPoint scaled[kHeadPoints];
    tagBPoint turned[kHeadPoints];
    for (int i = 0; i < m_nPntLen[row]; ++i) {
        const int32_t x = TqMulDiv(m_point[row][i].x, along, kHeadExtent);
        const int32_t y = TqMulDiv(m_point[row][i].y, across, kHeadExtent);
        scaled[i] = {x, y};
        turned[i] = {SaturatedInt32(tip.x + std::trunc(c * x - s * y)),
                     SaturatedInt32(tip.y - std::trunc(c * y + s * x))};
    }
    switch (m_type[row]) {
        case kFilledPolygon: dc->fillPolygon(turned, static_cast<unsigned>(m_nPntLen[row])); break;
        case kPolyline: dc->polyline(turned, static_cast<unsigned>(m_nPntLen[row])); break;
        case kFilledEllipse:
            dc->fillEllipse(SaturatedInt32(static_cast<double>(tip.x) + scaled[0].x),
                            SaturatedInt32(static_cast<double>(tip.y) + scaled[0].y),
                            SaturatedInt32(static_cast<double>(tip.x) + scaled[1].x),
                            SaturatedInt32(static_cast<double>(tip.y) + scaled[1].y));
            break;
        default: break;
    }
}

int CDrawArrow::drawLineArrow(TqDC* dc, int32_t penWidth, BPoint start, BPoint end)
{
    const int angle = HeadAngle(CDrawObj::calcAngle(start, end));
    drawArrowObject(dc, m_nStartArrowType, penWidth, start, angle);
    drawArrowObject(dc, m_nEndArrowType, penWidth, end, angle + 180);
    return 1;
}

int CDrawArrow::drawPolyArrow(TqDC* dc, int32_t penWidth, BVector<void>* data)
{
    if (!HasArguments(data, 3, 2)) {
        return 0;
    }
    const auto* points = static_cast<const tagBPoint*>(data->at(0));
    const int count = *static_cast<const int*>(data->at(1));
    const auto* poly = static_cast<const CDrawPoly*>(data->at(2));
    if (points == nullptr || count < 2 || (poly != nullptr && poly->m_bClosed != 0)) {
        return 0;
    }
    drawArrowObject(dc, m_nStartArrowType, penWidth, points[0], HeadAngle(CDrawObj::calcAngle(points[0], points[1])));
    const BPoint last = points[count - 1];
    BPoint toward = points[count - 2];
    if (toward == last && count >= 3) {
        toward = points[count - 3];
    }
    drawArrowObject(dc, m_nEndArrowType, penWidth, last, HeadAngle(CDrawObj::calcAngle(last, toward)));
    return 1;
}

int CDrawArrow::drawArcArrow(TqDC* dc, int32_t penWidth, BRect rect, BPoint angles)
{
    const int32_t start = StartAngleOf(angles.x);
    if (start % 90 != 0) {
        return 0;
    }
    const int32_t mx = rect.left + (rect.right - rect.left) / 2;
    const int32_t my = rect.top + (rect.bottom - rect.top) / 2;
    // Per start angle 0, 90, 180, 270: the arc runs from the first point to the second,
    // counter-clockwise a quarter turn.
    const BPoint ends[4][2] = {{BPoint(rect.right, my), BPoint(mx, rect.top)},
                               {BPoint(mx, rect.top), BPoint(rect.left, my)},
                               {BPoint(rect.left, my), BPoint(mx, rect.bottom)},
                               {BPoint(mx, rect.bottom), BPoint(rect.right, my)}};
    const int quarter = start / 90;
    drawArrowObject(dc, m_nStartArrowType, penWidth, ends[quarter][0], (start + 90) % 360);
    drawArrowObject(dc, m_nEndArrowType, penWidth, ends[quarter][1], start);
    return 1;
}
