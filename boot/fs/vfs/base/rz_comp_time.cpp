// Packing of times and dates into the 32-bit words the VFS keeps.
#include "fs/rz_misc.h"

namespace {
constexpr uint32_t DATE_YEAR_BASE = 1980;
}  // namespace

void RtlSysTimeToCompTime(const SYS_TIME* t, COMP_TIMESPEC* c)
{
    c->dwTime = MAKE_TIME(t->wHour, t->wMinute, t->wSecond, t->wMilliseconds);
    c->dwDate = MAKE_DATE(static_cast<uint32_t>(t->wYear - DATE_YEAR_BASE), t->wMonth, t->wDay);
}

void RtlCompTimeToSysTime(const COMP_TIMESPEC* c, SYS_TIME* t)
{
    t->wHour = static_cast<uint16_t>(TIME_HOUR(c->dwTime));
    t->wMinute = static_cast<uint16_t>(TIME_MIN(c->dwTime));
    t->wSecond = static_cast<uint16_t>(TIME_SEC(c->dwTime));
    t->wMilliseconds = static_cast<uint16_t>(TIME_MILISEC(c->dwTime));
    t->wYear = static_cast<uint16_t>(DATE_YEAR(c->dwDate) + DATE_YEAR_BASE);
    t->wMonth = static_cast<uint16_t>(DATE_MONTH(c->dwDate));
    t->wDay = static_cast<uint16_t>(DATE_DAY(c->dwDate));
    t->wDayOfWeek = 0;
}
