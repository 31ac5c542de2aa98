// The DrawingML stars of six to twelve points and the binary format's seals, guide tables in
// the square grid: outer points on the ellipse of the half sizes times the star's factors,
// inner points at the ratio adj1 / 50000 of them, the first outer point at the top.
#include <array>
#include <cmath>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

// Star6 as a guide table: its outer points lie on the box's sides and quarter lines (the
// factor 115470 makes the ellipse's points at 30 degrees reach the sides), its inner ones on
// the ellipse of half sizes s1 x 12470 / 10800 and s1 about the centre.
enum Star6Guide {
    kStar6Hc,
    kStar6Vc,
    kStar6Quarter,
    kStar6ThreeQuarters,
    kStar6InnerW,
    kStar6InnerHalfW,
    kStar6X1,
    kStar6X2,
    kStar6X3,
    kStar6X4,
    kStar6InnerDy,
    kStar6Y1,
    kStar6Y2
};
constexpr _tagCSCalculation kStar6Guides[] = {MulDiv(kGridW, C(1), C(2)),
                                              MulDiv(kGridH, C(1), C(2)),
                                              MulDiv(kGridH, C(1), C(4)),
                                              Sum(kGridH, C(0), Gd(kStar6Quarter)),
                                              MulDiv(Adj(1), C(12470), C(10800)),
                                              MulDiv(Gd(kStar6InnerW), C(1), C(2)),
                                              Sum(Gd(kStar6Hc), C(0), Gd(kStar6InnerW)),
                                              Sum(Gd(kStar6Hc), C(0), Gd(kStar6InnerHalfW)),
                                              Sum(Gd(kStar6Hc), Gd(kStar6InnerHalfW)),
                                              Sum(Gd(kStar6Hc), Gd(kStar6InnerW)),
                                              MulDiv(Adj(1), C(25981), C(30000)),  // sin 60
                                              Sum(Gd(kStar6Vc), C(0), Gd(kStar6InnerDy)),
                                              Sum(Gd(kStar6Vc), Gd(kStar6InnerDy))};
// From the top round clockwise, outer and inner points in turn.
constexpr int32_t kStar6Words[] = {G(kStar6Hc), 0,
                                   G(kStar6X3), G(kStar6Y1),
                                   kW,          G(kStar6Quarter),
                                   G(kStar6X4), G(kStar6Vc),
                                   kW,          G(kStar6ThreeQuarters),
                                   G(kStar6X3), G(kStar6Y2),
                                   G(kStar6Hc), kH,
                                   G(kStar6X2), G(kStar6Y2),
                                   0,           G(kStar6ThreeQuarters),
                                   G(kStar6X1), G(kStar6Vc),
                                   0,           G(kStar6Quarter),
                                   G(kStar6X2), G(kStar6Y1)};

// Star7 as a guide table: its outer points do not move with s1, so they stand as numbers
// of the grid; the inner ones lie on the ellipse of half sizes s1 x hf and s1 x vf about
// the centre, which vf lowers so that the top point stays at the top (the factors are the
// sines and cosines of the sevenths of a turn).
constexpr double kStar7Hf = 102572, kStar7Vf = 105210;
enum Star7Guide {
    kStar7Hc,
    kStar7Cy,
    kStar7InnerW,
    kStar7InnerH,
    kStar7Dx,                         // three: x 43388, 97493, 78183
    kStar7Dy = kStar7Dx + 3,          // three: y 90097, 22252, 62349
    kStar7InnerX = kStar7Dy + 3,      // six: centre + the three, then - them from the right round
    kStar7InnerY = kStar7InnerX + 6,  // four: centre - 90097, - 22252, + 62349, + the half height
    kStar7Guides = kStar7InnerY + 4
};
// The factors in 30000ths, so that they fit a guide's parameter.
constexpr int16_t kStar7X[] = {13016, 29248, 23455};  // 43388, 97493, 78183
constexpr int16_t kStar7Y[] = {27029, 6676, 18705};   // 90097, 22252, 62349
constexpr std::array<_tagCSCalculation, kStar7Guides> Star7Guides()
{
    std::array<_tagCSCalculation, kStar7Guides> g{};
    g[kStar7Hc] = MulDiv(kGridW, C(1), C(2));
    g[kStar7Cy] = MulDiv(kGridH, C(10521), C(20000));
    g[kStar7InnerW] = MulDiv(Adj(1), C(25643), C(25000));
    g[kStar7InnerH] = MulDiv(Adj(1), C(21042), C(20000));
    for (int i = 0; i < 3; ++i) {
        g[kStar7Dx + i] = MulDiv(Gd(kStar7InnerW), C(kStar7X[i]), C(30000));
        g[kStar7Dy + i] = MulDiv(Gd(kStar7InnerH), C(kStar7Y[i]), C(30000));
        g[kStar7InnerX + i] = Sum(Gd(kStar7Hc), Gd(kStar7Dx + i));
        g[kStar7InnerX + 5 - i] = Sum(Gd(kStar7Hc), C(0), Gd(kStar7Dx + i));
    }
    g[kStar7InnerY] = Sum(Gd(kStar7Cy), C(0), Gd(kStar7Dy));
    g[kStar7InnerY + 1] = Sum(Gd(kStar7Cy), C(0), Gd(kStar7Dy + 1));
    g[kStar7InnerY + 2] = Sum(Gd(kStar7Cy), Gd(kStar7Dy + 2));
    g[kStar7InnerY + 3] = Sum(Gd(kStar7Cy), Gd(kStar7InnerH));
    return g;
}
constexpr auto kStar7GuideTable = Star7Guides();
// An outer point: the grid's centre plus the factor's share of the half sizes.
constexpr int32_t Star7OuterX(int sign, int32_t factor)
{
    return static_cast<int32_t>(10800 + sign * (10800 * kStar7Hf / 100000) * factor / 100000);
}
constexpr int32_t Star7OuterY(int sign, int32_t factor)
{
    const double sh = 10800 * kStar7Vf / 100000;
    return static_cast<int32_t>(sh + sign * sh * factor / 100000);
}
// From the top round clockwise, outer and inner points in turn.
constexpr int32_t kStar7Words[] = {G(kStar7Hc),
                                   0,
                                   G(kStar7InnerX),
                                   G(kStar7InnerY),
                                   Star7OuterX(1, 78183),
                                   Star7OuterY(-1, 62349),
                                   G(kStar7InnerX + 1),
                                   G(kStar7InnerY + 1),
                                   Star7OuterX(1, 97493),
                                   Star7OuterY(1, 22252),
                                   G(kStar7InnerX + 2),
                                   G(kStar7InnerY + 2),
                                   Star7OuterX(1, 43388),
                                   Star7OuterY(1, 90097),
                                   G(kStar7Hc),
                                   G(kStar7InnerY + 3),
                                   Star7OuterX(-1, 43388),
                                   Star7OuterY(1, 90097),
                                   G(kStar7InnerX + 3),
                                   G(kStar7InnerY + 2),
                                   Star7OuterX(-1, 97493),
                                   Star7OuterY(1, 22252),
                                   G(kStar7InnerX + 4),
                                   G(kStar7InnerY + 1),
                                   Star7OuterX(-1, 78183),
                                   Star7OuterY(-1, 62349),
                                   G(kStar7InnerX + 5),
                                   G(kStar7InnerY)};
// Star10 as a guide table: its half width is the grid's times s2 (the star's horizontal
// factor), its inner half sizes that and s1 times s1 / 10800. Each x is the point at the
// half width on the centre line turned about the centre (ops 129, 130 as the seals turn
// theirs), each inner y the point at s1 below the centre turned; the outer y values do not
// move and stand as numbers of the grid.
enum Star10Guide {
    kStar10Hc,
    kStar10Vc,
    kStar10HalfW,
    kStar10Right,
    kStar10OuterX,  // four: turned by 18, 54, 126, 162 degrees
    kStar10InnerW = kStar10OuterX + 4,
    kStar10InnerRight,
    kStar10InnerX,  // five: turned by 36, 72, 108, 144, 180 degrees
    kStar10InnerBelow = kStar10InnerX + 5,
    kStar10InnerY,  // four: turned by 18, 54, 126, 162 degrees
    kStar10Guides = kStar10InnerY + 4
};
constexpr int16_t kStar10OuterTurns[] = {18, 54, 126, 162};
constexpr int16_t kStar10InnerTurns[] = {36, 72, 108, 144, 180};
constexpr std::array<_tagCSCalculation, kStar10Guides> Star10Guides()
{
    std::array<_tagCSCalculation, kStar10Guides> g{};
    g[kStar10Hc] = MulDiv(kGridW, C(1), C(2));
    g[kStar10Vc] = MulDiv(kGridH, C(1), C(2));
    g[kStar10HalfW] = MulDiv(Adj(2), C(27), C(250));  // 10800 / 100000
    g[kStar10Right] = Sum(Gd(kStar10Hc), Gd(kStar10HalfW));
    g[kStar10InnerW] = MulDiv(Gd(kStar10HalfW), Adj(1), C(10800));
    g[kStar10InnerRight] = Sum(Gd(kStar10Hc), Gd(kStar10InnerW));
    g[kStar10InnerBelow] = Sum(Gd(kStar10Vc), Adj(1));
    for (int i = 0; i < 4; ++i) {
        g[kStar10OuterX + i] = Eq(129, Gd(kStar10Right), Gd(kStar10Vc), C(kStar10OuterTurns[i]));
        g[kStar10InnerY + i] = Eq(130, Gd(kStar10Hc), Gd(kStar10InnerBelow), C(kStar10OuterTurns[i]));
    }
    for (int i = 0; i < 5; ++i) {
        g[kStar10InnerX + i] = Eq(129, Gd(kStar10InnerRight), Gd(kStar10Vc), C(kStar10InnerTurns[i]));
    }
    return g;
}
constexpr auto kStar10GuideTable = Star10Guides();
constexpr int32_t OX(int turn) { return G(kStar10OuterX + turn); }  // 0..3: 18, 54, 126, 162
constexpr int32_t IX(int turn) { return G(kStar10InnerX + turn); }  // 0..4: 36 ... 180
constexpr int32_t IY(int turn) { return G(kStar10InnerY + turn); }  // 0..3: 18, 54, 126, 162
// An outer y: the centre plus the factor's share of the half height.
constexpr int32_t Star10OuterY(int sign, int32_t factor) { return 10800 + sign * 10800 * factor / 100000; }
// From the top round clockwise, outer and inner points in turn.
constexpr int32_t kStar10Words[] = {G(kStar10Hc),
                                    0,
                                    IX(1),
                                    IY(3),
                                    OX(1),
                                    Star10OuterY(-1, 80902),
                                    IX(0),
                                    IY(2),
                                    OX(0),
                                    Star10OuterY(-1, 30902),
                                    G(kStar10InnerRight),
                                    G(kStar10Vc),
                                    OX(0),
                                    Star10OuterY(1, 30902),
                                    IX(0),
                                    IY(1),
                                    OX(1),
                                    Star10OuterY(1, 80902),
                                    IX(1),
                                    IY(0),
                                    G(kStar10Hc),
                                    kH,
                                    IX(2),
                                    IY(0),
                                    OX(2),
                                    Star10OuterY(1, 80902),
                                    IX(3),
                                    IY(1),
                                    OX(3),
                                    Star10OuterY(1, 30902),
                                    IX(4),
                                    G(kStar10Vc),
                                    OX(3),
                                    Star10OuterY(-1, 30902),
                                    IX(3),
                                    IY(2),
                                    OX(2),
                                    Star10OuterY(-1, 80902),
                                    IX(2),
                                    IY(3)};
// Star12 as a guide table: outer points on the circle of the half size, at the sides, the
// quarter lines and cos 30 of the half size about the centre; inner ones at cos 15, cos 45
// and sin 15 of the inner half size s1 about the centre.
enum Star12Guide {
    kStar12Hc,
    kStar12Vc,
    kStar12Dx,
    kStar12Dy,
    kStar12X1,
    kStar12X4,
    kStar12X2,
    kStar12X3,
    kStar12Y1,
    kStar12Y4,
    kStar12Y2,
    kStar12Y3,
    kStar12Cos15,
    kStar12Cos45,
    kStar12Sin15,
    kStar12InnerX,  // six: centre - cos 15, - cos 45, - sin 15, + sin 15, + cos 45, + cos 15
    kStar12InnerY = kStar12InnerX + 6,
    kStar12Guides = kStar12InnerY + 6
};
constexpr std::array<_tagCSCalculation, kStar12Guides> Star12Guides()
{
    std::array<_tagCSCalculation, kStar12Guides> g{{
        MulDiv(kGridW, C(1), C(2)),
        MulDiv(kGridH, C(1), C(2)),
        MulDiv(Gd(kStar12Hc), C(25981), C(30000)),  // cos 30
        MulDiv(Gd(kStar12Vc), C(25981), C(30000)),
        Sum(Gd(kStar12Hc), C(0), Gd(kStar12Dx)),
        Sum(Gd(kStar12Hc), Gd(kStar12Dx)),
        MulDiv(kGridW, C(1), C(4)),
        Sum(kGridW, C(0), Gd(kStar12X2)),
        Sum(Gd(kStar12Vc), C(0), Gd(kStar12Dy)),
        Sum(Gd(kStar12Vc), Gd(kStar12Dy)),
        MulDiv(kGridH, C(1), C(4)),
        Sum(kGridH, C(0), Gd(kStar12Y2)),
        MulDiv(Adj(1), C(28978), C(30000)),
        MulDiv(Adj(1), C(21213), C(30000)),
        MulDiv(Adj(1), C(7765), C(30000)),
    }};
    const int offsets[] = {kStar12Cos15, kStar12Cos45, kStar12Sin15};
    for (int i = 0; i < 3; ++i) {
        g[kStar12InnerX + i] = Sum(Gd(kStar12Hc), C(0), Gd(offsets[i]));
        g[kStar12InnerX + 5 - i] = Sum(Gd(kStar12Hc), Gd(offsets[i]));
        g[kStar12InnerY + i] = Sum(Gd(kStar12Vc), C(0), Gd(offsets[i]));
        g[kStar12InnerY + 5 - i] = Sum(Gd(kStar12Vc), Gd(offsets[i]));
    }
    return g;
}
constexpr auto kStar12GuideTable = Star12Guides();
constexpr int32_t SX(int i) { return G(kStar12InnerX + i); }
constexpr int32_t SY(int i) { return G(kStar12InnerY + i); }
// From the top round clockwise, outer and inner points in turn.
constexpr int32_t kStar12Words[] = {G(kStar12Hc),
                                    0,
                                    SX(3),
                                    SY(0),
                                    G(kStar12X3),
                                    G(kStar12Y1),
                                    SX(4),
                                    SY(1),
                                    G(kStar12X4),
                                    G(kStar12Y2),
                                    SX(5),
                                    SY(2),
                                    kW,
                                    G(kStar12Vc),
                                    SX(5),
                                    SY(3),
                                    G(kStar12X4),
                                    G(kStar12Y3),
                                    SX(4),
                                    SY(4),
                                    G(kStar12X3),
                                    G(kStar12Y4),
                                    SX(3),
                                    SY(5),
                                    G(kStar12Hc),
                                    kH,
                                    SX(2),
                                    SY(5),
                                    G(kStar12X2),
                                    G(kStar12Y4),
                                    SX(1),
                                    SY(4),
                                    G(kStar12X1),
                                    G(kStar12Y3),
                                    SX(0),
                                    SY(3),
                                    0,
                                    G(kStar12Vc),
                                    SX(0),
                                    SY(2),
                                    G(kStar12X1),
                                    G(kStar12Y2),
                                    SX(1),
                                    SY(1),
                                    G(kStar12X2),
                                    G(kStar12Y1),
                                    SX(2),
                                    SY(0)};
// The inner half size in grid units.
void StarInner(Build& b) { b.shape.adjust[0] = Trunc(std::trunc(b.a[0] * 10800 / 50000)); }

// The binary format's seals: n outer points on the circle of the grid's half size and n
// inner points on the circle 10800 - s1 (the inner point at the top lies at y s1),
// clockwise from the top (the context fills the way the points turn), closed by the first
// point again.
//
// Seal8 places each point from its own angle: the angle, the radius, the two products with
// its sine and cosine and the two coordinates, six guides a point after the half step.
constexpr int kSeal8Points = 16;
constexpr int kSeal8Guides = 1 + 6 * kSeal8Points;
constexpr std::array<_tagCSCalculation, kSeal8Guides> Seal8Guides()
{
    std::array<_tagCSCalculation, kSeal8Guides> g{};
    g[0] = MulDiv(C(360), C(1), C(kSeal8Points));  // the half step between an outer and an inner point
    for (int j = 0; j < kSeal8Points; ++j) {
        const int k = 1 + 6 * j;
        g[k] = MulDiv(C(j), Gd(0), C(1));
        g[k + 1] = j % 2 == 0 ? MulDiv(kGridW, C(1), C(2)) : Sum(C(10800), C(0), Adj(1));
        g[k + 2] = Eq(9, Gd(k + 1), Gd(k));
        g[k + 3] = Eq(10, Gd(k + 1), Gd(k));
        g[k + 4] = Sum(C(10800), Gd(k + 2));
        g[k + 5] = Sum(C(10800), C(0), Gd(k + 3));
    }
    return g;
}
constexpr std::array<int32_t, 2 * (kSeal8Points + 1)> Seal8Words()
{
    std::array<int32_t, 2 * (kSeal8Points + 1)> w{};
    for (int j = 0; j <= kSeal8Points; ++j) {
        const int k = 1 + 6 * (j % kSeal8Points);
        w[2 * j] = G(k + 4);
        w[2 * j + 1] = G(k + 5);
    }
    return w;
}

// Seal16, Seal24 and Seal32 turn each point from the one two before by the step: after the
// centre, the radii, the step and the half step, two guides a point (the top's x is the
// centre's, its y 0).
enum SealGuide { kSealCx, kSealCy, kSealR, kSealStep, kSealHalfStep, kSealInner, kSealInnerTop, kSealFirst };
template <int N>
constexpr std::array<_tagCSCalculation, 4 * N + 5> SealGuides()
{
    std::array<_tagCSCalculation, 4 * N + 5> g{};
    g[kSealCx] = MulDiv(kGridW, C(1), C(2));
    g[kSealCy] = MulDiv(kGridH, C(1), C(2));
    g[kSealR] = Eq(4, Gd(kSealCx), Gd(kSealCy));
    g[kSealStep] = MulDiv(C(-360), C(1), C(N));
    g[kSealHalfStep] = MulDiv(Gd(kSealStep), C(1), C(2));
    g[kSealInner] = Sum(Gd(kSealR), C(0), Adj(1));
    g[kSealInnerTop] = Sum(Gd(kSealCy), C(0), Gd(kSealInner));
    // Point 1 (guides kSealFirst, + 1): the inner top turned by the half step; point j >= 2
    // (kSealFirst + 2 (j - 1)): point j - 2 turned by the step.
    g[kSealFirst] = Eq(129, Gd(kSealCx), Gd(kSealInnerTop), Gd(kSealHalfStep));
    g[kSealFirst + 1] = Eq(130, Gd(kSealCx), Gd(kSealInnerTop), Gd(kSealHalfStep));
    g[kSealFirst + 2] = Eq(129, Gd(kSealCx), C(0), Gd(kSealStep));
    g[kSealFirst + 3] = Eq(130, Gd(kSealCx), C(0), Gd(kSealStep));
    for (int j = 3; j < 2 * N; ++j) {
        const int k = kSealFirst + 2 * (j - 1), before = k - 4;
        g[k] = Eq(129, Gd(before), Gd(before + 1), Gd(kSealStep));
        g[k + 1] = Eq(130, Gd(before), Gd(before + 1), Gd(kSealStep));
    }
    return g;
}
template <int N>
constexpr std::array<int32_t, 2 * (2 * N + 1)> SealWords()
{
    std::array<int32_t, 2 * (2 * N + 1)> w{};
    for (int j = 0; j <= 2 * N; ++j) {
        const int at = j % (2 * N);
        w[2 * j] = at == 0 ? G(kSealCx) : G(kSealFirst + 2 * (at - 1));
        w[2 * j + 1] = at == 0 ? 0 : G(kSealFirst + 2 * (at - 1) + 1);
    }
    return w;
}

constexpr auto kSeal8GuideTable = Seal8Guides();
constexpr auto kSeal8WordTable = Seal8Words();
constexpr auto kSeal16GuideTable = SealGuides<16>();
constexpr auto kSeal16WordTable = SealWords<16>();
constexpr auto kSeal24GuideTable = SealGuides<24>();
constexpr auto kSeal24WordTable = SealWords<24>();
constexpr auto kSeal32GuideTable = SealGuides<32>();
constexpr auto kSeal32WordTable = SealWords<32>();

constexpr BinaryAdjust kSealBinary[] = {{0, 2500}};
constexpr DrawingMLAdjust kSealDrawingML[] = {{0, 0, 37500, Pin::Plain, 0, 50000, Base::One, 10800, 50000, 10800, -1}};

constexpr DrawingMLAdjust kStar6Adjust[] = {{0, 0, 28868, Pin::Plain, 0, 50000, Base::One, 1, 1}};
constexpr DrawingMLAdjust kStar7Adjust[] = {{0, 0, 34601, Pin::Plain, 0, 50000, Base::One, 1, 1}};
constexpr DrawingMLAdjust kStar10Adjust[] = {{0, 0, 42533, Pin::Plain, 0, 50000, Base::One, 1, 1},
                                             {1, 1, 105146, Pin::None, 0, 0, Base::One, 1, 1}};
constexpr DrawingMLAdjust kStar12Adjust[] = {{0, 0, 37500, Pin::Plain, 0, 50000, Base::One, 1, 1}};

}  // namespace

#define KDW_PRESET_SEAL_ROW(n)                                  \
    const Row kSeal##n{.name = "Seal" #n,                       \
                       .binary = kSealBinary,                   \
                       .binaryCount = Count(kSealBinary),       \
                       .drawingML = kSealDrawingML,             \
                       .drawingMLCount = Count(kSealDrawingML), \
                       .binaryOutline = PolygonOf(kSeal##n##WordTable, kSeal##n##GuideTable)};
KDW_PRESET_SEAL_ROW(8)
KDW_PRESET_SEAL_ROW(16)
KDW_PRESET_SEAL_ROW(24)
KDW_PRESET_SEAL_ROW(32)
#undef KDW_PRESET_SEAL_ROW

const Row kStar6{.name = "Star6",
                 .drawingMLOnly = true,
                 .drawingML = kStar6Adjust,
                 .drawingMLCount = Count(kStar6Adjust),
                 .binaryOutline = Shape(kStar6Words, kClosedPolygon<12>, kStar6Guides),
                 .adjust = StarInner,
                 .reach = 1670};
const Row kStar7{.name = "Star7",
                 .drawingMLOnly = true,
                 .drawingML = kStar7Adjust,
                 .drawingMLCount = Count(kStar7Adjust),
                 .binaryOutline = ShapeOf(kStar7Words, kClosedPolygon<14>, kStar7GuideTable),
                 .adjust = StarInner,
                 .reach = 1126};
const Row kStar10{.name = "Star10",
                  .drawingMLOnly = true,
                  .drawingML = kStar10Adjust,
                  .drawingMLCount = Count(kStar10Adjust),
                  .binaryOutline = ShapeOf(kStar10Words, kClosedPolygon<20>, kStar10GuideTable),
                  .adjust = StarInner,
                  .reach = 556};
const Row kStar12{.name = "Star12",
                  .drawingMLOnly = true,
                  .drawingML = kStar12Adjust,
                  .drawingMLCount = Count(kStar12Adjust),
                  .binaryOutline = ShapeOf(kStar12Words, kClosedPolygon<24>, kStar12GuideTable),
                  .adjust = StarInner};

}  // namespace kdw_preset
