// Points and rectangles compared and printed in assertions.
#pragma once

#include <ostream>

#include "common/tqRect.h"

inline bool operator==(const tq_tagRECT& a, const tq_tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const tq_tagRECT& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

inline bool operator==(const tq_tagPOINT& a, const tq_tagPOINT& b) { return a.x == b.x && a.y == b.y; }

inline void PrintTo(const tq_tagPOINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
