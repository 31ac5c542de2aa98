// Signs and simple figures: the dodecagon, the multiplication and not-equal signs,
// the can, the waves and the elliptic callout, written with the pen.
#include <algorithm>
#include <array>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr double kSymbolDegree = 3.141592653589793 / 180;

constexpr int32_t kDodecagonWords[] = {0,     7906,  2894,  2894,  7906,  0,     13694, 0,
                                       18706, 2894,  21600, 7906,  21600, 13694, 18706, 18706,
                                       13694, 21600, 7906,  21600, 2894,  18706, 0,     13694};

// The multiplication sign: two bars of thickness adj1 along the box's diagonals.
// The multiplication sign: two bars of thickness s1 along the grid's diagonals, their ends
// cut square 51965 / 100000 of the diagonal apart, as a guide table.
enum MultiplyGuide {
    kMulSin,  // of the diagonal's angle
    kMulCos,
    kMulDiagonal,
    kMulRest,  // what the bars leave of the diagonal
    kMulXM,
    kMulYM,
    kMulDxAM,
    kMulDyAM,
    kMulXA,
    kMulYA,
    kMulXB,
    kMulYB,
    kMulHc,
    kMulVc,
    kMulXBC,
    kMulYBC,
    kMulYC,
    kMulXD,
    kMulXE,
    kMulYFE,
    kMulXFE,
    kMulXF,
    kMulXL,
    kMulYG,
    kMulYH,
    kMulYI
};
constexpr _tagCSCalculation kMultiplyGuides[] = {Eq(12, C(1), kGridW, kGridH),
                                                 Eq(11, C(1), kGridW, kGridH),
                                                 Eq(7, kGridW, kGridH),
                                                 MulDiv(Gd(kMulDiagonal), C(9607), C(20000)),  // 1 - 0.51965
                                                 MulDiv(Gd(kMulCos), Gd(kMulRest), C(2)),
                                                 MulDiv(Gd(kMulSin), Gd(kMulRest), C(2)),
                                                 MulDiv(Gd(kMulSin), Adj(1), C(2)),
                                                 MulDiv(Gd(kMulCos), Adj(1), C(2)),
                                                 Sum(Gd(kMulXM), C(0), Gd(kMulDxAM)),
                                                 Sum(Gd(kMulYM), Gd(kMulDyAM)),
                                                 Sum(Gd(kMulXM), Gd(kMulDxAM)),
                                                 Sum(Gd(kMulYM), C(0), Gd(kMulDyAM)),
                                                 MulDiv(kGridW, C(1), C(2)),
                                                 MulDiv(kGridH, C(1), C(2)),
                                                 Sum(Gd(kMulHc), C(0), Gd(kMulXB)),
                                                 MulDiv(Gd(kMulXBC), kGridH, kGridW),  // times the diagonal's tangent
                                                 Sum(Gd(kMulYBC), Gd(kMulYB)),
                                                 Sum(kGridW, C(0), Gd(kMulXB)),
                                                 Sum(kGridW, C(0), Gd(kMulXA)),
                                                 Sum(Gd(kMulVc), C(0), Gd(kMulYA)),
                                                 MulDiv(Gd(kMulYFE), kGridW, kGridH),
                                                 Sum(Gd(kMulXE), C(0), Gd(kMulXFE)),
                                                 Sum(Gd(kMulXA), Gd(kMulXFE)),
                                                 Sum(kGridH, C(0), Gd(kMulYA)),
                                                 Sum(kGridH, C(0), Gd(kMulYB)),
                                                 Sum(kGridH, C(0), Gd(kMulYC))};
constexpr int32_t kMultiplyWords[] = {G(kMulXA), G(kMulYA), G(kMulXB), G(kMulYB), G(kMulHc), G(kMulYC),
                                      G(kMulXD), G(kMulYB), G(kMulXE), G(kMulYA), G(kMulXF), G(kMulVc),
                                      G(kMulXE), G(kMulYG), G(kMulXD), G(kMulYH), G(kMulHc), G(kMulYI),
                                      G(kMulXB), G(kMulYH), G(kMulXA), G(kMulYG), G(kMulXL), G(kMulVc)};
constexpr DrawingMLAdjust kMultiplyDrawingML[] = {{0, 0, 23520, Pin::Plain, 0, 51965}};

// The not-equal sign: the equals sign's two bars crossed by a slanted bar at adj2 degrees.
// Slot 1 holds the bars' height dy1, slot 2 the slant in degrees, slot 3 half their gap dy2.
void NotEqualValues(Build& b)
{
    const double a1 = PinTo(Given(b, 0, 23520), 0, 50000);
    const double crAng = PinTo(Given(b, 1, 6600000), 4200000, 6600000);
    const double a3 = PinTo(Given(b, 2, 11760), 0, 100000 - 2 * a1);
    Store(b, 0, b.gridH * a1 / 100000);
    Store(b, 1, crAng / 60000);
    Store(b, 2, b.gridH * a3 / 200000);
}
// Outline: the bars' edges (y1 to y4) and ends (x1, x8, the published half width 73490 /
// 200000 taken from the middle), the slanted bar's lean xadj2 over half the height, its
// width bhw along the bars, its edges' crossings with each bar edge (x3 to x7 on the left,
// rx3 to rx7 on the right), and its square-cut ends at the top (lx, ly to rx, ry) and, by the
// sign's symmetry about the middle, at the bottom; connection sites: the top end's middle
// (xC1, yC1, the bottom one mirrored) and the bars' middles yC2, yC3 at their ends.
enum NotEqualGuide {
    kNeHc,
    kNeVc,
    kNeX1,
    kNeX8,
    kNeY2,
    kNeY3,
    kNeY1,
    kNeY4,
    kNeCadj2,  // the slant from upright, degrees
    kNeXadj2,
    kNeLen,
    kNeBhw,
    kNeBhw2,
    kNeX7,
    kNeDx67,
    kNeX6,
    kNeDx57,
    kNeX5,
    kNeDx47,
    kNeX4,
    kNeDx37,
    kNeX3,
    kNeRx6,
    kNeRx5,
    kNeRx4,
    kNeRx3,
    kNeRx7,
    kNeDx7,
    kNeRxt,
    kNeLxt,
    kNeRx,
    kNeLx,
    kNeDy3,
    kNeDy4,
    kNeRy,
    kNeLy,
    kNeDlx,
    kNeDrx,
    kNeDly,
    kNeDry,
    kNeXC1,
    kNeYC1,
    kNeYC2,
    kNeYC3
};
constexpr _tagCSCalculation kNotEqualGuides[] = {MulDiv(kGridW, C(1), C(2)),
                                                 MulDiv(kGridH, C(1), C(2)),
                                                 MulDiv(kGridW, C(2651), C(20000)),
                                                 Sum(kGridW, C(0), Gd(kNeX1)),
                                                 Sum(Gd(kNeVc), C(0), Adj(3)),
                                                 Sum(Gd(kNeVc), Adj(3)),
                                                 Sum(Gd(kNeY2), C(0), Adj(1)),
                                                 Sum(Gd(kNeY3), Adj(1)),
                                                 Sum(Adj(2), C(0), C(90)),
                                                 Eq(22, Gd(kNeVc), Gd(kNeCadj2)),
                                                 Eq(7, Gd(kNeXadj2), Gd(kNeVc)),
                                                 MulDiv(Gd(kNeLen), Adj(1), Gd(kNeVc)),
                                                 MulDiv(Gd(kNeBhw), C(1), C(2)),
                                                 Sum(Gd(kNeHc), Gd(kNeXadj2), Gd(kNeBhw2)),
                                                 MulDiv(Gd(kNeXadj2), Gd(kNeY1), Gd(kNeVc)),
                                                 Sum(Gd(kNeX7), C(0), Gd(kNeDx67)),
                                                 MulDiv(Gd(kNeXadj2), Gd(kNeY2), Gd(kNeVc)),
                                                 Sum(Gd(kNeX7), C(0), Gd(kNeDx57)),
                                                 MulDiv(Gd(kNeXadj2), Gd(kNeY3), Gd(kNeVc)),
                                                 Sum(Gd(kNeX7), C(0), Gd(kNeDx47)),
                                                 MulDiv(Gd(kNeXadj2), Gd(kNeY4), Gd(kNeVc)),
                                                 Sum(Gd(kNeX7), C(0), Gd(kNeDx37)),
                                                 Sum(Gd(kNeX6), Gd(kNeBhw)),
                                                 Sum(Gd(kNeX5), Gd(kNeBhw)),
                                                 Sum(Gd(kNeX4), Gd(kNeBhw)),
                                                 Sum(Gd(kNeX3), Gd(kNeBhw)),
                                                 Sum(Gd(kNeX7), Gd(kNeBhw)),
                                                 MulDiv(Adj(1), Gd(kNeVc), Gd(kNeLen)),
                                                 Sum(Gd(kNeX7), Gd(kNeDx7)),
                                                 Sum(Gd(kNeRx7), C(0), Gd(kNeDx7)),
                                                 If(Gd(kNeCadj2), Gd(kNeRxt), Gd(kNeRx7)),
                                                 If(Gd(kNeCadj2), Gd(kNeX7), Gd(kNeLxt)),
                                                 MulDiv(Adj(1), Gd(kNeXadj2), Gd(kNeLen)),
                                                 Sum(C(0), C(0), Gd(kNeDy3)),
                                                 If(Gd(kNeCadj2), Gd(kNeDy3), C(0)),
                                                 If(Gd(kNeCadj2), C(0), Gd(kNeDy4)),
                                                 Sum(kGridW, C(0), Gd(kNeLx)),
                                                 Sum(kGridW, C(0), Gd(kNeRx)),
                                                 Sum(kGridH, C(0), Gd(kNeLy)),
                                                 Sum(kGridH, C(0), Gd(kNeRy)),
                                                 Eq(2, Gd(kNeRx), Gd(kNeLx)),
                                                 Eq(2, Gd(kNeRy), Gd(kNeLy)),
                                                 Eq(2, Gd(kNeY1), Gd(kNeY2)),
                                                 Eq(2, Gd(kNeY3), Gd(kNeY4))};
constexpr int32_t kNotEqualWords[] = {
    G(kNeX1), G(kNeY1), G(kNeX6),  G(kNeY1), G(kNeLx),  G(kNeLy),  G(kNeRx),  G(kNeRy),  G(kNeRx6), G(kNeY1),
    G(kNeX8), G(kNeY1), G(kNeX8),  G(kNeY2), G(kNeRx5), G(kNeY2),  G(kNeRx4), G(kNeY3),  G(kNeX8),  G(kNeY3),
    G(kNeX8), G(kNeY4), G(kNeRx3), G(kNeY4), G(kNeDlx), G(kNeDly), G(kNeDrx), G(kNeDry), G(kNeX3),  G(kNeY4),
    G(kNeX1), G(kNeY4), G(kNeX1),  G(kNeY3), G(kNeX4),  G(kNeY3),  G(kNeX5),  G(kNeY2),  G(kNeX1),  G(kNeY2)};

// The can: its body with the front half of the lid's rim, then the lid, lighter. Slot 1 is
// the lid's height in the square grid.
constexpr BinaryAdjust kCanBinary[] = {{0, 5400}};
constexpr DrawingMLAdjust kCanDrawingML[] = {{0, 0, 25000, Pin::TimesRh, 0, 50000, Base::PerRh, 21600, 100000}};
constexpr int32_t kCanShading[] = {1};
// The can's guide table: the rim an ellipse of half height s1 / 2 about the middle, its
// quarters cubics whose control arms are 0.5523 of the radii (4835 and 16765 across).
enum CanGuide { kCanY1, kCanArm, kCanBelow, kCanAbove, kCanRimFront, kCanY3, kCanBottomArm, kCanMiddle };
constexpr _tagCSCalculation kCanGuides[] = {MulDiv(Adj(1), C(1), C(2)),   MulDiv(Gd(kCanY1), C(5523), C(10000)),
                                            Sum(Gd(kCanY1), Gd(kCanArm)), Sum(Gd(kCanY1), C(0), Gd(kCanArm)),
                                            Sum(Gd(kCanY1), Gd(kCanY1)),  Sum(kGridH, C(0), Gd(kCanY1)),
                                            Sum(Gd(kCanY3), Gd(kCanArm)), MulDiv(kGridW, C(1), C(2))};
// The body from the rim's front point: the rim's right quarter, the right side, the bottom,
// the left side and the rim's left quarter; then the rim, from its left round.
constexpr int32_t kCanWords[] = {G(kCanMiddle),
                                 G(kCanRimFront),
                                 16765,
                                 G(kCanRimFront),
                                 21600,
                                 G(kCanBelow),
                                 21600,
                                 G(kCanY1),
                                 21600,
                                 G(kCanY3),
                                 21600,
                                 G(kCanBottomArm),
                                 16765,
                                 21600,
                                 G(kCanMiddle),
                                 21600,
                                 4835,
                                 21600,
                                 0,
                                 G(kCanBottomArm),
                                 0,
                                 G(kCanY3),
                                 0,
                                 G(kCanY1),
                                 0,
                                 G(kCanBelow),
                                 4835,
                                 G(kCanRimFront),
                                 G(kCanMiddle),
                                 G(kCanRimFront),
                                 0,
                                 G(kCanY1),
                                 0,
                                 G(kCanAbove),
                                 4835,
                                 0,
                                 G(kCanMiddle),
                                 0,
                                 16765,
                                 0,
                                 21600,
                                 G(kCanAbove),
                                 21600,
                                 G(kCanY1),
                                 21600,
                                 G(kCanBelow),
                                 16765,
                                 G(kCanRimFront),
                                 G(kCanMiddle),
                                 G(kCanRimFront),
                                 4835,
                                 G(kCanRimFront),
                                 0,
                                 G(kCanBelow),
                                 0,
                                 G(kCanY1)};
constexpr _tagShapeSegment kCanSegments[] = {S(kMove, 1), S(kCubic, 1), S(kLine, 1), S(kCubic, 2),
                                             S(kLine, 1), S(kCubic, 1), S(kClose),   S(kEnd),
                                             S(kMove, 1), S(kCubic, 4), S(kClose),   S(kEnd)};

// The wave: slot 1 the amplitude, slot 2 the horizontal shift about 10800.
constexpr BinaryAdjust kWaveBinary[] = {{0, 2809, true, 0, 4460}, {1, 10800, true, 8640, 12960}};
void WaveValues(Build& b)
{
    if (b.drawingML) {
        const double a1 = Given(b, 0, 12500), a2 = Given(b, 1, 0);
        Store(b, 0, a1 < 0 ? 0 : std::min(a1, 20000.0) * 21600 / 100000);
        Store(b, 1, a2 < -10000 ? 8640 : std::trunc(std::min(a2, 10000.0) * 21600 / 100000) + 10800);
    }
}

// The heights both waves share: the amplitude y1 (slot 1), the control points' dy2 (a
// multiple of it: `amplitudes` over `per`) above and below the top (y2, y3) and the bottom y4
// (y5, y6); a wave's own guides follow.
enum WaveHeight { kWaveY1, kWaveDy2, kWaveY2, kWaveY3, kWaveY4, kWaveY5, kWaveY6, kWaveHeights };
template <size_t N>
constexpr std::array<_tagCSCalculation, kWaveHeights + N> WithWaveHeights(const _tagCSCalculation (&own)[N],
                                                                          int16_t amplitudes, int16_t per)
{
    const _tagCSCalculation heights[] = {Copy(Adj(1)),
                                         MulDiv(Gd(kWaveY1), C(amplitudes), C(per)),
                                         Sum(Gd(kWaveY1), C(0), Gd(kWaveDy2)),
                                         Sum(Gd(kWaveY1), Gd(kWaveDy2)),
                                         Sum(kGridH, C(0), Gd(kWaveY1)),
                                         Sum(Gd(kWaveY4), C(0), Gd(kWaveDy2)),
                                         Sum(Gd(kWaveY4), Gd(kWaveDy2))};
    std::array<_tagCSCalculation, kWaveHeights + N> all{};
    for (size_t i = 0; i < kWaveHeights; ++i) {
        all[i] = heights[i];
    }
    for (size_t i = 0; i < N; ++i) {
        all[kWaveHeights + i] = own[i];
    }
    return all;
}

// The wave's table after the heights. Outline: the shift dx1 (slot 2 less 10800) and of2 twice it, the top running from
// x2 to x5 and the bottom from x10 back to x6 (the side the shift moves away from in line with the box's edge), the
// control points `parts`-th of the way (dx3) from each end; connection sites: the sides' middles (x1 and x9 at half
// height vc) and the top's and bottom's (xAdj2, xAdj about the middle hc); text rectangle: il, it to ir, ib, between
// the sides and twice the amplitude in from top and bottom.
enum WaveGuide {
    kWaDx1 = kWaveHeights,
    kWaOf2,
    kWaX1,
    kWaDx2,
    kWaX2,
    kWaDx5,
    kWaX5,
    kWaDx3,
    kWaX3,
    kWaX4,
    kWaX6,
    kWaX10,
    kWaX7,
    kWaX8,
    kWaX9,
    kWaHc,
    kWaVc,
    kWaXAdj,
    kWaXAdj2,
    kWaIl,
    kWaIr,
    kWaIt,
    kWaIb
};
constexpr auto WaveGuides(int16_t amplitudes, int16_t per, int16_t parts)
{
    return WithWaveHeights({Sum(Adj(2), C(0), C(10800)),
                            Sum(Gd(kWaDx1), Gd(kWaDx1)),
                            Abs(Gd(kWaDx1)),
                            If(Gd(kWaOf2), C(0), Gd(kWaOf2)),
                            Sum(C(0), C(0), Gd(kWaDx2)),
                            If(Gd(kWaOf2), Gd(kWaOf2), C(0)),
                            Sum(kGridW, C(0), Gd(kWaDx5)),
                            Eq(17, Gd(kWaDx2), Gd(kWaX5), C(parts)),
                            Sum(Gd(kWaX2), Gd(kWaDx3)),
                            Sum(Gd(kWaX5), C(0), Gd(kWaDx3)),
                            Copy(Gd(kWaDx5)),
                            Sum(kGridW, Gd(kWaDx2)),
                            Sum(Gd(kWaX6), Gd(kWaDx3)),
                            Sum(Gd(kWaX10), C(0), Gd(kWaDx3)),
                            Sum(kGridW, C(0), Gd(kWaX1)),
                            MulDiv(kGridW, C(1), C(2)),
                            MulDiv(kGridH, C(1), C(2)),
                            Sum(Gd(kWaHc), Gd(kWaDx1)),
                            Sum(Gd(kWaHc), C(0), Gd(kWaDx1)),
                            Eq(5, Gd(kWaX2), Gd(kWaX6)),
                            Eq(4, Gd(kWaX5), Gd(kWaX10)),
                            Sum(Gd(kWaveY1), Gd(kWaveY1)),
                            Sum(kGridH, C(0), Gd(kWaIt))},
                           amplitudes, per);
}
// The binary wave's sections: control points a quarter of the way in, three amplitudes out;
// DrawingML's a third of the way, 10/3 amplitudes out.
constexpr auto kWaveGuides = WaveGuides(3, 1, 4);
constexpr auto kDrawingMLWaveGuides = WaveGuides(10, 3, 3);
constexpr int32_t kWaveWords[] = {G(kWaX2), G(kWaveY1), G(kWaX3),  G(kWaveY2), G(kWaX4), G(kWaveY3),
                                  G(kWaX5), G(kWaveY1), G(kWaX10), G(kWaveY4), G(kWaX8), G(kWaveY6),
                                  G(kWaX7), G(kWaveY5), G(kWaX6),  G(kWaveY4)};
constexpr _tagShapeSegment kWaveSegments[] = {S(kMove, 1), S(kCubic, 1), S(kLine, 1), S(kCubic, 1), S(kClose), S(kEnd)};

constexpr BinaryAdjust kDoubleWaveBinary[] = {{0, 1400}};
void DoubleWaveValues(Build& b)
{
    if (b.drawingML) {
        const double a1 = PinTo(Given(b, 0, 6250), 0, 12500);
        const double a2 = PinTo(Given(b, 1, 0), -10000, 10000);
        Store(b, 0, b.gridH * a1 / 100000);
        Store(b, 1, b.gridW * a2 / 100000);
    } else {
        b.shape.adjust[1] = b.given(1) ? Trunc(double(b.shape.adjust[1]) - 10800) : 0;
    }
    b.shape.adjust[2] = Trunc(2.0 * b.shape.adjust[1]);
}
// The double wave's table, the wave's with two periods (slot 3 holds of2). Outline: the
// heights as the wave's; the top from x2 through x5 to x8, the bottom from x15 through x12 to
// x9, each period's control points `parts`-th of its run (dx3) in from its ends; text
// rectangle: il, it to ir and the bottom less it.
enum DoubleWaveGuide {
    kDwOf2 = kWaveHeights,
    kDwDx2,
    kDwX2,
    kDwDx8,
    kDwX8,
    kDwDx3,
    kDwX3,
    kDwX5,
    kDwX4,
    kDwX6,
    kDwX7,
    kDwX9,
    kDwX15,
    kDwX10,
    kDwX12,
    kDwX11,
    kDwX13,
    kDwX14,
    kDwIl,
    kDwIr,
    kDwIt
};
constexpr auto DoubleWaveGuides(int16_t amplitudes, int16_t per, int16_t parts)
{
    return WithWaveHeights({Copy(Adj(3)),
                            If(Gd(kDwOf2), C(0), Gd(kDwOf2)),
                            Sum(C(0), C(0), Gd(kDwDx2)),
                            If(Gd(kDwOf2), Gd(kDwOf2), C(0)),
                            Sum(kGridW, C(0), Gd(kDwDx8)),
                            Eq(17, Gd(kDwDx2), Gd(kDwX8), C(int16_t(2 * parts))),
                            Sum(Gd(kDwX2), Gd(kDwDx3)),
                            Eq(2, Gd(kDwX2), Gd(kDwX8)),
                            Sum(Gd(kDwX5), C(0), Gd(kDwDx3)),
                            Sum(Gd(kDwX5), Gd(kDwDx3)),
                            Sum(Gd(kDwX8), C(0), Gd(kDwDx3)),
                            Copy(Gd(kDwDx8)),
                            Sum(kGridW, Gd(kDwDx2)),
                            Sum(Gd(kDwX9), Gd(kDwDx3)),
                            Eq(2, Gd(kDwX9), Gd(kDwX15)),
                            Sum(Gd(kDwX12), C(0), Gd(kDwDx3)),
                            Sum(Gd(kDwX12), Gd(kDwDx3)),
                            Sum(Gd(kDwX15), C(0), Gd(kDwDx3)),
                            Eq(5, Gd(kDwX2), Gd(kDwX9)),
                            Eq(4, Gd(kDwX8), Gd(kDwX15)),
                            Sum(Gd(kWaveY1), Gd(kWaveY1))},
                           amplitudes, per);
}
// The sections as the wave's: the binary double wave's control points a quarter of each
// period in, three amplitudes out; DrawingML's a third in, 10/3 amplitudes out.
constexpr auto kDoubleWaveGuides = DoubleWaveGuides(3, 1, 4);
constexpr auto kDrawingMLDoubleWaveGuides = DoubleWaveGuides(10, 3, 3);
constexpr int32_t kDoubleWaveWords[] = {
    G(kDwX2),  G(kWaveY1), G(kDwX3),  G(kWaveY2), G(kDwX4),  G(kWaveY3), G(kDwX5),  G(kWaveY1), G(kDwX6),  G(kWaveY2),
    G(kDwX7),  G(kWaveY3), G(kDwX8),  G(kWaveY1), G(kDwX15), G(kWaveY4), G(kDwX14), G(kWaveY6), G(kDwX13), G(kWaveY5),
    G(kDwX12), G(kWaveY4), G(kDwX11), G(kWaveY6), G(kDwX10), G(kWaveY5), G(kDwX9),  G(kWaveY4)};
constexpr _tagShapeSegment kDoubleWaveSegments[] = {S(kMove, 1),  S(kCubic, 2), S(kLine, 1),
                                                    S(kCubic, 2), S(kClose),    S(kEnd)};

// The elliptic callout: the ellipse opened 11 degrees either side of the tip's direction
// (in the square grid, where the ellipse is a circle), the wedge to the tip (s1, s2).
constexpr BinaryAdjust kWedgeEllipseBinary[] = {{0, 1350}, {1, 25920}};
constexpr DrawingMLAdjust kWedgeEllipseDrawingML[] = {{0, 0, -20833, Pin::None, 0, 0, Base::One, 21600, 100000, 10800},
                                                      {1, 1, 62500, Pin::None, 0, 0, Base::One, 21600, 100000, 10800}};
void WedgeEllipseOutline(Build& b)
{
    Pen p(b, true);
    const double tx = b.shape.adjust[0], ty = b.shape.adjust[1];
    const double pang = std::atan2(ty - 10800, tx - 10800) / kSymbolDegree;
    const double x1 = 10800 + 10800 * std::cos((pang + 11) * kSymbolDegree);
    const double y1 = 10800 + 10800 * std::sin((pang + 11) * kSymbolDegree);
    const double x2 = 10800 + 10800 * std::cos((pang - 11) * kSymbolDegree);
    const double y2 = 10800 + 10800 * std::sin((pang - 11) * kSymbolDegree);
    // The ellipse clockwise from one side of the wedge round to the other as one box arc,
    // then the tip.
    p.boxArc(10800, 10800, 10800, 10800, x1, y1, x2, y2, true);
    p.line(tx, ty);
    p.close();
    p.end();
    p.finish();
}

}  // namespace

const Row kdodecagon{.name = "dodecagon", .drawingMLOnly = true, .binaryOutline = Polygon(kDodecagonWords)};
// The thickest bars' corners pass the sides of a narrow box, as the preset's do.
const Row kmathMultiply{.name = "mathMultiply",
                        .drawingMLOnly = true,
                        .grid = Grid::Proportional,
                        .drawingML = kMultiplyDrawingML,
                        .drawingMLCount = Count(kMultiplyDrawingML),
                        .binaryOutline = Shape(kMultiplyWords, kClosedPolygon<12>, kMultiplyGuides),
                        .reach = 400};
const Row kmathNotEqual{.name = "mathNotEqual",
                        .drawingMLOnly = true,
                        .grid = Grid::Proportional,
                        .binaryOutline = Shape(kNotEqualWords, kClosedPolygon<20>, kNotEqualGuides),
                        .adjust = NotEqualValues};
const Row kCan{.name = "Can",
               .binary = kCanBinary,
               .binaryCount = Count(kCanBinary),
               .drawingML = kCanDrawingML,
               .drawingMLCount = Count(kCanDrawingML),
               .binaryOutline = Shape(kCanWords, kCanSegments, kCanGuides),
               .shading = kCanShading,
               .shadingCount = Count(kCanShading)};
const Row kWave{.name = "Wave",
                .binary = kWaveBinary,
                .binaryCount = Count(kWaveBinary),
                .binaryOutline = ShapeOf(kWaveWords, kWaveSegments, kWaveGuides),
                .drawingMLOutline = ShapeOf(kWaveWords, kWaveSegments, kDrawingMLWaveGuides),
                .adjust = WaveValues,
                .reach = 14400};
const Row kDoubleWave{.name = "DoubleWave",
                      .grid = Grid::ProportionalForWideDrawingML,
                      .binary = kDoubleWaveBinary,
                      .binaryCount = Count(kDoubleWaveBinary),
                      .binaryOutline = ShapeOf(kDoubleWaveWords, kDoubleWaveSegments, kDoubleWaveGuides),
                      .drawingMLOutline = ShapeOf(kDoubleWaveWords, kDoubleWaveSegments, kDrawingMLDoubleWaveGuides),
                      .adjust = DoubleWaveValues,
                      .reach = 30000};
const Row kWedgeEllipseCallout{.name = "WedgeEllipseCallout",
                               .binary = kWedgeEllipseBinary,
                               .binaryCount = Count(kWedgeEllipseBinary),
                               .drawingML = kWedgeEllipseDrawingML,
                               .drawingMLCount = Count(kWedgeEllipseDrawingML),
                               .flags = 4,
                               .compute = WedgeEllipseOutline};

}  // namespace kdw_preset
