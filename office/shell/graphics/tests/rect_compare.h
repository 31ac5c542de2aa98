// Rectangles compared and printed in assertions.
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
