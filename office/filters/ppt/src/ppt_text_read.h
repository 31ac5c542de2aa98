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

// The fields of a character exception after its style word, in the order the file holds
// them: `read(bit)` for each set bit of the mask's upper half.
template <class Read>
void ForEachCharacterField(uint32_t mask, Read&& read)
{
    static constexpr int kOrder[] = {16, 21, 22, 23, 17, 18, 19, 20, 24, 25, 26, 27, 28, 29, 30, 31};
    for (int bit : kOrder) {
        if (Has(mask, bit)) {
            read(bit);
        }
    }
}

}  // namespace ppt_text
