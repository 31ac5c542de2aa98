// Little-endian fields of on-disk records, read and written byte by byte.
#pragma once

#include <cstdint>

inline uint16_t LeGet16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LeGet32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void LeSet16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void LeSet32(uint8_t* p, uint32_t v) {
    LeSet16(p, v);
    LeSet16(p + 2, v >> 16);
}
