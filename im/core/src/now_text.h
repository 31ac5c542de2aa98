// The clock's present time as the IM store keeps it (sign-in and last-chat times).
#pragma once

#include "kwd/base/date_time.h"
#include "kwd/system/system_time.h"

namespace im_clock {

inline Kwd::Base::String NowText()
{
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, now);
    return now.ToString();
}

}  // namespace im_clock
