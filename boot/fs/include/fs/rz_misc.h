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
wchar16 RtlGetLowerWideChar(wchar16 wc);
uint32_t RtlCalculateCrc(const wchar16* pwsName, uint32_t dwLen);
int32_t RtlGetLastNumeric(const wchar16* pwszSource, uint32_t cchSource, uint32_t* pdwCount);

bool RtlIsPow2(uint32_t n);
uint32_t RtlLog2(uint32_t n);
uint32_t RtlPow2(uint32_t n);
uint32_t RtlMathRand();

// Conversions through the current code page; the volume is not used, as there is one code
// page. Each answers its positive count, or -1 (also for an empty result).
struct VOLUME_CONTROL_BLOCK;
int32_t RtlMbsToWcs(VOLUME_CONTROL_BLOCK* pVcb, const uint8_t* mbs, int32_t cbMultiByte, wchar16* wcs,
                    int32_t cchWideChar);
int32_t RtlMbToWc(VOLUME_CONTROL_BLOCK* pVcb, const uint8_t* mb, int32_t cbMultiByte, wchar16* pwc);
int32_t RtlWcsToMbs(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* wcs, int32_t cchWideChar, uint8_t* mbs,
                    int32_t cbMultiByte);
int32_t RtlWcToMb(VOLUME_CONTROL_BLOCK* pVcb, wchar16 wc, uint8_t* mb, int32_t cbMultiByte);
bool RtlIsLeadByte(VOLUME_CONTROL_BLOCK* pVcb, uint32_t c);
int32_t RtlStrCch(const uint8_t* s);

void RtlSysTimeToCompTime(const SYS_TIME* pSysTime, COMP_TIMESPEC* pCompTime);
void RtlCompTimeToSysTime(const COMP_TIMESPEC* pCompTime, SYS_TIME* pSysTime);
void RtlGetCurSysTime(SYS_TIME* pTime);

uint32_t RtlAtomicIncrement(uint32_t* p);
uint32_t RtlAtomicDecrement(uint32_t* p);
uint32_t RtlGetCurrentTaskId();
