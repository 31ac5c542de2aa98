// The DrawingML elliptic ribbons: the ribbon's outline with its top and bottom edges bowed
// along elliptic box arcs of the fold's depth dy1, the panel's fold q1 deep. Slots in the
// square grid: s1 the panel's left edge x2, s2 the fold q1, s3 the bow (21600 - dy1 for
// EllipseRibbon, dy1 for EllipseRibbon2, whose outline is the mirror across the middle).
// The binary ones are their unit outlines (below).
#include <algorithm>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

void EllipseRibbonValues(Build& b, bool raised)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = PinTo(Given(b, 0, 25000), 0, 100000);
    const double a2 = PinTo(Given(b, 1, 50000), 25000, 75000);
    const double a3 = PinTo(Given(b, 2, 12500), std::max(0.0, a1 - (100000 - a1) / 2), a1);
    const double fold = std::trunc(a1 * 21600 / 100000), bow = std::trunc(a3 * 21600 / 100000);
    Store(b, 0, 10800 - std::trunc(a2 * 21600 / 200000));
    Store(b, 1, raised ? 21600 - fold : fold);
    Store(b, 2, raised ? bow : 21600 - bow);
}

// Every bow is one ellipse moved down, its lowest point the fold's depth dy1 below its ends
// at the box's sides. Its half width is twice the box's: flat enough near its ends to stay
// within a pixel or two of DrawingML's parabola at the deepest bows (0.75 lost 4 %).
struct RibbonBow {
    double hc, rx, ry, cy;
    double yAt(double x, double down) const
    {
        const double u = (x - hc) / rx;
        return down + cy + ry * std::sqrt(std::max(0.0, 1 - u * u));
    }
};

RibbonBow RibbonBowOf(double w, double dy1)
{
    constexpr double kHalfWidths = 2.0;
    const double hc = w / 2, rx = kHalfWidths * w;
    const double k = std::sqrt(1 - (hc / rx) * (hc / rx));
    const double ry = dy1 / (1 - k);
    return {hc, rx, ry, -ry * k};
}

void EllipseRibbonOutline(Build& b, bool raised)
{
    Pen p(b, true);
    const KDWShape& s = b.shape;
    const double w = p.w, h = p.h, hc = w / 2, wd8 = w / 8;
    const double x2 = std::clamp(double(s.adjust[0]), 0.0, hc);
    const double q1 = std::clamp(raised ? h - s.adjust[1] : double(s.adjust[1]), 0.0, h);
    const double dy1 = std::clamp(raised ? double(s.adjust[2]) : h - s.adjust[2], 0.0, q1);
    const double x3 = x2 + wd8, x4 = w - x3, x5 = w - x2, x6 = w - wd8;
    const RibbonBow bow = RibbonBowOf(w, dy1);
    const double dy3 = q1 - dy1, rh = h - q1;
    const double y1 = bow.yAt(x3, 0), y3 = bow.yAt(x2, dy3);
    const double y2 = (dy1 * 14 / 16 + rh) / 2;
    const double y5 = bow.yAt(x2, rh), y6 = bow.yAt(x2, dy3 + rh);
    auto Y = [&](double y) { return raised ? h - y : y; };
    // Left to right along a bow is against the clock on the screen; mirrored, with it.
    auto arc = [&](double xa, double xb, double down) {
        p.boxArc(hc, Y(bow.cy + down), bow.rx, bow.ry, xa, Y(bow.yAt(xa, down)), xb, Y(bow.yAt(xb, down)),
                 raised == (xa < xb));
    };
    arc(0, x3, 0);
    p.line(x2, Y(y3));
    arc(x2, x5, dy3);
    p.line(x4, Y(y1));
    arc(x4, w, 0);
    p.line(x6, Y(y2));
    p.line(w, Y(rh));
    arc(w, x5, rh);
    p.line(x5, Y(y6));
    arc(x5, x2, dy3 + rh);
    p.line(x2, Y(y5));
    arc(x2, 0, rh);
    p.line(wd8, Y(y2));
    p.close();
    // The folds behind the panel's top corners, shaded: along the panel's edge from its corner
    // to below the ear's notch, then up to the notch.
    arc(x2, x3, dy3);
    p.line(x3, Y(y1));
    p.close();
    arc(x5, x4, dy3);
    p.line(x4, Y(y1));
    p.close();
    p.end();
    // The panel's sides, unfilled lines from its edge to the ears' edge: without them the
    // panel's ends stay open against the ears.
    p.noFill();
    for (const double x : {x2, x5}) {
        p.move(x, Y(y3));
        p.line(x, Y(y5));
    }
    p.end();
    p.finish();
}

// The binary elliptic ribbons as their unit outlines draw them, in the square of 1000 (y down):
// every edge is a run of one half of an ellipse 1500 wide about x = 500, between two x limits.
// The unit outline takes the integer points of those arcs; they lie within half a unit of the
// arcs, which are drawn here instead of their staircase.
struct UnitHalf {
    double cy, ry;  // the ellipse's centre height and half height
    bool lower;     // the half below the centre (against the clock from left to right on the screen)
    double yAt(double x) const
    {
        const double u = (x - 500) / 750;
        const double dy = ry * std::sqrt(std::max(0.0, 1 - u * u));
        return lower ? cy + dy : cy - dy;
    }
};

UnitHalf HalfInBox(double top, double height, bool lower) { return {top + height / 2, height / 2, lower}; }

class UnitRuns {
public:
    explicit UnitRuns(Pen& p) : p_(p), sx_(p.w / 1000), sy_(p.h / 1000) {}
    void move(double x, double y) { p_.move(x * sx_, y * sy_); }
    void line(double x, double y) { p_.line(x * sx_, y * sy_); }
    void moveOn(const UnitHalf& a, double x) { move(x, a.yAt(x)); }
    void lineOn(const UnitHalf& a, double x) { line(x, a.yAt(x)); }
    // The run of the half from x0 to x1, starting at the current point; a half of no height is
    // its chord.
    void run(const UnitHalf& a, double x0, double x1)
    {
        if (a.ry <= 0) {
            lineOn(a, x1);
            return;
        }
        p_.boxArc(500 * sx_, a.cy * sy_, 750 * sx_, a.ry * sy_, x0 * sx_, a.yAt(x0) * sy_, x1 * sx_, a.yAt(x1) * sy_,
                  a.lower != (x0 < x1));
    }

private:
    Pen& p_;
    double sx_, sy_;
};

// The unit values a1 (the panel's side), a2 (the panel's edge) and a3 (the bow), the side kept
// within the half and the edge within the square.
struct UnitValues {
    double a1, a2, a3;
};

UnitValues UnitValuesOf(const Build& b)
{
    const double a1 = std::clamp(b.shape.adjust[0] * 1000.0 / 21600, 0.0, 500.0);
    const double a2 = std::clamp(b.shape.adjust[1] * 1000.0 / 21600, 0.0, 1000.0);
    return {a1, a2, b.shape.adjust[2] * 1000.0 / 21600};
}

// The panel's edges lowered: the ears' tops along A1, the panel's top along A2, the ears'
// bottoms along A3 and the panel's bottom along A4; the folds behind the panel's top corners
// are dark faces, their edges and the panel's sides lines over them.
void BinaryEllipseRibbon(Build& b)
{
    Pen pen(b);
    UnitRuns p(pen);
    const auto [a1, a2, a3] = UnitValuesOf(b);
    const double c = std::max(0.0, (1000 - a3) * 8), e = 1000 - a1, lx = a1 + 130, rx = e - 130;
    const UnitHalf A1 = HalfInBox(c / 8 - c, c, true), A2 = HalfInBox(a2 - c, c, true),
                   A3 = HalfInBox(1000 - a2 - 7 * c / 8, c, true), A4 = HalfInBox(1000 - c, c, true);
    p.moveOn(A1, 0);
    p.run(A1, 0, lx);
    p.lineOn(A2, a1);
    p.run(A2, a1, e);
    p.lineOn(A1, rx);
    p.run(A1, rx, 1000);
    p.line(880, std::trunc(A3.yAt(1000) / 2));
    p.lineOn(A3, 1000);
    p.run(A3, 1000, e);
    p.lineOn(A4, e);
    p.run(A4, e, a1);
    p.lineOn(A3, a1);
    p.run(A3, a1, 0);
    p.line(120, std::trunc(A3.yAt(0) / 2));
    pen.close();
    pen.end();
    pen.noLine();
    p.moveOn(A2, a1);
    p.run(A2, a1, lx);
    p.lineOn(A1, lx);
    pen.close();
    p.moveOn(A2, rx);
    p.run(A2, rx, e);
    p.lineOn(A1, rx);
    pen.close();
    pen.end();
    pen.noFill();
    p.moveOn(A1, lx);
    p.lineOn(A2, lx);
    p.moveOn(A1, rx);
    p.lineOn(A2, rx);
    pen.end();
    pen.noFill();
    p.moveOn(A2, a1);
    p.lineOn(A3, a1);
    p.moveOn(A2, e);
    p.lineOn(A3, e);
    pen.end();
    pen.finish();
}

// The panel's edges raised: the ears' tops along B2, the panel's top along B1, the panel's
// bottom along B3 and the ears' bottoms along B4. Both notches stand halfway down the ears'
// outer edges: the text takes the left one's top from the panel's side instead (29 units
// higher at its defaults), which breaks the mirror the figure otherwise keeps.
void BinaryEllipseRibbon2(Build& b)
{
    Pen pen(b);
    UnitRuns p(pen);
    const auto [a1, a2, a3] = UnitValuesOf(b);
    const double c = std::max(0.0, a3 * 8), e = 1000 - a1, lx = a1 + 130, rx = e - 130;
    const UnitHalf B1 = HalfInBox(0, c, false), B2 = HalfInBox(1000 - c / 8 - a2, c, false),
                   B3 = HalfInBox(a2, c, false), B4 = HalfInBox(1000 - c / 8, c, false);
    const auto notch = [&](double x, double top) { p.line(x, top + (1000 - top) / 2); };
    p.moveOn(B2, 0);
    p.run(B2, 0, a1);
    p.lineOn(B1, a1);
    p.run(B1, a1, e);
    p.lineOn(B2, e);
    p.run(B2, e, 1000);
    notch(880, B2.yAt(1000));
    p.lineOn(B4, 1000);
    p.run(B4, 1000, rx);
    p.lineOn(B3, e);
    p.run(B3, e, a1);
    p.lineOn(B4, lx);
    p.run(B4, lx, 0);
    notch(120, B2.yAt(0));
    pen.close();
    pen.end();
    pen.noLine();
    p.moveOn(B3, e);
    p.run(B3, e, rx);
    p.lineOn(B4, rx);
    pen.close();
    p.moveOn(B3, lx);
    p.run(B3, lx, a1);
    p.lineOn(B4, lx);
    pen.close();
    pen.end();
    pen.noFill();
    p.moveOn(B4, rx);
    p.lineOn(B3, rx);
    p.moveOn(B4, lx);
    p.lineOn(B3, lx);
    pen.end();
    pen.noFill();
    p.moveOn(B2, a1);
    p.lineOn(B3, a1);
    p.moveOn(B2, e);
    p.lineOn(B3, e);
    pen.end();
    pen.finish();
}

void LoweredValues(Build& b) { EllipseRibbonValues(b, false); }
void RaisedValues(Build& b) { EllipseRibbonValues(b, true); }
void Lowered(Build& b) { b.drawingML ? EllipseRibbonOutline(b, false) : BinaryEllipseRibbon(b); }
void Raised(Build& b) { b.drawingML ? EllipseRibbonOutline(b, true) : BinaryEllipseRibbon2(b); }

constexpr BinaryAdjust kLoweredBinary[] = {{0, 5400}, {1, 5400}, {2, 18900}};
constexpr BinaryAdjust kRaisedBinary[] = {{0, 5400}, {1, 16200}, {2, 2700}};
constexpr int32_t kEllipseRibbonShading[] = {3};

}  // namespace

// The bows' radii pass the edges, far with the unclamped binary values; the binary panel's top
// rises a whole side above the box with the bow at its least.
const Row kEllipseRibbon{.name = "EllipseRibbon",
                         .binary = kLoweredBinary,
                         .binaryCount = Count(kLoweredBinary),
                         .shading = kEllipseRibbonShading,
                         .shadingCount = Count(kEllipseRibbonShading),
                         .adjust = LoweredValues,
                         .compute = Lowered,
                         .reach = 22100};
const Row kEllipseRibbon2{.name = "EllipseRibbon2",
                          .binary = kRaisedBinary,
                          .binaryCount = Count(kRaisedBinary),
                          .shading = kEllipseRibbonShading,
                          .shadingCount = Count(kEllipseRibbonShading),
                          .adjust = RaisedValues,
                          .compute = Raised,
                          .reach = 4400};

}  // namespace kdw_preset
