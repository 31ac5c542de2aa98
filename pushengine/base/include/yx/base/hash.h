// Comparators and hash functions that the engine's containers take as plain function
// pointers, and YxsuperFastHash, whose values are stored (object-file checksums, sync hash
// indexes) and so must never change.
#pragma once

#include <cstdint>

uint32_t YxsuperFastHash(const unsigned char* data, int length);

int YxSimpleComparatorFunction(const void* a, const void* b);
uint32_t YxSimpleHashCodeFunction(const void* key);
int YxwcharComparatorFunction(const void* a, const void* b);
int YxwcharIComparatorFunction(const void* a, const void* b);
uint32_t YxwcharHashCodeFunction(const void* key);
uint32_t YxWcharIHashCodeFunction(const void* key);
int YxcharComparatorFunction(const void* a, const void* b);
int YxcharIComparatorFunction(const void* a, const void* b);
uint32_t YxcharHashCodeFunction(const void* key);
int YxNonRefStringComparatorFunctionA(const void* a, const void* b);
int YxNonRefStringIComparatorFunctionA(const void* a, const void* b);
uint32_t YxNonRefStringHashCodeFunctionA(const void* key);
int YxNonRefStringComparatorFunctionW(const void* a, const void* b);
int YxNonRefStringIComparatorFunctionW(const void* a, const void* b);
uint32_t YxNonRefStringHashCodeFunctionW(const void* key);

// Case-insensitive comparisons that fold A-Z only: the difference of the first differing
// pair, or of the current characters where either text ends.
int qxv_wcsicmp(const char16_t* a, const char16_t* b);
int qxv_stricmp(const char* a, const char* b);
// Over at most count characters; a null side sorts first.
int qxv_wcsnicmp(const char16_t* a, const char16_t* b, uint32_t count);
// An optional '-', then decimal digits up to the first other character.
int qxv_wtoi(const char16_t* text);
// The platform's test for letters and digits: the port's.
bool qxv_iswalnum(char16_t c);
