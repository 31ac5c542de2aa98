// The pal layer's common utilities: the zoom arithmetic in the engine's fixed point (7
// fraction bits) and the standard-library subset with fixed behaviour that the middleware
// table hands to the engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/tqRect.h"

class palCShell;

// z percent (100 unscaled) applied to the value, or undone when `inverse`; 0 without change
// (z = 100 or a null pointer), else 1.
int pal_ApplyZoom(int z, tq_tagRECT* value, bool inverse = false);
int pal_ApplyZoom(int z, tq_tagPOINT* value, bool inverse = false);
int pal_ApplyZoom(int z, tq_tagSIZE* value, bool inverse = false);
int pal_ApplyZoom(int z, double* value, bool inverse = false);
int pal_ApplyZoom(int z, int32_t* value, bool inverse = false);
int pal_ApplyZoom(int z, uint32_t* value, bool inverse = false);
int pal_ApplyZoom(int z, unsigned long* value, bool inverse = false);
int pal_ApplyZoom(int z, uint16_t* value, bool inverse = false);

palCShell* pal_GetShell();

extern "C" {
int __pal_IStd_Tolower(int c);
char* __pal_IStd_Strlwr(char* text);
int __pal_IStd_Isspace(int c);
int __pal_IStd_Isalpha(int c);
int __pal_IStd_Isxdigit(int c);
int __pal_IStd_Isdigit(int c);
int __pal_IStd_Isprint(int c);
int __pal_IStd_AtoI(const char* text);
char* __pal_IStd_ItoA(int32_t value, char* buffer, int radix);
float __pal_IStd_AtoF(const char* text);
int32_t __pal_IStd_AtoFxF(const char* text);
void* __pal_IStd_BSearch(const void* key, const void* base, size_t count, size_t size,
                         int (*compare)(const void*, const void*));
void __pal_IStd_Qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));
}
