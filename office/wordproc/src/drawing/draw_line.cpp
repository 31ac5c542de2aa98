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

void CDrawLine::temporaryChangeLineStyle(int) {}

bool CDrawLine::isTooSmallLineWidth() const { return false; }

void CDrawLine::draw(Painter*, TqDC*, BRect, CDrawUnit&, char) {}

void CDrawLine::draw(TqDC*, CDrawUnit&) {}
