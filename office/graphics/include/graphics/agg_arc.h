// The engine's elliptic arc: an AGG vertex source (rewind, vertex) that can also run as a
// pie (centre, arc, centre) or start from the pen position (arc-to), and that knows the
// box of what it generates. Points come from the engine's own sine and cosine, so arcs
// land on the same pixels on every device.
//
// Angles are in radians; counter-clockwise runs the sweep upwards from the start angle,
// clockwise downwards. Non-finite geometry, angles or scale leave the arc uninitialised,
// and an uninitialised arc produces no vertex.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

// The approximation scale for a curve the drawing context draws (an arc, an ellipse, a
// rounded corner) of mean radius `radius`, stroked `width` pixels wide (0 for a fill): every
// edge's polygon, the stroke's outer one included, stays within 1/32 pixel of its curve, and
// a butt or square end, which the stroker squares to the first step rather than to the
// tangent, turns its corners by under 1/8 pixel. At scale 1 the polygon lies up to 1/8
// pixel (1/12 on average) inside the curve, which moves the half-covered pixels of every
// curved edge.
double FigureApproximationScale(double radius, double width);

// One end of an arc that carries an arrow head. In: how far the stroke is shortened and how
// far from the tip the head is aimed from (straight distances from the arc's end). Out: the
// angle where the stroke now ends, the direction point and the tip.
struct _tagARCARROW_INFO {
    double offset;
    double direction;
    double angle;
    double directionX;
    double directionY;
    double tipX;
    double tipY;
};

class agg_arc {
public:
    agg_arc() = default;
    agg_arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw = true);

    // Pie and arc-to modes off, the box forgotten, then rewound.
    void init(double x, double y, double rx, double ry, double a1, double a2, bool ccw = true);
    // Finer (above 1) or coarser steps; refused unless finite and positive.
    void approximation_scale(double s);
    double approximation_scale() const { return m_scale; }
    // New angles, same direction: the arc shortened for its arrow heads.
    void setAngle(double a1, double a2);
    // The figure starts with a line from (x, y); (x, y) receives the arc's end, the pen's
    // next position. Nothing changes on an uninitialised arc.
    void setArcTo(double& x, double& y);
    // Centre, arc, centre: set when an arc record asks for a pie.
    void setPie(bool pie) { m_pie = pie; }

    void rewind(unsigned pathId);
    // agg::path_cmd_move_to, agg::path_cmd_line_to or agg::path_cmd_stop.
    unsigned vertex(double* x, double* y);

    // Grows the box by the point.
    void boundary(double x, double y);
    void initBoundary(double low, double high);
    // Runs the vertex sequence into the box, then rewinds.
    void getBoundary();
    // The box truncated to integers, run first while all four are still -1.
    void getBoundary(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
    void getBoundary(long& left, long& top, long& right, long& bottom);

    // Places the heads (either may be null) and finds the angles the stroke ends at: 2 when
    // the arc is drawn between the two angles (setAngle), 1 when the head's cut lay on the
    // arc-to lead-in (a straight line from the tail's tip to the head's direction point
    // stands for the arc), 0 when the arc is too short for the cuts (no arc; the heads are
    // still placed). A cut taken on the lead-in moves the arc-to start point.
    int getArrowPoints(_tagARCARROW_INFO* head, _tagARCARROW_INFO* tail);
    // The angle at which the chord from the arc's start (or end) reaches remaining: 1 with
    // remaining 0, or 0 with remaining reduced by the longest chord when the arc is shorter.
    int getArrowPointAngle(double& remaining, double& angle, bool fromEnd);
    bool isArcTo() const { return m_arcTo; }
    tagBDPoint arcToPoint() const { return {m_arcToX, m_arcToY}; }

    bool isInitialized() const { return m_initialized; }
    bool isCcw() const { return m_ccw; }
    double startAngle() const { return m_start; }
    double endAngle() const { return m_end; }
    double angleStep() const { return m_da; }
    tagBDPoint firstVertex() const { return m_first; }
    tagBDPoint lastVertex() const { return m_last; }
    // The point of the ellipse at an angle.
    tagBDPoint pointAt(double angle) const;

private:
    void normalize(double a1, double a2, bool ccw);
    bool reachedEnd() const;
    // The angle u radians into the sweep from its start, or back from its end.
    double angleInto(double u, bool fromEnd) const;
    double sweepLength() const;
    unsigned emit(double x, double y, unsigned cmd, double* outX, double* outY);

    double m_minX = -1;
    double m_minY = -1;
    double m_maxX = -1;
    double m_maxY = -1;
    double m_x = 0;
    double m_y = 0;
    double m_rx = 0;
    double m_ry = 0;
    double m_angle = 0;
    double m_start = 0;
    double m_end = 0;
    double m_scale = 1;
    double m_da = 0;
    bool m_ccw = true;
    bool m_initialized = false;
    unsigned m_pathCmd = 0;
    bool m_pie = false;
    bool m_pendingCentre = false;
    double m_arcToX = 0;
    double m_arcToY = 0;
    bool m_arcTo = false;
    tagBDPoint m_first{0, 0};
    tagBDPoint m_last{0, 0};
};
