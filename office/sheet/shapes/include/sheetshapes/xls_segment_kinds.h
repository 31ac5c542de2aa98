// The segment kinds of a shape's own geometry path, as its drawing walks them and a drawn
// scribble writes them.
#pragma once

#include <cstdint>

namespace xls_segments {

enum SegmentKind : int16_t {
    kLineTo = 1,
    kCurveTo = 2,
    kSmoothCurve = 3,
    kMoveTo = 4,
    kAngleEllipseFirst = 5,
    kAngleEllipseLast = 8,
    kArcFirst = 9,
    kArcLast = 12,
    kSkip = 13,
    kQuadrantX = 14,
    kQuadrantY = 15,
    kClose = 16,
    kEnd = 17,
    kNoFill = 18,
    kNoStroke = 19,
};

}  // namespace xls_segments
