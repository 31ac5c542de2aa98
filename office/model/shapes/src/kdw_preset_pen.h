// A pen that writes a computed outline into a build: moves, lines, cubics and elliptic arcs
// (the arcs as cubics of at most a quarter turn each), in a frame of its own size mapped
// onto the grid. A DrawingML build's frame has the box's aspect (the proportional grid
// itself, or the shorter side 21600 over a square grid), so outlines written with its w, h
// and ss land undistorted; a binary build's frame is the 21600 square, stretched to the box
// as the binary format's shapes are.
#pragma once

#include "kdw_preset.h"

namespace kdw_preset {

class Pen {
public:
    // inGrid: the frame is the grid itself, for outlines written from slots in grid units.
    explicit Pen(Build& b, bool inGrid = false);
    // The frame: width, height and shorter side the outline is written in.
    double w, h, ss;
    double x = 0, y = 0;  // the current point, in the frame

    void move(double px, double py);
    void line(double px, double py);
    void cubic(double x1, double y1, double x2, double y2, double x3, double y3);
    // A straight piece written as a cubic, where a segment list wants a cubic.
    void straightCubic(double px, double py);
    // A quarter ellipse to (px, py), leaving the current point along x first (the painter
    // alternates the axes along a run).
    void quadrant(double px, double py);
    // The same leaving along y first.
    void quadrantY(double px, double py);
    // An arc of the ellipse of radii wr, hr from the current point, which lies on it at the
    // angle st, sweeping sw (degrees, clockwise on the screen as positive).
    void arc(double wr, double hr, double st, double sw) { arc(wr, hr, st, sw, 1, 1); }
    // The same in a path space of its own scaled by sx, sy: the angles are seen there.
    void arc(double wr, double hr, double st, double sw, double sx, double sy);
    // The same in `pieces` cubics of equal sweep, not ending on the axes.
    void arcInPieces(double wr, double hr, double st, double sw, double sx, double sy, int pieces);
    // The binary format's box arc of the ellipse about (cx, cy) of radii rx, ry, from its
    // point (x0, y0) to (x1, y1): the box's corners and the two points, one segment.
    void boxArc(double cx, double cy, double rx, double ry, double x0, double y0, double x1, double y1, bool clockwise);
    // A box arc taken as `arc` takes its arc: from the current point, on the ellipse at the
    // angle st, sweeping sw.
    void boxArcTo(double wr, double hr, double st, double sw);
    // A box arc of the ellipse about (cx, cy) from the angle st sweeping sw; the painter draws
    // the line from the current point to its start.
    void boxArcAbout(double cx, double cy, double rx, double ry, double st, double sw);
    void close() { Segment(kClose); }
    void end() { Segment(kEnd); }
    void noFill() { Segment(kNoFill); }
    void noLine() { Segment(kNoLine); }
    // A whole ellipse about (cx, cy) as one angle arc (centre, radii, 0 to 360 degrees).
    void ellipse(double cx, double cy, double rx, double ry);
    // An arc of the ellipse about (cx, cy) as one angle arc from the whole degree st to en
    // (clockwise on the screen or against it); the painter draws the line from the current
    // point to its start.
    void angleArc(double cx, double cy, double rx, double ry, int st, int en, bool clockwise);
    // A closed figure of lines through count points (x, y pairs): move, lines, close, end.
    void figure(const double* xy, int count);
    // A closed polygon without segments: the points, the first again at the end.
    void polygon(const double* xy, int count);
    // Starts the outline with a fixed one: its words as they stand, its guides kept.
    void prefix(const Outline& o);
    // Ends the outline with a fixed one: its words (guide references among them) and
    // segments as they stand, its guides the outline's.
    void append(const Outline& o);
    // Points the build's outline at what was written.
    void finish();

private:
    void Point(double px, double py);
    void To(double px, double py, int16_t kind);
    void Segment(int16_t kind, int count = 0);
    // The arc's centre in the frame (radii scaled by sx, sy) and its start and end parameters
    // (seen unscaled); false for values that are not finite.
    bool ArcFrom(double wr, double hr, double st, double sw, double sx, double sy, double& cx, double& cy, double& t0,
                 double& t1) const;
    void ArcPiece(double cx, double cy, double wr, double hr, double from, double to);
    Build& b_;
    double sx_, sy_;
    int points_ = 0;
    int segments_ = 0;
    const _tagCSCalculation* guides_ = nullptr;
    int16_t guideCount_ = 0;
};

// The point of the ellipse about (cx, cy) of radii rx, ry seen from its centre at the angle
// a (degrees, clockwise on the screen).
void OnEllipse(double cx, double cy, double rx, double ry, double a, double& x, double& y);

// A DrawingML value as given, or its default when not given (or the box is degenerate).
inline double Given(const Build& b, int slot, double defaultValue) { return b.given(slot) ? b.a[slot] : defaultValue; }
// Stores a length or an angle into an adjust slot, truncated and held to the int range.
void Store(Build& b, int slot, double value);

}  // namespace kdw_preset
