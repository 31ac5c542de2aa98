// The swoosh arrow, the funnel and the circular arrows.
#include <algorithm>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr double kSwooshRadians = 3.141592653589793 / 180;

// The swoosh: two quadratics from the bottom-left corner up to the head at the right, as the
// published outline's guide chain; slot 1 the head's shaft thickness (of the height), slot 2
// the head's length (of the shorter side).
void SwooshValues(Build& b)
{
    const double given1 = Given(b, 0, 25000);
    const double a1 = PinTo(given1 <= 0 ? 1 : given1, 1, 75000);
    const double a2 = PinTo(Given(b, 1, 16667), 0, std::trunc(70000.0 * b.gridW / b.gridShort));
    Store(b, 0, double(b.gridH) * a1 / 100000);
    Store(b, 1, double(b.gridShort) * a2 / 100000);
}
enum SwooshGuide {
    kSwSs,
    kSwSsd8,
    kSwHd6,
    kSwXB,
    kSwAlfa,
    kSwDx0,
    kSwXC,
    kSwDx1,
    kSwYF,
    kSwXF,
    kSwXE,
    kSwYE,
    kSwDy2,
    kSwDy22,
    kSwDy3,
    kSwYD,
    kSwDy4,
    kSwYP1,
    kSwXP1,
    kSwDy5,
    kSwYP2,
    kSwXP2
};
constexpr _tagCSCalculation kSwooshGuides[] = {Eq(4, kGridW, kGridH),
                                               MulDiv(Gd(kSwSs), C(1), C(8)),
                                               MulDiv(kGridH, C(1), C(6)),
                                               Sum(kGridW, C(0), Adj(2)),
                                               MulDiv(C(90), C(1), C(14)),
                                               Eq(22, Gd(kSwSsd8), Gd(kSwAlfa)),
                                               Sum(Gd(kSwXB), C(0), Gd(kSwDx0)),
                                               Eq(22, Adj(1), Gd(kSwAlfa)),
                                               Sum(Gd(kSwSsd8), Adj(1)),
                                               Sum(Gd(kSwXB), Gd(kSwDx1)),
                                               Sum(Gd(kSwXF), Gd(kSwDx0)),
                                               Sum(Gd(kSwYF), Gd(kSwSsd8)),
                                               Copy(Gd(kSwYE)),
                                               MulDiv(Gd(kSwDy2), C(1), C(2)),
                                               MulDiv(kGridH, C(1), C(20)),
                                               Sum(Gd(kSwDy22), C(0), Gd(kSwDy3)),
                                               Copy(Gd(kSwHd6)),
                                               Sum(Gd(kSwHd6), Gd(kSwDy4)),
                                               MulDiv(kGridW, C(1), C(6)),
                                               MulDiv(Gd(kSwHd6), C(1), C(2)),
                                               Sum(Gd(kSwYF), Gd(kSwDy5)),
                                               MulDiv(kGridW, C(1), C(4))};
constexpr int32_t kSwooshWords[] = {0,        kH,       G(kSwXP1), G(kSwYP1), G(kSwXB), G(kSwSsd8), G(kSwXC),  0, kW,
                                    G(kSwYD), G(kSwXE), G(kSwYE),  G(kSwXF),  G(kSwYF), G(kSwXP2),  G(kSwYP2), 0, kH};
constexpr _tagShapeSegment kSwooshSegments[] = {S(kMove, 1),      S(kQuadratic, 1), S(kLine, 4),
                                                S(kQuadratic, 1), S(kClose),        S(kEnd)};

// The funnel: the spout's lower arc between its points at the rim's angle da, a wall up to the
// rim (an ellipse of the top half's height) open at the front, the rim against the screen's
// clock, the other wall; then the rim's inside the other way round in the same figure: a hole.
// Angle arcs take whole degrees (rim, da rounded); the walls' ends lie on the ellipses at da.
enum FunnelGuide {
    kFuHc,  // also the rim's half width
    kFuHd4,
    kFuSs,
    kFuD,
    kFuRw2,  // the hole's radii
    kFuRh2,
    kFuT1,
    kFuT2,
    kFuDa,  // the polar angle of the rim's point 8 degrees round its parameter
    kFu2Da,
    kFuRim,
    kFuStAng1,  // 180 - rim
    kFuRw3,     // the spout's radii
    kFuRh3,
    kFuCt1,  // the rim's point at da: its distance n1 from the centre, then x1, y1
    kFuSt1,
    kFuM1,
    kFuN1,
    kFuDx1,
    kFuDy1,
    kFuX1,
    kFuY1,
    kFuCt3,  // the spout's point at 180 - da, the same way
    kFuSt3,
    kFuM3,
    kFuN3,
    kFuDx3,
    kFuDy3,
    kFuX3,
    kFuVc3,
    kFuY2,
    kFuCd  // a whole turn
};
constexpr _tagCSCalculation kFunnelGuides[] = {MulDiv(kGridW, C(1), C(2)),
                                               MulDiv(kGridH, C(1), C(4)),
                                               Eq(4, kGridW, kGridH),
                                               MulDiv(Gd(kFuSs), C(1), C(20)),
                                               Sum(Gd(kFuHc), C(0), Gd(kFuD)),
                                               Sum(Gd(kFuHd4), C(0), Gd(kFuD)),
                                               Eq(10, Gd(kFuHc), C(8)),
                                               Eq(9, Gd(kFuHd4), C(8)),
                                               Eq(8, Gd(kFuT1), Gd(kFuT2)),
                                               Sum(Gd(kFuDa), Gd(kFuDa)),
                                               Eq(17, Gd(kFu2Da), C(1), C(2)),
                                               Sum(C(180), C(0), Gd(kFuRim)),
                                               MulDiv(Gd(kFuHc), C(1), C(4)),
                                               MulDiv(Gd(kFuHd4), C(1), C(4)),
                                               Eq(10, Gd(kFuHd4), Gd(kFuDa)),
                                               Eq(9, Gd(kFuHc), Gd(kFuDa)),
                                               Eq(7, Gd(kFuCt1), Gd(kFuSt1)),
                                               MulDiv(Gd(kFuHc), Gd(kFuHd4), Gd(kFuM1)),
                                               Eq(10, Gd(kFuN1), Gd(kFuDa)),
                                               Eq(9, Gd(kFuN1), Gd(kFuDa)),
                                               Sum(Gd(kFuHc), Gd(kFuDx1)),
                                               Sum(Gd(kFuHd4), Gd(kFuDy1)),
                                               Eq(10, Gd(kFuRh3), Gd(kFuDa)),
                                               Eq(9, Gd(kFuRw3), Gd(kFuDa)),
                                               Eq(7, Gd(kFuCt3), Gd(kFuSt3)),
                                               MulDiv(Gd(kFuRw3), Gd(kFuRh3), Gd(kFuM3)),
                                               Eq(10, Gd(kFuN3), Gd(kFuDa)),
                                               Eq(9, Gd(kFuN3), Gd(kFuDa)),
                                               Sum(Gd(kFuHc), C(0), Gd(kFuDx3)),
                                               Sum(kGridH, C(0), Gd(kFuRh3)),
                                               Sum(Gd(kFuVc3), Gd(kFuDy3)),
                                               MulDiv(C(180), C(2), C(1))};
constexpr int32_t kFunnelWords[] = {G(kFuX3),
                                    G(kFuY2),
                                    G(kFuHc),
                                    G(kFuVc3),
                                    GuideLength(kFuRw3),
                                    GuideLength(kFuRh3),
                                    RawGuide(kFuStAng1),
                                    RawGuide(kFuRim),
                                    G(kFuX1),
                                    G(kFuY1),
                                    G(kFuHc),
                                    G(kFuHd4),
                                    GuideLength(kFuHc),
                                    GuideLength(kFuHd4),
                                    RawGuide(kFuRim),
                                    RawGuide(kFuStAng1),
                                    G(kFuHc),
                                    G(kFuHd4),
                                    GuideLength(kFuRw2),
                                    GuideLength(kFuRh2),
                                    Raw(0),
                                    RawGuide(kFuCd)};
constexpr _tagShapeSegment kFunnelSegments[] = {S(kMove, 1), S(kAngleArc, 1),          S(kLine, 1), S(kAngleArc, 1),
                                                S(kClose),   S(kClockwiseAngleArc, 1), S(kClose),   S(kEnd)};

// A circular arrow: a band of thickness th about the box's ellipse, from angle st clockwise
// (sweep > 0) or counter-clockwise to its end, where the head of width aw starts and runs on
// for its angular length to the tip.
struct Circle {
    double st, sweep, head, th, aw;
    bool edgeArcs = false;  // the edges as box arcs from the tail round, closed at the tail
};
// How far along the line through (hx, hy) in the direction (dx, dy) it meets the ellipse
// about (hc, vc): the larger crossing (`larger`) or the one nearest behind the point; where
// the line misses the ellipse, its point nearest to it.
double Crossing(double hc, double vc, double rx, double ry, double hx, double hy, double dx, double dy, bool larger)
{
    if (rx <= 0 || ry <= 0) {
        return 0;
    }
    const double ux = dx / rx, uy = dy / ry, px = (hx - hc) / rx, py = (hy - vc) / ry;
    const double qa = ux * ux + uy * uy, qb = 2 * (ux * px + uy * py), qc = px * px + py * py - 1;
    const double disc = qb * qb - 4 * qa * qc;
    if (qa == 0) {
        return 0;
    }
    if (disc < 0) {
        return -qb / (2 * qa);
    }
    const double t1 = (-qb - std::sqrt(disc)) / (2 * qa), t2 = (-qb + std::sqrt(disc)) / (2 * qa);
    return larger || t2 <= 0 ? t2 : t1;
}

// The polar angle of (x, y) about (hc, vc) within half a turn of `near`, degrees.
double AngleNear(double hc, double vc, double x, double y, double near)
{
    const double a = std::atan2(y - vc, x - hc) / kSwooshRadians;
    return a + 360 * std::round((near - a) / 360);
}

// The band between two ellipses about the middle one, from the start angle to the head's
// base; the base runs through the middle ellipse's point at the end angle along the tip's
// direction (so it leans towards the tip), the band's edges end where they meet it, and a
// corner short of where an edge meets it moves out to that point.
void CircularOutline(Build& b, const Circle& c)
{
    Pen p(b, true);
    const double hc = p.w / 2, vc = p.h / 2;
    const double aw = std::clamp(c.aw, 0.0, std::min(hc, vc)), th = std::clamp(c.th, 0.0, aw);
    const double rcx = hc - aw / 2, rcy = vc - aw / 2;
    const double sign = c.sweep >= 0 ? 1 : -1;
    const double base = c.st + c.sweep;
    const double tip = base + sign * std::min(std::fabs(c.head), 359.0);
    const double dx = std::cos(tip * kSwooshRadians), dy = std::sin(tip * kSwooshRadians);
    double hx = 0, hy = 0, ax = 0, ay = 0;
    OnEllipse(hc, vc, rcx, rcy, base, hx, hy);
    OnEllipse(hc, vc, rcx, rcy, tip, ax, ay);
    const double tOut = Crossing(hc, vc, rcx + th / 2, rcy + th / 2, hx, hy, dx, dy, true);
    const double tIn = Crossing(hc, vc, rcx - th / 2, rcy - th / 2, hx, hy, dx, dy, false);
    const double outer = AngleNear(hc, vc, hx + tOut * dx, hy + tOut * dy, base);
    const double inner = AngleNear(hc, vc, hx + tIn * dx, hy + tIn * dy, base);
    double ix = 0, iy = 0;
    OnEllipse(hc, vc, rcx - th / 2, rcy - th / 2, inner, ix, iy);
    // A corner short of where the band's edge meets the base moves out to that point.
    const double out = std::max(aw / 2, tOut), in = std::max(aw / 2, -tIn);
    double x = 0, y = 0;
    OnEllipse(hc, vc, rcx + th / 2, rcy + th / 2, c.st, x, y);
    if (c.edgeArcs && std::fabs(c.sweep) < 360) {
        // The outer edge to the head, its corners and tip, the inner edge back to the tail and
        // the tail's end to the start again.
        double ox = 0, oy = 0, tx = 0, ty = 0;
        OnEllipse(hc, vc, rcx + th / 2, rcy + th / 2, outer, ox, oy);
        OnEllipse(hc, vc, rcx - th / 2, rcy - th / 2, c.st, tx, ty);
        p.move(x, y);
        p.boxArc(hc, vc, rcx + th / 2, rcy + th / 2, x, y, ox, oy, sign > 0);
        p.line(hx + out * dx, hy + out * dy);
        p.line(ax, ay);
        p.line(hx - in * dx, hy - in * dy);
        p.line(ix, iy);
        p.boxArc(hc, vc, rcx - th / 2, rcy - th / 2, ix, iy, tx, ty, sign < 0);
        p.line(x, y);
        p.close();
        p.end();
        p.finish();
        return;
    }
    p.move(x, y);
    p.arc(rcx + th / 2, rcy + th / 2, c.st, outer - c.st);
    p.line(hx + out * dx, hy + out * dy);
    p.line(ax, ay);
    p.line(hx - in * dx, hy - in * dy);
    p.line(ix, iy);
    p.arc(rcx - th / 2, rcy - th / 2, inner, c.st - inner);
    p.close();
    p.end();
    p.finish();
}
// The binary format's circular arrow on its square grid: a band from the box's circle in to
// the circle of radius `inner`, from `st` clockwise over `sweep` (screen degrees), then the
// head at the band's end: its outer corner at 5/8 of the side from the centre, past the box,
// its inner corner an eighth of the side inside the band, and its tip from their middle along
// the way the band runs by 3/8 of the side less half the inner radius.
void BinaryCircularOutline(Build& b, double st, double sweep, double inner)
{
    Pen p(b, true);
    const double hc = p.w / 2, vc = p.h / 2, kx = p.w / 21600.0, ky = p.h / 21600.0;
    const double end = st + sweep, cosE = std::cos(end * kSwooshRadians), sinE = std::sin(end * kSwooshRadians);
    const double outerCorner = 13500, innerCorner = inner - 2700, reach = 8100 - inner / 2;
    const double mid = (outerCorner + innerCorner) / 2;
    double ox = 0, oy = 0, tx = 0, ty = 0, ix = 0, iy = 0, hx = 0, hy = 0;
    OnEllipse(hc, vc, hc, vc, end, ox, oy);
    OnEllipse(hc, vc, hc, vc, st, tx, ty);
    OnEllipse(hc, vc, inner * kx, inner * ky, st, ix, iy);
    OnEllipse(hc, vc, inner * kx, inner * ky, end, hx, hy);
    p.boxArc(hc, vc, hc, vc, ox, oy, tx, ty, false);
    p.boxArc(hc, vc, inner * kx, inner * ky, ix, iy, hx, hy, true);
    p.line(hc + innerCorner * kx * cosE, vc + innerCorner * ky * sinE);
    p.line(hc + (mid * cosE - reach * sinE) * kx, vc + (mid * sinE + reach * cosE) * ky);
    p.line(hc + outerCorner * kx * cosE, vc + outerCorner * ky * sinE);
    p.close();
    p.end();
    p.finish();
}
double Degrees(double a) { return PinTo(a, 0, 21599999) / 60000; }
double Clockwise(double from, double to)
{
    const double sweep = std::fmod(to - from + 720, 360);
    return sweep == 0 ? 360 : sweep;
}

// Slots: 1 start, 2 end (degrees), 3 the head's width, 4 the band's thickness, 5 the head's
// angular length; a binary s3 of 0 takes 5400.
void CircularArrow(Build& b)
{
    KDWShape& s = b.shape;
    if (b.drawingML) {
        const double a1 = PinTo(Given(b, 0, 12500), 0, 25000);
        const double a5 = PinTo(Given(b, 4, 12500), 0, 25000);
        const double head = Given(b, 1, 1142319) / 60000;
        const double en = Degrees(PinTo(Given(b, 2, 20457681), 1, 21599999));
        const double st = Degrees(Given(b, 3, 10800000));
        const double ss = std::min(b.gridW, b.gridH);
        const Circle c{st, Clockwise(st, en), head, ss * a1 / 100000, 2 * ss * a5 / 100000};
        Store(b, 0, st);
        Store(b, 1, en);
        Store(b, 2, c.aw);
        Store(b, 3, c.th);
        Store(b, 4, head);
        CircularOutline(b, c);
        return;
    }
    const double st = b.given(0) ? s.adjust[0] / 65536.0 : -180;
    if (b.given(1)) {
        s.adjust[1] = Trunc(s.adjust[1] / 65536.0);
    }
    const double en = b.given(1) ? s.adjust[1] : 0;
    s.adjust[0] = Trunc(st);
    if (s.adjust[2] == 0) {
        s.adjust[2] = 5400;
    }
    // The binary angles are negated into y-up degrees and drawn in y-up space, so on the
    // screen they stand as given: the band runs clockwise from s1 to s2.
    BinaryCircularOutline(b, st, Clockwise(st, en), s.adjust[2]);
}

// The left circular arrow runs counter-clockwise from its start to its end.
void LeftCircularArrow(Build& b)
{
    const double a1 = PinTo(Given(b, 0, 12500), 0, 25000);
    const double a5 = PinTo(Given(b, 4, 12500), 0, 25000);
    const double head = std::fabs(Given(b, 1, -1142319)) / 60000;
    const double given3 = Given(b, 2, 1142319);
    const double en = given3 < 60000 ? 0 : Degrees(given3);
    const double st = Degrees(Given(b, 3, 10800000));
    const double ss = b.gridShort;
    const Circle c{st, -Clockwise(en, st), head, ss * a1 / 100000, 2 * ss * a5 / 100000, true};
    Store(b, 0, c.th);
    Store(b, 1, -head);
    Store(b, 2, en);
    Store(b, 3, st);
    Store(b, 4, c.aw);
    CircularOutline(b, c);
}

}  // namespace

// A short head's far corner passes the right edge, as the preset's own does.
const Row kswooshArrow{.name = "swooshArrow",
                       .drawingMLOnly = true,
                       .grid = Grid::Proportional,
                       .binaryOutline = Shape(kSwooshWords, kSwooshSegments, kSwooshGuides),
                       .adjust = SwooshValues,
                       .reach = 300};
const Row kFunnel{.name = "Funnel",
                  .drawingMLOnly = true,
                  .grid = Grid::Proportional,
                  .binaryOutline = Shape(kFunnelWords, kFunnelSegments, kFunnelGuides)};
// The binary head's outer corner stands 13500 from the centre: 2700 past the box.
const Row kCircularArrow{
    .name = "CircularArrow", .grid = Grid::ProportionalForDrawingML, .compute = CircularArrow, .reach = 2700};
const Row kleftCircularArrow{
    .name = "leftCircularArrow", .drawingMLOnly = true, .grid = Grid::Proportional, .compute = LeftCircularArrow};

}  // namespace kdw_preset
