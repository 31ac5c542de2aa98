// The runtime helpers the VFS, the device layer and the API call instead of the C library:
// UTF-16 strings, the name checksum, powers of two, packed times, counters and the
// trailing number of a device name.
#pragma once

#include <cstdint>

#include "fs/rz_oam.h"
#include "fs/rz_types.h"

// UTF-16 strings; each accepts strings at odd addresses, read byte by byte in the machine's
// byte order. The comparisons answer the difference of the first differing code units.
uint32_t RtlWcsLen(const wchar16* s);
wchar16* RtlWcsCpy(wchar16* dst, const wchar16* src);
wchar16* RtlWcsCat(wchar16* dst, const wchar16* src);
wchar16* RtlWcsNCpy(wchar16* dst, const wchar16* src, uint32_t cch);
int32_t RtlWcsCmp(const wchar16* a, const wchar16* b);
int32_t RtlWcsNCmp(const wchar16* a, const wchar16* b, uint32_t cch);
int32_t RtlWcsICmp(const wchar16* a, const wchar16* b);
inline int32_t RtlCompareString(const wchar16* a, const wchar16* b) { return RtlWcsCmp(a, b); }
int32_t RtlCompareStringCaseInsensitive(const wchar16* a, const wchar16* b, uint32_t cchCompare);
wchar16 RtlGetUpperWideChar(wchar16 wc);
wchar16 RtlGetLowerWideChar(wchar16 wc);
wchar16* RtlConvertUpperString(wchar16* dst, const wchar16* src);
wchar16* RtlConvertLowerString(wchar16* dst, const wchar16* src);
const wchar16* RtlWcsChar(const wchar16* wcs, wchar16 wc);
const wchar16* RtlWcsrChar(const wchar16* wcs, wchar16 wc);

// Byte strings.
char* RtlStrCpy(char* dst, const char* src);
char* RtlStrNCpy(char* dst, const char* src, uint32_t n);
int32_t RtlStrCmp(const char* a, const char* b);
int32_t RtlStrNCmp(const char* a, const char* b, uint32_t n);
uint32_t RtlStrLen(const char* s);
char* RtlStrCat(char* dst, const char* src);
int32_t RtlStrICmp(const char* a, const char* b);  // 0 when equal ignoring ASCII case, else 1
int32_t RtlToLower(int32_t c);
int32_t RtlToUpper(int32_t c);
void RtlBinCpy(void* dst, const void* src, uint32_t n);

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
