// Brackets, the parallelogram, the trapezoid and the four-point star.
#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr Param kTop{321, true};

// Corner arcs as cubics whose control points lie at half the width and half the corner.
constexpr _tagCSCalculation kBracketGuides[] = {
    MulDiv(Adj(1), C(1), C(2)), Sum(kTop, Adj(1)),         Sum(kBottom, C(0), Adj(1)),
    Sum(kTop, Gd(0)),           Sum(kBottom, C(0), Gd(0)),
};
constexpr _tagShapeSegment kBracketSegments[] = {S(kMove, 1), S(kCubic, 1), S(kLine, 1), S(kCubic, 1), S(kEnd)};
constexpr int32_t kLeftBracketWords[] = {21600, 0,    10800, 0,    0,     G(3),  0,     G(1),
                                         0,     G(2), 0,     G(4), 10800, 21600, 21600, 21600};
constexpr int32_t kRightBracketWords[] = {0,     0,    10800, 0,    21600, G(3),  21600, G(1),
                                          21600, G(2), 21600, G(4), 10800, 21600, 0,     21600};
constexpr BinaryAdjust kBracketBinary[] = {{0, 1800, true, 0, 10800}};
constexpr DrawingMLAdjust kBracketDrawingML[] = {{0, 0, 8333, Pin::TimesRh, 0, 50000, Base::PerRh, 10800, 50000}};

constexpr _tagCSCalculation kInsetGuides[] = {Copy(Adj(1)), Sum(C(21600), C(0), Adj(1))};
constexpr int32_t kParallelogramWords[] = {G(0), 0, 21600, 0, G(1), 21600, 0, 21600};
constexpr DrawingMLAdjust kParallelogramDrawingML[] = {
    {0, 0, 25000, Pin::TimesRw, 0, 100000, Base::PerRw, 21600, 100000}};
constexpr BinaryAdjust kInset5400[] = {{0, 5400}};
// The binary format's trapezoid is wide at the top, the DrawingML one at the bottom.
constexpr int32_t kTrapezoidBinaryWords[] = {0, 0, 21600, 0, G(1), 21600, G(0), 21600};
constexpr int32_t kTrapezoidDrawingMLWords[] = {G(0), 0, G(1), 0, 21600, 21600, 0, 21600};
constexpr DrawingMLAdjust kTrapezoidDrawingML[] = {{0, 0, 25000, Pin::TimesRw, 0, 50000, Base::PerRw, 21600, 100000}};

// The inner points at 45 degrees on the circle of radius 10800 - adj1 about the centre (cos 45
// as 7071 / 10000).
constexpr _tagCSCalculation kSeal4Guides[] = {MulDiv(kGridW, C(1), C(2)), Sum(Gd(0), C(0), Adj(1)),
                                              MulDiv(Gd(1), C(7071), C(10000)), Sum(Gd(0), C(0), Gd(2)),
                                              Sum(Gd(0), Gd(2))};
constexpr int32_t kSeal4Words[] = {0,    G(0), G(3), G(3), G(0),  0,    G(4), G(3), 21600,
                                   G(0), G(4), G(4), G(0), 21600, G(3), G(4), 0,    G(0)};
constexpr BinaryAdjust kSeal4Binary[] = {{0, 8100}};
constexpr DrawingMLAdjust kSeal4DrawingML[] = {{0, 0, 12500, Pin::Plain, 0, 50000, Base::One, 10800, 50000, 10800, -1}};

}  // namespace

const Row kLeftBracket{.name = "LeftBracket",
                       .binary = kBracketBinary,
                       .binaryCount = Count(kBracketBinary),
                       .drawingML = kBracketDrawingML,
                       .drawingMLCount = Count(kBracketDrawingML),
                       .binaryOutline = Shape(kLeftBracketWords, kBracketSegments, kBracketGuides)};
const Row kRightBracket{.name = "RightBracket",
                        .binary = kBracketBinary,
                        .binaryCount = Count(kBracketBinary),
                        .drawingML = kBracketDrawingML,
                        .drawingMLCount = Count(kBracketDrawingML),
                        .binaryOutline = Shape(kRightBracketWords, kBracketSegments, kBracketGuides)};
const Row kParallelogram{.name = "Parallelogram",
                         .binary = kInset5400,
                         .binaryCount = Count(kInset5400),
                         .drawingML = kParallelogramDrawingML,
                         .drawingMLCount = Count(kParallelogramDrawingML),
                         .binaryOutline = Shape(kParallelogramWords, kClosedPolygon<4>, kInsetGuides)};
const Row kTrapezoid{.name = "Trapezoid",
                     .binary = kInset5400,
                     .binaryCount = Count(kInset5400),
                     .drawingML = kTrapezoidDrawingML,
                     .drawingMLCount = Count(kTrapezoidDrawingML),
                     .binaryOutline = Shape(kTrapezoidBinaryWords, kClosedPolygon<4>, kInsetGuides),
                     .drawingMLOutline = Shape(kTrapezoidDrawingMLWords, kClosedPolygon<4>, kInsetGuides)};
const Row kSeal4{.name = "Seal4",
                 .binary = kSeal4Binary,
                 .binaryCount = Count(kSeal4Binary),
                 .drawingML = kSeal4DrawingML,
                 .drawingMLCount = Count(kSeal4DrawingML),
                 .binaryOutline = Polygon(kSeal4Words, kSeal4Guides)};

}  // namespace kdw_preset
