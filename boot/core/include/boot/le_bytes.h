// Little-endian words in byte records: every on-flash and signed record of the boot
// loader is read and written through these, never by casting a struct over the bytes.
#pragma once

#include <cstdint>

inline uint32_t le32_get(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void le32_put(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
