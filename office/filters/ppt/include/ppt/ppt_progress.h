// The progress steps of the PowerPoint 97 import: every long loop counts one item into the
// engine status record and yields.
#pragma once

#include <cstdint>

namespace ppt {

// One more item to do and done (the count never above the total), then a yield.
void CountOneStep();
// The count grows by one (never above the total), then a yield.
void AdvanceOneStep();
// Adds `percent` of the total to the count unless the count already stands at or past it.
void StepToPercent(int32_t percent);

}  // namespace ppt
