// What text drawing needs of a drawing context: its size and a glyph blit. The drawing
// context sits above the fonts and implements this; tests record the calls.
#pragma once

#include <cstdint>

#include "fonts/glyph_cache.h"

class TqTextTarget {
public:
    virtual ~TqTextTarget() = default;
    virtual int32_t targetWidth() const = 0;
    virtual int32_t targetHeight() const = 0;
    // Draws one glyph whose pen origin is (x, y): `colour` packed 0x00BBGGRR, `colour16`
    // its RGB565 form.
    virtual void drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                                uint16_t colour16) = 0;
};
