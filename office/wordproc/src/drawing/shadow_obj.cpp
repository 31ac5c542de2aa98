// A drawing object's shadow: its offset, the offset an importer's shadow values give, and
// the shadow fills of each figure, shifted under the object.
#include "wordproc/drawing/shadow_obj.h"

#include <algorithm>
#include <iterator>

#include "graphics/tq_dc.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/shape.h"

namespace {

// The offset of the direction codes: 2 mm.
const int32_t kDirectionOffset = CDrawUnit::mmToTWIP(2);
// The presets whose fill keeps a transparent hole.
constexpr int16_t kDonut = 23;
constexpr int16_t kNoSmoking = 57;
// The offset imported shadows get, on each axis.
constexpr int32_t kImportedOffset = 120;

int Sign(int32_t value) { return (value > 0) - (value < 0); }

// The direction code an imported offset shadow is drawn in: one of the four diagonals, right
// and down unless a sign says otherwise.
int ImportedDirection(int32_t x, int32_t y)
{
    const int sx = Sign(x);
    const int sy = Sign(y);
    if (sx < 0 && sy < 0) {
        return 4;
    }
    if (sx > 0 && sy < 0) {
        return 3;
    }
    if (sx < 0 && sy > 0) {
        return 2;
    }
    return 1;
}

}  // namespace

CShadowObj* CShadowObj::Clone() const
{
    auto* copy = new CShadowObj;
    if (copy == nullptr) {
        return nullptr;
    }
    copy->setData(*this);
    // A copy is the same shadow: its type and imported values come along, or it would not
    // be drawn.
    copy->m_nShadowType = m_nShadowType;
    copy->m_nOffsetX = m_nOffsetX;
    copy->m_nOffsetY = m_nOffsetY;
    copy->m_nSecondOffsetX = m_nSecondOffsetX;
    copy->m_nSecondOffsetY = m_nSecondOffsetY;
    std::copy(std::begin(m_nScale), std::end(m_nScale), copy->m_nScale);
    std::copy(std::begin(m_nPerspective), std::end(m_nPerspective), copy->m_nPerspective);
    std::copy(std::begin(m_nFurther), std::end(m_nFurther), copy->m_nFurther);
    return copy;
}

void CShadowObj::setData(const CShadowObj& other)
{
    CBrushObj::setData(other);
    m_ptOffset = other.m_ptOffset.x == 0 && other.m_ptOffset.y == 0 ? BPoint(0, 0) : other.m_ptOffset;
}

bool CShadowObj::isEqual(const CShadowObj& other) const
{
    return m_ptOffset.x == other.m_ptOffset.x && m_ptOffset.y == other.m_ptOffset.y && CBrushObj::isEqual(other);
}

void CShadowObj::setShadowDirection(int direction)
{
    const int32_t m = kDirectionOffset;
    switch (direction) {
        case 1: setGivenOffset(BPoint(m, m)); break;
        case 2: setGivenOffset(BPoint(-m, m)); break;
        case 3: setGivenOffset(BPoint(m, -m)); break;
        case 4: setGivenOffset(BPoint(-m, -m)); break;
        default: break;
    }
}

void CShadowObj::setGivenOffset(const BPoint& offset)
{
    m_ptOffset = offset;
    // The imported distances would otherwise still be saved while they point the same way:
    // a shadow made here would be saved at the formats' default.
    m_nOffsetX = offset.x * kEmuPerTwip;
    m_nOffsetY = offset.y * kEmuPerTwip;
}

int CShadowObj::getDirection(const BPoint* offset)
{
    if (offset == nullptr || (offset->x == 0 && offset->y == 0)) {
        return 0;
    }
    if (offset->x > 0 && offset->y > 0) {
        return 1;
    }
    if (offset->x > 0 && offset->y < 0) {
        return 3;
    }
    if (offset->x < 0 && offset->y > 0) {
        return 2;
    }
    return 4;
}

BPoint CShadowObj::getShadowDefaultOffset(int direction)
{
    switch (direction) {
        case 1: return {100, 100};
        case 2: return {-100, 100};
        case 3: return {100, -100};
        case 4: return {-100, -100};
        default: return {0, 0};
    }
}

BRect CShadowObj::getShadowRect(const BRect& rect) const
{
    return {rect.left + m_ptOffset.x, rect.top + m_ptOffset.y, rect.right + m_ptOffset.x, rect.bottom + m_ptOffset.y};
}

void CShadowObj::setShadowKind()
{
    const int32_t k = kImportedOffset;
    switch (m_nShadowType) {
        case kShadowOffset: {
            if (m_nOffsetX == 0 && m_nOffsetY == 0 && m_nSecondOffsetX == 0 && m_nSecondOffsetY == 0) {
                m_nOffsetX = 44;
                m_nOffsetY = 44;
            }
            const BPoint kOffsets[] = {{k, k}, {-k, k}, {k, -k}, {-k, -k}};
            m_ptOffset = kOffsets[ImportedDirection(m_nOffsetX, m_nOffsetY) - 1];
            break;
        }
        case kShadowDouble: m_ptOffset = BPoint(-k, -k); break;
        case kShadowPerspective: SetPerspectiveOffset(); break;
        case kShadowEmboss:
            if (m_nOffsetX > 0 && m_nOffsetY > 0) {
                m_ptOffset = BPoint(k, k);
            } else if (m_nOffsetX < 0 && m_nOffsetY < 0) {
                m_ptOffset = BPoint(-k, -k);
            }
            break;
        default: break;
    }
}

BPoint CShadowObj::keptOffset() const
{
    // The drawn offset is only the imported one's direction; a file keeps the imported
    // distances until an edit turns the shadow another way.
    if (m_nShadowType == kShadowOffset && getDirection(&m_ptOffset) == ImportedDirection(m_nOffsetX, m_nOffsetY)) {
        return {m_nOffsetX / kEmuPerTwip, m_nOffsetY / kEmuPerTwip};
    }
    return m_ptOffset;
}

void CShadowObj::SetPerspectiveOffset()
{
    const int32_t k = kImportedOffset;
    const int a = Sign(m_nScale[1]);
    const int d = Sign(m_nScale[3]);
    if (m_ptOffset.x != 0) {
        if (a < 0 && d < 0) {
            m_ptOffset = BPoint(-k, -k);
        }
        return;
    }
    // The signs of scale values 2 and 4 and of perspective value 2, and the offset they give.
    struct Row {
        int a, d, p;
        int32_t x, y;
    };
    static constexpr Row kRows[] = {
        {1, 1, 0, -1, 1},  {-1, 1, 0, 1, -1},  {1, -1, 0, -1, 1}, {-1, -1, 0, 1, 1},  {0, -1, 0, 1, 1},
        {1, 0, -1, -1, 1}, {1, -1, -1, -1, 1}, {-1, 0, -1, 1, 1}, {-1, -1, -1, 1, 1}, {0, 1, -1, 0, 0},
    };
    const int p = Sign(m_nPerspective[1]);
    for (const Row& row : kRows) {
        if (row.a == a && row.d == d && row.p == p) {
            m_ptOffset = BPoint(row.x * k, row.y * k);
            return;
        }
    }
}

// ---- drawing ----

BRect CShadowObj::ShadowDeviceRect(const BRect& rect, CDrawUnit& drawUnit) const
{
    BRect shifted = getShadowRect(rect);
    drawUnit.doc2Logical(shifted, 1);
    return shifted;
}

void CShadowObj::shadowRect(TqDC* dc, const BRect& rect, CDrawUnit& drawUnit) const
{
    fillRect(dc, ShadowDeviceRect(rect, drawUnit), 0);
}

void CShadowObj::shadowRoundRect(TqDC* dc, const BRect& rect, int32_t corner, CDrawUnit& drawUnit) const
{
    fillRoundRect(dc, ShadowDeviceRect(rect, drawUnit), corner);
}

void CShadowObj::shadowEllipse(TqDC* dc, const BRect& rect, CDrawUnit& drawUnit) const
{
    fillEllipse(dc, ShadowDeviceRect(rect, drawUnit));
}

void CShadowObj::shadowArc(TqDC* dc, const BRect& rect, int quadrant, CDrawUnit& drawUnit) const
{
    fillArc(dc, ShadowDeviceRect(rect, drawUnit), quadrant);
}

void CShadowObj::shadowPie(TqDC* dc, const BRect& rect, double startAngle, double endAngle, CDrawUnit& drawUnit) const
{
    fillPie(dc, ShadowDeviceRect(rect, drawUnit), startAngle, endAngle);
}

BPoint CShadowObj::DeviceOffset(CDrawUnit& drawUnit) const
{
    return {drawUnit.doc2LogicalDX(m_ptOffset.x, 0), drawUnit.doc2LogicalDY(m_ptOffset.y, 0)};
}

void CShadowObj::shadowPolygon(TqDC* dc, const BPoint* points, int count, CDrawUnit& drawUnit) const
{
    FillShiftedCopy(dc, points, count, 0, drawUnit, false);
}

void CShadowObj::shadowCurve(TqDC* dc, const BPoint* points, int count, CDrawUnit& drawUnit, bool closed) const
{
    FillShiftedCopy(dc, points, count, closed ? 1 : 0, drawUnit, true);
}

void CShadowObj::FillShiftedCopy(TqDC* dc, const BPoint* points, int count, int extra, CDrawUnit& drawUnit,
                                 bool curve) const
{
    DevicePoints copy = CopyDevicePoints(points, count, extra, DeviceOffset(drawUnit));
    if (copy == nullptr) {
        return;
    }
    if (curve) {
        FillCurvePoints(dc, copy.get(), count + extra);
    } else {
        FillPolygonPoints(dc, copy.get(), count + extra);
    }
}

void CShadowObj::shadowTemplate(TqDC* dc, const BRect& rect, CDrawUnit& drawUnit, CShape* shape, int effect) const
{
    if (shape == nullptr) {
        return;
    }
    const BPoint offset = DeviceOffset(drawUnit);
    const BRect moved(rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y);
    // The shape's own fill follows with the figure's box: it comes back afterwards.
    const bool hadBox = dc->figureClipBox != nullptr;
    const _TqRect previous = hadBox ? *dc->figureClipBox : _TqRect{0, 0, 0, 0};
    dc->setFigureClipBox(moved.left, moved.top, moved.right, moved.bottom);
    if (shape->shapeType == kDonut || shape->shapeType == kNoSmoking) {
        fillTemplate3(dc, moved, shape, drawUnit, effect);
    } else {
        fillTemplate2(dc, moved, shape, drawUnit, effect);
    }
    if (hadBox) {
        dc->setFigureClipBox(previous);
    } else {
        dc->clearFigureClipBox();
    }
}
