// The two path formats of the vector engine, in 16.16 fixed point with 48 integer bits.
#pragma once

#include <cstdint>

using p2eFixed = int64_t;

enum : uint32_t {
    kPathMoveClosed = 0,
    kPathMoveOpen = 1,
    kPathCurveTo = 2,
    kPathLineTo = 3,
    kPathEnd = 4,
};

// A polyline element; an array of them ends with code 4 at (0, 0).
struct tq_tagPATH {
    uint32_t code;
    p2eFixed x;
    p2eFixed y;
};

// An element of a path with cubic curves: (x1, y1), (x2, y2) are a curve's controls,
// (x3, y3) its end or the point of a move-to or line-to.
struct tq_tagBPATH {
    uint32_t code;
    p2eFixed x1, y1;
    p2eFixed x2, y2;
    p2eFixed x3, y3;
};
