// Little-endian field access for the records the flash layers keep on flash.
#pragma once

#include <cstdint>

void _PutLE16(uint8_t* p, uint16_t v);
void _PutLE32(uint8_t* p, uint32_t v);
uint16_t _GetLE16(const uint8_t* p);
uint32_t _GetLE32(const uint8_t* p);
