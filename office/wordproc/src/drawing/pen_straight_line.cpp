// Straight lines drawn as filled bands: the dash pieces of the line kinds and the bands of
// the compound kinds, with the line-end adjustments table drawing sets. The dash lengths
// are whole multiples of the width, so a dashed border looks alike at every zoom.
#include <algorithm>
#include <cmath>

#include "ebase/bpointarray.h"
#include "rt/mem_pool.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/pen_obj.h"
#include "figure_arguments.h"
#include "saturated.h"

namespace {

constexpr int32_t kInvisiblePen = 255;

// On and off lengths in widths, starting with an "on".
struct StraightDash {
    uint8_t lineKind;
    int count;
    int32_t lengths[6];
};

constexpr StraightDash kStraightDashes[] = {
    {2, 2, {1, 1}},
    {4, 2, {3, 3}},
    {5, 4, {3, 1, 1, 1}},
    {9, 6, {3, 1, 1, 1, 1, 1}},
};

const StraightDash* StraightDashOf(uint8_t lineKind)
{
    for (const StraightDash& d : kStraightDashes) {
        if (d.lineKind == lineKind) {
            return &d;
        }
    }
    return nullptr;
}

// The unit step from a to b: exact for the vertical and horizontal lines borders are.
struct Direction {
    double dx;
    double dy;
};

Direction DirectionOf(const BPoint& a, const BPoint& b, double length)
{
    return length > 0 ? Direction{(b.x - a.x) / length, (b.y - a.y) / length} : Direction{0, 0};
}

tagBPoint Along(const tagBPoint& p, const Direction& d, int32_t distance)
{
    return {SaturatedInt32(p.x + std::round(d.dx * distance)), SaturatedInt32(p.y + std::round(d.dy * distance))};
}

// One closed five-point piece of the band from `from` to `to` along the line.
int AddPiece(BPointArray& pieces, const tagBPoint band[4], const Direction& d, int32_t from, int32_t to)
{
    const tagBPoint corners[5] = {Along(band[0], d, from), Along(band[1], d, from), Along(band[1], d, to),
                                  Along(band[0], d, to), Along(band[0], d, from)};
    return pieces.addPoints(corners, 5);
}

int FillPieces(TqDC* dc, const BPointArray& pieces)
{
    if (pieces.count() == 0) {
        return 1;
    }
    tagBPoint* points = pieces.getPoints();
    if (points == nullptr) {
        return 0;
    }
    dc->fillPolygon(points, pieces.count());
    TqFree(points);
    return 1;
}

void OrderEnds(BPoint& p1, BPoint& p2)
{
    if (p2.x < p1.x || (p2.x == p1.x && p2.y < p1.y)) {
        CPenObj::swap(p1, p2);
    }
}

}  // namespace

void CPenObj::getPolygonLine(const BPoint& p1, const BPoint& p2, int32_t width, int ordered, tagBPoint band[4])
{
    BPoint a = p1;
    BPoint b = p2;
    if (ordered) {
        OrderEnds(a, b);
    }
    if (a.x == b.x) {
        const int32_t left = SaturatedInt32(static_cast<double>(a.x) - width / 2);
        const int32_t right = SaturatedInt32(static_cast<double>(left) + width);
        band[0] = {left, a.y};
        band[1] = {right, a.y};
        band[2] = {right, b.y};
        band[3] = {left, b.y};
    } else if (a.y == b.y) {
        const int32_t top = SaturatedInt32(static_cast<double>(a.y) - width / 2);
        const int32_t bottom = SaturatedInt32(static_cast<double>(top) + width);
        band[0] = {a.x, top};
        band[1] = {a.x, bottom};
        band[2] = {b.x, bottom};
        band[3] = {b.x, top};
    } else {
        band[0] = band[1] = a;
        band[2] = band[3] = b;
    }
}

int CPenObj::drawStrightLine(TqDC* dc, BPoint p1, BPoint p2, CDrawUnit* drawUnit)
{
    if (drawUnit != nullptr) {
        drawUnit->doc2Logical(p1, 1);
        drawUnit->doc2Logical(p2, 1);
    }
    return fillStraightLine(dc, p1, p2, drawUnit != nullptr ? m_nWidth : getRealPenWidthNoZoom());
}

int CPenObj::drawStrightArrowLine(TqDC* dc, BPoint p1, BPoint p2, CDrawUnit* drawUnit)
{
    if (drawUnit != nullptr) {
        drawUnit->doc2Logical(p1, 1);
        drawUnit->doc2Logical(p2, 1);
    }
    if (checkArrowIsValid()) {
        FigureArguments args{&p1, &p2};
        BRect rect(p1, p2);
        // A line drawn without the heads it has would report a drawing it did not make.
        if (args.get() == nullptr) {
            clearLineAdjust();
            return 0;
        }
        drawArrows(dc, kLine, rect, args.get());
        adjustTeminatePoint(kLine, rect, args.get());
    }
    return fillStraightLine(dc, p1, p2, drawUnit != nullptr ? m_nWidth : getRealPenWidthNoZoom());
}

int CPenObj::fillStraightLine(TqDC* dc, BPoint p1, BPoint p2, int32_t width)
{
    const StraightDash* dash = StraightDashOf(m_nLineKind);
    if (dc == nullptr || width <= 0 || (m_nLineKind != 1 && dash == nullptr)) {
        clearLineAdjust();
        return 0;
    }
    OrderEnds(p1, p2);
    tagBPoint band[4];
    getPolygonLine(p1, p2, width, 1, band);
    const double distance = GetDistance(p1, p2);
    const auto length = static_cast<int32_t>(distance);
    const Direction d = DirectionOf(p1, p2, distance);
    BPointArray pieces;
    int ok = 1;
    if (dash == nullptr) {
        ok = AddPiece(pieces, band, d, 0, length);
    } else {
        int64_t at = 0;
        for (int i = 0; ok && at < length; i = (i + 1) % dash->count) {
            const int64_t next = at + static_cast<int64_t>(dash->lengths[i]) * width;
            if (i % 2 == 0) {
                ok = AddPiece(pieces, band, d, static_cast<int32_t>(at),
                              static_cast<int32_t>(std::min<int64_t>(next, length)));
            }
            at = next;
        }
    }
    TqKdwPen pen(kInvisiblePen, 1, m_nColor);
    TqKdwBrush brush(m_nColor);
    TqPen* previousPen = dc->setPen(&pen);
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    ok = ok && FillPieces(dc, pieces);
    dc->setBrush(previousBrush);
    dc->setPen(previousPen);
    clearLineAdjust();
    return ok;
}

int CPenObj::drawBands(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width, const float (*bands)[2], int count)
{
    if (dc == nullptr || width <= 0) {
        clearLineAdjust();
        return 0;
    }
    BPoint a = p1;
    BPoint b = p2;
    OrderEnds(a, b);
    const bool vertical = a.x == b.x;
    TqKdwPen pen(1, 1, m_nColor);
    TqKdwBrush brush;
    brush.kind = kTqBrushNone;
    TqPen* previousPen = dc->setPen(&pen);
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    const int32_t side = (vertical ? a.x : a.y) - width / 2;
    for (int i = 0; i < count; ++i) {
        const int32_t near = side + static_cast<int32_t>(bands[i][0] * width);
        int32_t far = side + static_cast<int32_t>(bands[i][1] * width);
        if (far == near) {
            ++far;
        }
        const int32_t from = (vertical ? a.y : a.x) + m_startAdjust[i];
        const int32_t to = (vertical ? b.y : b.x) + m_endAdjust[i];
        tagBPoint outline[5];
        if (vertical) {
            outline[0] = {near, from};
            outline[1] = {far, from};
            outline[2] = {far, to};
            outline[3] = {near, to};
        } else {
            outline[0] = {from, near};
            outline[1] = {from, far};
            outline[2] = {to, far};
            outline[3] = {to, near};
        }
        outline[4] = outline[0];
        dc->framePolygon(outline, 5);
    }
    dc->setBrush(previousBrush);
    dc->setPen(previousPen);
    clearLineAdjust();
    return 1;
}

int CPenObj::drawThinThickThinLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width)
{
    static constexpr float kBands[3][2] = {{0, 1.0F / 6}, {1.0F / 3, 2.0F / 3}, {5.0F / 6, 1}};
    return drawBands(dc, p1, p2, width, kBands, 3);
}

int CPenObj::drawThinThickLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width)
{
    static constexpr float kBands[2][2] = {{0, 0.25F}, {0.5F, 1}};
    return drawBands(dc, p1, p2, width, kBands, 2);
}

int CPenObj::drawThickThinLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width)
{
    static constexpr float kBands[2][2] = {{0, 0.5F}, {0.75F, 1}};
    return drawBands(dc, p1, p2, width, kBands, 2);
}

int CPenObj::drawDoubleLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width)
{
    static constexpr float kBands[2][2] = {{0, 0.25F}, {0.75F, 1}};
    return drawBands(dc, p1, p2, width, kBands, 2);
}
