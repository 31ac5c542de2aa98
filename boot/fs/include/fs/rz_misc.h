// The runtime helpers the VFS, the device layer and the API call instead of the C library:
// UTF-16 strings, the name checksum, powers of two, packed times, counters and the
// trailing number of a device name.
#pragma once

#include <cstdint>

#include "fs/rz_types.h"

uint32_t RtlWcsLen(const wchar16* s);
int32_t RtlWcsCmp(const wchar16* a, const wchar16* b);
int32_t RtlWcsNCmp(const wchar16* a, const wchar16* b, uint32_t cch);
inline int32_t RtlCompareString(const wchar16* a, const wchar16* b) { return RtlWcsCmp(a, b); }
int32_t RtlCompareStringCaseInsensitive(const wchar16* a, const wchar16* b, uint32_t cchCompare);
wchar16 RtlGetUpperWideChar(wchar16 wc);
uint32_t RtlCalculateCrc(const wchar16* pwsName, uint32_t dwLen);
int32_t RtlGetLastNumeric(const wchar16* pwszSource, uint32_t cchSource, uint32_t* pdwCount);

bool RtlIsPow2(uint32_t n);
uint32_t RtlLog2(uint32_t n);

void RtlSysTimeToCompTime(const SYS_TIME* pSysTime, COMP_TIMESPEC* pCompTime);
void RtlCompTimeToSysTime(const COMP_TIMESPEC* pCompTime, SYS_TIME* pSysTime);
void RtlGetCurSysTime(SYS_TIME* pTime);

uint32_t RtlAtomicIncrement(uint32_t* p);
uint32_t RtlAtomicDecrement(uint32_t* p);
uint32_t RtlGetCurrentTaskId();
