// The dashed-path walker and its one instance. Lines are walked pixel by pixel so that a
// pattern runs on unbroken around the corners of an outline.
#include "wordproc/drawing/dash_line.h"

#include <cstdlib>

#include "graphics/tq_dc.h"
#include "wordproc/drawing/bezier.h"

CBwDashLine g_DashLine;

namespace {

// A curve shorter than a pixel per cut would never end; no outline has this many dashes.
constexpr int kMaxCurveCuts = 1 << 20;

bool IsDash(int segment) { return segment % 2 == 0; }

}  // namespace

int CBwDashLine::GetPattern(int32_t* segments, int, int32_t unit, int kind)
{
    static constexpr struct {
        int kind;
        int count;
        int32_t lengths[kMaxSegments];
    } kPatterns[] = {
        {3, 2, {1, 1}},
        {4, 2, {3, 3}},
        {5, 4, {3, 2, 1, 2}},
        {9, 6, {6, 2, 1, 2, 1, 2}},
    };
    if (unit <= 0) {
        return 0;
    }
    for (const auto& pattern : kPatterns) {
        if (pattern.kind == kind) {
            for (int i = 0; i < pattern.count; ++i) {
                segments[i] = pattern.lengths[i] * unit;
            }
            return pattern.count;
        }
    }
    return 0;
}

void CBwDashLine::SetPattern(TqDC* dc, int reserved, int32_t unit, int kind)
{
    m_pDC = dc;
    m_nSegCount = GetPattern(m_segments, reserved, unit, kind);
    m_bSolid = m_nSegCount == 0 ? 1 : 0;
    Reset();
}

void CBwDashLine::Reset()
{
    m_nSegIndex = 0;
    m_nSegLeft = m_nSegCount > 0 ? m_segments[0] : 0;
}

void CBwDashLine::MoveTo(int32_t x, int32_t y)
{
    Reset();
    m_pos = BPoint(x, y);
    if (m_pDC != nullptr) {
        m_pDC->moveTo(x, y);
    }
}

int CBwDashLine::step(int32_t x, int32_t y)
{
    m_pos = BPoint(x, y);
    if (--m_nSegLeft > 0) {
        return 0;
    }
    m_nSegIndex = (m_nSegIndex + 1) % m_nSegCount;
    m_nSegLeft = m_segments[m_nSegIndex];
    if (IsDash(m_nSegIndex)) {
        m_pDC->moveTo(x, y);
    } else {
        m_pDC->lineTo(x, y);
    }
    return 1;
}

void CBwDashLine::LineTo(int32_t x, int32_t y)
{
    if (m_pos.x == x && m_pos.y == y) {
        return;
    }
    if (m_bSolid != 0 || m_nSegCount == 0 || m_pDC == nullptr) {
        if (m_pDC != nullptr) {
            m_pDC->lineTo(x, y);
        }
        m_pos = BPoint(x, y);
        return;
    }
    const int32_t x0 = m_pos.x;
    const int32_t y0 = m_pos.y;
    const int32_t dx = std::abs(x - x0);
    const int32_t dy = std::abs(y - y0);
    const int32_t sx = x > x0 ? 1 : -1;
    const int32_t sy = y > y0 ? 1 : -1;
    const int32_t steps = dx > dy ? dx : dy;
    int32_t error = (dx > dy ? dx : -dy) / 2;
    int32_t cx = x0;
    int32_t cy = y0;
    int boundary = 0;
    for (int32_t i = 0; i < steps; ++i) {
        // One Bresenham step along the major axis.
        const int32_t e = error;
        if (e > -dx) {
            error -= dy;
            cx += sx;
        }
        if (e < dy) {
            error += dx;
            cy += sy;
        }
        boundary = step(cx, cy);
    }
    // The dash under way reaches the end point; a gap leaves nothing to draw.
    if (!boundary && IsDash(m_nSegIndex)) {
        m_pDC->lineTo(x, y);
    }
    m_pos = BPoint(x, y);
}

void CBwDashLine::BezierTo(const BPoint* points)
{
    if (points == nullptr) {
        return;
    }
    const BPoint end = points[2];
    if (m_bSolid != 0 || m_nSegCount == 0 || m_pDC == nullptr) {
        m_pos = end;
        return;
    }
    LBezier curve(LDPoint(m_pos.x, m_pos.y), LDPoint(points[0].x, points[0].y), LDPoint(points[1].x, points[1].y),
                  LDPoint(end.x, end.y));
    for (int cuts = 0; cuts < kMaxCurveCuts; ++cuts) {
        double length = m_nSegLeft;
        const double t = curve.TAtLength(length);
        if (t >= 1.0) {
            drawPiece(curve);
            if (length >= 1) {
                m_nSegLeft = static_cast<int32_t>(length);
                break;
            }
            nextSegment(end);
            break;
        }
        LBezier first;
        curve.TSplit(first, t);
        drawPiece(first);
        nextSegment(first.p[3].GetCPoint());
    }
    m_pos = end;
}

void CBwDashLine::drawPiece(const LBezier& piece)
{
    if (!IsDash(m_nSegIndex)) {
        return;
    }
    BPoint rounded[4];
    piece.GetCPoint(rounded);
    tagBPoint controls[3] = {rounded[1], rounded[2], rounded[3]};
    m_pDC->polyBezierTo(controls, 3);
}

void CBwDashLine::nextSegment(const BPoint& at)
{
    m_pos = at;
    m_nSegIndex = (m_nSegIndex + 1) % m_nSegCount;
    m_nSegLeft = m_segments[m_nSegIndex];
    if (IsDash(m_nSegIndex)) {
        m_pDC->moveTo(at.x, at.y);
    }
}
