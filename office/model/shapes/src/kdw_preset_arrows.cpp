// Block arrows of the binary format, their DrawingML values converted into the square grid.
#include <cmath>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

// The one-headed arrows read the first three; the two-headed one 21600 - adj1 too.
constexpr _tagCSCalculation kArrowGuides[] = {Copy(Adj(1)), Copy(Adj(2)), Sum(C(21600), C(0), Adj(2)),
                                              Sum(C(21600), C(0), Adj(1))};

constexpr int32_t kRightWords[] = {0, G(1), G(0), G(1), G(0), 0, 21600, 10800, G(0), 21600, G(0), G(2), 0, G(2)};
constexpr int32_t kLeftWords[] = {21600, G(1), G(0), G(1), G(0), 0, 0, 10800, G(0), 21600, G(0), G(2), 21600, G(2)};
constexpr int32_t kDownWords[] = {G(1), 0, G(1), G(0), 0, G(0), 10800, 21600, 21600, G(0), G(2), G(0), G(2), 0};
constexpr int32_t kUpWords[] = {G(1), 21600, G(1), G(0), 0, G(0), 10800, 0, 21600, G(0), G(2), G(0), G(2), 21600};
constexpr int32_t kLeftRightWords[] = {0,     10800, G(0), 0,     G(0), G(1), G(3), G(1), G(3), 0,
                                       21600, 10800, G(3), 21600, G(3), G(2), G(0), G(2), G(0), 21600};
// Slot 1 the shaft's left x, slot 2 the upper head's base y.
constexpr _tagCSCalculation kUpDownGuides[] = {Copy(Adj(1)), Copy(Adj(2)), Sum(C(21600), C(0), Adj(1)),
                                               Sum(C(21600), C(0), Adj(2))};
constexpr int32_t kUpDownWords[] = {10800, 0,     21600, G(1), G(2), G(1), G(2), G(3), 21600, G(3),
                                    10800, 21600, 0,     G(3), G(0), G(3), G(0), G(1), 0,     G(1)};

constexpr BinaryAdjust kHead16200[] = {{0, 16200, true, 0, 21600}, {1, 5400, true, 0, 10800}};
constexpr BinaryAdjust kHead5400[] = {{0, 5400, true, 0, 21600}, {1, 5400, true, 0, 10800}};
constexpr BinaryAdjust kLeftRightBinary[] = {{0, 4320, true, 0, 10800}, {1, 5400, true, 0, 10800}};
constexpr BinaryAdjust kUpDownBinary[] = {{0, 5400, true, 0, 10800}, {1, 4320, true, 0, 10800}};
// a1 the shaft's thickness, a2 the head's length.
constexpr DrawingMLAdjust kShaft = {0, 1, 50000, Pin::Plain, 0, 100000, Base::One, 10800, 100000, 10800, -1};
constexpr DrawingMLAdjust kRightDrawingML[] = {
    kShaft, {1, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000, 21600, -1}};
constexpr DrawingMLAdjust kLeftDrawingML[] = {kShaft,
                                              {1, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000}};
constexpr DrawingMLAdjust kDownDrawingML[] = {
    kShaft, {1, 0, 50000, Pin::TimesRh, 0, 100000, Base::PerRh, 21600, 100000, 21600, -1}};
constexpr DrawingMLAdjust kUpDrawingML[] = {kShaft, {1, 0, 50000, Pin::TimesRh, 0, 100000, Base::PerRh, 21600, 100000}};
constexpr DrawingMLAdjust kLeftRightDrawingML[] = {kShaft,
                                                   {1, 0, 50000, Pin::TimesRw, 0, 50000, Base::PerRw, 10800, 50000}};
constexpr DrawingMLAdjust kUpDownDrawingML[] = {
    {0, 0, 50000, Pin::Plain, 0, 100000, Base::One, 10800, 100000, 10800, -1},
    {1, 1, 50000, Pin::TimesRh, 0, 50000, Base::PerRh, 10800, 50000}};

constexpr _tagCSCalculation kTipGuides[] = {Copy(Adj(1)), Sum(C(21600), C(0), Adj(1))};
constexpr int32_t kHomePlateWords[] = {0, 0, G(0), 0, 21600, 10800, G(0), 21600, 0, 21600};
constexpr BinaryAdjust kHomePlateBinary[] = {{0, 16200}};
constexpr DrawingMLAdjust kHomePlateDrawingML[] = {
    {0, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000, 21600, -1}};
// The binary chevron's value is the x of the tip's base, the DrawingML one its depth.
constexpr int32_t kChevronWords[] = {0, 0, G(0), 0, 21600, 10800, G(0), 21600, 0, 21600, G(1), 10800};
constexpr int32_t kChevronDrawingMLWords[] = {0, 0, G(1), 0, 21600, 10800, G(1), 21600, 0, 21600, G(0), 10800};
constexpr BinaryAdjust kChevronBinary[] = {{0, 16200, true, 0, 21600}};
constexpr DrawingMLAdjust kChevronDrawingML[] = {{0, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000}};

// The four-way arrow. Binary slots are coordinates from the near edges: 1 the head's outer
// edge, 2 the shaft's edge, 3 the head's base; DrawingML slots are half widths about the
// grid's halves (1 the shaft's, 2 the head's) and 3 the head's length.
constexpr _tagCSCalculation kQuadGuides[] = {Copy(Adj(1)),
                                             Copy(Adj(2)),
                                             Copy(Adj(3)),
                                             Sum(C(21600), C(0), Adj(1)),
                                             Sum(C(21600), C(0), Adj(2)),
                                             Sum(C(21600), C(0), Adj(3))};
constexpr int32_t kQuadWords[] = {0,     10800, G(2), G(0), G(2), G(1), G(1), G(1), G(1), G(2), G(0), G(2),
                                  10800, 0,     G(3), G(2), G(4), G(2), G(4), G(1), G(5), G(1), G(5), G(0),
                                  21600, 10800, G(5), G(3), G(5), G(4), G(4), G(4), G(4), G(5), G(3), G(5),
                                  10800, 21600, G(0), G(5), G(1), G(5), G(1), G(4), G(2), G(4), G(2), G(3)};
constexpr _tagCSCalculation kQuadDrawingMLGuides[] = {MulDiv(kGridW, C(1), C(2)),
                                                      MulDiv(kGridH, C(1), C(2)),
                                                      Sum(Gd(0), C(0), Adj(2)),
                                                      Sum(Gd(0), C(0), Adj(1)),
                                                      Sum(Gd(0), Adj(1)),
                                                      Sum(Gd(0), Adj(2)),
                                                      Sum(kGridW, C(0), Adj(3)),
                                                      Sum(Gd(1), C(0), Adj(2)),
                                                      Sum(Gd(1), C(0), Adj(1)),
                                                      Sum(Gd(1), Adj(1)),
                                                      Sum(Gd(1), Adj(2)),
                                                      Sum(kGridH, C(0), Adj(3)),
                                                      Copy(Adj(3))};
constexpr int32_t kQuadDrawingMLWords[] = {
    0,    G(1),  G(12), G(7),  G(12), G(8), G(3), G(8),  G(3), G(12), G(2), G(12), G(0),  0,    G(5),  G(12),
    G(4), G(12), G(4),  G(8),  G(6),  G(8), G(6), G(7),  kW,   G(1),  G(6), G(10), G(6),  G(9), G(4),  G(9),
    G(4), G(11), G(5),  G(11), G(0),  kH,   G(2), G(11), G(3), G(11), G(3), G(9),  G(12), G(9), G(12), G(10)};
constexpr BinaryAdjust kQuadBinary[] = {
    {0, 6480, true, 0, 10800}, {1, 8640, true, 0, 10800}, {2, 4320, true, 0, 10800}};
constexpr DrawingMLAdjust kQuadDrawingML[] = {{1, 1, 22500, Pin::Plain, 0, 50000}};
// The shaft at most as wide as the head, the heads at most what the head's width leaves.
void QuadShaftAndHeads(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = PinTo(b.given(0) ? b.a[0] : 22500, 0, 2 * b.a[1]);
    const double a3 = PinTo(b.given(2) ? b.a[2] : 22500, 0, 50000 - b.a[1]);
    b.shape.adjust[0] = Trunc(std::trunc(b.gridShort * a1 / 200000));
    b.shape.adjust[2] = Trunc(std::trunc(b.gridShort * a3 / 100000));
}

}  // namespace

const Row kArrow{.name = "Arrow",
                 .binary = kHead16200,
                 .binaryCount = Count(kHead16200),
                 .drawingML = kRightDrawingML,
                 .drawingMLCount = Count(kRightDrawingML),
                 .binaryOutline = FirstGuides(Shape(kRightWords, kClosedPolygon<7>, kArrowGuides), 3)};
const Row kLeftArrow{.name = "LeftArrow",
                     .binary = kHead5400,
                     .binaryCount = Count(kHead5400),
                     .drawingML = kLeftDrawingML,
                     .drawingMLCount = Count(kLeftDrawingML),
                     .binaryOutline = FirstGuides(Shape(kLeftWords, kClosedPolygon<7>, kArrowGuides), 3)};
const Row kDownArrow{.name = "DownArrow",
                     .binary = kHead16200,
                     .binaryCount = Count(kHead16200),
                     .drawingML = kDownDrawingML,
                     .drawingMLCount = Count(kDownDrawingML),
                     .binaryOutline = FirstGuides(Shape(kDownWords, kClosedPolygon<7>, kArrowGuides), 3)};
const Row kUpArrow{.name = "UpArrow",
                   .binary = kHead5400,
                   .binaryCount = Count(kHead5400),
                   .drawingML = kUpDrawingML,
                   .drawingMLCount = Count(kUpDrawingML),
                   .binaryOutline = FirstGuides(Shape(kUpWords, kClosedPolygon<7>, kArrowGuides), 3)};
const Row kLeftRightArrow{.name = "LeftRightArrow",
                          .binary = kLeftRightBinary,
                          .binaryCount = Count(kLeftRightBinary),
                          .drawingML = kLeftRightDrawingML,
                          .drawingMLCount = Count(kLeftRightDrawingML),
                          .binaryOutline = Shape(kLeftRightWords, kClosedPolygon<10>, kArrowGuides)};
const Row kUpDownArrow{.name = "UpDownArrow",
                       .binary = kUpDownBinary,
                       .binaryCount = Count(kUpDownBinary),
                       .drawingML = kUpDownDrawingML,
                       .drawingMLCount = Count(kUpDownDrawingML),
                       .binaryOutline = Shape(kUpDownWords, kClosedPolygon<10>, kUpDownGuides)};
const Row kHomePlate{.name = "HomePlate",
                     .binary = kHomePlateBinary,
                     .binaryCount = Count(kHomePlateBinary),
                     .drawingML = kHomePlateDrawingML,
                     .drawingMLCount = Count(kHomePlateDrawingML),
                     .binaryOutline = FirstGuides(Shape(kHomePlateWords, kClosedPolygon<5>, kTipGuides), 1)};
const Row kChevron{.name = "Chevron",
                   .binary = kChevronBinary,
                   .binaryCount = Count(kChevronBinary),
                   .drawingML = kChevronDrawingML,
                   .drawingMLCount = Count(kChevronDrawingML),
                   .binaryOutline = Shape(kChevronWords, kClosedPolygon<6>, kTipGuides),
                   .drawingMLOutline = Shape(kChevronDrawingMLWords, kClosedPolygon<6>, kTipGuides)};

const Row kQuadArrow{.name = "QuadArrow",
                     .grid = Grid::ProportionalForDrawingML,
                     .binary = kQuadBinary,
                     .binaryCount = Count(kQuadBinary),
                     .drawingML = kQuadDrawingML,
                     .drawingMLCount = Count(kQuadDrawingML),
                     .binaryOutline = Shape(kQuadWords, kClosedPolygon<24>, kQuadGuides),
                     .drawingMLOutline = Shape(kQuadDrawingMLWords, kClosedPolygon<24>, kQuadDrawingMLGuides),
                     .adjust = QuadShaftAndHeads};

}  // namespace kdw_preset
