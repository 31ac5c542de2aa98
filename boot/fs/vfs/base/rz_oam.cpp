// The boot loader has one task and no clock: the task is 0 and every time stamp is the
// boot loader's default date.
#include "fs/rz_misc.h"

namespace {
constexpr uint32_t TIME_MILISEC_MASK = 0x000003FF, TIME_SEC_SHIFT = 10, TIME_MIN_SHIFT = 16,
                   TIME_HOUR_SHIFT = 22;
constexpr uint32_t DATE_MONTH_SHIFT = 5, DATE_YEAR_SHIFT = 9, DATE_YEAR_BASE = 1980;
}  // namespace

void RtlSysTimeToCompTime(const SYS_TIME* t, COMP_TIMESPEC* c) {
    c->dwTime = (static_cast<uint32_t>(t->wHour & 0x1F) << TIME_HOUR_SHIFT) |
                (static_cast<uint32_t>(t->wMinute & 0x3F) << TIME_MIN_SHIFT) |
                (static_cast<uint32_t>(t->wSecond & 0x3F) << TIME_SEC_SHIFT) |
                (t->wMilliseconds & TIME_MILISEC_MASK);
    c->dwDate = (static_cast<uint32_t>((t->wYear - DATE_YEAR_BASE) & 0x7F) << DATE_YEAR_SHIFT) |
                (static_cast<uint32_t>(t->wMonth & 0xF) << DATE_MONTH_SHIFT) | (t->wDay & 0x1F);
}

void RtlCompTimeToSysTime(const COMP_TIMESPEC* c, SYS_TIME* t) {
    t->wHour = static_cast<uint16_t>((c->dwTime & 0x07C00000) >> TIME_HOUR_SHIFT);
    t->wMinute = static_cast<uint16_t>((c->dwTime & 0x003F0000) >> TIME_MIN_SHIFT);
    t->wSecond = static_cast<uint16_t>((c->dwTime & 0x0000FC00) >> TIME_SEC_SHIFT);
    t->wMilliseconds = static_cast<uint16_t>(c->dwTime & TIME_MILISEC_MASK);
    t->wYear = static_cast<uint16_t>(((c->dwDate & 0x0000FE00) >> DATE_YEAR_SHIFT) + DATE_YEAR_BASE);
    t->wMonth = static_cast<uint16_t>((c->dwDate & 0x000001E0) >> DATE_MONTH_SHIFT);
    t->wDay = static_cast<uint16_t>(c->dwDate & 0x0000001F);
    t->wDayOfWeek = 0;
}

void RtlGetCurSysTime(SYS_TIME* pTime) {
    *pTime = SYS_TIME{2004, 3, pTime->wDayOfWeek, 1, 1, 0, 0, 0};
}

uint32_t RtlAtomicIncrement(uint32_t* p) { return ++*p; }
uint32_t RtlAtomicDecrement(uint32_t* p) { return --*p; }
uint32_t RtlGetCurrentTaskId() { return 0; }
