// The small reads every PowerPoint 97 text reader makes: little-endian values from a
// stream (0 past its end) and mask bits.
#pragma once

#include <cstdint>

#include "ebase/sv_stream.h"

namespace ppt_text {

constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kLineFeed = 10;

// A character of a symbol font in UTF-16 text.
inline bool IsSymbol(uint16_t c) { return (c & 0xFF00) == 0xF000; }

template <class T>
T Get(SvStream& stream)
{
    T value = 0;
    stream >> value;
    return value;
}

inline void Skip16(SvStream& stream, int count = 1)
{
    for (int i = 0; i < count; ++i) {
        Get<uint16_t>(stream);
    }
}

inline bool Has(uint32_t mask, int bit) { return (mask >> bit & 1u) != 0; }

inline bool HasData(const SvStream& body) { return body.Tell() < body.Size(); }

}  // namespace ppt_text
