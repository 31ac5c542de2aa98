// Where a connector's line starts and ends in its frame. The frame counts its width
// inclusively, so the end lies on its last pixel. Every connector outline here runs from the
// unit square's top-left to its bottom-right; a connector placed the other way round is
// mirrored by its flips, not by its ends.
#include "sheetshapes/xls_preset_shapes.h"

namespace {

// One pixel toward 0: the last pixel of an extent.
int32_t LastPixel(int extent) { return extent > 0 ? extent - 1 : (extent < 0 ? extent + 1 : 0); }

}  // namespace

void xlsConnectorShape::getStartEnd(tagBPoint& start, tagBPoint& end, int width, int height) const
{
    start = {0, 0};
    end = {LastPixel(width), LastPixel(height)};
}
