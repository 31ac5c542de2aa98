// The middleware's proxies: C functions that fetch the function table on every call and call
// one of its operations, and a few that compute locally (byte and wide-string helpers and a
// wide formatted print).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "common/pl_time.h"

extern "C" {
int proxy_pal_IStd_SPrintF(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int proxy_pal_IStd_AtoI(const char* text);
float proxy_pal_IStd_AtoF(const char* text);
int32_t proxy_pal_IStd_AtoFxF(const char* text);
char* proxy_pal_IStd_ItoA(int32_t value, char* buffer, int radix);
void proxy_pal_IStd_Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));
void* proxy_pal_IStd_BSearch(const void* key, const void* base, size_t count, size_t size,
                             int (*compare)(const void*, const void*));
int proxy_pal_IStd_Isspace(int c);
int proxy_pal_IStd_Isxdigit(int c);
int proxy_pal_IStd_Tolower(int c);
int proxy_pal_IStd_Isalpha(int c);
int proxy_pal_IStd_Isprint(int c);
char* proxy_pal_IStd_Strlwr(char* text);
// The platform's milliseconds; before the middleware exists, from the porting layer itself.
uint32_t proxy_pal_ITime_MilliTime(uint32_t* milliseconds);
// Those milliseconds when the touch being delivered was sensed; false outside a delivery.
bool proxy_pal_ITime_TouchTime(uint32_t* milliseconds);

uint32_t proxy_pal_ITrace_OutputStringEx(const char* format, ...) __attribute__((format(printf, 1, 2)));
uint32_t proxy_pal_IProfile_OutputItemEx(const char* format, ...) __attribute__((format(printf, 1, 2)));
double proxy_pal_IStd_Strtod(const char* text, char** end);
int proxy_pal_IStd_Rand();
void proxy_pal_IStd_SRand(unsigned seed);
int proxy_pal_IStd_Abs(int value);
double proxy_pal_IStd_Ceil(double x);
double proxy_pal_IStd_Floor(double x);
double proxy_pal_IStd_Sqrt(double x);
double proxy_pal_IStd_Pow(double x, double y);
double proxy_pal_IStd_Sin(double x);
double proxy_pal_IStd_Cos(double x);
double proxy_pal_IStd_Tan(double x);
double proxy_pal_IStd_Fmod(double x, double y);
double proxy_pal_IStd_Fabs(double x);
double proxy_pal_IStd_Acos(double x);
double proxy_pal_IStd_Asin(double x);
double proxy_pal_IStd_Atan(double x);
// The arc tangent of b / a in the quadrant of the point (a, b).
double proxy_pal_IStd_Atan2(double a, double b);
double proxy_pal_IStd_Exp(double x);
double proxy_pal_IStd_Log(double x);
uint32_t proxy_pal_ITime_MkTime(const PAL_TIME* record, uint32_t* seconds);
uint32_t proxy_pal_ITime_GmTime(uint32_t seconds, PAL_TIME* record);
uint32_t proxy_pal_ITime_LocalTime(uint32_t seconds, PAL_TIME* record);
uint32_t proxy_pal_ITime_Time(uint32_t* seconds);
size_t proxy_pal_ITime_Strftime(char* buffer, size_t size, const char* format, const PAL_TIME* record);

// Local: "0" to "9" only.
int proxy_pal_IStd_Isdigit(int c);
// Byte strings compared with A to Z and 0xC1 to 0xDA folded; the first folded difference.
int proxy_pal_IStd_StrICmp(const char* a, const char* b);
void* Proxy_pal_IStd_MemCpy(void* destination, const void* source, size_t count);
void Proxy_pal_IStd_MemSet(void* destination, int byte, size_t count);
size_t proxy_pal_wstrlen(const uint16_t* text);
uint16_t* proxy_pal_wstrcpy(uint16_t* destination, const uint16_t* source);
uint16_t* proxy_pal_wstrcat(uint16_t* destination, const uint16_t* source);
uint16_t* proxy_pal_wstrncpy(uint16_t* destination, const uint16_t* source, size_t count);
int proxy_pal_wstrncmp(const uint16_t* a, const uint16_t* b, size_t count);
unsigned proxy_pal_wstricmp(const uint16_t* a, const uint16_t* b);
const uint16_t* proxy_pal_wstrstr(const uint16_t* text, const uint16_t* pattern);
int proxy_pal_watoi(const uint16_t* text);
// The second argument is not used.
int proxy_pal_IStd_WSPrintF(uint16_t* buffer, int ignored, const uint16_t* format, ...);
// The platform clipboard through the table; its blocks go back through ReleaseData.
// GetData asks as `callerId`: the engine's data is handed back to a caller other than the one
// that stored it, or to that one when forced; the platform's own data to any caller.
int proxy_pal_IClipBoard_IsData();
uint16_t* proxy_pal_IClipBoard_GetDataString(int32_t* length);
void* proxy_pal_IClipBoard_GetData(uint32_t callerId, int32_t* type, int32_t* length, int32_t force);
int proxy_pal_IClipBoard_SetData(uint32_t callerId, int32_t type, const uint16_t* text, int32_t characters,
                                 const void* data, int32_t size);
void proxy_pal_IClipBoard_ReleaseData(void* data);
void proxy_pal_IClipBoard_ClearData();
// The engine store's HTML root (a caller's own) and its folders under the clipboard root.
int proxy_pal_ISetClipBoardHtmlRoot(uint32_t callerId, const char* path, int32_t length);
int proxy_pal_IGetClpBoardHtmlRoot(uint32_t callerId, char* path);
const char* proxy_pal_IGetClipBoardRootPath();
int proxy_pal_IClipBoardMakeDir(const char* name);
int proxy_pal_IClipBoardMakeSubDir(const char* name, const char* sub);
int proxy_pal_IClipBoardRemoveDir(const char* name);
int proxy_pal_IClipBoardRemoveSubDir(const char* name, const char* sub);
// Writes UTF-16 units and a terminating 0; the units written without it.
int wvsprintf(uint16_t* buffer, const uint16_t* format, va_list arguments);
}
