// The boot loader's time manager. There is no clock: every time stamp is the default date,
// 2004-03-01 01:00:00, and seconds values count every date as a day of a leap year.
#pragma once

#include <cstdint>

struct TmDateTime {
    int32_t year, month, day, hour, minute, second;
};

struct TmMilliSec {
    uint32_t second, millisecond;
};

constexpr uint32_t TM_TIME_LIMIT = 0xF6678A80u;  // the largest time value

uint32_t TmDateTimeToSeconds(const TmDateTime* pDt);
bool TmSecondsToDateTime(uint32_t dwSeconds, TmDateTime* pDt);
uint32_t TmGetTime();
bool TmGetMilliSeconds(TmMilliSec* pMs);
uint32_t TmConvertLocal2UTC(uint32_t dwSeconds, int32_t nTzMinutes, int32_t nDsMinutes);
uint32_t TmConvertUTC2Local(uint32_t dwSeconds, int32_t nTzMinutes, int32_t nDsMinutes);
bool TmSetLocalTime(const TmDateTime* pDt);
uint32_t TmGetLocalTime();
TmMilliSec TmGetBaseUptime();
