// Memory helpers of the start-up code and the boot core.
#pragma once

#include <cstdint>

void memset_main(void* dst, uint8_t val, int32_t size);
int memcmp_main(const void* dst, const void* src, int32_t size);
void memcpy8(void* dst, const void* src, uint32_t size);
// Copy and fill whole 32-bit words: size / 4 of them; a remainder under 4 bytes is left.
void ScatterMemcpy(void* d, const void* s, uint32_t l);
void ScatterMemset(void* d, uint32_t v, uint32_t l);
void Delay();
