// Little-endian field access for the records the flash layers keep on flash.
#pragma once

#include <cstdint>

void PutLE16(uint8_t* p, uint16_t v);
void PutLE32(uint8_t* p, uint32_t v);
uint16_t GetLE16(const uint8_t* p);
uint32_t GetLE32(const uint8_t* p);
