#include "ipc/local_time.h"

#include <cstdlib>

#include "kwd/system/system_time.h"

namespace Yx::ADAPTER::COMMON {

GLocalTime* GLocalTime::instance()
{
    static GLocalTime s_instance;
    return &s_instance;
}

void GLocalTime::GetDateTime(const char* timestamp, Kwd::Base::DateTime& dateTime)
{
    const long long seconds = timestamp != nullptr ? std::strtoll(timestamp, nullptr, 10) / 1000 : 0;
    if (seconds == 0) {
        return;
    }
    using Kwd::System::SystemTime;
    Kwd::Base::DateTime utc;
    Kwd::Base::DateTime wall;
    long long difference = 0;
    if (!IsFailed(SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, utc)) &&
        !IsFailed(SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, wall))) {
        difference = (wall.GetTime().GetTicks() - utc.GetTime().GetTicks()) / 1000;
    }
    Kwd::Base::DateTime converted;
    converted.SetValue(1970, 1, 1);
    converted.AddMilliseconds((instance()->GetOffset() + seconds + difference) * 1000);
    dateTime = converted;
}

}  // namespace Yx::ADAPTER::COMMON
