// The drawing context's view of its target: the RGB565 rows of a usable 16-bit DIB at least
// as large as the size the context holds. Anything else draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/tq_dib.h"
#include "graphics/dib.h"

struct TqTargetRows {
    uint8_t* pixels = nullptr;
    size_t rowSize = 0;

    explicit operator bool() const { return pixels != nullptr; }
    uint8_t* At(int32_t x, int32_t y) const
    {
        return pixels + static_cast<size_t>(y) * rowSize + 2 * static_cast<size_t>(x);
    }
};

// Rows of `dib` when it is a usable 16-bit DIB of at least width × height pixels.
TqTargetRows TqTargetRowsOf(const _tBITMAPINFOHEADER* dib, int32_t width, int32_t height);

inline uint16_t To565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
inline uint16_t ColorRefTo565(uint32_t colour)
{
    return To565(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16));
}
