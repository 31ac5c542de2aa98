// The straight line: its hit test with twice the tolerance, how it flips, mirrors and keeps
// its direction when resized, the temporary solid style and its drawing.
#include "wordproc/drawing/draw_line.h"

#include <utility>

#include "wordproc/frame.h"

int CDrawLine::hitTest(BPoint point, CFrame* frame)
{
    if (frame == nullptr) {
        return 0;
    }
    const BPoint origin = frame->m_rcFrame.TopLeft();
    const BPoint a(origin.x + m_ptStart.x, origin.y + m_ptStart.y);
    const BPoint b(origin.x + m_ptEnd.x, origin.y + m_ptEnd.y);
    return hitTestLine(a, b, point, 2 * hitTolerance());
}

void CDrawLine::flip(int) { std::swap(m_ptStart.y, m_ptEnd.y); }

void CDrawLine::mirror(int) { std::swap(m_ptStart.x, m_ptEnd.x); }

void CDrawLine::Resize(const BRect& rect)
{
    if (rect.top != rect.bottom) {
        const bool rising = m_ptEnd.y < m_ptStart.y;
        m_ptStart.y = rising ? rect.bottom - rect.top : 0;
        m_ptEnd.y = rising ? 0 : rect.bottom - rect.top;
    }
    if (rect.left != rect.right) {
        const bool leftwards = m_ptEnd.x < m_ptStart.x;
        m_ptStart.x = leftwards ? rect.right - rect.left : 0;
        m_ptEnd.x = leftwards ? 0 : rect.right - rect.left;
    }
}

int CDrawLine::setData(CDrawLine& other)
{
    if (CGrapAtt::setData(other) == 0) {
        return 0;
    }
    m_ptStart = other.m_ptStart;
    m_ptEnd = other.m_ptEnd;
    return 1;
}

CDrawObj* CDrawLine::Clone()
{
    CDrawLine* copy = newWithAttributes<CDrawLine>();
    if (copy != nullptr) {
        copy->setCoordinate(m_ptStart, m_ptEnd);
    }
    return copy;
}

void CDrawLine::temporaryChangeLineStyle(int on)
{
    if (on != 0) {
        m_nSavedLineStyle = m_Pen.m_nLineKind | (m_Pen.m_nLineStyle << 8);
        m_Pen.m_nLineStyle = 1;
    } else {
        m_Pen.m_nLineKind = static_cast<uint8_t>(m_nSavedLineStyle & 0xFF);
        m_Pen.m_nLineStyle = static_cast<uint8_t>((m_nSavedLineStyle >> 8) & 0xFF);
    }
}

bool CDrawLine::isTooSmallLineWidth() const
{
    int32_t least = 0;
    switch (m_Pen.m_nLineStyle) {
        case 2: least = 3; break;
        case 3:
        case 4: least = 4; break;
        case 5: least = 6; break;
        default: return false;
    }
    const int32_t width = m_Pen.m_bUnzoomed != 0 ? m_Pen.m_nWidth : m_Pen.getRealPenWidth();
    return width < least;
}

void CDrawLine::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}

void CDrawLine::draw(TqDC*, CDrawUnit&) {}
