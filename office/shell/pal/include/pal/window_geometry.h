// The rectangle rules windows and the painter share: all four values zero means "none", and
// rectangles grow as bounding boxes.
#pragma once

#include "common/tqRect.h"

namespace palgeometry {

inline bool AllZero(const tq_tagRECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// `into` becomes `r` when it was none, else the bounding box of both.
inline void Accumulate(tqRect& into, const tq_tagRECT& r) { into = AllZero(into) ? tqRect(r) : into.UnionRect(r); }

inline bool Contains(const tq_tagRECT& outer, const tq_tagRECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace palgeometry
