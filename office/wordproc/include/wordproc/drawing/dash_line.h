// The dashed-path walker of the path primitives: a pattern of dash and gap lengths walked
// along lines and Bezier curves, drawing the dashes on a drawing context. Without a pattern
// it draws straight through the context.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

class LBezier;
class TqDC;

class CBwDashLine {
public:
    // The longest pattern (dash-dot-dot) has six segments.
    static constexpr int kMaxSegments = 6;

    CBwDashLine() = default;
    CBwDashLine(const CBwDashLine&) = delete;
    CBwDashLine& operator=(const CBwDashLine&) = delete;
    virtual ~CBwDashLine() = default;

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void LineTo(const BPoint& point) { LineTo(point.x, point.y); }
    // Three points: two control points and the end.
    void BezierTo(const BPoint* points);
    // The pattern of the line kind in units of `unit` pixels; kinds without one draw solid.
    void SetPattern(TqDC* dc, int reserved, int32_t unit, int kind);
    // The segment lengths into `segments` (room for kMaxSegments); their number.
    static int GetPattern(int32_t* segments, int reserved, int32_t unit, int kind);
    // Back to the first segment at its full length.
    void Reset();

    TqDC* m_pDC = nullptr;
    int m_nSegIndex = 0;
    int m_nSegCount = 0;  // 0: solid
    int32_t m_nSegLeft = 0;
    int32_t m_segments[kMaxSegments] = {};
    BPoint m_pos{0, 0};
    uint8_t m_bSolid = 1;

private:
    // One pixel of the walk used; 1 when a segment ended there.
    int step(int32_t x, int32_t y);
    // A cut piece of a curve, drawn when the segment it lies in is a dash.
    void drawPiece(const LBezier& piece);
    // The walk goes on in the next segment from the cut point.
    void nextSegment(const BPoint& at);
};

extern CBwDashLine g_DashLine;
