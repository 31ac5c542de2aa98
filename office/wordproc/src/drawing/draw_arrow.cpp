// The arrow record: its size table, comparison, sizes in twips and the shortening of a
// figure's ends under covering heads.
#include "wordproc/drawing/draw_arrow.h"

#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/fennik_doc.h"
#include "figure_arguments.h"
#include "saturated.h"

const int32_t CDrawArrow::PenSize[kSizeCount][2] = {{3, 3},  {3, 5},  {3, 10}, {5, 3},   {5, 5},
                                                    {5, 10}, {10, 3}, {10, 5}, {10, 10}, {0, 0}};

namespace {

constexpr int32_t kArrowTwipsPerInch = 1440;

const CCmdEngine* ArrowViewEngine() { return theDOvizDoc != nullptr ? &theDOvizDoc->cmdEngine : nullptr; }

int32_t SizeWidthInTwips(int32_t index)
{
    if (index < 0 || index >= CDrawArrow::kSizeCount) {
        return 0;
    }
    return CDrawUnit::mmToTWIP(std::max(CDrawArrow::PenSize[index][0], CDrawArrow::PenSize[index][1]));
}

// A covering head hides the line's end, so the line stops under it.
bool CoversEnd(int32_t type) { return type >= 1 && type <= 3; }

int32_t NormalisedAngle(int32_t angle) { return ((angle % 360) + 360) % 360; }

}  // namespace

CDrawArrow* CDrawArrow::Clone() const
{
    auto* copy = new CDrawArrow;
    if (copy != nullptr) {
        copy->m_nStartArrowType = m_nStartArrowType;
        copy->m_nEndArrowType = m_nEndArrowType;
        copy->m_nStartArrowSize = m_nStartArrowSize;
        copy->m_nEndArrowSize = m_nEndArrowSize;
        copy->m_bUnzoomed = m_bUnzoomed;
    }
    return copy;
}

int CDrawArrow::isEqual(const CDrawArrow* other) const
{
    return other != nullptr && m_nStartArrowType == other->m_nStartArrowType &&
           m_nEndArrowType == other->m_nEndArrowType && m_nStartArrowSize == other->m_nStartArrowSize &&
           m_nEndArrowSize == other->m_nEndArrowSize;
}

// An end head of type 1 is a head like any other (a line drawn with an end arrow asks for
// it, and imported lines carry it): only a record without heads says nothing.
int CDrawArrow::isDefault() const { return m_nStartArrowType == 0 && m_nEndArrowType == 0; }

int32_t CDrawArrow::getStartArrowSizeWidth() const { return SizeWidthInTwips(m_nStartArrowSize); }

int32_t CDrawArrow::getEndArrowSizeWidth() const { return SizeWidthInTwips(m_nEndArrowSize); }

void CDrawArrow::headSize(int32_t& a, int32_t& b) const
{
    const int32_t across = CDrawUnit::mmToTWIP(PenSize[0][0]);
    const int32_t along = CDrawUnit::mmToTWIP(PenSize[0][1]);
    const CCmdEngine* engine = ArrowViewEngine();
    if (engine == nullptr) {
        a = b = 0;
    } else if (m_bUnzoomed != 0) {
        a = std::max(1, TqMulDiv(across, engine->dpiX, kArrowTwipsPerInch));
        b = std::max(1, TqMulDiv(along, engine->dpiY, kArrowTwipsPerInch));
    } else {
        a = engine->distanceDoc2LogicalX(across);
        b = engine->distanceDoc2LogicalY(along);
    }
}

int32_t CDrawArrow::headWidthOnScreen() const
{
    int32_t a = 0;
    int32_t b = 0;
    headSize(a, b);
    return a;
}

// ---- end shortening ----

int CDrawArrow::adjustTeminatePoint(int kind, int32_t penWidth, BRect& rect, BVector<void>* arguments)
{
    if (arguments == nullptr) {
        return 0;
    }
    const int32_t d = SaturatedInt32(static_cast<double>(penWidth) + headWidthOnScreen());
    const bool ends[2] = {CoversEnd(m_nStartArrowType), CoversEnd(m_nEndArrowType)};
    for (int end = 0; end < 2; ++end) {
        if (!ends[end]) {
            continue;
        }
        const int atStart = end == 0;
        switch (kind) {
            case 4:
                if (HasArguments(arguments, 2, 2)) {
                    auto* p = static_cast<BPoint*>(arguments->at(atStart ? 0 : 1));
                    auto* q = static_cast<BPoint*>(arguments->at(atStart ? 1 : 0));
                    adjustLinePoint(d, *p, *q);
                }
                break;
            case 8: adjustPolygonPoint(d, arguments, atStart); break;
            case 9: adjustArBPoint(d, rect, arguments, atStart); break;
            default: break;
        }
    }
    return 1;
}

void CDrawArrow::adjustLinePoint(int32_t distance, BPoint& p, const BPoint& q)
{
    const double dx = static_cast<double>(q.x) - p.x;
    const double dy = static_cast<double>(q.y) - p.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        return;
    }
    // The move itself is truncated, so that it is the same length whichever way the line
    // runs and whatever the sign of the coordinates; it stops at q.
    const double f = std::min(distance / 2.0 / length, 1.0);
    p.x = static_cast<int32_t>(p.x + static_cast<int64_t>(dx * f));
    p.y = static_cast<int32_t>(p.y + static_cast<int64_t>(dy * f));
}

void CDrawArrow::adjustPolygonPoint(int32_t distance, BVector<void>* arguments, int atStart)
{
    if (!HasArguments(arguments, 3, 2)) {
        return;
    }
    auto* points = static_cast<tagBPoint*>(arguments->at(0));
    const int count = *static_cast<int*>(arguments->at(1));
    const auto* poly = static_cast<const CDrawPoly*>(arguments->at(2));
    if (points == nullptr || count < 2 || (poly != nullptr && poly->m_bClosed != 0)) {
        return;
    }
    if (atStart) {
        BPoint p = points[0];
        adjustLinePoint(distance, p, points[1]);
        points[0] = p;
        return;
    }
    BPoint last = points[count - 1];
    const BPoint before = points[count - 2];
    if (last == before) {
        if (count < 3) {
            return;
        }
        adjustLinePoint(distance, last, points[count - 3]);
        points[count - 2] = last;
    } else {
        adjustLinePoint(distance, last, before);
    }
    points[count - 1] = last;
}

void CDrawArrow::adjustArBPoint(int32_t distance, BRect& rect, BVector<void>* arguments, int atStart)
{
    if (!HasArguments(arguments, 3, 3)) {
        return;
    }
    auto* start = static_cast<BPoint*>(arguments->at(0));
    auto* end = static_cast<BPoint*>(arguments->at(1));
    const int32_t angle = NormalisedAngle(static_cast<BPoint*>(arguments->at(2))->x);
    int32_t* const sides[4][2] = {
        {&rect.right, &rect.top}, {&rect.top, &rect.left}, {&rect.left, &rect.bottom}, {&rect.bottom, &rect.right}};
    if (angle % 90 != 0) {
        return;
    }
    const int quadrant = angle / 90;
    int32_t* side = sides[quadrant][atStart ? 0 : 1];
    // Right and bottom move in, left and top move in the other way; neither passes its
    // opposite, so the ellipse never turns inside out.
    const double shift = 2.0 * distance;
    if (side == &rect.right) {
        rect.right = std::max(SaturatedInt32(rect.right - shift), rect.left + 1);
    } else if (side == &rect.bottom) {
        rect.bottom = std::max(SaturatedInt32(rect.bottom - shift), rect.top + 1);
    } else if (side == &rect.left) {
        rect.left = std::min(SaturatedInt32(rect.left + shift), rect.right - 1);
    } else {
        rect.top = std::min(SaturatedInt32(rect.top + shift), rect.bottom - 1);
    }
    const int32_t cx = rect.left + (rect.right - rect.left) / 2;
    const int32_t cy = rect.top + (rect.bottom - rect.top) / 2;
    const BRect quarters[4] = {BRect(cx, rect.top, rect.right, cy), BRect(rect.left, rect.top, cx, cy),
                               BRect(rect.left, cy, cx, rect.bottom), BRect(cx, cy, rect.right, rect.bottom)};
    CDrawArc::GetArcPoint(*start, *end, quadrant, quarters[quadrant]);
}

void CDrawArrow::adjustShapeArc(int32_t distance, int angle, BPoint& p, BSize& size) const
{
    const int32_t shift = SaturatedInt32(2.0 * (static_cast<double>(distance) + headWidthOnScreen()));
    switch (angle) {
        case 0: {
            const int32_t s = std::min(shift, size.width);
            p.x += s;
            size.width -= s;
            break;
        }
        case 90: size.height -= std::min(shift, size.height); break;
        case 180: size.width -= std::min(shift, size.width); break;
        default: {
            const int32_t s = std::min(shift, size.height);
            p.y += s;
            size.height -= s;
            break;
        }
    }
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
}

int CDrawArrow::checkPtInArrow(const BPoint&, int, const BRect&, BVector<void>*) const { return 0; }

BPoint CDrawArrow::getCenterPt(const tagBPoint* points, int count)
{
    if (points == nullptr || count <= 0) {
        return BPoint(0, 0);
    }
    int64_t sx = 0;
    int64_t sy = 0;
    for (int i = 0; i < count; ++i) {
        sx += points[i].x;
        sy += points[i].y;
    }
    return BPoint(static_cast<int32_t>(sx / count), static_cast<int32_t>(sy / count));
}
