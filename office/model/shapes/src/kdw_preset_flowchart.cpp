// Flow-chart shapes: fixed outlines of the binary format, no adjust values.
#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr _tagShapeSegment kBoxAndTwoLines[] = {S(kMove, 1), S(kLine, 3), S(kClose),   S(kEnd),     S(kMove, 1),
                                                S(kLine, 1), S(kEnd),     S(kMove, 1), S(kLine, 1), S(kEnd)};
constexpr int32_t kPredefinedWords[] = {0,    0, 21600, 0,     21600, 21600, 0,     21600,
                                        2540, 0, 2540,  21600, 19060, 0,     19060, 21600};
constexpr int32_t kInternalWords[] = {0,    0, 21600, 0,     21600, 21600, 0,     21600,
                                      4230, 0, 4230,  21600, 0,     4230,  21600, 4230};

constexpr int32_t kDocumentWords[] = {0, 0, 21600, 0, 21600, 17322, 10800, 17322, 10800, 23922, 0, 20172};
constexpr _tagShapeSegment kDocumentSegments[] = {S(kMove, 1), S(kLine, 2), S(kCubic, 1), S(kClose), S(kEnd)};

constexpr int32_t kTerminatorWords[] = {3470, 21600, 0, 10800, 3470, 0, 18130, 0, 21600, 10800, 18130, 21600};
constexpr int32_t kOnlineStorageWords[] = {3600, 0, 0, 10800, 3600, 21600, 21600, 21600, 18000, 10800, 21600, 0};
constexpr _tagShapeSegment kRoundEnds[] = {S(kMove, 1),      S(kQuadrantX, 2), S(kLine, 1),
                                           S(kQuadrantX, 2), S(kClose),        S(kEnd)};

constexpr int32_t kCircleAndCrossWords[] = {10800, 10800, Len(10800), Len(10800), Raw(0), Raw(360), 0,
                                            10800, 21600, 10800,      10800,      0,      10800,    21600};
// The diagonals end on the circle at 45 degrees.
constexpr int32_t kCircleAndSaltireWords[] = {10800, 10800, Len(10800), Len(10800), Raw(0), Raw(360), 3163,
                                              3163,  18437, 18437,      3163,       18437,  18437,    3163};
constexpr _tagShapeSegment kCircleAndTwoLines[] = {S(kAngleArc, 1), S(kClose),   S(kEnd),     S(kMove, 1), S(kLine, 1),
                                                   S(kEnd),         S(kMove, 1), S(kLine, 1), S(kEnd)};

constexpr int32_t kSortWords[] = {0, 10800, 10800, 0, 21600, 10800, 10800, 21600, 0, 10800, 21600, 10800};
constexpr _tagShapeSegment kSortSegments[] = {S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd),
                                              S(kMove, 1), S(kLine, 1), S(kEnd)};

constexpr int32_t kDiskWords[] = {0,     3400, 10800, 0,     21600, 3400,  21600, 18200, 10800,
                                  21600, 0,    18200, 21600, 3400,  10800, 6800,  0,     3400};
constexpr _tagShapeSegment kDiskSegments[] = {S(kMove, 1),      S(kQuadrantY, 2), S(kLine, 1),
                                              S(kQuadrantY, 2), S(kClose),        S(kEnd),
                                              S(kMove, 1),      S(kQuadrantY, 2), S(kEnd)};
constexpr int32_t kDrumWords[] = {18200, 0,    21600, 10800, 18200, 21600, 3400,  21600, 0,
                                  10800, 3400, 0,     18200, 0,     14800, 10800, 18200, 21600};
constexpr _tagShapeSegment kDrumSegments[] = {S(kMove, 1),      S(kQuadrantX, 2), S(kLine, 1),
                                              S(kQuadrantX, 2), S(kClose),        S(kEnd),
                                              S(kMove, 1),      S(kQuadrantX, 2), S(kEnd)};

constexpr int32_t kDisplayWords[] = {3600, 0, 17800, 0, 21600, 10800, 17800, 21600, 3600, 21600, 0, 10800};
constexpr _tagShapeSegment kDisplaySegments[] = {S(kMove, 1), S(kLine, 1), S(kQuadrantX, 2),
                                                 S(kLine, 2), S(kClose),   S(kEnd)};
constexpr int32_t kDelayWords[] = {10800, 0, 21600, 10800, 10800, 21600, 0, 21600, 0, 0};
constexpr _tagShapeSegment kDelaySegments[] = {S(kMove, 1), S(kQuadrantX, 2), S(kLine, 2), S(kClose), S(kEnd)};

constexpr int32_t kAlternateWords[] = {0,     2540,  2540,  0,     19060, 0,     21600, 2540,
                                       21600, 19060, 19060, 21600, 2540,  21600, 0,     19060};
constexpr _tagShapeSegment kAlternateSegments[] = {S(kMove, 1), S(kQuadrantY, 1), S(kLine, 1), S(kQuadrantX, 1),
                                                   S(kLine, 1), S(kQuadrantY, 1), S(kLine, 1), S(kQuadrantX, 1),
                                                   S(kClose),   S(kEnd)};

constexpr int32_t kPunchedCardWords[] = {4300, 0, 21600, 0, 21600, 21600, 0, 21600, 0, 4300, 4300, 0};

// The pages behind the front one: the filled outline of all three, then the hidden page
// edges as unfilled lines.
constexpr int32_t kMultidocumentWords[] = {0,     3675,  1532,  3675,  1532,  1815,  2972,  1815,  2972,  0,
                                           21600, 0,     21600, 14392, 20000, 14392, 20000, 16252, 18595, 16252,
                                           18595, 18022, 9298,  18022, 9298,  23542, 0,     20782, 1532,  3675,
                                           18595, 3675,  18595, 16252, 2972,  1815,  20000, 1815,  20000, 14392};
constexpr _tagShapeSegment kMultidocumentSegments[] = {S(kMove, 1), S(kLine, 10), S(kCubic, 1), S(kClose), S(kEnd),
                                                       S(kMove, 1), S(kNoFill),   S(kLine, 2),  S(kEnd),   S(kMove, 1),
                                                       S(kNoFill),  S(kLine, 2),  S(kEnd)};

// Top and bottom edges as the same wave (down, then up, left to right): two half ellipses
// each (radii 5400 by 2160), each half two quarter cubics.
constexpr int32_t kPunchedTapeWords[] = {0,     2160,  0,     3353,  2418,  4320,  5400,  4320,  8382,  4320,  10800,
                                         3353,  10800, 2160,  10800, 967,   13218, 0,     16200, 0,     19182, 0,
                                         21600, 967,   21600, 2160,  21600, 19440, 21600, 18247, 19182, 17280, 16200,
                                         17280, 13218, 17280, 10800, 18247, 10800, 19440, 10800, 20633, 8382,  21600,
                                         5400,  21600, 2418,  21600, 0,     20633, 0,     19440};
constexpr _tagShapeSegment kPunchedTapeSegments[] = {S(kMove, 1),  S(kCubic, 4), S(kLine, 1),
                                                     S(kCubic, 4), S(kClose),    S(kEnd)};

// The reel: its tail to the bottom right corner, then the circle from the bottom round to
// 45 degrees below the right (three quarter cubics and one eighth).
constexpr int32_t kMagneticTapeWords[] = {21600, 18437, 21600, 21600, 10800, 21600, 4835,  21600, 0,     16765,
                                          0,     10800, 0,     4835,  4835,  0,     10800, 0,     16765, 0,
                                          21600, 4835,  21600, 10800, 21600, 13664, 20462, 16411, 18437, 18437};
constexpr _tagShapeSegment kMagneticTapeSegments[] = {S(kMove, 1), S(kLine, 2), S(kCubic, 4), S(kClose), S(kEnd)};

}  // namespace

const Row kFlowChartPredefinedProcess{.name = "FlowChartPredefinedProcess",
                                      .binaryOutline = Shape(kPredefinedWords, kBoxAndTwoLines)};
const Row kFlowChartInternalStorage{.name = "FlowChartInternalStorage",
                                    .binaryOutline = Shape(kInternalWords, kBoxAndTwoLines)};
const Row kFlowChartDocument{.name = "FlowChartDocument", .binaryOutline = Shape(kDocumentWords, kDocumentSegments)};
const Row kFlowChartTerminator{.name = "FlowChartTerminator", .binaryOutline = Shape(kTerminatorWords, kRoundEnds)};
const Row kFlowChartOnlineStorage{.name = "FlowChartOnlineStorage",
                                  .binaryOutline = Shape(kOnlineStorageWords, kRoundEnds)};
const Row kFlowChartSummingJunction{.name = "FlowChartSummingJunction",
                                    .binaryOutline = Shape(kCircleAndSaltireWords, kCircleAndTwoLines)};
const Row kFlowChartOr{.name = "FlowChartOr", .binaryOutline = Shape(kCircleAndCrossWords, kCircleAndTwoLines)};
const Row kFlowChartSort{.name = "FlowChartSort", .binaryOutline = Shape(kSortWords, kSortSegments)};
const Row kFlowChartMagneticDisk{.name = "FlowChartMagneticDisk", .binaryOutline = Shape(kDiskWords, kDiskSegments)};
const Row kFlowChartMagneticDrum{.name = "FlowChartMagneticDrum", .binaryOutline = Shape(kDrumWords, kDrumSegments)};
const Row kFlowChartDisplay{.name = "FlowChartDisplay", .binaryOutline = Shape(kDisplayWords, kDisplaySegments)};
const Row kFlowChartDelay{.name = "FlowChartDelay", .binaryOutline = Shape(kDelayWords, kDelaySegments)};
const Row kFlowChartAlternateProcess{.name = "FlowChartAlternateProcess",
                                     .binaryOutline = Shape(kAlternateWords, kAlternateSegments)};
const Row kFlowChartMultidocument{.name = "FlowChartMultidocument",
                                  .binaryOutline = Shape(kMultidocumentWords, kMultidocumentSegments)};
const Row kFlowChartPunchedTape{.name = "FlowChartPunchedTape",
                                .binaryOutline = Shape(kPunchedTapeWords, kPunchedTapeSegments)};
const Row kFlowChartMagneticTape{.name = "FlowChartMagneticTape",
                                 .binaryOutline = Shape(kMagneticTapeWords, kMagneticTapeSegments)};
const Row kFlowChartPunchedCard{.name = "FlowChartPunchedCard", .binaryOutline = Polygon(kPunchedCardWords)};

}  // namespace kdw_preset
