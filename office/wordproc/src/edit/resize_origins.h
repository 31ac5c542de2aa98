// The fixed sides and corners of a resize: the codes, which way the frame extends from each,
// and the points and candidate rectangles of a frame rectangle. Shared by the resize
// geometry and its apply step.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

namespace resize_origins {

enum Code : int {
    kLeft = 2,
    kRight = 3,
    kTop = 4,
    kBottom = 5,
    kTopLeft = 6,
    kTopRight = 7,
    kBottomRight = 8,
    kBottomLeft = 9,
};

// The code fixed by dragging a handle; 0 for no handle.
int OppositeOf(int handle);
// +1 when the frame extends right of (below) the fixed side, -1 left (above), 0 when the
// fixed side runs along that axis.
int DirectionX(int origin);
int DirectionY(int origin);
// The fixed side's midpoint or the fixed corner, unturned.
BPoint FixedPoint(int origin, const BRect& rect);
// A rectangle of that size laid against the fixed side (centred on it) or corner, toward
// the frame for positive sizes, away for negative; normalised.
BRect Candidate(int origin, const BRect& rect, int32_t width, int32_t height);
// The origin point of the code and the corner diagonally opposite it.
void OriginOf(int origin, const BRect& rect, BPoint& point);
void TargetOf(int origin, const BRect& rect, BPoint& point);
// The target corner after a resize to that signed size (an axis the origin leaves alone
// keeps its target).
BPoint Target(int origin, const BRect& rect, int32_t width, int32_t height);

}  // namespace resize_origins
