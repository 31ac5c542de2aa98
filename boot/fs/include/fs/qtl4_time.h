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

// The date of every time stamp the boot loader writes.
constexpr int32_t QXV_BOOT_DEFAULT_QTL4_YEAR = 2004, QXV_BOOT_DEFAULT_QTL4_MONTH = 3, QXV_BOOT_DEFAULT_QTL4_DAY = 1,
                  QXV_BOOT_DEFAULT_QTL4_HOUR = 1, QXV_BOOT_DEFAULT_QTL4_MINUTE = 0, QXV_BOOT_DEFAULT_QTL4_SECOND = 0,
                  QXV_BOOT_DEFAULT_QTL4_MILLISECOND = 0;

constexpr TmDateTime QXV_BOOT_DEFAULT_DATE_TIME = {QXV_BOOT_DEFAULT_QTL4_YEAR,   QXV_BOOT_DEFAULT_QTL4_MONTH,
                                                   QXV_BOOT_DEFAULT_QTL4_DAY,    QXV_BOOT_DEFAULT_QTL4_HOUR,
                                                   QXV_BOOT_DEFAULT_QTL4_MINUTE, QXV_BOOT_DEFAULT_QTL4_SECOND};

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
