// Bent, striped, notched and many-headed arrows: one outline for both sources. The striped
// and notched ones are guide tables; the others are written in the pen's frame from lengths
// the adjust slots hold (binary values are those lengths in the square grid already, or
// become them as each row says).
#include <algorithm>
#include <array>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

// The stripes stand at fixed fractions of the shorter grid side; the shaft's edges and the
// head's base come from the slots, which mean other things for the two sources: the binary
// ones the head's base x and the shaft's top y, the DrawingML ones the shaft's half height
// and the head's length.
enum StripedGuide {
    kStripedShort,
    kStripedX1,
    kStripedX2,
    kStripedX3,
    kStripedX4,
    kStripedVc,
    kStripedY1,
    kStripedY2,
    kStripedX5
};
constexpr std::array<_tagCSCalculation, kStripedX5 + 1> StripedGuides(_tagCSCalculation y1, _tagCSCalculation y2,
                                                                      _tagCSCalculation x5)
{
    return {Eq(4, kGridW, kGridH),
            MulDiv(Gd(kStripedShort), C(1), C(32)),
            MulDiv(Gd(kStripedShort), C(1), C(16)),
            MulDiv(Gd(kStripedShort), C(1), C(8)),
            MulDiv(Gd(kStripedShort), C(5), C(32)),
            MulDiv(kGridH, C(1), C(2)),
            y1,
            y2,
            x5};
}
constexpr auto kStripedBinaryGuides = StripedGuides(Copy(Adj(2)), Sum(kGridH, C(0), Adj(2)), Copy(Adj(1)));
constexpr auto kStripedDrawingMLGuides =
    StripedGuides(Sum(Gd(kStripedVc), C(0), Adj(1)), Sum(Gd(kStripedVc), Adj(1)), Sum(kGridW, C(0), Adj(2)));
// The two stripes, then the arrow from the shaft's top left round the head.
constexpr int32_t kStripedWords[] = {0,
                                     G(kStripedY1),
                                     G(kStripedX1),
                                     G(kStripedY1),
                                     G(kStripedX1),
                                     G(kStripedY2),
                                     0,
                                     G(kStripedY2),
                                     G(kStripedX2),
                                     G(kStripedY1),
                                     G(kStripedX3),
                                     G(kStripedY1),
                                     G(kStripedX3),
                                     G(kStripedY2),
                                     G(kStripedX2),
                                     G(kStripedY2),
                                     G(kStripedX4),
                                     G(kStripedY1),
                                     G(kStripedX5),
                                     G(kStripedY1),
                                     G(kStripedX5),
                                     0,
                                     kW,
                                     G(kStripedVc),
                                     G(kStripedX5),
                                     kH,
                                     G(kStripedX5),
                                     G(kStripedY2),
                                     G(kStripedX4),
                                     G(kStripedY2)};
constexpr _tagShapeSegment kStripedSegments[] = {S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd),
                                                 S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd),
                                                 S(kMove, 1), S(kLine, 6), S(kClose), S(kEnd)};
constexpr DrawingMLAdjust kStripedDrawingML[] = {{0, 0, 50000, Pin::Plain, 0, 100000, Base::GridH, 1, 200000},
                                                 {1, 1, 50000, Pin::TimesRw, 0, 84375, Base::GridShort, 1, 100000}};
constexpr BinaryAdjust kStripedBinary[] = {{0, 16200, true, 3375, 21600}, {1, 5400, true, 0, 10800}};

// The notch's depth follows the head: the shaft's half height times the head's length over
// the half height of the box.
constexpr DrawingMLAdjust kNotchedDrawingML[] = {
    {0, 1, 50000, Pin::Plain, 0, 100000, Base::One, 10800, 100000, 10800, -1},
    {1, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000, 21600, -1}};
constexpr BinaryAdjust kNotchedBinary[] = {{0, 16200, true, 0, 21600}, {1, 5400, true, 0, 10800}};
void NotchedAdjust(Build& b)
{
    if (b.drawingML) {
        b.shape.adjust[9] = Trunc(b.a[0]);
    }
}
// The slots hold the head's base x and the shaft's top y.
enum NotchedGuide { kNotchedX2, kNotchedY1, kNotchedY2, kNotchedHead, kNotchedHalf, kNotchedX1 };
constexpr _tagCSCalculation kNotchedGuides[] = {Copy(Adj(1)),
                                                Copy(Adj(2)),
                                                Sum(kGridH, C(0), Adj(2)),
                                                Sum(kGridW, C(0), Adj(1)),
                                                Sum(C(10800), C(0), Adj(2)),
                                                MulDiv(Gd(kNotchedHalf), Gd(kNotchedHead), C(10800))};
constexpr int32_t kNotchedWords[] = {0,
                                     G(kNotchedY1),
                                     G(kNotchedX2),
                                     G(kNotchedY1),
                                     G(kNotchedX2),
                                     0,
                                     kW,
                                     kHalfH,
                                     G(kNotchedX2),
                                     kH,
                                     G(kNotchedX2),
                                     G(kNotchedY2),
                                     0,
                                     G(kNotchedY2),
                                     G(kNotchedX1),
                                     kHalfH,
                                     0,
                                     G(kNotchedY1)};

// The arrows of two and three heads on a bend: head half width dx4 (the shaft's centre
// that far from the far sides), shaft half width dx3, head length x1.
struct Heads {
    double dx2, dx3, dx4, x1;
};
Heads LeftUpHeads(Build& b, const Pen& p)
{
    if (b.drawingML) {
        const double a2 = PinTo(Given(b, 1, 25000), 0, 50000);
        const double a1 = PinTo(Given(b, 0, 25000), 0, 2 * a2);
        const double a3 = PinTo(Given(b, 2, 25000), 0, 100000 - 2 * a2);
        Store(b, 4, p.ss * a2 / 100000);
        Store(b, 0, p.ss * a1 / 200000);
        Store(b, 1, p.ss * a2 / 50000);
        Store(b, 2, p.ss * a3 / 100000);
        return {double(b.shape.adjust[1]), double(b.shape.adjust[0]), double(b.shape.adjust[4]),
                double(b.shape.adjust[2])};
    }
    // Binary slots: the heads' outer edge, the shaft's outer edge, the heads' length.
    const double dx2 = 21600 - b.shape.adjust[0];
    const double dx4 = dx2 / 2;
    return {dx2, std::max(0.0, dx4 - (21600 - b.shape.adjust[1])), dx4, double(b.shape.adjust[2])};
}
void LeftUpArrow(Build& b)
{
    Pen p(b);
    const Heads k = LeftUpHeads(b, p);
    const double x2 = p.w - k.dx2, y2 = p.h - k.dx2, x4 = p.w - k.dx4, y4 = p.h - k.dx4;
    const double x3 = x4 - k.dx3, x5 = x4 + k.dx3, y3 = y4 - k.dx3, y5 = y4 + k.dx3;
    const double xy[] = {0,  y4, k.x1, y2,   k.x1, y3,   x3, y3, x3,   k.x1, x2,   k.x1,
                         x4, 0,  p.w,  k.x1, x5,   k.x1, x5, y5, k.x1, y5,   k.x1, p.h};
    p.figure(xy, 12);
    p.finish();
}
constexpr BinaryAdjust kLeftUpBinary[] = {
    {0, 9257, true, 0, 21600}, {1, 18514, true, 10800, 21600}, {2, 6171, true, 0, 21600}};

void BentUpArrow(Build& b)
{
    Pen p(b);
    double dx1 = 0, dx2 = 0, dx3 = 0, y1 = 0;
    if (b.drawingML) {
        const double a1 = PinTo(Given(b, 0, 25000), 0, 50000);
        const double a2 = PinTo(Given(b, 1, 25000), 0, 50000);
        const double a3 = PinTo(Given(b, 2, 25000), 0, 50000);
        Store(b, 4, p.ss * a1 / 100000);
        Store(b, 5, p.ss * a2 / 100000);
        Store(b, 0, p.ss * a1 / 200000);
        Store(b, 1, p.ss * a2 / 50000);
        Store(b, 2, p.ss * a3 / 100000);
        dx1 = b.shape.adjust[1];
        dx2 = b.shape.adjust[0];
        dx3 = b.shape.adjust[5];
        y1 = b.shape.adjust[2];
    } else {
        // Binary slots: the head's left edge, the shaft's right edge, the head's base.
        dx1 = 21600 - b.shape.adjust[0];
        dx3 = dx1 / 2;
        dx2 = std::max(0.0, dx3 - (21600 - b.shape.adjust[1]));
        y1 = b.shape.adjust[2];
    }
    const double x1 = p.w - dx1, x3 = p.w - dx3, x2 = x3 - dx2, x4 = x3 + dx2, y2 = p.h - 2 * dx2;
    p.move(0, y2);
    const double xy[] = {x2, y2, x2, y1, x1, y1, x3, 0, p.w, y1, x4, y1, x4, p.h, 0, p.h};
    for (int i = 0; i < 8; ++i) {
        p.line(xy[2 * i], xy[2 * i + 1]);
    }
    p.close();
    p.end();
    p.finish();
}
constexpr BinaryAdjust kBentUpBinary[] = {
    {0, 9257, true, 0, 21600}, {1, 18514, true, 0, 21600}, {2, 7200, true, 0, 21600}};

void LeftRightUpArrow(Build& b)
{
    Pen p(b);
    double dx2 = 0, dx3 = 0, x1 = 0;
    if (b.drawingML) {
        const double a2 = PinTo(Given(b, 1, 25000), 0, 50000);
        const double a1 = PinTo(Given(b, 0, 25000), 0, 2 * a2);
        const double a3 = PinTo(Given(b, 2, 25000), 0, 50000 - a2);
        Store(b, 0, p.ss * a1 / 200000);
        Store(b, 1, p.ss * a2 / 100000);
        Store(b, 2, p.ss * a3 / 100000);
        Store(b, 3, p.ss * a2 / 50000);
        b.shape.adjust[9] = Trunc(a2);
        dx3 = b.shape.adjust[0];
        dx2 = b.shape.adjust[1];
        x1 = b.shape.adjust[2];
    } else {
        // Binary slots: the head's left edge, the shaft's left edge, the heads' length.
        dx2 = 10800 - b.shape.adjust[0];
        dx3 = std::max(0.0, 10800.0 - b.shape.adjust[1]);
        x1 = b.shape.adjust[2];
    }
    const double hc = p.w / 2;
    const double x2 = hc - dx2, x5 = hc + dx2, x3 = hc - dx3, x4 = hc + dx3, x6 = p.w - x1;
    const double y2 = p.h - 2 * dx2, y4 = p.h - dx2, y3 = y4 - dx3, y5 = y4 + dx3;
    const double xy[] = {0,  y4, x1, y2, x1, y3, x3, y3,  x3, x1, x2,  x1, hc, 0,  x5, x1, x4,
                         x1, x4, y3, x6, y3, x6, y2, p.w, y4, x6, p.h, x6, y5, x1, y5, x1, p.h};
    p.figure(xy, 17);
    p.finish();
}
constexpr BinaryAdjust kLeftRightUpBinary[] = {
    {0, 6500, true, 0, 10800}, {1, 8600, true, 0, 10800}, {2, 6200, true, 0, 21600}};

// The bent arrow from its thickness, head half width, head length and bend radius in
// slots 1 to 4.
void BentArrow(Build& b)
{
    Pen p(b);
    KDWShape& s = b.shape;
    if (b.drawingML) {
        const double a2 = PinTo(Given(b, 1, 25000), 0, 50000);
        const double a1 = PinTo(Given(b, 0, 25000), 0, 2 * a2);
        const double a3 = PinTo(Given(b, 2, 25000), 0, 50000);
        Store(b, 0, p.ss * a1 / 100000);
        Store(b, 1, p.ss * a2 / 100000);
        Store(b, 2, p.ss * a3 / 100000);
        const double bs = std::min(p.w - s.adjust[2], s.adjust[0] / 2.0 + p.h - s.adjust[1]);
        Store(b, 3, PinTo(std::trunc(p.ss * Given(b, 3, 43750) / 100000), 0, std::max(0.0, bs)));
    } else {
        // The binary head's x and shaft's top, re-expressed in those four lengths.
        const int32_t x = s.adjust[0], top = s.adjust[1];
        s.adjust[2] = Trunc(21600.0 - x);
        // A shaft's top below the head's half width would turn the thickness negative.
        s.adjust[0] = Trunc(2.0 * std::max(0.0, 6079.0 - top));
        s.adjust[1] = 6079;
        s.adjust[3] = 12158;
    }
    const double th = s.adjust[0], aw2 = s.adjust[1], ah = s.adjust[2], bd = std::max(0, s.adjust[3]);
    const double dh2 = aw2 - th / 2;
    const double bd2 = std::max(bd - th, 0.0);
    const double x3 = th + bd2, x4 = p.w - ah, y3 = dh2 + th, y4 = y3 + dh2, y5 = dh2 + bd;
    p.move(0, p.h);
    p.line(0, y5);
    p.boxArcTo(bd, bd, 180, 90);
    p.line(x4, dh2);
    p.line(x4, 0);
    p.line(p.w, aw2);
    p.line(x4, y4);
    p.line(x4, y3);
    p.line(x3, y3);
    p.boxArcTo(bd2, bd2, 270, -90);
    p.line(th, p.h);
    p.close();
    p.end();
    p.finish();
}
constexpr BinaryAdjust kBentBinary[] = {{0, 15100}, {1, 2900}};

// The U-turn arrow: thickness, head half width, head length, bend radius and the head's
// tip height in slots 1 to 5.
void UturnArrow(Build& b)
{
    Pen p(b);
    KDWShape& s = b.shape;
    if (b.drawingML) {
        const double a2 = PinTo(Given(b, 1, 25000), 0, 25000);
        const double a1 = PinTo(Given(b, 0, 25000), 0, 2 * a2);
        const double q2 = a1 * p.ss / p.h;
        const double a3 = PinTo(Given(b, 2, 25000), 0, (100000 - q2) * p.h / p.ss);
        const double a5 = PinTo(Given(b, 4, 75000), (a3 + q2) * p.ss / p.h, 100000);
        Store(b, 0, p.ss * a1 / 100000);
        Store(b, 1, p.ss * a2 / 100000);
        Store(b, 2, p.ss * a3 / 100000);
        Store(b, 4, p.h * a5 / 100000);
        const double bd = std::trunc(p.ss * Given(b, 3, 43750) / 100000);
        const double x9 = p.w - (s.adjust[1] - s.adjust[0] / 2.0);
        Store(b, 3, bd < 0 ? 0 : std::min({bd, x9 / 2, double(s.adjust[4]) - s.adjust[2]}));
    }
    const double th = s.adjust[0], aw2 = s.adjust[1], ah = s.adjust[2], y5 = s.adjust[4];
    const double bd = std::max(0, s.adjust[3]);
    const double dh2 = aw2 - th / 2, y4 = y5 - ah, x9 = p.w - dh2;
    const double bd2 = std::max(bd - th, 0.0);
    const double x3 = th + bd2, x8 = p.w - aw2, x6 = x8 - aw2, x7 = x6 + dh2, x4 = x9 - bd;
    // Each bend's second arc starts where the straight piece between them ends: the painter
    // draws that piece to a box arc's start.
    p.move(0, p.h);
    p.line(0, bd);
    p.boxArcTo(bd, bd, 180, 90);
    p.boxArcAbout(x4, bd, bd, bd, 270, 90);
    p.line(x9, y4);
    p.line(p.w, y4);
    p.line(x8, y5);
    p.line(x6, y4);
    p.line(x7, y4);
    p.line(x7, x3);
    p.boxArcTo(bd2, bd2, 0, -90);
    p.boxArcAbout(x3, th + bd2, bd2, bd2, 270, -90);
    p.line(th, p.h);
    p.close();
    p.end();
    p.finish();
}
constexpr BinaryAdjust kUturnBinary[] = {{0, 5400}, {1, 5400}, {2, 5400}, {3, 9450}, {4, 16200}};

// The box with four arrows: box half extents dx1, dy1, head half width dx2, shaft half
// width dx3, head length ah.
void QuadArrowCallout(Build& b)
{
    Pen p(b);
    KDWShape& s = b.shape;
    double dx1 = 0, dy1 = 0, dx2 = 0, dx3 = 0, ah = 0;
    if (b.drawingML) {
        const double a2 = PinTo(Given(b, 1, 18515), 0, 50000);
        const double a1 = PinTo(Given(b, 0, 18515), 0, 2 * a2);
        const double a3 = PinTo(Given(b, 2, 18515), 0, 50000 - a2);
        const double a4 = PinTo(Given(b, 3, 48123), a1, 2 * (50000 - a3));
        Store(b, 0, p.ss * a1 / 200000);
        Store(b, 1, p.ss * a2 / 100000);
        Store(b, 2, p.ss * a3 / 100000);
        const bool wide = p.w > p.h;
        Store(b, wide ? 3 : 4, std::max(p.w, p.h) * a4 / 200000);
        Store(b, wide ? 4 : 3, p.ss * a4 / 200000);
        dx3 = s.adjust[0];
        dx2 = s.adjust[1];
        ah = s.adjust[2];
        dx1 = s.adjust[3];
        dy1 = s.adjust[4];
    } else {
        // Binary slots: the box's edge, the head's edge, the head's length, the shaft's edge.
        dx1 = dy1 = 10800 - s.adjust[0];
        dx2 = 10800 - s.adjust[1];
        ah = s.adjust[2];
        dx3 = 10800 - s.adjust[3];
    }
    const double hc = p.w / 2, vc = p.h / 2;
    const double x8 = p.w - ah, x2 = hc - dx1, x7 = hc + dx1, x3 = hc - dx2, x6 = hc + dx2, x4 = hc - dx3,
                 x5 = hc + dx3;
    const double y8 = p.h - ah, y2 = vc - dy1, y7 = vc + dy1, y3 = vc - dx2, y6 = vc + dx2, y4 = vc - dx3,
                 y5 = vc + dx3;
    const double xy[] = {0,  vc, ah, y3, ah, y4,  x2, y4, x2, y2, x4,  y2, x4, ah, x3, ah, hc, 0,  x6, ah, x5, ah,
                         x5, y2, x7, y2, x7, y4,  x8, y4, x8, y3, p.w, vc, x8, y6, x8, y5, x7, y5, x7, y7, x5, y7,
                         x5, y8, x6, y8, hc, p.h, x3, y8, x4, y8, x4,  y7, x2, y7, x2, y5, ah, y5, ah, y6};
    p.figure(xy, 32);
    p.finish();
}
constexpr BinaryAdjust kQuadCalloutBinary[] = {
    {0, 5400, true, 0, 10800}, {1, 8100, true, 0, 10800}, {2, 2700, true, 0, 10800}, {3, 9450, true, 0, 10800}};

}  // namespace

const Row kStripedRightArrow{.name = "StripedRightArrow",
                             .grid = Grid::ProportionalForDrawingML,
                             .binary = kStripedBinary,
                             .binaryCount = Count(kStripedBinary),
                             .drawingML = kStripedDrawingML,
                             .drawingMLCount = Count(kStripedDrawingML),
                             .binaryOutline = ShapeOf(kStripedWords, kStripedSegments, kStripedBinaryGuides),
                             .drawingMLOutline = ShapeOf(kStripedWords, kStripedSegments, kStripedDrawingMLGuides)};
const Row kNotchedRightArrow{.name = "NotchedRightArrow",
                             .binary = kNotchedBinary,
                             .binaryCount = Count(kNotchedBinary),
                             .drawingML = kNotchedDrawingML,
                             .drawingMLCount = Count(kNotchedDrawingML),
                             .binaryOutline = Polygon(kNotchedWords, kNotchedGuides),
                             .adjust = NotchedAdjust};
const Row kLeftUpArrow{.name = "LeftUpArrow",
                       .grid = Grid::ProportionalForDrawingML,
                       .binary = kLeftUpBinary,
                       .binaryCount = Count(kLeftUpBinary),
                       .compute = LeftUpArrow};
const Row kBentUpArrow{.name = "BentUpArrow",
                       .grid = Grid::ProportionalForDrawingML,
                       .binary = kBentUpBinary,
                       .binaryCount = Count(kBentUpBinary),
                       .compute = BentUpArrow};
const Row kLeftRightUpArrow{.name = "LeftRightUpArrow",
                            .grid = Grid::ProportionalForDrawingML,
                            .binary = kLeftRightUpBinary,
                            .binaryCount = Count(kLeftRightUpBinary),
                            .compute = LeftRightUpArrow};
const Row kBentArrow{.name = "BentArrow",
                     .grid = Grid::ProportionalForDrawingML,
                     .binary = kBentBinary,
                     .binaryCount = Count(kBentBinary),
                     .compute = BentArrow};
const Row kUturnArrow{.name = "UturnArrow",
                      .grid = Grid::ProportionalForDrawingML,
                      .binary = kUturnBinary,
                      .binaryCount = Count(kUturnBinary),
                      .compute = UturnArrow};
const Row kQuadArrowCallout{.name = "QuadArrowCallout",
                            .grid = Grid::ProportionalForDrawingML,
                            .binary = kQuadCalloutBinary,
                            .binaryCount = Count(kQuadCalloutBinary),
                            .compute = QuadArrowCallout};

}  // namespace kdw_preset
