#include "common/pl_time.h"

#include <ctime>

#include "common/pl_results.h"
#include "porting/host_seams.h"

namespace {

porting::CalendarSource g_calendar = nullptr;

std::tm ToTm(const PAL_TIME& record)
{
    std::tm tm{};
    tm.tm_wday = record.weekday;
    tm.tm_mday = record.day;
    tm.tm_yday = record.yearDay;
    tm.tm_mon = record.month;
    tm.tm_year = record.year;
    tm.tm_hour = record.hour;
    tm.tm_min = record.minute;
    tm.tm_sec = record.second;
    tm.tm_isdst = record.daylight;
    return tm;
}

void FromTm(const std::tm& tm, PAL_TIME* record)
{
    *record =
        PAL_TIME{static_cast<int16_t>(tm.tm_wday), static_cast<int16_t>(tm.tm_mday), static_cast<int16_t>(tm.tm_yday),
                 static_cast<int16_t>(tm.tm_mon),  static_cast<int16_t>(tm.tm_year), static_cast<int16_t>(tm.tm_hour),
                 static_cast<int16_t>(tm.tm_min),  static_cast<int16_t>(tm.tm_sec),  static_cast<int16_t>(tm.tm_isdst)};
}

// `seconds` broken down by `convert` (gmtime_r or localtime_r) into the record.
tqResult BreakDown(uint32_t seconds, PAL_TIME* record, std::tm* (*convert)(const std::time_t*, std::tm*))
{
    const std::time_t at = seconds;
    std::tm tm{};
    if (record == nullptr || convert(&at, &tm) == nullptr) {
        return pl::kFailed;
    }
    FromTm(tm, record);
    return pl::kOk;
}

}  // namespace

namespace porting {

void SetCalendarSource(CalendarSource source) { g_calendar = source; }

}  // namespace porting

extern "C" {

tqResult pl_ITime_Time(uint32_t* seconds)
{
    const std::time_t now = g_calendar != nullptr ? static_cast<std::time_t>(g_calendar()) : std::time(nullptr);
    if (seconds == nullptr || now <= 0) {
        return pl::kFailed;
    }
    *seconds = static_cast<uint32_t>(now);
    return pl::kOk;
}

tqResult pl_ITime_MkTime(const PAL_TIME* record, uint32_t* seconds)
{
    if (record == nullptr || seconds == nullptr) {
        return pl::kFailed;
    }
    std::tm tm = ToTm(*record);
    const std::time_t made = std::mktime(&tm);
    if (made == -1) {
        return pl::kFailed;
    }
    *seconds = static_cast<uint32_t>(made);
    return pl::kOk;
}

tqResult pl_ITime_GmTime(uint32_t seconds, PAL_TIME* record) { return BreakDown(seconds, record, gmtime_r); }

tqResult pl_ITime_LocalTime(uint32_t seconds, PAL_TIME* record) { return BreakDown(seconds, record, localtime_r); }

tqResult pl_ITime_Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record)
{
    if (buffer == nullptr || size == 0 || format == nullptr || record == nullptr) {
        return pl::kFailed;
    }
    const std::tm tm = ToTm(*record);
    buffer[std::strftime(buffer, size, format, &tm)] = '\0';
    return pl::kOk;
}

}  // extern "C"
