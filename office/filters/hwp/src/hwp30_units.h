// An HWP 3.0 length (1/1800 inch) in twips, held to what the layout's sums of positions take.
#pragma once

#include <cstdint>

#include "hwp/hwp_common.h"
#include "hwp50_tags.h"

namespace hwp {

inline int32_t Twips30(int64_t units) { return Clamped(CHwpCommon::HUNIT2TWIP(units)); }

}  // namespace hwp
