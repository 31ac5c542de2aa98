// The date and time of the host's clock, in UTC.
#include <ctime>

#include "common/porting.h"

namespace {

void Put(int* out, int value)
{
    if (out != nullptr) {
        *out = value;
    }
}

}  // namespace

extern "C" int BGetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc) == nullptr) {
        return 0;
    }
    Put(year, utc.tm_year + 1900);
    Put(month, utc.tm_mon + 1);
    Put(day, utc.tm_mday);
    Put(weekday, utc.tm_wday);
    Put(hour, utc.tm_hour);
    Put(minute, utc.tm_min);
    Put(second, utc.tm_sec);
    return 1;
}
