// The private-use characters of HWP 5.0 text: the pairs of U+DB80-U+DB8F name entries of a
// table of old Hangul syllables and symbols, which the document shows in the HWP
// special-symbol character set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hwp {

inline constexpr size_t kSpecialCodeCount = 2144;
// The engine's code of each pair's index; 0xFFFF for a syllable the engine has no glyph of,
// kept as it is all the same.
extern const uint16_t HWP_SpecialCode[kSpecialCodeCount];

// The table's index of a surrogate pair, or -1 when the pair names no entry.
inline int SpecialCodeIndex(char16_t high, char16_t low)
{
    if (high < 0xDB80 || high > 0xDB8F || low < 0xDC00 || low > 0xDFFF) {
        return -1;
    }
    const int index = (high - 0xDB80) * 1024 + (low - 0xDC00);
    return index < static_cast<int>(kSpecialCodeCount) ? index : -1;
}

}  // namespace hwp
