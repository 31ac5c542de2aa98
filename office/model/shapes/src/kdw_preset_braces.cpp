// Braces and the bracket and brace pairs (the pairs' arcs as quadrants), and the arcs of a
// ring and of an ellipse.
#include <algorithm>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

// A single brace in the square grid: slot 1 the corner height, slot 2 the tip's y.
constexpr BinaryAdjust kBraceBinary[] = {{0, 1800, true, 0, 10800}, {1, 10800, true, 0, 21600}};
void BraceValues(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a2 = PinTo(Given(b, 1, 50000), 0, 100000);
    const double a1 = PinTo(Given(b, 0, 8333), 0, std::trunc(std::min(a2, 100000 - a2) / 2 * b.rh));
    Store(b, 0, a1 / b.rh * 10800 / 50000);
    Store(b, 1, a2 * 21600 / 100000);
}
void Brace(Build& b, bool right)
{
    Pen p(b, true);
    const double y1 = b.shape.adjust[0], y3 = b.shape.adjust[1], y4 = y3 + y1;
    const double f = right ? -1 : 1;
    const double o = right ? 0 : p.w;  // the x of the brace's ends
    const double hc = p.w / 2;
    p.move(o, p.h);
    p.arc(hc, y1, 90, 90 * f);
    p.line(hc, y4);
    p.arc(hc, y1, right ? 180 : 0, -90 * f);
    p.arc(hc, y1, 90, -90 * f);
    p.line(hc, y1);
    p.arc(hc, y1, right ? 0 : 180, 90 * f);
    p.end();
    p.finish();
}
void LeftBraceOutline(Build& b) { Brace(b, false); }
void RightBraceOutline(Build& b) { Brace(b, true); }

// The pairs: the middle of the rounded box filled without a line, then each side filled
// and stroked as one open sub-path of quadrants, its fill closed by the middle's edge, so the
// three fills make the rounded box and only the sides are stroked.
constexpr BinaryAdjust kBracketPairBinary[] = {{0, 3600}};
constexpr BinaryAdjust kBracePairBinary[] = {{0, 1800}};
void PairRadius(Build& b, double defaultValue, double hi)
{
    if (b.drawingML) {
        Store(b, 0, b.gridShort * PinTo(Given(b, 0, defaultValue), 0, hi) / 100000);
    } else {
        Store(b, 0, double(b.gridShort) * b.shape.adjust[0] / 21600);
    }
}
void PairMiddle(Pen& p, double inset)
{
    const double middle[] = {inset, 0, p.w - inset, 0, p.w - inset, p.h, inset, p.h};
    p.noLine();
    p.figure(middle, 4);
}
void BracketPairOutline(Build& b)
{
    PairRadius(b, 16667, 50000);
    Pen p(b, true);
    const double r = std::max(0, b.shape.adjust[0]);
    PairMiddle(p, r);
    p.move(r, p.h);
    p.quadrant(0, p.h - r);
    p.line(0, r);
    p.quadrantY(r, 0);
    p.end();
    p.move(p.w - r, 0);
    p.quadrant(p.w, r);
    p.line(p.w, p.h - r);
    p.quadrantY(p.w - r, p.h);
    p.end();
    p.finish();
}
// One brace from the end at (x, y0), its arcs of radius r bulging by f (1 left, -1 right)
// and its ends turning by g (1 from the bottom, -1 from the top).
void PairBrace(Pen& p, double r, double x, double f, double g)
{
    const double vc = p.h / 2, y0 = g > 0 ? p.h : 0;
    p.move(x, y0);
    p.quadrant(x - f * r, y0 - g * r);
    p.line(x - f * r, vc + g * r);
    p.quadrantY(x - 2 * f * r, vc);
    p.quadrant(x - f * r, vc - g * r);
    p.line(x - f * r, p.h - y0 + g * r);
    p.quadrantY(x, p.h - y0);
    p.end();
}
void BracePairOutline(Build& b)
{
    PairRadius(b, 8333, 25000);
    Pen p(b, true);
    const double r = std::max(0, b.shape.adjust[0]);
    PairMiddle(p, 2 * r);
    PairBrace(p, r, 2 * r, 1, 1);
    PairBrace(p, r, p.w - 2 * r, -1, -1);
    p.finish();
}

// The block arc: a ring's part from the start angle clockwise to the end angle, its inner
// radii s3, s4. A binary ring's one angle is its start as the table's guides read it
// (clockwise on the screen from east, as every angle of the grid): the ring runs from there
// clockwise to its mirror across the vertical, so that 180 is the arch over the top and
// smaller angles leave the part of it that hangs below the east end.
void BlockArcValues(Build& b)
{
    KDWShape& s = b.shape;
    if (b.drawingML) {
        const double st = PinTo(Given(b, 0, 10800000), 0, 21599999);
        const double en = PinTo(Given(b, 1, 0), 0, 21599999);
        const double a3 = PinTo(Given(b, 2, 25000), 0, 50000);
        Store(b, 0, st / 60000);
        Store(b, 1, en / 60000);
        const double t = std::trunc(2 * (b.gridShort / 2) * a3 / 100000);
        Store(b, 2, b.gridW / 2 - t);
        Store(b, 3, b.gridH / 2 - t);
        return;
    }
    const double s1 = b.given(0) ? s.adjust[0] / 65536.0 : 180;
    const double inner = b.given(1) ? s.adjust[1] : 5400;
    auto turn = [](double a) { return std::fmod(std::fmod(a, 360) + 360, 360); };
    Store(b, 0, turn(s1));
    Store(b, 1, turn(180 - s1));
    Store(b, 2, inner);
    Store(b, 3, inner);
}
// A binary ring is symmetric about the vertical (its end at 180 less its start, seen on the
// screen), so its start angle and inner radius are all its guides read: the outer edge from
// the end back to the start, the inner one out again, as box arcs of the square.
constexpr _tagCSCalculation kBinaryBlockArcGuides[] = {
    Eq(20, C(0), Adj(3), C(10800)),  // 0 the inner radius, within the ring
    Eq(10, C(10800), Adj(1)),        // 1 the start from the centre
    Eq(9, C(10800), Adj(1)),         // 2
    Sum(C(10800), Gd(1)),            // 3 the outer start
    Sum(C(10800), C(0), Gd(1)),      // 4 the outer end
    Sum(C(10800), Gd(2)),            // 5 both ends' height
    Eq(10, Gd(0), Adj(1)),           // 6 the inner start from the centre
    Eq(9, Gd(0), Adj(1)),            // 7
    Sum(C(10800), Gd(6)),            // 8 the inner start
    Sum(C(10800), C(0), Gd(6)),      // 9 the inner end
    Sum(C(10800), Gd(7)),            // 10 both inner ends' height
    Sum(C(10800), C(0), Gd(0)),      // 11 the inner box
    Sum(C(10800), Gd(0)),            // 12
};
constexpr int32_t kBinaryBlockArcWords[] = {0,     0,     21600, 21600, G(4), G(5),  G(3), G(5),
                                            G(11), G(11), G(12), G(12), G(8), G(10), G(9), G(10)};
constexpr _tagShapeSegment kBlockArcSegments[] = {S(kBoxArc, 1), S(kClockwiseBoxArc, 1), S(kClose), S(kEnd)};
void BlockArcOutline(Build& b)
{
    const double st = b.shape.adjust[0], en = b.shape.adjust[1];
    double sw = std::fmod(en - st, 360);
    if (sw <= 0) {
        sw += 360;
    }
    if (!b.drawingML && sw < 360) {
        return;
    }
    Pen p(b, true);
    const double rx = p.w / 2, ry = p.h / 2;
    const double ix = std::clamp(double(b.shape.adjust[2]), 0.0, rx),
                 iy = std::clamp(double(b.shape.adjust[3]), 0.0, ry);
    double x = 0, y = 0;
    OnEllipse(rx, ry, rx, ry, st, x, y);
    if (sw < 360) {
        // The binary format's list, for both sources: the outer edge from the end back to the
        // start, the inner one out again, as box arcs (a whole ring keeps the cubics).
        double ex = 0, ey = 0, sx = 0, sy = 0, tx = 0, ty = 0;
        OnEllipse(rx, ry, rx, ry, en, ex, ey);
        OnEllipse(rx, ry, ix, iy, st, sx, sy);
        OnEllipse(rx, ry, ix, iy, en, tx, ty);
        p.boxArc(rx, ry, rx, ry, ex, ey, x, y, false);
        p.boxArc(rx, ry, ix, iy, sx, sy, tx, ty, true);
        p.close();
        p.end();
        p.finish();
        return;
    }
    p.move(x, y);
    p.arc(rx, ry, st, sw);
    OnEllipse(rx, ry, ix, iy, en, x, y);
    p.line(x, y);
    p.arc(ix, iy, en, -sw);
    p.close();
    p.end();
    p.finish();
}

// The arc: its pie filled without a line, then the arc itself unfilled. DrawingML angles are
// seen on the box, so they are corrected for its aspect; binary ones are the square grid's
// and stretch with it, as every other binary coordinate does.
void EllipseArcValues(Build& b)
{
    KDWShape& s = b.shape;
    double st = 270, en = 0;
    if (b.drawingML) {
        st = PinTo(Given(b, 0, 16200000), 0, 21599999) / 60000;
        en = PinTo(Given(b, 1, 0), 0, 21599999) / 60000;
    } else {
        st = b.given(0) ? s.adjust[0] / 65536.0 : 270;
        en = b.given(1) && s.adjust[1] != 0 ? s.adjust[1] / 65536.0 : 0;
        if (!b.given(3)) {
            s.adjust[3] = 21600;
        }
    }
    auto start = static_cast<float>(std::trunc(st));
    auto end = static_cast<float>(std::trunc(en));
    if (b.drawingML) {
        getAngleToArcAngle(0, 0, 21600, 21600, b.boxW, b.boxH, start, end);
    }
    s.adjust[0] = Trunc(start);
    s.adjust[1] = Trunc(end);
}
// The arc's angles: from s1 clockwise to s2, a whole turn on when s2 does not lie past s1.
constexpr _tagCSCalculation kEllipseArcGuides[] = {Copy(Adj(1)), Sum(Adj(2), C(360)), Sum(Adj(2), C(0), Adj(1)),
                                                   If(Gd(2), Adj(2), Gd(1))};
constexpr int32_t kEllipseArcWords[] = {10800, 10800, Len(10800), Len(10800), RawGuide(0), RawGuide(3), 10800,
                                        10800, 10800, 10800,      Len(10800), Len(10800),  RawGuide(0), RawGuide(3)};
constexpr _tagShapeSegment kEllipseArcSegments[] = {
    S(kClockwiseAngleArc, 1), S(kNoLine), S(kLine, 1), S(kClose), S(kEnd),
    S(kClockwiseAngleArc, 1), S(kNoFill), S(kEnd)};

}  // namespace

const Row kLeftBrace{.name = "LeftBrace",
                     .binary = kBraceBinary,
                     .binaryCount = Count(kBraceBinary),
                     .adjust = BraceValues,
                     .compute = LeftBraceOutline};
const Row kRightBrace{.name = "RightBrace",
                      .binary = kBraceBinary,
                      .binaryCount = Count(kBraceBinary),
                      .adjust = BraceValues,
                      .compute = RightBraceOutline};
const Row kBracketPair{.name = "BracketPair",
                       .grid = Grid::Proportional,
                       .binary = kBracketPairBinary,
                       .binaryCount = Count(kBracketPairBinary),
                       .compute = BracketPairOutline};
const Row kBracePair{.name = "BracePair",
                     .grid = Grid::Proportional,
                     .binary = kBracePairBinary,
                     .binaryCount = Count(kBracePairBinary),
                     .compute = BracePairOutline};
const Row kBlockArc{.name = "BlockArc",
                    .grid = Grid::ProportionalForDrawingML,
                    .binaryOutline = Shape(kBinaryBlockArcWords, kBlockArcSegments, kBinaryBlockArcGuides),
                    .adjust = BlockArcValues,
                    .compute = BlockArcOutline};
const Row kArc{.name = "Arc",
               .binaryOutline = Shape(kEllipseArcWords, kEllipseArcSegments, kEllipseArcGuides),
               .adjust = EllipseArcValues};

}  // namespace kdw_preset
