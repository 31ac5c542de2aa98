// Basic shapes: triangle, hexagon, octagon, plus, rounded rectangle, the ellipse and the
// no-smoking sign.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr _tagCSCalculation kBasicInsetGuides[] = {Copy(Adj(1)), Sum(C(21600), C(0), Adj(1))};
// Under aspect locks the far sides are the geometry's right and bottom, so insets keep
// their size: g1 from the right, g2 from the bottom.
constexpr _tagCSCalculation kLockedInsetGuides[] = {Copy(Adj(1)), Sum(kRight, C(0), Adj(1)),
                                                    Sum(kBottom, C(0), Adj(1))};
constexpr DrawingMLAdjust kBasicWhole(int32_t value, int32_t hi)
{
    return {0, 0, value, Pin::Plain, 0, hi, Base::One, 21600, 100000};
}

constexpr int32_t kTriangleWords[] = {G(0), 0, 21600, 21600, 0, 21600};
constexpr BinaryAdjust kTriangleBinary[] = {{0, 10800}};
constexpr DrawingMLAdjust kTriangleDrawingML[] = {kBasicWhole(50000, 100000)};

constexpr int32_t kHexagonWords[] = {G(0), 0, G(1), 0, 21600, 10800, G(1), 21600, G(0), 21600, 0, 10800};
constexpr BinaryAdjust kHexagonBinary[] = {{0, 5400}};
constexpr DrawingMLAdjust kHexagonDrawingML[] = {{0, 0, 25000, Pin::TimesRw, 0, 50000, Base::PerRw, 21600, 100000}};

constexpr int32_t kOctagonWords[] = {G(0), 0,     G(1), 0,     21600, G(0), 21600, G(2),
                                     G(1), 21600, G(0), 21600, 0,     G(2), 0,     G(0)};
constexpr BinaryAdjust kOctagonBinary[] = {{0, 6326}};
constexpr DrawingMLAdjust kOctagonDrawingML[] = {kBasicWhole(29289, 50000)};

constexpr int32_t kPlusWords[] = {G(0),  0,    G(1),  0,    G(1), G(0), 21600, G(0), 21600, G(2), G(1), G(2), G(1),
                                  21600, G(0), 21600, G(0), G(2), 0,    G(2),  0,    G(0),  G(0), G(0), G(0), 0};
constexpr BinaryAdjust kPlusBinary[] = {{0, 5400}};
constexpr DrawingMLAdjust kPlusDrawingML[] = {kBasicWhole(25000, 50000)};

// Quarter ellipses from corner start to corner start, each leaving along the side it ends.
constexpr int32_t kRoundRectWords[] = {G(0), 0,     0,     G(0), 0,     G(2), G(0), 21600,
                                       G(1), 21600, 21600, G(2), 21600, G(0), G(1), 0};
constexpr _tagShapeSegment kRoundRectSegments[] = {S(kMove, 1), S(kQuadrantX, 1), S(kLine, 1), S(kQuadrantY, 1),
                                                   S(kLine, 1), S(kQuadrantX, 1), S(kLine, 1), S(kQuadrantY, 1),
                                                   S(kClose),   S(kEnd)};
constexpr BinaryAdjust kRoundRectBinary[] = {{0, 3600}};
constexpr DrawingMLAdjust kRoundRectDrawingML[] = {kBasicWhole(16667, 50000)};

constexpr int32_t kEllipseWords[] = {10800, 10800, Len(10800), Len(10800), Raw(0), Raw(360)};
constexpr _tagShapeSegment kEllipseSegments[] = {S(kAngleArc, 1), S(kClose), S(kEnd)};

// The no-smoking sign by its ring thickness t: at most 0 an unfilled circle with its
// diagonal, at the largest a filled disc, between them the ring with the bar along the
// grid's diagonal, its two holes running the other way.
constexpr _tagShapeSegment kNoSmokingDiscWithoutLine[] = {S(kNoLine), S(kAngleArc, 1), S(kEnd)};
constexpr _tagShapeSegment kNoSmokingDiagonal[] = {S(kNoFill),  S(kAngleArc, 1), S(kClose),
                                                   S(kMove, 1), S(kLine, 1),     S(kEnd)};
constexpr _tagShapeSegment kNoSmokingDisc[] = {S(kAngleArc, 1), S(kClose),       S(kClose), S(kEnd),
                                               S(kNoFill),      S(kAngleArc, 1), S(kEnd)};
constexpr _tagShapeSegment kNoSmokingRing[] = {
    S(kAngleArc, 1), S(kClose), S(kClockwiseBoxArc, 1), S(kClose), S(kClockwiseBoxArc, 1), S(kClose), S(kEnd)};
template <size_t N>
void NoSmokingSegments(Build& b, const _tagShapeSegment (&list)[N])
{
    std::copy(std::begin(list), std::end(list), b.segments);
    b.outline.segments = b.segments;
    b.outline.segmentCount = static_cast<int16_t>(N);
}

// The binary sign's guides, one table for all three figures (square grid): where the bar's
// edges, t / 2 either side of the diagonal, meet the inner circle of radius 10800 - t lie
// (s +- t / 2) cos 45 from the centre along both axes (s the half chord), and the diagonal's
// ends 10800 cos 45.
enum NoSmokingGuide {
    kNsCentre,
    kNsThickness,
    kNsFar,  // 21600 - t: the holes' box ends
    kNsInner,
    kNsHalfBar,
    kNsHalfChord,
    kNsLong,
    kNsShort,
    kNsP,  // the long and short offsets times cos 45
    kNsQ,
    kNsPlusP,
    kNsPlusQ,
    kNsMinusQ,
    kNsMinusP,
    kNsDiagonal,
    kNsDiagonalStart,
    kNsDiagonalEnd
};
constexpr _tagCSCalculation kNoSmokingGuides[] = {MulDiv(kGridW, C(1), C(2)),
                                                  Copy(Adj(1)),
                                                  Sum(kGridW, C(0), Adj(1)),
                                                  Sum(Gd(kNsCentre), C(0), Adj(1)),
                                                  MulDiv(Adj(1), C(1), C(2)),
                                                  Eq(128, Gd(kNsHalfBar), C(0), Gd(kNsInner)),
                                                  Sum(Gd(kNsHalfChord), Gd(kNsHalfBar)),
                                                  Sum(Gd(kNsHalfChord), C(0), Gd(kNsHalfBar)),
                                                  Eq(10, Gd(kNsLong), C(45)),
                                                  Eq(10, Gd(kNsShort), C(45)),
                                                  Sum(Gd(kNsCentre), Gd(kNsP)),
                                                  Sum(Gd(kNsCentre), Gd(kNsQ)),
                                                  Sum(Gd(kNsCentre), C(0), Gd(kNsQ)),
                                                  Sum(Gd(kNsCentre), C(0), Gd(kNsP)),
                                                  Eq(10, Gd(kNsCentre), C(45)),
                                                  Sum(Gd(kNsCentre), C(0), Gd(kNsDiagonal)),
                                                  Sum(Gd(kNsCentre), Gd(kNsDiagonal))};
#define KDW_NS_CIRCLE G(kNsCentre), G(kNsCentre), GuideLength(kNsCentre), GuideLength(kNsCentre), Raw(0), Raw(360)
// At the largest thickness the bar covers the inner circle whole: the disc is filled, and the
// inner circle, the holes' rim, is left as an unfilled circle on it.
constexpr int32_t kNoSmokingDiscWords[] = {KDW_NS_CIRCLE,         G(kNsCentre), G(kNsCentre), GuideLength(kNsInner),
                                           GuideLength(kNsInner), Raw(0),       Raw(360)};
constexpr int32_t kNoSmokingDiagonalWords[] = {KDW_NS_CIRCLE, G(kNsDiagonalStart), G(kNsDiagonalStart),
                                               G(kNsDiagonalEnd), G(kNsDiagonalEnd)};
// Each hole clockwise in the inner circle's box from one bar edge to the other.
constexpr int32_t kNoSmokingRingWords[] = {
    KDW_NS_CIRCLE, G(kNsThickness), G(kNsThickness), G(kNsFar),       G(kNsFar),       G(kNsMinusQ),
    G(kNsMinusP),  G(kNsPlusP),     G(kNsPlusQ),     G(kNsThickness), G(kNsThickness), G(kNsFar),
    G(kNsFar),     G(kNsPlusQ),     G(kNsPlusP),     G(kNsMinusP),    G(kNsMinusQ)};
#undef KDW_NS_CIRCLE

void BinaryNoSmoking(Build& b, int32_t t)
{
    if (t <= 0) {
        b.outline = Shape(kNoSmokingDiagonalWords, kNoSmokingDiagonal, kNoSmokingGuides);
    } else if (t >= 7200) {
        b.outline = Shape(kNoSmokingDiscWords, kNoSmokingDisc, kNoSmokingGuides);
    } else {
        b.outline = Shape(kNoSmokingRingWords, kNoSmokingRing, kNoSmokingGuides);
    }
}

// A DrawingML sign in its proportional grid: the disc without a line, the circle with its
// diagonal, or the ring whose holes lie in a frame where the inner ellipse is the unit
// circle, the bar's half width measured along the normal of the grid's diagonal.
void DrawingMLNoSmoking(Build& b, int32_t t, bool discOnly)
{
    const int32_t cx = b.gridW / 2;
    const int32_t cy = b.gridH / 2;
    int32_t* w = b.words;
    int n = 0;
    for (int32_t v : {cx, cy, Len(cx), Len(cy), Raw(0), Raw(360)}) {
        w[n++] = v;
    }
    b.outline = {b.words, 0, nullptr, 0, nullptr, 0};
    if (discOnly) {
        NoSmokingSegments(b, kNoSmokingDiscWithoutLine);
    } else if (t <= 0) {
        const double d = 0.70710678118654752;
        for (int32_t v : {Trunc(cx - cx * d), Trunc(cy - cy * d), Trunc(cx + cx * d), Trunc(cy + cy * d)}) {
            w[n++] = v;
        }
        NoSmokingSegments(b, kNoSmokingDiagonal);
    } else {
        const double ia = cx - t;
        const double ib = cy - t;
        const double diagonal = std::atan2(static_cast<double>(b.gridH) / ib, static_cast<double>(b.gridW) / ia);
        const double nx = std::sin(diagonal) * ia;
        const double ny = -std::cos(diagonal) * ib;
        const double half = t / 2.0 / std::hypot(nx, ny);
        const double alpha = std::acos(std::min(1.0, half));
        for (double centre : {diagonal - 1.5707963267948966, diagonal + 1.5707963267948966}) {
            for (int32_t v : {t, t, b.gridW - t, b.gridH - t}) {
                w[n++] = v;
            }
            for (double angle : {centre - alpha, centre + alpha}) {
                w[n++] = PlainWord(cx + ia * std::cos(angle));
                w[n++] = PlainWord(cy + ib * std::sin(angle));
            }
        }
        NoSmokingSegments(b, kNoSmokingRing);
    }
    b.outline.vertexCount = static_cast<int16_t>(n / 2);
}

void NoSmokingCompute(Build& b)
{
    KDWShape& s = b.shape;
    if (b.drawingML && s.adjust[0] != 0) {
        const double a = PinTo(b.given(0) ? s.adjust[0] : 18750, 0, 50000);
        s.adjust[0] = Trunc(std::trunc(b.gridShort * a / 100000));
        if (s.adjust[0] == 0 || (b.gridShort / 2.0) / s.adjust[0] - 1.1 < 0) {
            s.adjust[0] = 10800;
            DrawingMLNoSmoking(b, 0, true);
            return;
        }
        DrawingMLNoSmoking(b, s.adjust[0], false);
        return;
    }
    s.adjust[0] = b.given(0) ? std::clamp(s.adjust[0], 0, 7200) : 2700;
    if (b.drawingML) {
        DrawingMLNoSmoking(b, s.adjust[0], false);  // a zero slot: the binary values, its own grid
    } else {
        BinaryNoSmoking(b, s.adjust[0]);
    }
}

// The ring's thickness is pinned to half the shorter side: a pin by the height / shorter
// side ratio would let a tall box's inner radius across go negative.
// The ring: the outer circle, then the inner one of radii 10800 - adj1 across and
// 10800 - adj2 down.
constexpr _tagCSCalculation kDonutGuides[] = {Sum(C(10800), C(0), Adj(1)), Sum(C(10800), C(0), Adj(2))};
constexpr int32_t kDonutWords[] = {10800,
                                   10800,
                                   Len(10800),
                                   Len(10800),
                                   Raw(0),
                                   Raw(360),
                                   10800,
                                   10800,
                                   static_cast<int32_t>(0xC0000000u),
                                   static_cast<int32_t>(0xC0000001u),
                                   Raw(0),
                                   Raw(360)};
constexpr _tagShapeSegment kDonutSegments[] = {S(kAngleArc, 1), S(kClose), S(kAngleArc, 1), S(kEnd)};
constexpr BinaryAdjust kDonutBinary[] = {{0, 5400}};
constexpr DrawingMLAdjust kDonutDrawingML[] = {{0, 0, 25000, Pin::Plain, 0, 50000, Base::PerRw, 10800, 50000},
                                               {0, 1, 25000, Pin::Plain, 0, 50000, Base::PerRh, 10800, 50000}};
void DonutAdjust(Build& b)
{
    if (!b.drawingML) {
        b.shape.adjust[1] = b.shape.adjust[0];
    }
}

// The binary star is a fixed polygon; the DrawingML one is computed from its ratio a1 and
// its factors a2 (across) and a3 (down) in the proportional grid.
constexpr int32_t kStarWords[] = {10797, 0,     8278,  8256,  0,     8256,  6722, 13405, 4198, 21600, 10797,
                                  16580, 17401, 21600, 14878, 13405, 21600, 8256, 13321, 8256, 10797, 0};
constexpr DrawingMLAdjust kStarDrawingML[] = {{0, 0, 19098, Pin::None, 0, 0, Base::One, 1, 1},
                                              {1, 1, 105146, Pin::None, 0, 0, Base::One, 1, 1},
                                              {2, 2, 110557, Pin::None, 0, 0, Base::One, 1, 1}};
void StarOutline(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    KDWShape& s = b.shape;
    const double hw = b.gridW / 2.0;
    const double hh = b.gridH / 2.0;
    const double a1 = b.a[0];
    const double sw = hw * b.a[1] / 100000;  // the star's half width
    const double sh = hh * b.a[2] / 100000;
    s.adjust[1] = Trunc(sw);
    s.adjust[2] = Trunc(sh);
    s.adjust[3] = Trunc(std::trunc(sw) * a1 / 50000);
    s.adjust[0] = Trunc(std::trunc(sh) * a1 / 50000);
    const double cy = hh * b.a[2] / 100000;  // the star's centre, lowered by its factor
    const double iw = sw * a1 / 50000;
    const double ih = sh * a1 / 50000;
    constexpr double kPi = 3.141592653589793;
    int n = 0;
    for (int k = 0; k < 10; ++k) {
        // From the top point clockwise: outer points at multiples of 72 degrees.
        const double angle = -kPi / 2 + k * kPi / 5;
        const double rx = k % 2 == 0 ? sw : iw;
        const double ry = k % 2 == 0 ? sh : ih;
        b.words[n++] = PlainWord(hw + rx * std::cos(angle));
        b.words[n++] = PlainWord(cy + ry * std::sin(angle));
    }
    b.segments[0] = S(kMove, 1);
    b.segments[1] = S(kLine, 9);
    b.segments[2] = S(kClose);
    b.segments[3] = S(kEnd);
    b.outline = {b.words, 10, b.segments, 4, nullptr, 0};
}

// The plaque: the rounded rectangle's corners turned inwards (each quadrant leaves along
// the other side).
constexpr _tagShapeSegment kPlaqueSegments[] = {S(kMove, 1), S(kQuadrantY, 1), S(kLine, 1), S(kQuadrantX, 1),
                                                S(kLine, 1), S(kQuadrantY, 1), S(kLine, 1), S(kQuadrantX, 1),
                                                S(kClose),   S(kEnd)};

// The cube: front, top and side faces of depth adj1; the top and the side are written back
// to their first corner, as the binary format's lists are.
constexpr int32_t kCubeWords[] = {0,    G(0), G(1),  G(0), G(1),  21600, 0,    21600,               // front
                                  0,    G(0), G(0),  0,    21600, 0,     G(1), G(0),  0,    G(0),   // top
                                  G(1), G(0), 21600, 0,    21600, G(2),  G(1), 21600, G(1), G(0)};  // side
constexpr _tagShapeSegment kCubeSegments[] = {S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd),
                                              S(kMove, 1), S(kLine, 4), S(kClose), S(kEnd),
                                              S(kMove, 1), S(kLine, 4), S(kClose), S(kEnd)};
constexpr int32_t kCubeShading[] = {1, 3};
constexpr BinaryAdjust kCubeBinary[] = {{0, 5400}};
constexpr DrawingMLAdjust kCubeDrawingML[] = {kBasicWhole(25000, 100000)};

// The folded corner: the page with its corner cut, then the fold (shaded) over the cut, its
// tip a fifth of the fold's size inside. Slot 1 is the fold's size for both sources.
constexpr _tagCSCalculation kFoldGuides[] = {Sum(kGridW, C(0), Adj(1)), MulDiv(Adj(1), C(1), C(5)), Sum(Gd(0), Gd(1)),
                                             Sum(kGridH, C(0), Adj(1)), Sum(Gd(3), Gd(1))};
constexpr int32_t kFoldPageAndFlatFold[] = {0, 0, kW, 0, kW, G(3), G(0), kH, 0, kH, G(0), kH, G(2), G(4), kW, G(3)};
constexpr _tagShapeSegment kFoldFlatSegments[] = {S(kMove, 1), S(kLine, 4), S(kClose), S(kEnd),
                                                  S(kMove, 1), S(kLine, 2), S(kClose), S(kEnd)};
// The binary fold, with d the fold's size (slot 1): from the cut's lower end straight up to the
// fold's top a quarter of d in, then along a curve whose controls lie a half and five eighths of
// d in and a sixth of d down, to the cut's upper end.
constexpr _tagCSCalculation kFoldCurveGuides[] = {
    Sum(kGridW, C(0), Adj(1)),  Sum(kGridH, C(0), Adj(1)), MulDiv(Adj(1), C(1), C(4)), Sum(Gd(0), Gd(2)),
    MulDiv(Adj(1), C(1), C(2)), Sum(Gd(0), Gd(4)),         MulDiv(Adj(1), C(5), C(8)), Sum(Gd(0), Gd(6)),
    MulDiv(Adj(1), C(1), C(6)), Sum(Gd(1), Gd(8))};
constexpr int32_t kFoldPageAndCurledFold[] = {0,    0,  kW,   0,    kW,   G(1), G(0), kH,   0,  kH,
                                              G(0), kH, G(3), G(1), G(5), G(9), G(7), G(9), kW, G(1)};
constexpr _tagShapeSegment kFoldCurledSegments[] = {S(kMove, 1), S(kLine, 4),  S(kClose), S(kEnd), S(kMove, 1),
                                                    S(kLine, 1), S(kCubic, 1), S(kClose), S(kEnd)};
constexpr int32_t kFoldShading[] = {3};
constexpr DrawingMLAdjust kFoldDrawingML[] = {{0, 0, 16667, Pin::Plain, 0, 50000}};
// The binary value is where the fold starts; the outline wants its size.
void FoldSizeFromStart(Build& b)
{
    if (b.drawingML) {
        return;
    }
    b.shape.adjust[1] = b.given(0) ? b.shape.adjust[0] : 18900;
    b.shape.adjust[0] = Trunc(21600.0 - b.shape.adjust[1]);
}

// The moon: the outer half ellipse about the right edge's middle, then back along the inner
// ellipse through both right corners whose leftmost point is x0 (slot 1), its height half its
// width; each half two cubics. With d = 21600 - x0 (slot 2) and m = hypot(21600, d), the
// inner ellipse's radius is m^2 / 2d, each inner arc sweeps twice atan(d / 21600), and so
// its cubics' factor k = 4/3 d / (21600 + m): every control point is a ratio of d and m.
constexpr _tagCSCalculation kMoonGuides[] = {
    Eq(7, C(21600), Adj(2)),           // 0 m
    Sum(Gd(0), C(21600)),              // 1 21600 + m
    MulDiv(Adj(2), C(28800), Gd(1)),   // 2 k 21600
    Sum(C(21600), C(0), Gd(2)),        // 3 x of the controls by the corners
    MulDiv(C(7200), C(21600), Gd(1)),  // 4 (k ry + guide 8) / 2
    Eq(17, Gd(0), C(-21600), C(3)),    // 5 (k ry - guide 8) / 2
    Sum(Gd(4), Gd(5), C(-10800)),      // 6 10800 + k ry
    Sum(C(21600), C(0), Gd(6)),        // 7 10800 - k ry
    Sum(Gd(4), C(0), Gd(5)),           // 8 k ry (cx - 21600) / rx, by the top corner
    Sum(C(21600), C(0), Gd(8)),        // 9 the same by the bottom corner
    Copy(Adj(1)),                      // 10 x0
};
constexpr int32_t kMoonWords[] = {21600, 0,    9671, 0,     0,    4835,  0,     10800, 0,    16765, 9671, 21600, 21600,
                                  21600, G(3), G(9), G(10), G(6), G(10), 10800, G(10), G(7), G(3),  G(8), 21600, 0};
constexpr _tagShapeSegment kMoonSegments[] = {S(kMove, 1), S(kCubic, 4), S(kClose), S(kEnd)};
constexpr BinaryAdjust kMoonBinary[] = {{0, 10800, true, 0, 18900}};
constexpr DrawingMLAdjust kMoonDrawingML[] = {{0, 0, 50000, Pin::Plain, 0, 87500, Base::One, 21600, 100000}};
// Slot 2 is the inner ellipse's distance from the right edge, which every guide reads; both
// slots held to the row's range, so that x0 and d always agree.
void MoonDepth(Build& b)
{
    b.shape.adjust[0] = std::clamp(b.shape.adjust[0], 0, 18900);
    b.shape.adjust[1] = 21600 - b.shape.adjust[0];
}

// The smiley: face and eyes as circles, the mouth an unfilled cubic whose corners and middle
// move with slot 1 (the mouth's depth below 16515 mirrored above it for the corners).
constexpr _tagCSCalculation kSmileGuides[] = {Sum(C(16515), C(16515), Adj(1)), MulDiv(Adj(1), C(5), C(3)),
                                              Sum(Gd(1), C(0), C(11010))};
constexpr int32_t kSmileWords[] = {10800,     10800,     Len(10800), Len(10800), Raw(0),   Raw(360), 7340,
                                   7570,      Len(1125), Len(1125),  Raw(0),     Raw(360), 14260,    7570,
                                   Len(1125), Len(1125), Raw(0),     Raw(360),   4653,     G(0),     8751,
                                   G(2),      12849,     G(2),       16947,      G(0)};
constexpr _tagShapeSegment kSmileSegments[] = {
    S(kAngleArc, 1), S(kClose), S(kEnd),     S(kAngleArc, 1), S(kClose),  S(kEnd), S(kAngleArc, 1),
    S(kClose),       S(kEnd),   S(kMove, 1), S(kCubic, 1),    S(kNoFill), S(kEnd)};
constexpr int32_t kSmileShading[] = {3, 3};
constexpr BinaryAdjust kSmileBinary[] = {{0, 17520, true, 15510, 17520}};
void SmileDepth(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a = b.given(0) ? b.shape.adjust[0] : 4653;
    b.shape.adjust[0] = a < -4653 ? 15509 : Trunc(std::trunc(std::min(a, 4653.0) * 21600 / 100000) + 16514);
}

// The heart: two cubics from the dip at a quarter height down to the tip and back, their
// control points reaching past the sides and above the top.
constexpr int32_t kHeartWords[] = {10800, 5400,   15300, -7200, 32850, 5400,  10800,
                                   21600, -11250, 5400,  6300,  -7200, 10800, 5400};
constexpr _tagShapeSegment kHeartSegments[] = {S(kMove, 1), S(kCubic, 2), S(kClose), S(kEnd)};
// A binary source draws the binary format's heart in that format's grid of 21615 by 21602:
// its own points (thousandths of the grid) joined by straight chords, from the tip up the left
// side to its widest point, over the left lobe to the dip, across it, over the right lobe and
// back down to the tip. The lobes' chords are written as straight cubics, the longest halved,
// so that each lobe has the format's 16 cubics and the outline stays the points' polygon.
constexpr double kHeartTip[2] = {495, 1000};
constexpr double kHeartSide[2] = {10, 341.121495};
constexpr double kHeartLobe[][2] = {{0, 294.392523}, {0, 210.280374},  {25, 140.186916}, {75, 74.766355},
                                    {95, 56.074766}, {165, 23.364486}, {210, 9.345794},  {320, 9.345794},
                                    {395, 32.71028}, {435, 56.074766}, {460, 74.766355}, {490, 107.476636}};
constexpr int kHeartLobePoints = static_cast<int>(std::size(kHeartLobe));
constexpr int kHeartCubics = 16;
struct HeartPoint {
    double x, y;
};

// The lobe's points in grid units, the left lobe from the side to the dip, the right one (the
// left mirrored about the middle) from the dip to the side; the pen stands at its first.
void HeartLobe(Pen& p, bool right, double w, double h)
{
    HeartPoint q[kHeartLobePoints];
    for (int i = 0; i < kHeartLobePoints; ++i) {
        const double* k = kHeartLobe[right ? kHeartLobePoints - 1 - i : i];
        q[i] = {(right ? 1000 - k[0] : k[0]) * w / 1000, k[1] * h / 1000};
    }
    // The longest chords are halved, as many as the format's count asks.
    bool halved[kHeartLobePoints] = {};
    for (int n = 0; n < kHeartCubics - (kHeartLobePoints - 1); ++n) {
        int longest = -1;
        double length = -1;
        for (int i = 0; i + 1 < kHeartLobePoints; ++i) {
            const double dx = q[i + 1].x - q[i].x, dy = q[i + 1].y - q[i].y;
            if (!halved[i] && dx * dx + dy * dy > length) {
                length = dx * dx + dy * dy;
                longest = i;
            }
        }
        halved[longest] = true;
    }
    for (int i = 0; i + 1 < kHeartLobePoints; ++i) {
        if (halved[i]) {
            p.straightCubic((q[i].x + q[i + 1].x) / 2, (q[i].y + q[i + 1].y) / 2);
        }
        p.straightCubic(q[i + 1].x, q[i + 1].y);
    }
}
void HeartGrid(Build& b)
{
    if (b.drawingML || b.degenerate) {
        return;
    }
    b.gridW = 21615;
    b.gridH = 21602;
    b.shape.geometry.width = b.gridW;
    b.shape.geometry.height = b.gridH;
    Pen p(b);
    const double w = p.w, h = p.h;  // the pen's frame, which it writes into the grid
    const auto at = [&](const double(&k)[2], bool mirrored) {
        return HeartPoint{(mirrored ? 1000 - k[0] : k[0]) * w / 1000, k[1] * h / 1000};
    };
    const HeartPoint tip = at(kHeartTip, false), left = at(kHeartSide, false), right = at(kHeartSide, true);
    const HeartPoint dipRight = at(kHeartLobe[kHeartLobePoints - 1], true);
    p.move(tip.x, tip.y);
    p.line(left.x, left.y);
    p.line(at(kHeartLobe[0], false).x, at(kHeartLobe[0], false).y);
    HeartLobe(p, false, w, h);
    p.line(dipRight.x, dipRight.y);
    HeartLobe(p, true, w, h);
    p.line(right.x, right.y);
    p.close();
    p.end();
    p.finish();
}

}  // namespace

const Row kPlaque{.name = "Plaque",
                  .binary = kRoundRectBinary,
                  .binaryCount = Count(kRoundRectBinary),
                  .drawingML = kRoundRectDrawingML,
                  .drawingMLCount = Count(kRoundRectDrawingML),
                  .binaryOutline = Shape(kRoundRectWords, kPlaqueSegments, kLockedInsetGuides),
                  .locks = true};
const Row kCube{.name = "Cube",
                .binary = kCubeBinary,
                .binaryCount = Count(kCubeBinary),
                .drawingML = kCubeDrawingML,
                .drawingMLCount = Count(kCubeDrawingML),
                .binaryOutline = Shape(kCubeWords, kCubeSegments, kLockedInsetGuides),
                .shading = kCubeShading,
                .shadingCount = Count(kCubeShading),
                .locks = true};
const Row kDonut{.name = "Donut",
                 .binary = kDonutBinary,
                 .binaryCount = Count(kDonutBinary),
                 .drawingML = kDonutDrawingML,
                 .drawingMLCount = Count(kDonutDrawingML),
                 .binaryOutline = Shape(kDonutWords, kDonutSegments, kDonutGuides),
                 .adjust = DonutAdjust};
const Row kStar{.name = "Star",
                .grid = Grid::ProportionalForDrawingML,
                .drawingML = kStarDrawingML,
                .drawingMLCount = Count(kStarDrawingML),
                .binaryOutline = Polygon(kStarWords),
                .compute = StarOutline};

const Row kIsocelesTriangle{
    .name = "IsocelesTriangle",
    .binary = kTriangleBinary,
    .binaryCount = Count(kTriangleBinary),
    .drawingML = kTriangleDrawingML,
    .drawingMLCount = Count(kTriangleDrawingML),
    .binaryOutline = FirstGuides(Shape(kTriangleWords, kClosedPolygon<3>, kBasicInsetGuides), 1)};
const Row kHexagon{.name = "Hexagon",
                   .binary = kHexagonBinary,
                   .binaryCount = Count(kHexagonBinary),
                   .drawingML = kHexagonDrawingML,
                   .drawingMLCount = Count(kHexagonDrawingML),
                   .binaryOutline = Shape(kHexagonWords, kClosedPolygon<6>, kBasicInsetGuides)};
const Row kOctagon{.name = "Octagon",
                   .binary = kOctagonBinary,
                   .binaryCount = Count(kOctagonBinary),
                   .drawingML = kOctagonDrawingML,
                   .drawingMLCount = Count(kOctagonDrawingML),
                   .binaryOutline = Shape(kOctagonWords, kClosedPolygon<8>, kLockedInsetGuides),
                   .locks = true};
const Row kPlus{.name = "Plus",
                .binary = kPlusBinary,
                .binaryCount = Count(kPlusBinary),
                .drawingML = kPlusDrawingML,
                .drawingMLCount = Count(kPlusDrawingML),
                .binaryOutline = Polygon(kPlusWords, kLockedInsetGuides),
                .locks = true};
const Row kRoundRectangle{.name = "RoundRectangle",
                          .binary = kRoundRectBinary,
                          .binaryCount = Count(kRoundRectBinary),
                          .drawingML = kRoundRectDrawingML,
                          .drawingMLCount = Count(kRoundRectDrawingML),
                          .binaryOutline = Shape(kRoundRectWords, kRoundRectSegments, kLockedInsetGuides),
                          .locks = true};
const Row kEllipse{.name = "Ellipse", .binaryOutline = Shape(kEllipseWords, kEllipseSegments)};
const Row kFlowChartConnector{.name = "FlowChartConnector", .binaryOutline = Shape(kEllipseWords, kEllipseSegments)};
const Row kNoSmoking{.name = "NoSmoking", .grid = Grid::ProportionalForDrawingML, .compute = NoSmokingCompute};

const Row kFoldedCorner{.name = "FoldedCorner",
                        .grid = Grid::ProportionalForDrawingML,
                        .drawingML = kFoldDrawingML,
                        .drawingMLCount = Count(kFoldDrawingML),
                        .binaryOutline = Shape(kFoldPageAndCurledFold, kFoldCurledSegments, kFoldCurveGuides),
                        .drawingMLOutline = Shape(kFoldPageAndFlatFold, kFoldFlatSegments, kFoldGuides),
                        .shading = kFoldShading,
                        .shadingCount = Count(kFoldShading),
                        .adjust = FoldSizeFromStart};

const Row kMoon{.name = "Moon",
                .binary = kMoonBinary,
                .binaryCount = Count(kMoonBinary),
                .drawingML = kMoonDrawingML,
                .drawingMLCount = Count(kMoonDrawingML),
                .binaryOutline = Shape(kMoonWords, kMoonSegments, kMoonGuides),
                .adjust = MoonDepth};

const Row kSmileyFace{.name = "SmileyFace",
                      .binary = kSmileBinary,
                      .binaryCount = Count(kSmileBinary),
                      .binaryOutline = Shape(kSmileWords, kSmileSegments, kSmileGuides),
                      .shading = kSmileShading,
                      .shadingCount = Count(kSmileShading),
                      .adjust = SmileDepth};

const Row kHeart{
    .name = "Heart", .binaryOutline = Shape(kHeartWords, kHeartSegments), .compute = HeartGrid, .reach = 11250};

}  // namespace kdw_preset
