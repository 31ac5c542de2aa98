#pragma once

#include "kwd/base/date_time.h"
#include "kwd/locales/time_rule.h"

namespace Kwd::System {

using Kwd::Locales::STANDARD_TIME;
using Kwd::Locales::TimeMode;
using Kwd::Locales::UTC_TIME;
using Kwd::Locales::WALL_TIME;

// The platform clock: ticks since start-up, and the current date and time in whole seconds,
// in UTC, in the device zone's standard time or on its wall clock.
class SystemTime {
public:
    static result GetTicks(long long& ticks);
    static result GetCurrentTime(TimeMode timeMode, Base::DateTime& currentTime);
};

}  // namespace Kwd::System
