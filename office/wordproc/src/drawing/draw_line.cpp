// The straight line: its hit test with twice the tolerance, how it flips, mirrors and keeps
// its direction when resized, the temporary solid style and its drawing.
#include "wordproc/drawing/draw_line.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "graphics/tq_dc.h"
#include "wordproc/draw_unit.h"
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

// The pen strokes with the width converted by the unit (its own zoom and resolution) as an
// unzoomed width; the pen's own width and flag come back afterwards, also when a refusal
// unwinds through the stroke (the object would keep a width in pixels as twips).
void CDrawLine::strokeWith(TqDC* dc, CDrawUnit& unit, BPoint from, BPoint to)
{
    struct KeptWidth {
        CPenObj& pen;
        const int32_t width = pen.m_nWidth;
        const uint8_t unzoomed = pen.m_bUnzoomed;
        ~KeptWidth()
        {
            pen.m_nWidth = width;
            pen.m_bUnzoomed = unzoomed;
        }
    } kept{m_Pen};
    m_Pen.m_nWidth = std::max(1, unit.doc2LogicalDX(kept.width, 0));
    m_Pen.m_bUnzoomed = 1;
    m_Pen.drawLine(dc, from, to);
}

void CDrawLine::draw(Painter*, TqDC* dc, BRect rect, CDrawUnit& unit, char)
{
    if (dc == nullptr || !hasLine()) {
        return;
    }
    BRect device = rect;
    unit.doc2LogicalD(device, 1);
    BPoint from = m_ptStart;
    BPoint to = m_ptEnd;
    unit.doc2LogicalD(from, 0);
    unit.doc2LogicalD(to, 0);
    from.Move(device.left, device.top);
    to.Move(device.left, device.top);
    // The context's turn and flips come back also when a refusal unwinds through the stroke.
    struct KeptTransform {
        TqDC* dc;
        const int16_t rotation = dc->rotationAngle;
        const uint8_t flip = dc->flipMode;
        ~KeptTransform()
        {
            dc->rotationAngle = rotation;
            dc->flipMode = flip;
        }
    } kept{dc};
    dc->rotationAngle = static_cast<int16_t>(m_nRotation);
    dc->flipMode = 0;
    strokeWith(dc, unit, from, to);
}

void CDrawLine::draw(TqDC* dc, CDrawUnit& unit)
{
    if (dc == nullptr) {
        return;
    }
    unit.doc2Logical(m_ptStart, 1);
    unit.doc2Logical(m_ptEnd, 1);
    strokeWith(dc, unit, m_ptStart, m_ptEnd);
}

std::unique_ptr<CFrame> NewCornerLineFrame(const BRect& rect, bool leftward, bool upward)
{
    std::unique_ptr<CFrame> frame(new CFrame());
    auto* line = frame != nullptr ? new CDrawLine() : nullptr;
    if (line == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kLine;
    frame->m_rcFrame = rect;
    frame->setDrawObj(line);
    const int32_t w = rect.GetWidth(), h = rect.GetHeight();
    line->setCoordinate(BPoint(leftward ? w : 0, upward ? h : 0), BPoint(leftward ? 0 : w, upward ? 0 : h));
    return frame;
}
