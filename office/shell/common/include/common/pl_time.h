// The porting API's calendar time: seconds since the epoch and the broken-down time record.
#pragma once

#include <cstddef>
#include <cstdint>

using tqResult = uint32_t;

// The C library's broken-down time in nine signed 16-bit fields.
struct PAL_TIME {
    int16_t weekday;
    int16_t day;      // of the month
    int16_t yearDay;  // of the year
    int16_t month;    // 0 to 11
    int16_t year;     // since 1900
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t daylight;  // the daylight-saving flag
};

extern "C" {
// Failure for a null out or a time of 0.
tqResult pl_ITime_Time(uint32_t* seconds);
// Failure when the conversion gives -1.
tqResult pl_ITime_MkTime(const PAL_TIME* record, uint32_t* seconds);
tqResult pl_ITime_GmTime(uint32_t seconds, PAL_TIME* record);
// Failure when the conversion fails.
tqResult pl_ITime_LocalTime(uint32_t seconds, PAL_TIME* record);
tqResult pl_ITime_Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record);
}
