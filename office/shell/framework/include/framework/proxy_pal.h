// The middleware's proxies: C functions that fetch the function table on every call and call
// one of its operations, and a few that compute locally (byte and wide-string helpers and a
// wide formatted print).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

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
// Writes UTF-16 units and a terminating 0; the units written without it.
int wvsprintf(uint16_t* buffer, const uint16_t* format, va_list arguments);
}
