// Extents as tables count them: cells share their edges, so a cell reaches from its left
// edge to its right one (BRect's own extents count both edges).
#pragma once

#include <cstdint>

#include "ebase/brect.h"

namespace table_testing {

inline int32_t W(const BRect& r) { return r.right - r.left; }
inline int32_t H(const BRect& r) { return r.bottom - r.top; }

}  // namespace table_testing
