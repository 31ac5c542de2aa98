#include "kwd/system/system_time.h"

#include "kwd/host/clock.h"
#include "locales/system_zone.h"

namespace Kwd::System {

result SystemTime::GetTicks(long long& ticks)
{
    ticks = Host::Clock::Ticks();
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(TimeMode timeMode, Base::DateTime& currentTime)
{
    long long seconds = Host::Clock::NowUtc() / 1000;
    Base::DateTime utc;
    result r = utc.SetValue(Base::TimeSpan(seconds * 1000 + Base::DateTime::kUnixEpochTicks));
    if (IsFailed(r)) {
        return r;
    }
    switch (timeMode) {
        case UTC_TIME: currentTime = utc; return E_SUCCESS;
        case STANDARD_TIME: currentTime = Locales::SystemZone()->UtcTimeToStandardTime(utc); return E_SUCCESS;
        case WALL_TIME: currentTime = Locales::SystemZone()->UtcTimeToWallTime(utc); return E_SUCCESS;
    }
    return Kwd::E_INVALID_ARG;
}

}  // namespace Kwd::System
