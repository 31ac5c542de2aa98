// The box and rounded rectangle: its outline path, its hit test and its drawing.
#include "wordproc/drawing/draw_round_rect.h"

#include <algorithm>

#include "rt/mem_pool.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"

namespace {

constexpr int32_t kQuarter = 1440;  // 90 degrees in 1/16 degree
constexpr int32_t kMaxRound = 99;

}  // namespace

CDrawRoundRect::~CDrawRoundRect() { TqFree(m_pBuffer); }

BSize CDrawRoundRect::cornerEllipse(int32_t width, int32_t height, int32_t roundX, int32_t roundY)
{
    return BSize(static_cast<int32_t>(int64_t{width - 1} * std::min(roundX, kMaxRound) / 200),
                 static_cast<int32_t>(int64_t{height - 1} * std::min(roundY, kMaxRound) / 200));
}

BPointArray CDrawRoundRect::getPathRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t roundX,
                                             int32_t roundY)
{
    BPointArray path;
    if (roundX < 1 || roundY < 1) {
        path = BPointArray(BRect(x, y, x + width, y + height), true);
        return path;
    }
    const BSize ellipse = cornerEllipse(width, height, roundX, roundY);
    const int32_t a = ellipse.width;
    const int32_t b = ellipse.height;
    const int32_t corners[4][3] = {{x, y, 1 * kQuarter},
                                   {x, y + height - 1 - b, 2 * kQuarter},
                                   {x + width - 1 - a, y + height - 1 - b, 3 * kQuarter},
                                   {x + width - 1 - a, y, 0}};
    for (const auto& corner : corners) {
        BPointArray arc;
        if (arc.makeArc(corner[0], corner[1], a, b, corner[2], kQuarter) == 0 || path.Append(arc) == 0) {
            return BPointArray();
        }
    }
    return path;
}

int CDrawRoundRect::hitTest(BPoint point, CFrame* frame)
{
    if (hitTestRect(point, frame) == 0) {
        return 0;
    }
    if (hitsWholeArea(frame)) {
        return 1;
    }
    const BRect& r = frame->m_rcFrame;
    BPointArray outline = getPathRoundRect(r.left, r.top, r.right - r.left, r.bottom - r.top, m_nRound, m_nRound);
    return outline.count() == 0 ? 0 : hitTestOutline(outline, point);
}

CDrawObj* CDrawRoundRect::Clone()
{
    CDrawRoundRect* copy = newWithAttributes<CDrawRoundRect>();
    if (copy != nullptr) {
        copy->m_nRound = m_nRound;
    }
    return copy;
}

void CDrawRoundRect::draw(Painter*, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly)
{
    BRect device = rect;
    unit.doc2Logical(device, 1);
    if (m_nRound < 1) {
        drawFigure(
            outlineOnly, [&] { m_pShadow->shadowRect(dc, rect, unit); }, [&] { m_Brush.fillRect(dc, device, 0); },
            [&] { m_Pen.drawRect(dc, device); });
        return;
    }
    // The stroke's corner ellipse is the outline path's: a rounding percentage of the sides.
    const int32_t round = std::min(m_nRound, kMaxRound);
    const BSize corner((device.right - device.left - 1) * round / 200, (device.bottom - device.top - 1) * round / 200);
    drawFigure(
        outlineOnly, [&] { m_pShadow->shadowRoundRect(dc, rect, m_nRound, unit); },
        [&] { m_Brush.fillRoundRect(dc, device, m_nRound); }, [&] { m_Pen.drawRoundRect(dc, device, corner); });
}

void CDrawRoundRect::drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit)
{
    if (m_nRound < 1) {
        drawShadowOnly([&] { m_pShadow->shadowRect(dc, rect, unit); });
    } else {
        drawShadowOnly([&] { m_pShadow->shadowRoundRect(dc, rect, m_nRound, unit); });
    }
}
