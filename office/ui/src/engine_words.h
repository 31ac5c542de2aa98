// The engine's records as bytes: 32-bit words little-endian, read one field at a time.
#pragma once

#include <cstdint>

namespace ui_engine_words {

inline uint32_t WordAt(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline int32_t SignedWordAt(const uint8_t* bytes) { return static_cast<int32_t>(WordAt(bytes)); }

}  // namespace ui_engine_words
