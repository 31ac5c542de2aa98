// Line callouts, the wedge rectangle callout and their two equation helpers.
#include <algorithm>
#include <iterator>

#include "kdw_preset.h"

int KDWShape::setUnitAttributesCallout_Equation(_tagCustomShapeAtts* atts)
{
    using namespace kdw_preset;
    const _tagCSCalculation guides[8] = {Copy(Adj(1)), Copy(Adj(2)), Copy(Adj(3)), Copy(Adj(4)),
                                         Copy(Adj(5)), Copy(Adj(6)), Copy(Adj(7)), Copy(Adj(8))};
    atts->guides = guides;
    atts->guideCount = 8;
    return setCustomAtts(atts);
}

int KDWShape::setUnitAttributesWedgeRectCallout_Equation(_tagCustomShapeAtts* atts, int W, int H, int CX, int CY)
{
    using namespace kdw_preset;
    const _tagCSCalculation guides[37] = {
        Copy(Adj(1)),                 // g0
        Copy(Adj(2)),                 // g1
        Copy(Adj(3)),                 // g2
        Sum(C(CX), Gd(0)),            // g3
        Sum(C(CY), Gd(1)),            // g4
        MulDiv(Gd(0), C(H), C(W)),    // g5
        Abs(Gd(1)),                   // g6
        Abs(Gd(5)),                   // g7
        Sum(Gd(6), C(0), Gd(7)),      // g8
        If(Gd(0), C(7), C(2)),        // g9
        If(Gd(0), C(10), C(5)),       // g10
        MulDiv(C(W), Gd(9), C(12)),   // g11
        MulDiv(C(W), Gd(10), C(12)),  // g12
        If(Gd(1), C(7), C(2)),        // g13
        If(Gd(1), C(10), C(5)),       // g14
        MulDiv(C(H), Gd(13), C(12)),  // g15
        MulDiv(C(H), Gd(14), C(12)),  // g16
        If(Gd(0), C(0), Gd(3)),       // g17
        If(Gd(8), C(0), Gd(17)),      // g18
        If(Gd(1), Gd(11), Gd(3)),     // g19
        If(Gd(8), Gd(19), Gd(11)),    // g20
        If(Gd(0), Gd(3), C(W)),       // g21
        If(Gd(8), C(W), Gd(21)),      // g22
        If(Gd(1), Gd(3), Gd(11)),     // g23
        If(Gd(8), Gd(23), Gd(11)),    // g24
        If(Gd(0), Gd(15), Gd(4)),     // g25
        If(Gd(8), Gd(15), Gd(25)),    // g26
        If(Gd(1), C(0), Gd(4)),       // g27
        If(Gd(8), Gd(27), C(0)),      // g28
        If(Gd(0), Gd(4), Gd(15)),     // g29
        If(Gd(8), Gd(15), Gd(29)),    // g30
        If(Gd(1), Gd(4), C(H)),       // g31
        If(Gd(8), Gd(31), C(H)),      // g32
        Sum(C(W), C(0), Gd(2)),       // g33
        Sum(C(H), C(0), Gd(2)),       // g34
        Sum(Gd(3), C(0), C(CX)),      // g35
        Sum(Gd(4), C(0), C(CY)),      // g36
    };
    atts->guides = guides;
    atts->guideCount = 37;
    return setCustomAtts(atts);
}

namespace kdw_preset {

namespace {

// The leader's segment count of each builder and whether it carries the accent bar.
struct CalloutKind {
    int leader;
    bool accent;
};

bool Borderless(int16_t type) { return (type >= 41 && type <= 46) || type == 178 || type == 179; }

void CalloutOutline(Build& b, CalloutKind kind)
{
    KDWShape& s = b.shape;
    uint8_t given[10];
    std::copy(std::begin(s.adjustGiven), std::end(s.adjustGiven), given);
    if (b.degenerate) {
        std::fill(std::begin(s.adjustGiven), std::end(s.adjustGiven), 0);
    }
    if (kind.leader == 1) {
        s.setCalloutAdjustment_Default12(s.shapeType == 41 || kind.accent ? 1 : 0);
    } else if (kind.leader == 2) {
        s.setCalloutAdjustment_Default3();
    } else {
        s.setCalloutAdjustment_Default4();
    }
    std::copy(std::begin(given), std::end(given), s.adjustGiven);

    int32_t* w = b.words;
    int n = 0;
    for (int32_t v : {0, 0, 21600, 0, 21600, 21600, 0, 21600}) {
        w[n++] = v;
    }
    const int x = b.drawingML ? 1 : 0;  // leader pairs are x, y (binary) or y, x (DrawingML)
    for (int p = 0; p <= kind.leader; ++p) {
        w[n++] = G(2 * p + x);
        w[n++] = G(2 * p + 1 - x);
    }
    if (kind.accent) {
        const int bar = b.drawingML ? 1 : 2 * kind.leader;
        w[n++] = G(bar);
        w[n++] = b.drawingML && kind.leader == 3 ? 7 : 0;
        w[n++] = G(bar);
        w[n++] = 21600;
    }
    _tagShapeSegment* seg = b.segments;
    int k = 0;
    if (Borderless(s.shapeType)) {
        seg[k++] = S(kNoLine);
    }
    for (const _tagShapeSegment& e : {S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd), S(kNoFill), S(kMove, 1)}) {
        seg[k++] = e;
    }
    seg[k++] = S(kLine, kind.leader);
    seg[k++] = S(kEnd);
    if (kind.accent) {
        for (const _tagShapeSegment& e : {S(kNoFill), S(kMove, 1), S(kLine, 1), S(kEnd)}) {
            seg[k++] = e;
        }
    }
    if (s.tailArrow[0] != 0) {
        s.tailArrowPath = 1;
    }
    if (s.headArrow[0] != 0) {
        s.headArrowPath = 1;
    }
    _tagCustomShapeAtts atts;
    atts.vertexWords = w;
    atts.vertexCount = n / 2;
    atts.segments = seg;
    atts.segmentCount = k;
    b.result = s.setUnitAttributesCallout_Equation(&atts);
}

void Callout1(Build& b) { CalloutOutline(b, {1, false}); }
void Callout2Outline(Build& b) { CalloutOutline(b, {2, false}); }
void Callout3Outline(Build& b) { CalloutOutline(b, {3, false}); }
void Accent1(Build& b) { CalloutOutline(b, {1, true}); }
void Accent2(Build& b) { CalloutOutline(b, {2, true}); }
void Accent3(Build& b) { CalloutOutline(b, {3, true}); }

constexpr BinaryAdjust kWedgeBinary[] = {{0, 1400}, {1, 25920}};
constexpr DrawingMLAdjust kWedgeDrawingML[] = {{0, 0, -20833, Pin::None, 0, 0, Base::One, 21600, 100000},
                                               {1, 1, 62500, Pin::None, 0, 0, Base::One, 21600, 100000}};

// A binary tip outside the square becomes relative to the centre; one inside leaves no wedge.
void WedgeTip(Build& b)
{
    if (b.drawingML) {
        return;
    }
    int32_t* a = b.shape.adjust;
    if (a[0] < 0 || a[0] > 21600 || a[1] < 0 || a[1] > 21600) {
        a[0] = Trunc(a[0] - 10800.0);
        a[1] = Trunc(a[1] - 10800.0);
    } else {
        a[0] = 10800;
        a[1] = 0;
    }
}

void WedgeRectOutline(Build& b)
{
    const int32_t words[] = {0,     0,     G(11), 0,     G(20), G(28), G(12), 0,     21600, 0,     21600,
                             G(15), G(22), G(30), 21600, G(16), 21600, 21600, G(12), 21600, G(24), G(32),
                             G(11), 21600, 0,     21600, 0,     G(16), G(18), G(26), 0,     G(15)};
    _tagCustomShapeAtts atts;
    atts.vertexWords = words;
    atts.vertexCount = 16;
    atts.flags = kShapeFitBoxToGeometry;
    b.result = b.shape.setUnitAttributesWedgeRectCallout_Equation(&atts, 21600, 21600, 10800, 10800);
}

constexpr BinaryAdjust kWedgeRoundBinary[] = {{0, 1400}, {1, 25920}};
constexpr DrawingMLAdjust kWedgeRoundDrawingML[] = {{0, 0, -20833, Pin::None, 0, 0, Base::GridW, 1, 100000},
                                                    {1, 1, 62500, Pin::None, 0, 0, Base::GridH, 1, 100000},
                                                    {2, 2, 16667, Pin::None, 0, 0, Base::GridShort, 1, 100000}};

void WedgeRoundAdjust(Build& b)
{
    if (!b.drawingML) {
        b.shape.adjust[2] = 3590;  // always, given or not
    }
    WedgeTip(b);
}

// The rounded rectangle of corner radius adj3 (g2; g33 and g34 the far corners' starts),
// the wedge points on its sides.
void WedgeRoundOutline(Build& b)
{
    const int32_t w = b.gridW;
    const int32_t h = b.gridH;
    const int32_t words[] = {
        0, G(2),  G(2),  0, G(11), 0, G(20), G(28), G(12), 0, G(33), 0, w, G(2),  w, G(15), G(22), G(30), w, G(16),
        w, G(34), G(33), h, G(12), h, G(24), G(32), G(11), h, G(2),  h, 0, G(34), 0, G(16), G(18), G(26), 0, G(15)};
    static constexpr _tagShapeSegment kSegments[] = {S(kMove, 1), S(kQuadrantY, 1), S(kLine, 4), S(kQuadrantX, 1),
                                                     S(kLine, 4), S(kQuadrantY, 1), S(kLine, 4), S(kQuadrantX, 1),
                                                     S(kLine, 3), S(kClose),        S(kEnd)};
    _tagCustomShapeAtts atts;
    atts.vertexWords = words;
    atts.vertexCount = 20;
    atts.segments = kSegments;
    atts.segmentCount = static_cast<int32_t>(sizeof(kSegments) / sizeof(kSegments[0]));
    atts.flags = kShapeFitBoxToGeometry;
    b.result = b.shape.setUnitAttributesWedgeRectCallout_Equation(&atts, w, h, w / 2, h / 2);
}

}  // namespace

const Row kWedgeRRectCallout{.name = "WedgeRRectCallout",
                             .grid = Grid::ProportionalForDrawingML,
                             .binary = kWedgeRoundBinary,
                             .binaryCount = Count(kWedgeRoundBinary),
                             .drawingML = kWedgeRoundDrawingML,
                             .drawingMLCount = Count(kWedgeRoundDrawingML),
                             .flags = kShapeFitBoxToGeometry,
                             .adjust = WedgeRoundAdjust,
                             .compute = WedgeRoundOutline};
const Row kCallout{.name = "Callout", .compute = Callout1};
const Row kCallout2{.name = "Callout2", .compute = Callout2Outline};
const Row kCallout3{.name = "Callout3", .compute = Callout3Outline};
const Row kAccentCallout1{.name = "AccentCallout1", .compute = Accent1};
const Row kAccentCallout2{.name = "AccentCallout2", .compute = Accent2};
const Row kAccentCallout3{.name = "AccentCallout3", .compute = Accent3};
const Row kWedgeRectCallout{.name = "WedgeRectCallout",
                            .binary = kWedgeBinary,
                            .binaryCount = Count(kWedgeBinary),
                            .drawingML = kWedgeDrawingML,
                            .drawingMLCount = Count(kWedgeDrawingML),
                            .flags = kShapeFitBoxToGeometry,
                            .adjust = WedgeTip,
                            .compute = WedgeRectOutline};

}  // namespace kdw_preset
