// Names of result codes for logs and error descriptions.
#pragma once

#include "yx/base/nonref_string.h"
#include "yx/base/result.h"

// "Name (0x…)", "Transport NACK (0x…) (0x…)" or "Unknown result (0x…)"; never fails.
YxNonRefStringT<char, YxMemOptimizedStringAllocator<char>> getYxErrorString(YxResult result);
