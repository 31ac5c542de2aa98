// A frame's resize handles and its turn. The turn lives in the object that draws and exports
// the frame (its shape or drawing object) and in the frame itself.
#include <algorithm>

#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/template.h"
#include "wordproc/frame.h"

namespace {

// Kinds whose turn is their shape's.
bool TurnsByShape(int type)
{
    return type == CFrame::kGroup || type == CFrame::kBasic || type == CFrame::kTextBox || type == CFrame::kTable ||
           type == CFrame::kCell || (type >= CFrame::kNote && type <= CFrame::kFooter);
}

bool Near(const BPoint& point, int32_t x, int32_t y, int32_t half)
{
    return point.x >= x - half && point.x <= x + half && point.y >= y - half && point.y <= y + half;
}

}  // namespace

int32_t CFrame::GetRotation() const
{
    if (TurnsByShape(m_nType) && m_pShape != nullptr) {
        return m_pShape->m_nRotation;
    }
    if (const CDrawObj* object = getDrawObj(); object != nullptr) {
        return object->m_nRotation;
    }
    return m_nRotation;
}

void CFrame::SetRotation(int32_t degrees)
{
    m_nRotation = degrees;
    if (m_pShape != nullptr) {
        m_pShape->m_nRotation = degrees;
    }
    if (CDrawObj* object = getDrawObj(); object != nullptr) {
        object->m_nRotation = degrees;
    }
}

double CFrame::GetFrameRatio()
{
    if (m_dFrameRatio == 0 && width() != 0) {
        m_dFrameRatio = static_cast<double>(height()) / width();
        if (m_dFrameRatio < 0) {
            m_dFrameRatio = -m_dFrameRatio;
        }
    }
    return m_dFrameRatio;
}

int CFrame::detectControl(const BPoint& point, int32_t tolerance) const
{
    if (m_nType == kCell) {
        return -1;
    }
    const BRect& r = m_rcFrame;
    const int32_t half = tolerance / 2;
    if (m_nType == kLine) {
        if (const auto* line = static_cast<const CDrawLine*>(getDrawObj()); line != nullptr) {
            BPoint from = line->m_ptStart;
            BPoint to = line->m_ptEnd;
            CDrawUnit::frame2Page(this, from);
            CDrawUnit::frame2Page(this, to);
            if (Near(point, from.x, from.y, tolerance)) {
                return 6;
            }
            if (Near(point, to.x, to.y, tolerance)) {
                return 7;
            }
        }
        const BRect box(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                        std::max(r.top, r.bottom));
        if (Near(point, box.right, box.bottom, tolerance)) {
            return 8;
        }
        return Near(point, box.left, box.bottom, tolerance) ? 9 : -1;
    }
    // The point turned back into the frame's own axes.
    BPoint p = point;
    if (const int32_t turn = GetRotation(); turn % 360 != 0) {
        CDrawUnit::rotatePoint(-turn, (r.left + r.right) / 2, (r.top + r.bottom) / 2, point.x, point.y, p.x, p.y);
    }
    struct Corner {
        int code;
        int32_t x;
        int32_t y;
    };
    const Corner corners[] = {{8, r.right, r.bottom}, {6, r.left, r.top}, {7, r.right, r.top}, {9, r.left, r.bottom}};
    for (const Corner& c : corners) {
        if (Near(p, c.x, c.y, half)) {
            return c.code;
        }
    }
    return -1;
}
