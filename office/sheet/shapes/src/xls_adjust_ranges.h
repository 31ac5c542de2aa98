// The range within which a preset's outline reads an adjust value: a file may store any
// value, but past these ends the outline's sides cross or leave the frame, so drawing takes
// the nearer end (the stored value itself is kept, and saved, as read).
#pragma once

#include <cstdint>

namespace xls_adjust_ranges {

struct Range {
    int32_t low;  // 21600ths of the frame
    int32_t high;
};

// The range of the shape type's adjust value `index`, null where its outline sets none.
const Range* Of(int shapeType, int index);

}  // namespace xls_adjust_ranges
