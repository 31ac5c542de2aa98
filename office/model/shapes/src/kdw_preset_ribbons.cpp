// The ribbons: a centre panel between two ends notched at their outer sides, the panel
// lowered (Ribbon) or raised (Ribbon2) against the ends by the fold's height dy, the ends'
// inner corners rounded by w / 32. Both are guide tables in the square grid: the front with
// its ends, the folds where the ends pass behind the panel (shaded), and the fold lines
// (stroked, not filled). Quarter turns of the corners and curls are cubics whose control
// points lie the circle's 0.5523 of the radius along the tangents.
#include <algorithm>
#include <array>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr int kKappa = 5523;  // of 10000: a quarter circle's control arm per radius

// Ribbon's guides (lowered panel).
enum RibbonGuide {
    kX2,     // the panel's left edge, 0..10800
    kDy,     // the fold's height, 0..10800
    kX9,     // the panel's right edge
    kWd8,    // an end's overlap with the panel
    kR,      // the corners' radius
    kC,      // its control arm
    kX3,     // the left end's inner edge
    kX6,     // the right end's inner edge
    kX3R,    // kX3 - kR: where the left corner starts
    kX3RC,   // its control point
    kX6R,    // kX6 + kR
    kX6RC,   // its control point
    kRC,     // kR - kC
    kHDy,    // 21600 - kDy: the ends' bottom
    kNotch,  // the notches' depth, halfway down the ends
    kX9R,    // kX9 - kR: the panel's bottom corners
    kX9RC,
    kHR,   // 21600 - kR
    kHRC,  // kHR + kC
    kX2R,  // kX2 + kR
    kX2RC,
    kRibbonGuides
};

constexpr _tagCSCalculation kRibbonGuidesTable[] = {
    Eq(20, C(0), Adj(1), C(10800)), Eq(20, C(0), Adj(2), C(10800)), Sum(C(21600), C(0), Gd(kX2)),
    MulDiv(kGridW, C(1), C(8)),     MulDiv(kGridW, C(1), C(32)),    MulDiv(Gd(kR), C(kKappa), C(10000)),
    Sum(Gd(kX2), Gd(kWd8)),         Sum(Gd(kX9), C(0), Gd(kWd8)),   Sum(Gd(kX3), C(0), Gd(kR)),
    Sum(Gd(kX3R), Gd(kC)),          Sum(Gd(kX6), Gd(kR)),           Sum(Gd(kX6R), C(0), Gd(kC)),
    Sum(Gd(kR), C(0), Gd(kC)),      Sum(C(21600), C(0), Gd(kDy)),   MulDiv(Gd(kHDy), C(1), C(2)),
    Sum(Gd(kX9), C(0), Gd(kR)),     Sum(Gd(kX9R), Gd(kC)),          Sum(C(21600), C(0), Gd(kR)),
    Sum(Gd(kHR), Gd(kC)),           Sum(Gd(kX2), Gd(kR)),           Sum(Gd(kX2R), C(0), Gd(kC)),
};
static_assert(std::size(kRibbonGuidesTable) == kRibbonGuides);

constexpr int32_t kRibbonWords[] = {
    // The front with its ends.
    0, 0, G(kX3R), 0, G(kX3RC), 0, G(kX3), G(kRC), G(kX3), G(kR), G(kX3), G(kDy), G(kX6), G(kDy), G(kX6), G(kR), G(kX6),
    G(kRC), G(kX6RC), 0, G(kX6R), 0, 21600, 0, 18900, G(kNotch), 21600, G(kHDy), G(kX9), G(kHDy), G(kX9), G(kHR),
    G(kX9), G(kHRC), G(kX9RC), 21600, G(kX9R), 21600, G(kX2R), 21600, G(kX2RC), 21600, G(kX2), G(kHRC), G(kX2), G(kHR),
    G(kX2), G(kHDy), 0, G(kHDy), 2700, G(kNotch),
    // The folds: from below each inner corner round to the panel's top corner.
    G(kX3), G(kR), G(kX2), G(kDy), G(kX6), G(kR), G(kX9), G(kDy),
    // The fold lines: the panel's edges over the ends.
    G(kX2), G(kDy), G(kX2), G(kHDy), G(kX9), G(kDy), G(kX9), G(kHDy)};

// The front's segments, the same for both ribbons.
#define KDW_RIBBON_FRONT                                                                                       \
    S(kMove, 1), S(kLine, 1), S(kCubic, 1), S(kLine, 3), S(kCubic, 1), S(kLine, 5), S(kCubic, 1), S(kLine, 1), \
        S(kCubic, 1), S(kLine, 3), S(kClose), S(kEnd)
#define KDW_RIBBON_FOLD_LINES S(kNoFill), S(kMove, 1), S(kLine, 1), S(kMove, 1), S(kLine, 1), S(kEnd)

constexpr _tagShapeSegment kRibbonSegments[] = {KDW_RIBBON_FRONT, S(kMove, 1), S(kQuadrantY, 1),
                                                S(kClose),        S(kMove, 1), S(kQuadrantY, 1),
                                                S(kClose),        S(kEnd),     KDW_RIBBON_FOLD_LINES};

// Ribbon2's guides (raised panel): the front's are Ribbon's mirrored across the middle, and
// each fold curls round a half ellipse of kR by a quarter of the fold's height.
enum Ribbon2Guide {
    kUX2,   // the panel's left edge (binary s1, DrawingML s2)
    kUFar,  // the fold's far side, 21600 - dy (binary s2, DrawingML s1)
    kUDy,   // the fold's height
    kUX9,
    kUR,
    kUC,
    kUX3,
    kUX6,
    kUX3R,
    kUX3RC,
    kUX6R,
    kUX6RC,
    kURC,
    kUHR,
    kUHRC,
    kUNotch,  // halfway down the ends, which stand kUDy lower
    kUX9R,
    kUX9RC,
    kUX2R,
    kUX2RC,
    kUQ,    // a quarter of the fold's height: the curl's vertical radius
    kUCQ,   // its control arm
    kUY1,   // the fold's top: 21600 - kUQ
    kUY1C,  // its control point
    kUY2,   // the curl's top
    kUY3,   // its middle
    kUY3A,  // its control points either side
    kUY3B,
    kRibbon2Guides
};

constexpr std::array<_tagCSCalculation, kRibbon2Guides> Ribbon2Guides(int x2Slot, int farSlot)
{
    return {{
        Copy(Adj(x2Slot)),
        Copy(Adj(farSlot)),
        Sum(C(21600), C(0), Gd(kUFar)),
        Sum(C(21600), C(0), Gd(kUX2)),
        MulDiv(kGridW, C(1), C(32)),
        MulDiv(Gd(kUR), C(kKappa), C(10000)),
        Sum(Gd(kUX2), C(2700)),
        Sum(Gd(kUX9), C(0), C(2700)),
        Sum(Gd(kUX3), C(0), Gd(kUR)),
        Sum(Gd(kUX3R), Gd(kUC)),
        Sum(Gd(kUX6), Gd(kUR)),
        Sum(Gd(kUX6R), C(0), Gd(kUC)),
        Sum(Gd(kUR), C(0), Gd(kUC)),
        Sum(C(21600), C(0), Gd(kUR)),
        Sum(Gd(kUHR), Gd(kUC)),
        Eq(2, C(21600), Gd(kUDy)),
        Sum(Gd(kUX9), C(0), Gd(kUR)),
        Sum(Gd(kUX9R), Gd(kUC)),
        Sum(Gd(kUX2), Gd(kUR)),
        Sum(Gd(kUX2R), C(0), Gd(kUC)),
        MulDiv(Gd(kUDy), C(1), C(4)),
        MulDiv(Gd(kUQ), C(kKappa), C(10000)),
        Sum(C(21600), C(0), Gd(kUQ)),
        Sum(Gd(kUY1), C(0), Gd(kUCQ)),
        Sum(Gd(kUY1), C(0), Gd(kUQ)),
        Sum(Gd(kUY2), C(0), Gd(kUQ)),
        Sum(Gd(kUY3), Gd(kUCQ)),
        Sum(Gd(kUY3), C(0), Gd(kUCQ)),
    }};
}
constexpr auto kRibbon2BinaryGuides = Ribbon2Guides(1, 2);
// A DrawingML build stores the two values the other way round.
constexpr auto kRibbon2DrawingMLGuides = Ribbon2Guides(2, 1);

constexpr int32_t kRibbon2Words[] = {
    // The front with its ends.
    0, 21600, G(kUX3R), 21600, G(kUX3RC), 21600, G(kUX3), G(kUHRC), G(kUX3), G(kUHR), G(kUX3), G(kUFar), G(kUX6),
    G(kUFar), G(kUX6), G(kUHR), G(kUX6), G(kUHRC), G(kUX6RC), 21600, G(kUX6R), 21600, 21600, 21600, 18900, G(kUNotch),
    21600, G(kUDy), G(kUX9), G(kUDy), G(kUX9), G(kUR), G(kUX9), G(kURC), G(kUX9RC), 0, G(kUX9R), 0, G(kUX2R), 0,
    G(kUX2RC), 0, G(kUX2), G(kURC), G(kUX2), G(kUR), G(kUX2), G(kUDy), 0, G(kUDy), 2700, G(kUNotch),
    // The left fold: down the end's inner edge, round its corner, across and round the curl.
    G(kUX3), G(kUY1), G(kUX3), G(kUY1C), G(kUX3RC), G(kUY2), G(kUX3R), G(kUY2), G(kUX2R), G(kUY2), G(kUX2RC), G(kUY2),
    G(kUX2), G(kUY3A), G(kUX2), G(kUY3), G(kUX2), G(kUY3B), G(kUX2RC), G(kUFar), G(kUX2R), G(kUFar), G(kUX3), G(kUFar),
    // The right fold, its mirror.
    G(kUX6), G(kUY1), G(kUX6), G(kUY1C), G(kUX6RC), G(kUY2), G(kUX6R), G(kUY2), G(kUX9R), G(kUY2), G(kUX9RC), G(kUY2),
    G(kUX9), G(kUY3A), G(kUX9), G(kUY3), G(kUX9), G(kUY3B), G(kUX9RC), G(kUFar), G(kUX9R), G(kUFar), G(kUX6), G(kUFar),
    // The fold lines.
    G(kUX2), G(kUFar), G(kUX2), G(kUDy), G(kUX9), G(kUFar), G(kUX9), G(kUDy)};

#define KDW_RIBBON2_FOLD S(kMove, 1), S(kCubic, 1), S(kLine, 1), S(kCubic, 2), S(kLine, 1), S(kClose), S(kEnd)
constexpr _tagShapeSegment kRibbon2Segments[] = {KDW_RIBBON_FRONT, KDW_RIBBON2_FOLD, KDW_RIBBON2_FOLD,
                                                 KDW_RIBBON_FOLD_LINES};
#undef KDW_RIBBON2_FOLD
#undef KDW_RIBBON_FOLD_LINES
#undef KDW_RIBBON_FRONT

// Ribbon: s1 the panel's left edge, s2 (and s3) the fold's height.
constexpr BinaryAdjust kRibbonBinary[] = {{0, 5400}, {1, 2700}};
void RibbonValues(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = PinTo(b.given(0) ? b.a[0] : 16667, 0, 33333);
    const double a2 = PinTo(b.given(1) ? b.a[1] : 50000, 25000, 75000);
    b.shape.adjust[0] = Trunc((21600 - std::trunc(a2 * 21600 / 100000)) / 2);
    b.shape.adjust[1] = Trunc(a1 * 21600 / 100000);
    b.shape.adjust[2] = b.shape.adjust[1];
}

// Ribbon2: binary s1 the panel's left edge and s2 the fold's far side; a DrawingML build
// stores them the other way round, both within the binary clamps' ranges.
constexpr BinaryAdjust kRibbon2Binary[] = {{0, 5400, true, 2700, 8100}, {1, 18900, true, 14400, 21600}};
void Ribbon2Values(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = b.given(0) ? b.a[0] : 16667, a2 = b.given(1) ? b.a[1] : 50000;
    b.shape.adjust[0] = Trunc(a1 < 0 ? 21600 : 21600 - std::trunc(std::min(a1, 33333.0) * 21600 / 100000));
    b.shape.adjust[1] = Trunc((21600 - (a2 < 25000 ? 5400 : std::trunc(std::min(a2, 75000.0) * 21600 / 100000))) / 2);
}

constexpr int32_t kRibbonShading[] = {3};

// The binary ribbon as its unit outline draws it (the square of 1000, y down, angles from east
// with y up): the ends' tops curl down behind the panel, whose top curls round at its corners
// to meet them; the folds between the two curls are dark faces, the ends' inner edges and the
// panel's sides lines over them. The DrawingML ribbon keeps the guide table above.
class UnitPen {
public:
    explicit UnitPen(Pen& p) : p_(p), sx_(p.w / 1000), sy_(p.h / 1000) {}
    void move(double x, double y) { p_.move(x * sx_, y * sy_); }
    void line(double x, double y) { p_.line(x * sx_, y * sy_); }
    // The arc of the ellipse in the box (x, y, w, h) from the angle `from` to `to`, the angles
    // growing (against the clock) or shrinking; the line from the current point to its start
    // is the painter's. A box of no height or width is its chord through the arc's extremes.
    void arc(double x, double y, double w, double h, int from, int to, bool againstTheClock)
    {
        const int sweep = againstTheClock ? (to - from + 360) % 360 : (from - to + 360) % 360;
        if (w > 0 && h > 0) {
            p_.boxArcAbout((x + w / 2) * sx_, (y + h / 2) * sy_, w / 2 * sx_, h / 2 * sy_, -from,
                           againstTheClock ? -sweep : sweep);
            return;
        }
        const int step = againstTheClock ? 90 : -90;
        for (int a = from, done = 0; done <= sweep; a += step, done += 90) {
            const double t = a * kPi / 180;
            line(x + w / 2 + w / 2 * std::cos(t), y + h / 2 - h / 2 * std::sin(t));
        }
    }

private:
    static constexpr double kPi = 3.14159265358979323846;
    Pen& p_;
    double sx_, sy_;
};

// The point of the ellipse in the box (x, y, w, h) at a whole angle, each coordinate truncated,
// with the circle's turn taken as 6.283184 as the unit outline takes it.
void UnitPoint(double x, double y, double w, double h, int degrees, double& px, double& py)
{
    const double t = degrees * 6.283184 / 360;
    px = std::trunc(x + w / 2 + w / 2 * std::cos(t));
    py = std::trunc(y + h / 2 - h / 2 * std::sin(t));
}

constexpr bool kAnglesGrow = true, kAnglesShrink = false;

void BinaryRibbon(Build& b)
{
    if (b.drawingML) {
        return;
    }
    Pen pen(b);
    UnitPen p(pen);
    const double a1 = b.shape.adjust[0] * 1000.0 / 21600, a2 = b.shape.adjust[1] * 1000.0 / 21600, h = a2 / 2,
                 e = 1000 - a1;
    // The front with its ends.
    p.move(0, 0);
    p.line(120, 500 - h);
    p.line(0, 1000 - a2);
    p.line(a1, 1000 - a2);
    p.arc(a1, 1000 - h, 80, h, 180, 270, kAnglesGrow);
    p.arc(920 - a1, 1000 - h, 80, h, 270, 0, kAnglesGrow);
    p.line(e, 1000 - a2);
    p.line(1000, 1000 - a2);
    p.line(880, 500 - h);
    p.line(1000, 0);
    p.arc(880 - a1, 0, 80, h, 90, 270, kAnglesGrow);
    p.arc(920 - a1, h, 80, h, 90, 270, kAnglesShrink);
    p.arc(a1, h, 80, h, 270, 90, kAnglesShrink);
    p.arc(50 + a1, 0, 80, h, 270, 90, kAnglesGrow);
    pen.close();
    pen.end();
    // The folds, dark faces without a line, each closed by a line across from the end's edge.
    double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0, dx = 0, dy = 0;
    UnitPoint(50 + a1, 0, 80, h, 0, ax, ay);
    UnitPoint(a1, h, 80, h, 270, bx, by);
    UnitPoint(880 - a1, 0, 80, h, 180, cx, cy);
    UnitPoint(920 - a1, h, 80, h, 270, dx, dy);
    if (a2 != 0) {
        pen.noLine();
        p.arc(50 + a1, 0, 80, h, 0, 270, kAnglesShrink);
        p.arc(a1, h, 80, h, 90, 270, kAnglesGrow);
        p.line(ax, by);
        pen.close();
        p.arc(920 - a1, h, 80, h, 270, 90, kAnglesGrow);
        p.arc(880 - a1, 0, 80, h, 270, 180, kAnglesShrink);
        p.line(cx, dy);
        pen.close();
        pen.end();
    }
    // The lines: the ends' inner edges down from the curls, the panel's sides.
    pen.noFill();
    if (a2 != 0) {
        p.move(ax, by);
        p.line(ax, ay);
        p.move(cx, dy);
        p.line(cx, cy);
    }
    p.move(a1, 0.75 * a2);
    p.line(a1, 1000 - a2 / 4);
    p.move(e, 0.75 * a2);
    p.line(e, 1000 - a2 / 4);
    pen.end();
    pen.finish();
}

// The binary second ribbon as its unit outline draws it: the panel raised, the ends' feet
// curling up behind it, the panel's bottom curling round at its corners to meet them, the
// folds dark faces, then the ends' edges and the panel's sides as lines.
void BinaryRibbon2(Build& b)
{
    if (b.drawingML) {
        return;
    }
    Pen pen(b);
    UnitPen p(pen);
    const double a1 = b.shape.adjust[0] * 1000.0 / 21600, a2 = b.shape.adjust[1] * 1000.0 / 21600, e = 1000 - a1;
    const double q = (1000 - a2) * 2 / 3, y1 = 1000 - q, y2 = a2 - q / 2;
    // The front with its ends.
    p.move(0, 1000 - a2);
    p.line(120, 1000 - a2 / 2);
    p.line(0, 1000);
    p.arc(50 + a1, y1, 80, q, 270, 90, kAnglesGrow);
    p.arc(a1, y2, 80, q, 270, 90, kAnglesShrink);
    p.arc(920 - a1, y2, 80, q, 90, 270, kAnglesShrink);
    p.arc(880 - a1, y1, 80, q, 90, 270, kAnglesGrow);
    p.line(1000, 1000);
    p.line(880, 1000 - a2 / 2);
    p.line(1000, 1000 - a2);
    p.line(e, 1000 - a2);
    p.arc(920 - a1, 0, 80, q, 0, 90, kAnglesGrow);
    p.arc(a1, 0, 80, q, 90, 180, kAnglesGrow);
    p.line(a1, 1000 - a2);
    pen.close();
    pen.end();
    double ex = 0, ey = 0, fx = 0, fy = 0, gx = 0, gy = 0;
    UnitPoint(50 + a1, y1, 80, q, 0, ex, ey);
    UnitPoint(a1, y2, 80, q, 90, fx, fy);
    UnitPoint(880 - a1, y1, 80, q, 180, gx, gy);
    if (a2 != 1000) {
        // The folds, dark faces without a line.
        pen.noLine();
        p.arc(50 + a1, y1, 80, q, 0, 90, kAnglesGrow);
        p.arc(a1, y2, 80, q, 270, 90, kAnglesShrink);
        p.line(ex, fy);
        pen.close();
        p.arc(880 - a1, y1, 80, q, 90, 180, kAnglesGrow);
        p.line(gx, y2);
        p.arc(920 - a1, y2, 80, q, 90, 270, kAnglesShrink);
        pen.close();
        pen.end();
        b.shading = kRibbonShading;
        b.shadingCount = Count(kRibbonShading);
    }
    pen.noFill();
    if (a2 != 1000) {
        p.move(ex, ey);
        p.line(ex, fy);
        p.move(gx, gy);
        p.line(gx, y2);
    }
    p.move(a1, (1000 - a2) / 3);
    p.line(a1, a2);
    p.move(e, (1000 - a2) / 3);
    p.line(e, a2);
    pen.end();
    pen.finish();
}

}  // namespace

const Row kRibbon{.name = "Ribbon",
                  .binary = kRibbonBinary,
                  .binaryCount = Count(kRibbonBinary),
                  .binaryOutline = Shape(kRibbonWords, kRibbonSegments, kRibbonGuidesTable),
                  .drawingMLOutline = Shape(kRibbonWords, kRibbonSegments, kRibbonGuidesTable),
                  .shading = kRibbonShading,
                  .shadingCount = Count(kRibbonShading),
                  .adjust = RibbonValues,
                  .compute = BinaryRibbon};
const Row kRibbon2{.name = "Ribbon2",
                   .binary = kRibbon2Binary,
                   .binaryCount = Count(kRibbon2Binary),
                   .binaryOutline = ShapeOf(kRibbon2Words, kRibbon2Segments, kRibbon2BinaryGuides),
                   .drawingMLOutline = ShapeOf(kRibbon2Words, kRibbon2Segments, kRibbon2DrawingMLGuides),
                   .adjust = Ribbon2Values,
                   .compute = BinaryRibbon2};

}  // namespace kdw_preset
