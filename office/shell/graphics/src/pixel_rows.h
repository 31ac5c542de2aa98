// Runs of RGB565 pixels written with one colour a machine word at a time, or blended with
// one colour through tables of each channel: the fills of whole rows are what the UI draws
// most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixel_rows {

// `count` pixels from `row` set to `value`.
inline void Fill(uint16_t* row, size_t count, uint16_t value)
{
    for (; count > 0 && (reinterpret_cast<uintptr_t>(row) & 7) != 0; --count) {
        *row++ = value;
    }
    const uint64_t word = value * uint64_t{0x0001000100010001};
    for (; count >= 8; count -= 8, row += 8) {
        std::memcpy(row, &word, sizeof word);
        std::memcpy(row + 4, &word, sizeof word);
    }
    for (; count > 0; --count) {
        *row++ = value;
    }
}

// Pixels blended as (pixel x (255 - a) + colour x a) / 255 per channel, the division rounded
// down: each channel's results come from a table of its values, made once for the colour and
// placed, so that the rows of one fill share them.
class Blender {
public:
    Blender(uint16_t color, uint32_t a)
    {
        const uint32_t keep = 255 - a;
        const uint32_t tintR = (color >> 11) * a, tintG = ((color >> 5) & 0x3Fu) * a, tintB = (color & 0x1Fu) * a;
        for (uint32_t v = 0; v < 64; ++v) {
            green_[v] = static_cast<uint16_t>((v * keep + tintG) / 255 << 5);
            if (v < 32) {
                red_[v] = static_cast<uint16_t>((v * keep + tintR) / 255 << 11);
                blue_[v] = static_cast<uint16_t>((v * keep + tintB) / 255);
            }
        }
    }

    // `count` pixels from `row`.
    void Row(uint16_t* row, size_t count) const
    {
        size_t x = 0;
        // Two pixels a 32-bit word.
        for (; x + 2 <= count; x += 2) {
            uint32_t pair = 0;
            std::memcpy(&pair, row + x, sizeof pair);
            pair = Pixel(pair & 0xFFFF) | Pixel(pair >> 16) << 16;
            std::memcpy(row + x, &pair, sizeof pair);
        }
        if (x < count) {
            row[x] = static_cast<uint16_t>(Pixel(row[x]));
        }
    }

private:
    uint32_t Pixel(uint32_t p) const { return uint32_t{red_[p >> 11]} | green_[(p >> 5) & 0x3F] | blue_[p & 0x1F]; }

    uint16_t red_[32], green_[64], blue_[32];
};

}  // namespace pixel_rows
