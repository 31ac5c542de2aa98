// Powers of two and the two pseudo-random generators of the base library.
#pragma once

#include <cstdint>

bool EssMath_IsPowerOfTwo(uint32_t n);
int32_t EssMath_Log2(uint32_t n);
uint32_t EssMath_Rand();
void EssMath_Srand(uint32_t dwSeed);
