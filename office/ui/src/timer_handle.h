// The platform timer a smart pointer holds, for the widgets and gestures that run one.
#pragma once

#include "common/component.h"
#include "framework/palCTimer.h"

namespace ui_timer {

inline efITimer* AsTimer(const tqSmartPTR& held) { return static_cast<efITimer*>(held.Get()); }

}  // namespace ui_timer
