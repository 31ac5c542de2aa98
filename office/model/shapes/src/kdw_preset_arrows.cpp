// Block arrows of the binary format, their DrawingML values converted into the square grid.
#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr _tagCSCalculation kArrowGuides[] = {Copy(Adj(1)), Copy(Adj(2)), Sum(C(21600), C(0), Adj(2)),
                                              Sum(C(21600), C(0), Adj(1))};
constexpr _tagShapeSegment kSevenSegments[] = {S(kMove, 1), S(kLine, 6), S(kClose), S(kEnd)};
constexpr _tagShapeSegment kTenSegments[] = {S(kMove, 1), S(kLine, 9), S(kClose), S(kEnd)};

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
constexpr _tagShapeSegment kFiveSegments[] = {S(kMove, 1), S(kLine, 4), S(kClose), S(kEnd)};
constexpr BinaryAdjust kHomePlateBinary[] = {{0, 16200}};
constexpr DrawingMLAdjust kHomePlateDrawingML[] = {
    {0, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000, 21600, -1}};
// The binary chevron's value is the x of the tip's base, the DrawingML one its depth.
constexpr int32_t kChevronWords[] = {0, 0, G(0), 0, 21600, 10800, G(0), 21600, 0, 21600, G(1), 10800};
constexpr int32_t kChevronDrawingMLWords[] = {0, 0, G(1), 0, 21600, 10800, G(1), 21600, 0, 21600, G(0), 10800};
constexpr _tagShapeSegment kSixSegments[] = {S(kMove, 1), S(kLine, 5), S(kClose), S(kEnd)};
constexpr BinaryAdjust kChevronBinary[] = {{0, 16200, true, 0, 21600}};
constexpr DrawingMLAdjust kChevronDrawingML[] = {{0, 0, 50000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000}};

}  // namespace

const Row kArrow{.name = "Arrow",
                 .binary = kHead16200,
                 .binaryCount = Count(kHead16200),
                 .drawingML = kRightDrawingML,
                 .drawingMLCount = Count(kRightDrawingML),
                 .binaryOutline = Shape(kRightWords, kSevenSegments, kArrowGuides)};
const Row kLeftArrow{.name = "LeftArrow",
                     .binary = kHead5400,
                     .binaryCount = Count(kHead5400),
                     .drawingML = kLeftDrawingML,
                     .drawingMLCount = Count(kLeftDrawingML),
                     .binaryOutline = Shape(kLeftWords, kSevenSegments, kArrowGuides)};
const Row kDownArrow{.name = "DownArrow",
                     .binary = kHead16200,
                     .binaryCount = Count(kHead16200),
                     .drawingML = kDownDrawingML,
                     .drawingMLCount = Count(kDownDrawingML),
                     .binaryOutline = Shape(kDownWords, kSevenSegments, kArrowGuides)};
const Row kUpArrow{.name = "UpArrow",
                   .binary = kHead5400,
                   .binaryCount = Count(kHead5400),
                   .drawingML = kUpDrawingML,
                   .drawingMLCount = Count(kUpDrawingML),
                   .binaryOutline = Shape(kUpWords, kSevenSegments, kArrowGuides)};
const Row kLeftRightArrow{.name = "LeftRightArrow",
                          .binary = kLeftRightBinary,
                          .binaryCount = Count(kLeftRightBinary),
                          .drawingML = kLeftRightDrawingML,
                          .drawingMLCount = Count(kLeftRightDrawingML),
                          .binaryOutline = Shape(kLeftRightWords, kTenSegments, kArrowGuides)};
const Row kUpDownArrow{.name = "UpDownArrow",
                       .binary = kUpDownBinary,
                       .binaryCount = Count(kUpDownBinary),
                       .drawingML = kUpDownDrawingML,
                       .drawingMLCount = Count(kUpDownDrawingML),
                       .binaryOutline = Shape(kUpDownWords, kTenSegments, kUpDownGuides)};
const Row kHomePlate{.name = "HomePlate",
                     .binary = kHomePlateBinary,
                     .binaryCount = Count(kHomePlateBinary),
                     .drawingML = kHomePlateDrawingML,
                     .drawingMLCount = Count(kHomePlateDrawingML),
                     .binaryOutline = Shape(kHomePlateWords, kFiveSegments, kTipGuides)};
const Row kChevron{.name = "Chevron",
                   .binary = kChevronBinary,
                   .binaryCount = Count(kChevronBinary),
                   .drawingML = kChevronDrawingML,
                   .drawingMLCount = Count(kChevronDrawingML),
                   .binaryOutline = Shape(kChevronWords, kSixSegments, kTipGuides),
                   .drawingMLOutline = Shape(kChevronDrawingMLWords, kSixSegments, kTipGuides)};

}  // namespace kdw_preset
