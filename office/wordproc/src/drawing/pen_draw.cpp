// The pen stroking figures on a drawing context: each figure's arguments packed into one
// list, a drawing pen made from the pen's kind, width, colour and arrows, and the figure
// drawn by its kind.
#include <algorithm>
#include <cmath>

#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/pen_obj.h"
#include "figure_arguments.h"

namespace {

constexpr int kPenKindCount = 9;
constexpr int kArrowTypeCount = 5;
constexpr int8_t kNoLineStyle = static_cast<int8_t>(255);
constexpr double kFullTurn = 6.283184051513672;

int PenKindOf(uint8_t lineKind) { return lineKind >= 1 && lineKind <= kPenKindCount ? lineKind : 0; }

int8_t ContextLineStyle(uint8_t lineStyle)
{
    static constexpr int8_t kStyles[] = {1, 2, 4, 5, 9};
    return lineStyle >= 1 && lineStyle <= 5 ? kStyles[lineStyle - 1] : kNoLineStyle;
}

_tagLOGARROW DrawingArrow(int32_t type, int32_t size)
{
    if (size == 0 || type < 1 || type > kArrowTypeCount) {
        return {0, static_cast<uint8_t>(size)};
    }
    return {static_cast<uint8_t>(type), static_cast<uint8_t>(size)};
}

// The list places the figure of `kind` reads, and how many of them must be set.
struct FigureSlots {
    uint32_t slots;
    uint32_t required;
};

FigureSlots SlotsRead(int kind)
{
    switch (kind) {
        case CPenObj::kTemplate:
        case CPenObj::kRoundRect: return {1, 1};
        case CPenObj::kLine:
        case CPenObj::kArc:
        case CPenObj::kPie: return {2, 2};
        case CPenObj::kPoly: return {3, 2};
        default: return {0, 0};
    }
}

}  // namespace

int CPenObj::draw(TqDC* dc, const BRect& rect, int kind, BVector<void>* arguments)
{
    if (dc == nullptr || m_nLineStyle == 0) {
        return 0;
    }
    TqKdwBrush brush;
    if (kind == kRect) {
        brush.createSolidBrush(static_cast<uint32_t>(0));
    } else {
        brush.kind = kTqBrushNone;
    }
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    TqKdwPen pen;
    const int penKind = PenKindOf(m_nLineKind);
    pen.createPen(penKind, strokeWidth(), m_nColor);
    pen.setLineStyle(ContextLineStyle(m_nLineStyle));
    TqPen* previousPen = dc->setPen(&pen);
    int drawn = 0;
    if (penKind != 0) {
        if (m_pArrow != nullptr) {
            pen.tailArrow = DrawingArrow(m_pArrow->m_nStartArrowType, m_pArrow->m_nStartArrowSize);
            pen.headArrow = DrawingArrow(m_pArrow->m_nEndArrowType, m_pArrow->m_nEndArrowSize);
        }
        drawn = strokeFigure(dc, rect, kind, arguments);
    } else if (kind == kPoly) {
        drawn = strokeFigure(dc, rect, kind, arguments);
    }
    dc->setPen(previousPen);
    dc->setBrush(previousBrush);
    return drawn;
}

int CPenObj::drawRect(TqDC* dc, const BRect& rect) { return draw(dc, rect, kRect, nullptr); }

int CPenObj::drawEllipse(TqDC* dc, const BRect& rect) { return draw(dc, rect, kEllipse, nullptr); }

int CPenObj::drawRoundRect(TqDC* dc, const BRect& rect, const BSize& corner)
{
    BSize c = corner;
    FigureArguments args{&c};
    return args.get() != nullptr && draw(dc, rect, kRoundRect, args.get());
}

int CPenObj::drawLine(TqDC* dc, const BPoint& p1, const BPoint& p2)
{
    BPoint from = p1;
    BPoint to = p2;
    FigureArguments args{&from, &to};
    return args.get() != nullptr && draw(dc, BRect(p1, p2), kLine, args.get());
}

int CPenObj::drawPoly(TqDC* dc, const BRect& rect, tagBPoint* points, int count, CDrawPoly* polyObject)
{
    if (points == nullptr || count < 1) {
        return 0;
    }
    FigureArguments args{points, &count, polyObject};
    return args.get() != nullptr && draw(dc, rect, kPoly, args.get());
}

int CPenObj::drawPie(TqDC* dc, const BRect& rect, double start, double end)
{
    FigureArguments args{&start, &end};
    return args.get() != nullptr && draw(dc, rect, kPie, args.get());
}

int CPenObj::drawTemplate(TqDC* dc, const BRect& rect, CShape* shape)
{
    if (shape == nullptr) {
        return 0;
    }
    FigureArguments args{shape};
    return args.get() != nullptr && draw(dc, rect, kTemplate, args.get());
}

int CPenObj::strokeFigure(TqDC* dc, const BRect& rect, int kind, BVector<void>* arguments)
{
    const FigureSlots slots = SlotsRead(kind);
    if (slots.slots > 0 && !HasArguments(arguments, slots.slots, slots.required)) {
        return 0;
    }
    switch (kind) {
        case kLine: {
            const BPoint& from = *static_cast<BPoint*>(arguments->at(0));
            const BPoint& to = *static_cast<BPoint*>(arguments->at(1));
            dc->drawLine(from.x, from.y, to.x, to.y);
            return 1;
        }
        case kRoundRect: {
            const BSize& corner = *static_cast<BSize*>(arguments->at(0));
            if (corner.width == 0 || corner.height == 0) {
                dc->frameRect(rect.left, rect.top, rect.right, rect.bottom);
            } else {
                dc->roundRect(rect.left, rect.top, rect.right, rect.bottom, corner.width, corner.height);
            }
            return 1;
        }
        case kEllipse: dc->frameEllipse(rect.left, rect.top, rect.right, rect.bottom); return 1;
        case kPoly: return strokePoly(dc, arguments);
        case kArc: return strokeArc(dc, rect, arguments);
        case kPie: {
            const auto start = static_cast<float>(static_cast<int32_t>(*static_cast<double*>(arguments->at(0))));
            const auto end = static_cast<float>(static_cast<int32_t>(*static_cast<double*>(arguments->at(1))));
            dc->pie(rect.left, rect.top, rect.right, rect.bottom, start, end);
            return 1;
        }
        case kTemplate: return strokeTemplate(dc, rect, static_cast<CShape*>(arguments->at(0)));
        case kRect: dc->frameRect(rect.left, rect.top, rect.right, rect.bottom); return 1;
        default: return 0;
    }
}

// ---- geometry ----

void CPenObj::recalcArBRect(BRect& rect, int quadrant)
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    switch (quadrant) {
        case 0:
            rect.left -= w;
            rect.bottom += h;
            break;
        case 1:
            rect.right += w;
            rect.bottom += h;
            break;
        case 2:
            rect.right += w;
            rect.top -= h;
            break;
        case 3:
            rect.left -= w;
            rect.top -= h;
            break;
        default: break;
    }
}

void CPenObj::getDegree(int quadrant, float& first, float& second)
{
    static constexpr float kPairs[4][2] = {{0, -90}, {180, 90}, {180, -90}, {360, 90}};
    if (quadrant >= 0 && quadrant < 4) {
        first = kPairs[quadrant][0];
        second = kPairs[quadrant][1];
    }
}

double CPenObj::getDegree(int32_t x, int32_t y, int32_t w, int32_t h, const BPoint& point)
{
    const double dx = point.x - (x + w / 2.0);
    const double dy = (y + h / 2.0) - point.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r == 0.0) {
        return 0.0;
    }
    double a = std::acos(std::clamp(dx / r, -1.0, 1.0));
    if (dy < 0) {
        a = kFullTurn - a;
    }
    return a * 360.0 / kFullTurn;
}

void CPenObj::DrawCurve(TqDC* dc, tagBPoint* points, int count, int)
{
    if (dc == nullptr || points == nullptr || count < 1) {
        return;
    }
    dc->moveTo(points[0].x, points[0].y);
    for (int i = 1; count - i >= 3; i += 3) {
        dc->polyBezierTo(points + i, 3);
    }
}

double CPenObj::GetDistance(const BPoint& p1, const BPoint& p2)
{
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    return std::sqrt(dx * dx + dy * dy);
}

BPoint CPenObj::GetNextPoint(const BPoint& from, const BPoint& to, double distance)
{
    const double length = GetDistance(from, to);
    if (length == 0.0) {
        return from;
    }
    const double f = distance / length;
    return BPoint(static_cast<int32_t>(from.x + (to.x - from.x) * f),
                  static_cast<int32_t>(from.y + (to.y - from.y) * f));
}

void CPenObj::swap(BPoint& p1, BPoint& p2)
{
    const BPoint t = p1;
    p1 = p2;
    p2 = t;
}

int CPenObj::CopyArrayToPoint(const BPointArray& polygon, BPointArray& array)
{
    for (uint32_t i = 0; i < polygon.count(); ++i) {
        const BPoint p = polygon.point(i);
        if (array.addPoint(p.x, p.y) == 0) {
            return 0;
        }
    }
    return 1;
}
