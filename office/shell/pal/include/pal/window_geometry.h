// The rectangle rules windows, the painter, the drawing context and the pointer share: all four
// values zero means "none", rectangles grow as bounding boxes, cut and move.
#pragma once

#include <algorithm>

#include "common/tqRect.h"

namespace palgeometry {

inline bool AllZero(const tq_tagRECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// `into` becomes `r` when it was none, else the bounding box of both.
inline void Accumulate(tqRect& into, const tq_tagRECT& r) { into = AllZero(into) ? tqRect(r) : into.UnionRect(r); }

// A rectangle that holds no pixel (its right left of its left), what Cut gives for two
// rectangles apart.
constexpr tq_tagRECT kNothing = {0, 0, -1, -1};

// Whether `r` holds no pixel. Corners are inclusive: a rectangle one pixel wide has its right
// equal to its left (tqRect::IsRectEmpty counts that one empty).
inline bool HoldsNoPixel(const tq_tagRECT& r) { return r.right < r.left || r.bottom < r.top; }

inline bool Meets(const tq_tagRECT& a, const tq_tagRECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The intersection, or kNothing when they do not meet.
inline tq_tagRECT Cut(const tq_tagRECT& a, const tq_tagRECT& b)
{
    if (!Meets(a, b)) {
        return kNothing;
    }
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// `r` moved by `by`.
inline tqRect Moved(const tq_tagRECT& r, const tq_tagPOINT& by)
{
    tqRect moved(r);
    moved.OffsetRect(by);
    return moved;
}

inline bool Contains(const tq_tagRECT& outer, const tq_tagRECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace palgeometry
