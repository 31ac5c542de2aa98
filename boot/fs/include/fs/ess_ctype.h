// ASCII helpers and integer-to-text conversion of the base library.
#pragma once

#include <cstdint>

char* ESS_Itoa(int32_t a, char* buf);
int32_t ESS_Atoi(const char* str);
bool ESS_Isalnum(int32_t c);
int32_t ESS_Stricmp(const char* a, const char* b);
