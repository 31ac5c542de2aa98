// The platform timer a smart pointer holds, for the widgets and gestures that run one.
#pragma once

#include "common/component.h"
#include "framework/palCTimer.h"

namespace ui_timer {

// What a timer's callback answers the platform.
constexpr tqResult kAnswer = 0x40100000u;

inline efITimer* AsTimer(const tqSmartPTR& held) { return static_cast<efITimer*>(held.Get()); }

}  // namespace ui_timer
