// Presets that exist only in DrawingML: snipped rectangles, the frame, chord and pie, the
// stripe, corner, minus sign, the trapezoid with two insets and the polygons.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr DrawingMLAdjust kOfShort(int from, int32_t value)
{
    return {static_cast<int8_t>(from), static_cast<int8_t>(from), value, Pin::Plain, 0, 50000};
}
constexpr _tagShapeSegment kClosedFigure(int lines) { return S(kLine, lines); }

constexpr _tagCSCalculation kSnip1Guides[] = {Copy(Adj(1)), Sum(kGridW, C(0), Gd(0))};
constexpr int32_t kSnip1Words[] = {0, 0, G(1), 0, kW, G(0), kW, kH, 0, kH};
constexpr _tagShapeSegment kSnip1Segments[] = {S(kMove, 1), kClosedFigure(4), S(kClose), S(kEnd)};
constexpr DrawingMLAdjust kSnip1DrawingML[] = {kOfShort(0, 16667)};

constexpr _tagShapeSegment kEightSegments[] = {S(kMove, 1), kClosedFigure(7), S(kClose), S(kEnd)};
// Two corner sizes: adj1 and w - adj1, adj2, w - adj2 and h - adj2, then h - adj1, which
// only the diagonal snips read (the same-side ones take the first five). Then the diagonal
// snips' text rectangle: the larger cut dx, and il, half of it, its inset on every side.
constexpr _tagCSCalculation kTwoCornerGuides[] = {Copy(Adj(1)),
                                                  Sum(kGridW, C(0), Adj(1)),
                                                  Copy(Adj(2)),
                                                  Sum(kGridW, C(0), Adj(2)),
                                                  Sum(kGridH, C(0), Adj(2)),
                                                  Sum(kGridH, C(0), Adj(1)),
                                                  Eq(5, Adj(1), Adj(2)),
                                                  MulDiv(Gd(6), C(1), C(2))};
constexpr int32_t kSnip2SameWords[] = {G(0), 0, G(1), 0, kW, G(0), kW, G(4), G(3), kH, G(2), kH, 0, G(4), 0, G(0)};
constexpr DrawingMLAdjust kSnip2SameDrawingML[] = {kOfShort(0, 16667), kOfShort(1, 0)};
constexpr int32_t kSnip2DiagWords[] = {G(0), 0, G(3), 0, kW, G(2), kW, G(5), G(1), kH, G(2), kH, 0, G(4), 0, G(0)};
constexpr DrawingMLAdjust kSnip2DiagDrawingML[] = {kOfShort(0, 0), kOfShort(1, 16667)};

// The outer rectangle and the inner one the other way round, one sub-path.
constexpr _tagCSCalculation kFrameGuides[] = {Copy(Adj(1)), Sum(kGridW, C(0), Adj(1)), Sum(kGridH, C(0), Adj(1))};
constexpr int32_t kFrameWords[] = {0, 0, kW, 0, kW, kH, 0, kH, G(0), G(0), G(0), G(2), G(1), G(2), G(1), G(0)};
constexpr _tagShapeSegment kFrameSegments[] = {S(kMove, 1), S(kLine, 3), S(kClose), S(kMove, 1),
                                               S(kLine, 3), S(kClose),   S(kEnd)};
constexpr _tagShapeSegment kFrameNoLineSegments[] = {S(kNoLine),  S(kMove, 1), S(kLine, 3), S(kClose), S(kNoLine),
                                                     S(kMove, 1), S(kLine, 3), S(kClose),   S(kEnd)};
constexpr DrawingMLAdjust kFrameDrawingML[] = {{0, 0, 12500, Pin::Plain, 0, 50000}};

void FrameOutline(Build& b)
{
    // A thickness of exactly half the shorter side leaves no hole: drawn without outline.
    if (b.given(0) && b.shape.sourceAdjust[0] == 50000) {
        b.outline.segments = kFrameNoLineSegments;
        b.outline.segmentCount = static_cast<int16_t>(sizeof(kFrameNoLineSegments) / sizeof(kFrameNoLineSegments[0]));
    }
}

// Angles in degrees, corrected for the box's aspect, one clockwise arc about the centre.
constexpr DrawingMLAdjust kAngle(int from, int32_t degrees)
{
    return {static_cast<int8_t>(from),
            static_cast<int8_t>(from),
            degrees * 60000,
            Pin::Plain,
            0,
            21599999,
            Base::One,
            1,
            60000};
}
constexpr DrawingMLAdjust kChordDrawingML[] = {kAngle(0, 45), kAngle(1, 270)};
constexpr DrawingMLAdjust kPieDrawingML[] = {kAngle(0, 0), kAngle(1, 270)};

// The chord's table, in the square grid's circle of radius 10800 about its middle. Outline:
// the clockwise sweep from angle 1 to angle 2 (sw1, or sw2 a turn more when it is not
// positive, swAng) and the end angle; connection sites: the chord's ends (dx1, dy1 and x1, y1
// from angle 1; dx2, dy2 and x2, y2 from angle 2) and its middle (x3, y3); text rectangle: the
// square inside the circle (idx, idy at 45 degrees; il, ir, it, ib).
constexpr _tagCSCalculation kChordGuides[] = {
    Sum(Adj(2), C(0), Adj(1)),   Sum(Gd(0), C(360)),      If(Gd(0), Gd(0), Gd(1)),     Sum(Adj(1), Gd(2)),
    Eq(10, C(10800), Adj(1)),    Eq(9, C(10800), Adj(1)), Eq(10, C(10800), Adj(2)),    Eq(9, C(10800), Adj(2)),
    Sum(C(10800), Gd(4)),        Sum(C(10800), Gd(5)),    Sum(C(10800), Gd(6)),        Sum(C(10800), Gd(7)),
    Eq(2, Gd(8), Gd(10)),        Eq(2, Gd(9), Gd(11)),    Eq(10, C(10800), C(45)),     Eq(9, C(10800), C(45)),
    Sum(C(10800), C(0), Gd(14)), Sum(C(10800), Gd(14)),   Sum(C(10800), C(0), Gd(15)), Sum(C(10800), Gd(15))};

void ArcOutline(Build& b, bool throughCentre)
{
    KDWShape& s = b.shape;
    float start = static_cast<float>(s.adjust[0]);
    float end = static_cast<float>(s.adjust[1]);
    getAngleToArcAngle(0, 0, 21600, 21600, b.boxW, b.boxH, start, end);
    s.adjust[0] = Trunc(start);
    s.adjust[1] = Trunc(end);
    int32_t sweep = s.adjust[1] - s.adjust[0];
    if (sweep <= 0) {
        sweep += 360;
    }
    int n = 0;
    if (throughCentre) {
        b.words[n++] = 10800;
        b.words[n++] = 10800;
    }
    // The chord reads its end angle from its table.
    const int32_t endWord = throughCentre ? Raw(s.adjust[0] + sweep) : RawGuide(3);
    const int32_t arc[] = {10800, 10800, Len(10800), Len(10800), Raw(s.adjust[0]), endWord};
    for (int32_t v : arc) {
        b.words[n++] = v;
    }
    int k = 0;
    if (throughCentre) {
        b.segments[k++] = S(kMove, 1);
    }
    b.segments[k++] = S(kClockwiseAngleArc, 1);
    b.segments[k++] = S(kClose);
    b.segments[k++] = S(kEnd);
    b.outline = {b.words, static_cast<int16_t>(n / 2), b.segments, static_cast<int16_t>(k), nullptr, 0};
    if (!throughCentre) {
        b.outline.guides = kChordGuides;
        b.outline.guideCount = static_cast<int16_t>(std::size(kChordGuides));
    }
}
void ChordOutline(Build& b) { ArcOutline(b, false); }
void PieOutline(Build& b) { ArcOutline(b, true); }

// The quarter ellipse of the box (0, 0)-(2w, 2h) from the left edge's foot to the top.
constexpr int32_t kPieWedgeWords[] = {0, kH, 0, 0, kTwoW, kTwoH, 0, kH, kW, 0, kW, kH};
constexpr _tagShapeSegment kPieWedgeSegments[] = {S(kMove, 1), S(kClockwiseBoxArc, 1), S(kLine, 1), S(kClose), S(kEnd)};

constexpr DrawingMLAdjust kStripeDrawingML[] = {{0, 0, 50000, Pin::None, 0, 0, Base::One, 21600, 100000},
                                                {0, 1, 50000, Pin::None, 0, 0, Base::One, 21600, 100000},
                                                {0, 2, 50000, Pin::None, 0, 0, Base::One, 21600, 100000}};
// The row leaves the stripe's width a in 21600ths. Outline: its ends x2 along the top and y2
// down the left; connection site: x1, y1, the middle of the upper edge; text rectangle: to
// x3, y3, halfway from the edge's ends to the far sides.
constexpr _tagCSCalculation kStripeGuides[] = {
    Copy(Adj(1)),         MulDiv(kGridW, Gd(0), C(21600)), MulDiv(Gd(1), C(1), C(2)),
    Eq(2, Gd(1), kGridW), MulDiv(kGridH, Gd(0), C(21600)), MulDiv(Gd(4), C(1), C(2)),
    Eq(2, Gd(4), kGridH)};
constexpr int32_t kStripeWords[] = {0, G(4), G(1), 0, 21600, 0, 0, 21600};

// Half the left inset in slot 1 (doubled into slot 3), the right inset in slot 2.
constexpr DrawingMLAdjust kTwoInsetsDrawingML[] = {{0, 0, 25000, Pin::TimesRw, 0, 50000, Base::GridShort, 1, 200000},
                                                   {1, 1, 25000, Pin::TimesRw, 0, 50000, Base::GridShort, 1, 100000}};
void TwoInsets(Build& b) { b.shape.adjust[2] = Trunc(2.0 * b.shape.adjust[0]); }
// The published chain: the half inset, the left inset (twice it, as slot 3 holds it), the
// right inset and the top's right end.
constexpr _tagCSCalculation kTwoInsetsGuides[] = {Copy(Adj(1)), Sum(Gd(0), Gd(0)), Copy(Adj(2)),
                                                  Sum(kGridW, C(0), Gd(2))};
constexpr int32_t kTwoInsetsWords[] = {0, kH, G(1), 0, G(3), 0, kW, kH};

// The bar: half height adj1 about the middle, half width 73490 / 200000 of the grid.
constexpr DrawingMLAdjust kMinusDrawingML[] = {{0, 0, 23520, Pin::Plain, 0, 100000, Base::GridH, 1, 200000}};
constexpr _tagCSCalculation kMinusGuides[] = {MulDiv(kGridH, C(1), C(2)), Sum(Gd(0), C(0), Adj(1)),
                                              Sum(kGridH, C(0), Gd(1)), MulDiv(kGridW, C(2651), C(20000)),
                                              Sum(kGridW, C(0), Gd(3))};
constexpr int32_t kMinusWords[] = {G(3), G(1), G(4), G(1), G(4), G(2), G(3), G(2)};

constexpr DrawingMLAdjust kCornerDrawingML[] = {{0, 0, 50000, Pin::TimesRh, 0, 100000},
                                                {1, 1, 50000, Pin::TimesRw, 0, 100000}};
// Outline: the upright's width x1, the foot's height dy1 and its top y1; connection sites:
// the middles cx1 of the upright and cy1 of the foot; text rectangle: in the longer arm (d,
// the width less the height, chooses), from it down or from the left to ir.
constexpr _tagCSCalculation kCornerGuides[] = {Copy(Adj(2)),
                                               Copy(Adj(1)),
                                               Sum(kGridH, C(0), Gd(1)),
                                               MulDiv(Gd(0), C(1), C(2)),
                                               Eq(2, Gd(2), kGridH),
                                               Sum(kGridW, C(0), kGridH),
                                               If(Gd(5), Gd(2), C(0)),
                                               If(Gd(5), kGridW, Gd(0))};
constexpr int32_t kCornerWords[] = {0, 0, G(0), 0, G(0), G(2), kW, G(2), kW, kH, 0, kH};

// 10800 x cos 36 and cos 72 degrees across, 11355 x sin 72 and sin 36 degrees down.
constexpr int32_t kDecagonWords[] = {0,     10800, 2063,  4126,  7463,  1,     14137, 1,     19537, 4126,
                                     21600, 10800, 19537, 17474, 14137, 21599, 7463,  21599, 2063,  17474};
// The heptagon's six x and three y values, the published outline's fixed fractions of the
// grid (its factors hf 102572 and vf 105210 folded in).
constexpr _tagCSCalculation kHeptagonGuides[] = {
    MulDiv(kGridW, C(0), C(21600)),     MulDiv(kGridW, C(2139), C(21600)),  MulDiv(kGridW, C(5993), C(21600)),
    MulDiv(kGridW, C(15606), C(21600)), MulDiv(kGridW, C(19460), C(21600)), MulDiv(kGridW, C(21600), C(21600)),
    MulDiv(kGridH, C(4278), C(21600)),  MulDiv(kGridH, C(13891), C(21600)), MulDiv(kGridH, C(21600), C(21600))};
constexpr int32_t kHeptagonWords[] = {G(0), G(7), G(1), G(6), 10800, 0, G(4), G(6), G(5), G(7), G(3), G(8), G(2), G(8)};

// The plus sign: arms of half width adj1 reaching 73490 / 200000 of the grid each way.
constexpr DrawingMLAdjust kPlusSignDrawingML[] = {{0, 0, 23520, Pin::Plain, 0, 73490, Base::GridShort, 1, 200000}};
constexpr _tagCSCalculation kPlusSignGuides[] = {MulDiv(kGridW, C(1), C(2)),        MulDiv(kGridH, C(1), C(2)),
                                                 MulDiv(kGridW, C(7349), C(20000)), MulDiv(kGridH, C(7349), C(20000)),
                                                 Sum(Gd(0), C(0), Gd(2)),           Sum(Gd(0), Gd(2)),
                                                 Sum(Gd(1), C(0), Gd(3)),           Sum(Gd(1), Gd(3)),
                                                 Sum(Gd(0), C(0), Adj(1)),          Sum(Gd(0), Adj(1)),
                                                 Sum(Gd(1), C(0), Adj(1)),          Sum(Gd(1), Adj(1))};
// x1 g4, x2 g8, x3 g9, x4 g5; y1 g6, y2 g10, y3 g11, y4 g7.
constexpr int32_t kPlusSignWords[] = {G(4), G(10), G(8), G(10), G(8), G(6), G(9), G(6), G(9), G(10), G(5), G(10),
                                      G(5), G(11), G(9), G(11), G(9), G(7), G(8), G(7), G(8), G(11), G(4), G(11)};

// One rounded corner (top right) as a clockwise box arc.
constexpr DrawingMLAdjust kRound1DrawingML[] = {kOfShort(0, 16667), kOfShort(1, 16667)};
// Outline: the radius dx1, the arc's start x1, its box's left and height; text rectangle: its
// right inset idx, where the 45-degree point of the corner lies (1 - 1/sqrt 2 of the radius).
constexpr _tagCSCalculation kRound1Guides[] = {Copy(Adj(1)), Sum(kGridW, C(0), Adj(1)), Sum(Gd(1), C(0), Adj(1)),
                                               Sum(Adj(1), Adj(1)), MulDiv(Gd(0), C(5741), C(19601))};
constexpr int32_t kRound1Words[] = {0, 0, G(1), 0, G(2), 0, kW, G(3), G(1), 0, kW, G(0), kW, kH, 0, kH};
constexpr _tagShapeSegment kRound1Segments[] = {S(kMove, 1), S(kLine, 1), S(kClockwiseBoxArc, 1),
                                                S(kLine, 2), S(kClose),   S(kEnd)};

// The drop: from the top, two quadratics through the point at adj1 along the diagonal to the
// right, then three quarters of the circle back to the top as one angle arc (a quadratic
// continues from the vertex before it, which after an angle arc holds its angles).
constexpr DrawingMLAdjust kTeardropDrawingML[] = {{0, 0, 100000, Pin::Plain, 0, 200000, Base::One, 1, 1}};
// 10800 x the square root of 2: the drop's point at a = 100000 lies on the box's corner.
void TeardropReach(Build& b) { b.shape.adjust[0] = Trunc(std::trunc(b.a[0] * 15273.506473629428 / 100000)); }
// The centre, the point's offsets along each axis (cos and sin 45 of s1), the point, and the
// two quadratics' control points halfway between it and the centre lines.
constexpr _tagCSCalculation kTeardropGuides[] = {
    MulDiv(kGridW, C(1), C(2)), Eq(10, Adj(1), C(45)), Eq(9, Adj(1), C(45)), Sum(Gd(0), Gd(1)),
    Sum(Gd(0), C(0), Gd(2)),    Eq(2, Gd(0), Gd(3)),   Eq(2, Gd(0), Gd(4))};
constexpr int32_t kTeardropWords[] = {G(0),  0,    G(5), 0,    G(3),           G(4),           21600,  G(6),
                                      21600, G(0), G(0), G(0), GuideLength(0), GuideLength(0), Raw(0), Raw(270)};
constexpr _tagShapeSegment kTeardropSegments[] = {S(kMove, 1), S(kQuadratic, 2), S(kClockwiseAngleArc, 1), S(kClose),
                                                  S(kEnd)};

// The equals sign: two bars of height adj1 at adj2 above and below the middle.
constexpr DrawingMLAdjust kEqualDrawingML[] = {{0, 0, 23520, Pin::Plain, 0, 36745, Base::GridH, 1, 100000}};
void EqualGap(Build& b)
{
    const double a2 = PinTo(b.given(1) ? b.shape.adjust[1] : 11760, 0, 100000 - 2 * b.a[0]);
    b.shape.adjust[1] = Trunc(std::trunc(b.gridH * a2 / 200000));
}
// Outline: the middle vc, the bars' inner edges y2, y3 and outer ones y1, y4, their ends x1
// (13255 / 100000 of the width: the published half width 73490 / 200000 taken from the
// middle) and x2; connection sites: the middle hc and the bars' middles yC1, yC2; the text
// rectangle is the bars' box (x1, y1, x2, y4).
constexpr _tagCSCalculation kEqualGuides[] = {MulDiv(kGridH, C(1), C(2)), Sum(Gd(0), C(0), Adj(2)),
                                              Sum(Gd(0), Adj(2)),         Sum(Gd(1), C(0), Adj(1)),
                                              Sum(Gd(2), Adj(1)),         MulDiv(kGridW, C(2651), C(20000)),
                                              Sum(kGridW, C(0), Gd(5)),   MulDiv(kGridW, C(1), C(2)),
                                              Eq(2, Gd(3), Gd(1)),        Eq(2, Gd(2), Gd(4))};
constexpr int32_t kEqualWords[] = {G(5), G(3), G(6), G(3), G(6), G(1), G(5), G(1),
                                   G(5), G(2), G(6), G(2), G(6), G(4), G(5), G(4)};
constexpr _tagShapeSegment kTwoBarSegments[] = {S(kMove, 1), S(kLine, 3), S(kClose), S(kMove, 1),
                                                S(kLine, 3), S(kClose),   S(kEnd)};

// The half frame: top bar of height adj1, left bar of width adj2, their inner ends cut
// along the box's diagonals.
constexpr DrawingMLAdjust kHalfFrameDrawingML[] = {{1, 1, 33333, Pin::TimesRw, 0, 100000}};
void HalfFrameTop(Build& b)
{
    const double hi = (b.gridH - static_cast<double>(b.gridH) * b.shape.adjust[1] / b.gridW) * 100000 / b.gridShort;
    const double a1 = PinTo(b.given(0) ? b.shape.adjust[0] : 33333, 0, std::trunc(hi));
    b.shape.adjust[0] = Trunc(std::trunc(b.gridShort * a1 / 100000));
}
// Outline: the bars' thicknesses x1 (left) and y1 (top), and where the diagonal cuts end
// them, x2 = w - dx2 and y2 = h - dy2; connection sites: the middles of the left bar's foot
// (cx1, cy1) and of the top bar's end (cx2, cy2).
constexpr _tagCSCalculation kHalfFrameGuides[] = {Copy(Adj(2)),
                                                  Copy(Adj(1)),
                                                  MulDiv(Gd(1), kGridW, kGridH),
                                                  Sum(kGridW, C(0), Gd(2)),
                                                  MulDiv(Gd(0), kGridH, kGridW),
                                                  Sum(kGridH, C(0), Gd(4)),
                                                  MulDiv(Gd(0), C(1), C(2)),
                                                  Eq(2, Gd(5), kGridH),
                                                  Eq(2, Gd(3), kGridW),
                                                  MulDiv(Gd(1), C(1), C(2))};
constexpr int32_t kHalfFrameWords[] = {0, 0, kW, 0, G(3), G(1), G(0), G(1), G(0), G(5), 0, kH};

// Rounded and snipped corners: each rounded corner a clockwise box arc in the corner's box
// of twice its radius.
constexpr DrawingMLAdjust kSnipRoundDrawingML[] = {kOfShort(0, 16667), kOfShort(1, 16667)};
constexpr _tagCSCalculation kSnipRoundGuides[] = {Copy(Adj(1)), Sum(kGridW, C(0), Adj(2)), Copy(Adj(2)),
                                                  Sum(Adj(1), Adj(1))};
constexpr int32_t kSnipRoundWords[] = {G(0), 0,    G(1), 0, kW,   G(2), kW, kH,   0,    kH,
                                       0,    G(0), 0,    0, G(3), G(3), 0,  G(0), G(0), 0};
constexpr _tagShapeSegment kSnipRoundSegments[] = {S(kMove, 1), S(kLine, 5), S(kClockwiseBoxArc, 1), S(kClose),
                                                   S(kEnd)};

constexpr _tagShapeSegment kFourCornerSegments[] = {S(kMove, 1),
                                                    S(kLine, 1),
                                                    S(kClockwiseBoxArc, 1),
                                                    S(kLine, 1),
                                                    S(kClockwiseBoxArc, 1),
                                                    S(kLine, 1),
                                                    S(kClockwiseBoxArc, 1),
                                                    S(kLine, 1),
                                                    S(kClockwiseBoxArc, 1),
                                                    S(kClose),
                                                    S(kEnd)};
constexpr DrawingMLAdjust kTwoRadiiDrawingML[] = {kOfShort(0, 16667), kOfShort(1, 0)};
// Top corners radius adj1, bottom corners adj2; the boxes of the corners' arcs (twice the
// radius, the far corners' left and top) are the outline's own.
constexpr _tagCSCalculation kSameGuides[] = {
    Copy(Adj(1)), Sum(kGridW, C(0), Adj(1)), Sum(Gd(1), C(0), Adj(1)), Sum(Adj(1), Adj(1)), Copy(Adj(2)),
    Sum(kGridW, C(0), Adj(2)), Sum(Gd(5), C(0), Adj(2)), Sum(kGridH, C(0), Adj(2)), Sum(Gd(7), C(0), Adj(2)),
    Sum(Adj(2), Adj(2)),
    // Text rectangle: the 45-degree points of the
    // corners (tdx, bdx), the larger top one (d
    // chooses) at the sides.
    Sum(Adj(1), C(0), Adj(2)), MulDiv(Adj(1), C(5741), C(19601)), MulDiv(Adj(2), C(5741), C(19601)),
    If(Gd(10), Gd(11), Gd(12)), Sum(kGridW, C(0), Gd(13)), Sum(kGridH, C(0), Gd(12))};
constexpr int32_t kSameWords[] = {G(0), 0,    G(1), 0,    G(2), 0,    kW,   G(3), G(1), 0,    kW, G(0), kW,   G(7),
                                  G(6), G(8), kW,   kH,   kW,   G(7), G(5), kH,   G(4), kH,   0,  G(8), G(9), kH,
                                  G(4), kH,   0,    G(7), 0,    G(0), 0,    0,    G(3), G(3), 0,  G(0), G(0), 0};
// Top-left and bottom-right radius adj1, the other two adj2; the arcs' boxes as above.
constexpr _tagCSCalculation kDiagGuides[] = {
    Copy(Adj(1)), Sum(Adj(1), Adj(1)), Copy(Adj(2)), Sum(Adj(2), Adj(2)), Sum(kGridW, C(0), Adj(2)),
    Sum(Gd(4), C(0), Adj(2)), Sum(kGridH, C(0), Adj(1)), Sum(Gd(6), C(0), Adj(1)), Sum(kGridW, C(0), Adj(1)),
    Sum(Gd(8), C(0), Adj(1)), Sum(kGridH, C(0), Adj(2)), Sum(Gd(10), C(0), Adj(2)),
    // Text rectangle: the corners' 45-degree points
    // dx1 and dx2, the larger (d chooses) inset dx.
    MulDiv(Adj(1), C(5741), C(19601)), MulDiv(Adj(2), C(5741), C(19601)), Sum(Gd(12), C(0), Gd(13)),
    If(Gd(14), Gd(12), Gd(13)), Sum(kGridW, C(0), Gd(15)), Sum(kGridH, C(0), Gd(15))};
constexpr int32_t kDiagWords[] = {G(0), 0,    G(4), 0,     G(5), 0,    kW,   G(3), G(4), 0,    kW, G(2),  kW,   G(6),
                                  G(9), G(7), kW,   kH,    kW,   G(6), G(8), kH,   G(2), kH,   0,  G(11), G(3), kH,
                                  G(2), kH,   0,    G(10), 0,    G(0), 0,    0,    G(1), G(1), 0,  G(0),  G(0), 0};

// The division sign: the bar of half height adj1 and the dots of radius adj3, adj2 away.
constexpr int32_t GuideLength(int n) { return static_cast<int32_t>(0xC0000000u | static_cast<uint32_t>(n)); }
void DivideValues(Build& b)
{
    KDWShape& s = b.shape;
    const double gw = b.gridW;
    const double gh = b.gridH;
    const double a1 = b.given(0) ? s.adjust[0] : 23520;
    // A bound below its pin's lower end (a large a1) gives the lower end, not a negative size.
    const double a3 =
        PinTo(b.given(2) ? s.adjust[2] : 11760, 1000, std::max(1000.0, std::min((73490 - a1) / 4, 36745 * gw / gh)));
    const double a2 = PinTo(b.given(1) ? s.adjust[1] : 5880, 0, std::max(0.0, 73490 - 4 * a3 - a1));
    s.adjust[0] = Trunc(std::trunc(gh * a1 / 200000));
    s.adjust[1] = Trunc(std::trunc(gh * a2 / 100000));
    s.adjust[2] = Trunc(std::trunc(gh * a3 / 100000));
    s.adjust[3] = Trunc(std::trunc(gw * 73490 / 200000));
}
constexpr _tagCSCalculation kDivideGuides[] = {MulDiv(kGridH, C(1), C(2)), Sum(Gd(0), C(0), Adj(1)),
                                               Sum(Gd(0), Adj(1)),         Sum(Gd(1), C(0), Adj(2)),
                                               Sum(Gd(3), C(0), Adj(3)),   Sum(kGridH, C(0), Gd(4)),
                                               MulDiv(kGridW, C(1), C(2)), Sum(Gd(6), C(0), Adj(4)),
                                               Sum(Gd(6), Adj(4)),         Copy(Adj(3))};
constexpr int32_t kDivideWords[] = {G(6), G(4),           GuideLength(9), GuideLength(9), Raw(0),   Raw(360), G(6),
                                    G(5), GuideLength(9), GuideLength(9), Raw(0),         Raw(360), G(7),     G(1),
                                    G(8), G(1),           G(8),           G(2),           G(7),     G(2)};
constexpr _tagShapeSegment kDivideSegments[] = {S(kAngleArc, 1), S(kClose), S(kAngleArc, 1), S(kMove, 1),
                                                S(kLine, 3),     S(kClose), S(kEnd)};

}  // namespace

const Row kmathDivide{.name = "mathDivide",
                      .drawingMLOnly = true,
                      .grid = Grid::Proportional,
                      .binaryOutline = Shape(kDivideWords, kDivideSegments, kDivideGuides),
                      .adjust = DivideValues};
const Row ksnipRoundRect{.name = "snipRoundRect",
                         .drawingMLOnly = true,
                         .grid = Grid::Proportional,
                         .drawingML = kSnipRoundDrawingML,
                         .drawingMLCount = Count(kSnipRoundDrawingML),
                         .binaryOutline = Shape(kSnipRoundWords, kSnipRoundSegments, kSnipRoundGuides)};
const Row kround2SameRect{.name = "round2SameRect",
                          .drawingMLOnly = true,
                          .grid = Grid::Proportional,
                          .drawingML = kTwoRadiiDrawingML,
                          .drawingMLCount = Count(kTwoRadiiDrawingML),
                          .binaryOutline = Shape(kSameWords, kFourCornerSegments, kSameGuides)};
const Row kround2DiagRect{.name = "round2DiagRect",
                          .drawingMLOnly = true,
                          .grid = Grid::Proportional,
                          .drawingML = kTwoRadiiDrawingML,
                          .drawingMLCount = Count(kTwoRadiiDrawingML),
                          .binaryOutline = Shape(kDiagWords, kFourCornerSegments, kDiagGuides)};
const Row kmathEqual{.name = "mathEqual",
                     .drawingMLOnly = true,
                     .grid = Grid::Proportional,
                     .drawingML = kEqualDrawingML,
                     .drawingMLCount = Count(kEqualDrawingML),
                     .binaryOutline = Shape(kEqualWords, kTwoBarSegments, kEqualGuides),
                     .adjust = EqualGap};
const Row khalfFrame{.name = "halfFrame",
                     .drawingMLOnly = true,
                     .grid = Grid::Proportional,
                     .drawingML = kHalfFrameDrawingML,
                     .drawingMLCount = Count(kHalfFrameDrawingML),
                     .binaryOutline = Shape(kHalfFrameWords, kClosedPolygon<6>, kHalfFrameGuides),
                     .adjust = HalfFrameTop};
const Row kmathPlus{.name = "mathPlus",
                    .drawingMLOnly = true,
                    .grid = Grid::Proportional,
                    .drawingML = kPlusSignDrawingML,
                    .drawingMLCount = Count(kPlusSignDrawingML),
                    .binaryOutline = Shape(kPlusSignWords, kClosedPolygon<12>, kPlusSignGuides)};
const Row kround1Rect{.name = "round1Rect",
                      .drawingMLOnly = true,
                      .grid = Grid::Proportional,
                      .drawingML = kRound1DrawingML,
                      .drawingMLCount = Count(kRound1DrawingML),
                      .binaryOutline = Shape(kRound1Words, kRound1Segments, kRound1Guides)};
const Row kteardrop{.name = "teardrop",
                    .drawingMLOnly = true,
                    .drawingML = kTeardropDrawingML,
                    .drawingMLCount = Count(kTeardropDrawingML),
                    .binaryOutline = Shape(kTeardropWords, kTeardropSegments, kTeardropGuides),
                    .adjust = TeardropReach};

const Row ksnip1Rect{.name = "snip1Rect",
                     .drawingMLOnly = true,
                     .grid = Grid::Proportional,
                     .drawingML = kSnip1DrawingML,
                     .drawingMLCount = Count(kSnip1DrawingML),
                     .binaryOutline = Shape(kSnip1Words, kSnip1Segments, kSnip1Guides)};
const Row ksnip2SameRect{.name = "snip2SameRect",
                         .drawingMLOnly = true,
                         .grid = Grid::Proportional,
                         .drawingML = kSnip2SameDrawingML,
                         .drawingMLCount = Count(kSnip2SameDrawingML),
                         .binaryOutline = FirstGuides(Shape(kSnip2SameWords, kEightSegments, kTwoCornerGuides), 5)};
const Row ksnip2DiagRect{.name = "snip2DiagRect",
                         .drawingMLOnly = true,
                         .grid = Grid::Proportional,
                         .drawingML = kSnip2DiagDrawingML,
                         .drawingMLCount = Count(kSnip2DiagDrawingML),
                         .binaryOutline = Shape(kSnip2DiagWords, kEightSegments, kTwoCornerGuides)};
const Row kframe{.name = "frame",
                 .drawingMLOnly = true,
                 .grid = Grid::Proportional,
                 .drawingML = kFrameDrawingML,
                 .drawingMLCount = Count(kFrameDrawingML),
                 .binaryOutline = Shape(kFrameWords, kFrameSegments, kFrameGuides),
                 .compute = FrameOutline};
const Row kchord{.name = "chord",
                 .drawingMLOnly = true,
                 .drawingML = kChordDrawingML,
                 .drawingMLCount = Count(kChordDrawingML),
                 .compute = ChordOutline};
const Row kpie{.name = "pie",
               .drawingMLOnly = true,
               .drawingML = kPieDrawingML,
               .drawingMLCount = Count(kPieDrawingML),
               .compute = PieOutline};
const Row kpieWedge{.name = "pieWedge",
                    .drawingMLOnly = true,
                    .grid = Grid::Proportional,
                    .binaryOutline = Shape(kPieWedgeWords, kPieWedgeSegments)};
const Row kdiagStripe{.name = "diagStripe",
                      .drawingMLOnly = true,
                      .drawingML = kStripeDrawingML,
                      .drawingMLCount = Count(kStripeDrawingML),
                      .binaryOutline = Shape(kStripeWords, kClosedPolygon<4>, kStripeGuides)};
const Row knonIsoscelesTrapezoid{.name = "nonIsoscelesTrapezoid",
                                 .drawingMLOnly = true,
                                 .grid = Grid::Proportional,
                                 .drawingML = kTwoInsetsDrawingML,
                                 .drawingMLCount = Count(kTwoInsetsDrawingML),
                                 .binaryOutline = Shape(kTwoInsetsWords, kClosedPolygon<4>, kTwoInsetsGuides),
                                 .adjust = TwoInsets};
const Row kmathMinus{.name = "mathMinus",
                     .drawingMLOnly = true,
                     .grid = Grid::Proportional,
                     .drawingML = kMinusDrawingML,
                     .drawingMLCount = Count(kMinusDrawingML),
                     .binaryOutline = Shape(kMinusWords, kClosedPolygon<4>, kMinusGuides)};
const Row kcorner{.name = "corner",
                  .drawingMLOnly = true,
                  .grid = Grid::Proportional,
                  .drawingML = kCornerDrawingML,
                  .drawingMLCount = Count(kCornerDrawingML),
                  .binaryOutline = Shape(kCornerWords, kClosedPolygon<6>, kCornerGuides)};
const Row kdecagon{.name = "decagon", .drawingMLOnly = true, .binaryOutline = Shape(kDecagonWords, kClosedPolygon<10>)};
const Row kheptagon{.name = "heptagon",
                    .drawingMLOnly = true,
                    .binaryOutline = Shape(kHeptagonWords, kClosedPolygon<7>, kHeptagonGuides)};

}  // namespace kdw_preset
