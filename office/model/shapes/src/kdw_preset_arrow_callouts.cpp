// Arrow callouts: a box with a block arrow growing from one side (or two opposite sides).
// Slot 1 is the box's edge, slot 2 the head's outer edge, slot 3 the head's base and slot 4
// the shaft's edge, each measured along the axis the slot moves on.
#include <cmath>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr _tagCSCalculation kCalloutArrowGuides[] = {Copy(Adj(1)),
                                                     Copy(Adj(2)),
                                                     Copy(Adj(3)),
                                                     Copy(Adj(4)),
                                                     Sum(C(21600), C(0), Adj(2)),
                                                     Sum(C(21600), C(0), Adj(4)),
                                                     Sum(C(21600), C(0), Adj(1)),
                                                     Sum(C(21600), C(0), Adj(3))};

constexpr int32_t kCalloutUpWords[] = {0,    G(0), G(3), G(0), G(3), G(2),  G(1), G(2),  10800, 0, G(4),
                                       G(2), G(5), G(2), G(5), G(0), 21600, G(0), 21600, 21600, 0, 21600};
constexpr int32_t kCalloutDownWords[] = {0,    0,     21600, 0,    21600, G(0), G(5), G(0), G(5), G(2), G(4),
                                         G(2), 10800, 21600, G(1), G(2),  G(3), G(2), G(3), G(0), 0,    G(0)};
constexpr int32_t kCalloutLeftWords[] = {G(0), 0,    21600, 0, 21600, 21600, G(0), 21600, G(0), G(5), G(2),
                                         G(5), G(2), G(4),  0, 10800, G(2),  G(1), G(2),  G(3), G(0), G(3)};
constexpr int32_t kCalloutRightWords[] = {0,     0,    G(0), 0,    G(0), G(3), G(2), G(3), G(2),  G(1), 21600,
                                          10800, G(2), G(4), G(2), G(5), G(0), G(5), G(0), 21600, 0,    21600};
constexpr int32_t kCalloutUpDownWords[] = {0,    G(0), G(3),  G(0),  G(3),  G(2), G(1),  G(2), 10800, 0,    G(4), G(2),
                                           G(5), G(2), G(5),  G(0),  21600, G(0), 21600, G(6), G(5),  G(6), G(5), G(7),
                                           G(4), G(7), 10800, 21600, G(1),  G(7), G(3),  G(7), G(3),  G(6), 0,    G(6)};
constexpr int32_t kCalloutLeftRightWords[] = {
    G(0), 0,     G(6), 0,     G(6), G(3), G(7), G(3), G(7), G(1), 21600, 10800, G(7), G(4), G(7), G(5), G(6), G(5),
    G(6), 21600, G(0), 21600, G(0), G(5), G(2), G(5), G(2), G(4), 0,     10800, G(2), G(1), G(2), G(3), G(0), G(3)};

constexpr BinaryAdjust kCalloutNearBinary[] = {
    {0, 7200, true, 0, 21600}, {1, 5400, true, 0, 10800}, {2, 3600, true, 0, 21600}, {3, 8100, true, 0, 10800}};
constexpr BinaryAdjust kCalloutFarBinary[] = {
    {0, 14400, true, 0, 21600}, {1, 5400, true, 0, 10800}, {2, 18000, true, 0, 21600}, {3, 8100, true, 0, 10800}};
constexpr BinaryAdjust kCalloutBothBinary[] = {
    {0, 5400, true, 0, 10800}, {1, 5400, true, 0, 10800}, {2, 2700, true, 0, 10800}, {3, 8100, true, 0, 10800}};

// a2 (the head's half width) and a3 (the head's length); a1 and a4 pin against them.
constexpr DrawingMLAdjust CalloutHeadAcross(Pin pin, Base base)
{
    return {1, 1, 25000, pin, 0, 50000, base, 10800, 50000, 10800, -1};
}
constexpr DrawingMLAdjust kCalloutUpDrawingML[] = {CalloutHeadAcross(Pin::TimesRw, Base::PerRw),
                                                   {2, 2, 25000, Pin::TimesRh, 0, 100000, Base::PerRh, 21600, 100000}};
constexpr DrawingMLAdjust kCalloutDownDrawingML[] = {
    CalloutHeadAcross(Pin::TimesRw, Base::PerRw),
    {2, 2, 25000, Pin::TimesRh, 0, 100000, Base::PerRh, 21600, 100000, 21600, -1}};
constexpr DrawingMLAdjust kCalloutLeftDrawingML[] = {
    CalloutHeadAcross(Pin::TimesRh, Base::PerRh), {2, 2, 25000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000}};
constexpr DrawingMLAdjust kCalloutRightDrawingML[] = {
    CalloutHeadAcross(Pin::TimesRh, Base::PerRh),
    {2, 2, 25000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000, 21600, -1}};
constexpr DrawingMLAdjust kCalloutUpDownDrawingML[] = {
    CalloutHeadAcross(Pin::TimesRw, Base::PerRw), {2, 2, 25000, Pin::TimesRh, 0, 50000, Base::PerRh, 10800, 50000}};
constexpr DrawingMLAdjust kCalloutLeftRightDrawingML[] = {
    CalloutHeadAcross(Pin::TimesRh, Base::PerRh), {2, 2, 25000, Pin::TimesRw, 0, 50000, Base::PerRw, 10800, 50000}};

// Where the box's edge lies: at the near end of the axis (the head at 0), the far end, or
// about the centre (heads at both ends).
enum class CalloutBoxEdge { Near, Far, Centre };

// The shaft's half width a1 (at most the head's, 2 x a2) and the box's extent a4 (what the
// heads leave of the axis); `along` is the ratio of the axis the arrow points along.
template <bool Vertical, CalloutBoxEdge Edge>
void CalloutArrowShaftAndBox(Build& b)
{
    const double across = Vertical ? b.rw : b.rh;
    const double along = Vertical ? b.rh : b.rw;
    const double a1 = PinTo(b.given(0) ? b.a[0] : 25000, 0, 2 * b.a[1]);
    const int heads = Edge == CalloutBoxEdge::Centre ? 2 : 1;
    const double a4 =
        PinTo(b.given(3) ? b.a[3] : (heads == 2 ? 48123 : 64977), 0, std::trunc(100000 - heads * b.a[2] / along));
    b.a[0] = a1;
    b.a[3] = a4;
    b.shape.adjust[3] = Trunc(10800 - std::trunc(a1 / across * 10800 / 100000));
    switch (Edge) {
        case CalloutBoxEdge::Near: b.shape.adjust[0] = Trunc(21600 - std::trunc(a4 * 21600 / 100000)); break;
        case CalloutBoxEdge::Far: b.shape.adjust[0] = Trunc(std::trunc(a4 * 21600 / 100000)); break;
        case CalloutBoxEdge::Centre: b.shape.adjust[0] = Trunc(10800 - std::trunc(a4 * 10800 / 100000)); break;
    }
}

void CalloutRuleForDrawingML(void (*rule)(Build&), Build& b)
{
    if (b.drawingML) {
        rule(b);
    }
}

}  // namespace

// One arrow reads the first six guides, two the eight.
#define KDW_CALLOUT_ARROW_ROW(builder, binaryRules, drawingMLRules, words, segments, guides, vertical, edge) \
    const Row k##builder{                                                                                    \
        .name = #builder,                                                                                    \
        .binary = binaryRules,                                                                               \
        .binaryCount = Count(binaryRules),                                                                   \
        .drawingML = drawingMLRules,                                                                         \
        .drawingMLCount = Count(drawingMLRules),                                                             \
        .binaryOutline = FirstGuides(Shape(words, segments, kCalloutArrowGuides), guides),                   \
        .adjust = [](Build& b) { CalloutRuleForDrawingML(CalloutArrowShaftAndBox<vertical, edge>, b); }};
KDW_CALLOUT_ARROW_ROW(UpArrowCallout, kCalloutNearBinary, kCalloutUpDrawingML, kCalloutUpWords, kClosedPolygon<11>, 6,
                      true, CalloutBoxEdge::Near)
KDW_CALLOUT_ARROW_ROW(DownArrowCallout, kCalloutFarBinary, kCalloutDownDrawingML, kCalloutDownWords, kClosedPolygon<11>,
                      6, true, CalloutBoxEdge::Far)
KDW_CALLOUT_ARROW_ROW(LeftArrowCallout, kCalloutNearBinary, kCalloutLeftDrawingML, kCalloutLeftWords,
                      kClosedPolygon<11>, 6, false, CalloutBoxEdge::Near)
KDW_CALLOUT_ARROW_ROW(RightArrowCallout, kCalloutFarBinary, kCalloutRightDrawingML, kCalloutRightWords,
                      kClosedPolygon<11>, 6, false, CalloutBoxEdge::Far)
KDW_CALLOUT_ARROW_ROW(UpDownArrowCallout, kCalloutBothBinary, kCalloutUpDownDrawingML, kCalloutUpDownWords,
                      kClosedPolygon<18>, 8, true, CalloutBoxEdge::Centre)
KDW_CALLOUT_ARROW_ROW(LeftRightArrowCallout, kCalloutBothBinary, kCalloutLeftRightDrawingML, kCalloutLeftRightWords,
                      kClosedPolygon<18>, 8, false, CalloutBoxEdge::Centre)
#undef KDW_CALLOUT_ARROW_ROW

}  // namespace kdw_preset
