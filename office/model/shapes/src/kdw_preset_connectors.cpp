// Connectors: open paths, never filled.
#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr int32_t kStraightWords[] = {0, 0, 21600, 21600};
constexpr _tagShapeSegment kStraightSegments[] = {S(kMove, 1), S(kLine, 1), S(kEnd)};
constexpr int32_t kBent2Words[] = {0, 0, 21600, 0, 21600, 21600};
constexpr _tagShapeSegment kBent2Segments[] = {S(kMove, 1), S(kLine, 2), S(kEnd)};

constexpr DrawingMLAdjust kConnectorShare(int slot)
{
    return {static_cast<int8_t>(slot), static_cast<int8_t>(slot), 50000, Pin::None, 0, 0, Base::One, 21600, 100000};
}
constexpr BinaryAdjust kHalf1[] = {{0, 10800}};
constexpr BinaryAdjust kHalf2[] = {{0, 10800}, {1, 10800}};
constexpr DrawingMLAdjust kShare1[] = {kConnectorShare(0)};
constexpr DrawingMLAdjust kShare2[] = {kConnectorShare(0), kConnectorShare(1)};

constexpr _tagCSCalculation kBent3Guides[] = {Copy(Adj(1))};
constexpr int32_t kBent3Words[] = {0, 0, G(0), 0, G(0), 21600, 21600, 21600};
constexpr _tagShapeSegment kBent3Segments[] = {S(kMove, 1), S(kLine, 3), S(kEnd)};

constexpr _tagCSCalculation kBent4Guides[] = {Copy(Adj(1)), Copy(Adj(2)), Sum(Gd(0), C(21600)),
                                              MulDiv(Gd(2), C(1), C(2)), MulDiv(Gd(1), C(1), C(2))};
constexpr int32_t kBent4Words[] = {0, 0, G(0), 0, G(0), G(1), 21600, G(1), 21600, 21600};
constexpr _tagShapeSegment kBent4Segments[] = {S(kMove, 1), S(kLine, 4), S(kEnd)};

constexpr int32_t kCurved2Words[] = {0, 0, 10800, 0, 21600, 10800, 21600, 21600};
constexpr _tagShapeSegment kCurved2Segments[] = {S(kMove, 1), S(kCubic, 1), S(kEnd)};

constexpr _tagCSCalculation kCurved3Guides[] = {Copy(Adj(1)), MulDiv(Gd(0), C(1), C(2)), Sum(Gd(0), C(21600)),
                                                MulDiv(Gd(2), C(1), C(2))};
constexpr int32_t kCurved3Words[] = {0, 0, G(1), 0, G(0), 5400, G(0), 10800, G(0), 16200, G(3), 21600, 21600, 21600};
constexpr _tagShapeSegment kCurved3Segments[] = {S(kMove, 1), S(kCubic, 2), S(kEnd)};

constexpr BinaryAdjust kHalf3[] = {{0, 10800}, {1, 10800}, {2, 10800}};
constexpr DrawingMLAdjust kShare3[] = {kConnectorShare(0), kConnectorShare(1), kConnectorShare(2)};
constexpr _tagCSCalculation kBent5Guides[] = {Copy(Adj(1)), Copy(Adj(2)), Copy(Adj(3))};
constexpr int32_t kBent5Words[] = {0, 0, G(0), 0, G(0), G(1), G(2), G(1), G(2), 21600, 21600, 21600};
constexpr _tagShapeSegment kBent5Segments[] = {S(kMove, 1), S(kLine, 5), S(kEnd)};

// Each bend a cubic whose control points halve the runs towards the next bend.
constexpr _tagCSCalculation Half(int n) { return MulDiv(Gd(n), C(1), C(2)); }
constexpr _tagCSCalculation kCurved4Guides[] = {Copy(Adj(1)),
                                                Half(0),
                                                Sum(C(21600), Gd(0)),
                                                Half(2),
                                                Sum(Gd(0), Gd(3)),
                                                Half(4),
                                                Sum(Gd(3), C(21600)),
                                                Half(6),
                                                Copy(Adj(2)),
                                                Half(8),
                                                Half(9),
                                                Sum(Gd(9), Gd(8)),
                                                Half(11),
                                                Sum(Gd(8), C(21600)),
                                                Half(13)};
constexpr int32_t kCurved4Words[] = {0,    0,    G(1), 0,    G(0), G(10), G(0),  G(9),  G(0),  G(12),
                                     G(5), G(8), G(3), G(8), G(7), G(8),  21600, G(14), 21600, 21600};
constexpr _tagShapeSegment kCurved4Segments[] = {S(kMove, 1), S(kCubic, 3), S(kEnd)};
constexpr _tagCSCalculation kCurved5Guides[] = {Copy(Adj(1)),
                                                Copy(Adj(3)),
                                                Sum(Gd(0), Gd(1)),
                                                Half(2),
                                                Half(0),
                                                Sum(Gd(0), Gd(3)),
                                                Half(5),
                                                Sum(Gd(1), Gd(3)),
                                                Half(7),
                                                Sum(Gd(1), C(21600)),
                                                Half(9),
                                                Copy(Adj(2)),
                                                Half(11),
                                                Half(12),
                                                Sum(Gd(12), Gd(11)),
                                                Half(14),
                                                Sum(Gd(11), C(21600)),
                                                Half(16),
                                                Sum(Gd(17), Gd(11)),
                                                Half(18),
                                                Sum(Gd(17), C(21600)),
                                                Half(20)};
constexpr int32_t kCurved5Words[] = {0,     0,     G(4),  0,     G(0),  G(13), G(0),  G(12), G(0),
                                     G(15), G(6),  G(11), G(3),  G(11), G(8),  G(11), G(1),  G(19),
                                     G(1),  G(17), G(1),  G(21), G(10), 21600, 21600, 21600};
constexpr _tagShapeSegment kCurved5Segments[] = {S(kMove, 1), S(kCubic, 4), S(kEnd)};

}  // namespace

const Row kStraightConnector1{.name = "StraightConnector1", .binaryOutline = Shape(kStraightWords, kStraightSegments)};
const Row kBentConnector2{.name = "BentConnector2", .binaryOutline = Shape(kBent2Words, kBent2Segments)};
const Row kBentConnector3{.name = "BentConnector3",
                          .binary = kHalf1,
                          .binaryCount = Count(kHalf1),
                          .drawingML = kShare1,
                          .drawingMLCount = Count(kShare1),
                          .binaryOutline = Shape(kBent3Words, kBent3Segments, kBent3Guides)};
const Row kBentConnector4{.name = "BentConnector4",
                          .binary = kHalf2,
                          .binaryCount = Count(kHalf2),
                          .drawingML = kShare2,
                          .drawingMLCount = Count(kShare2),
                          .binaryOutline = Shape(kBent4Words, kBent4Segments, kBent4Guides)};
const Row kCurvedConnector2{.name = "CurvedConnector2", .binaryOutline = Shape(kCurved2Words, kCurved2Segments)};
const Row kCurvedConnector3{.name = "CurvedConnector3",
                            .binary = kHalf1,
                            .binaryCount = Count(kHalf1),
                            .drawingML = kShare1,
                            .drawingMLCount = Count(kShare1),
                            .binaryOutline = Shape(kCurved3Words, kCurved3Segments, kCurved3Guides)};

const Row kBentConnector5{.name = "BentConnector5",
                          .binary = kHalf3,
                          .binaryCount = Count(kHalf3),
                          .drawingML = kShare3,
                          .drawingMLCount = Count(kShare3),
                          .binaryOutline = Shape(kBent5Words, kBent5Segments, kBent5Guides)};

const Row kCurvedConnector4{.name = "CurvedConnector4",
                            .binary = kHalf2,
                            .binaryCount = Count(kHalf2),
                            .drawingML = kShare2,
                            .drawingMLCount = Count(kShare2),
                            .binaryOutline = Shape(kCurved4Words, kCurved4Segments, kCurved4Guides)};
const Row kCurvedConnector5{.name = "CurvedConnector5",
                            .binary = kHalf3,
                            .binaryCount = Count(kHalf3),
                            .drawingML = kShare3,
                            .drawingMLCount = Count(kShare3),
                            .binaryOutline = Shape(kCurved5Words, kCurved5Segments, kCurved5Guides)};

}  // namespace kdw_preset
