// The pixels of a reported 16-bit device bitmap, row after row without the rows' padding to
// 4 bytes; empty without pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace word_editor_testing {

inline std::vector<uint16_t> DibRows(const void* pixels, int32_t width, int32_t height)
{
    std::vector<uint16_t> out;
    if (pixels == nullptr) {
        return out;
    }
    const size_t row = (static_cast<size_t>(width) * 2 + 3) / 4 * 4;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint16_t*>(bytes + row * static_cast<size_t>(y));
        out.insert(out.end(), line, line + width);
    }
    return out;
}

}  // namespace word_editor_testing
