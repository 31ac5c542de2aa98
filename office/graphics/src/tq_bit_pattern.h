// Two-colour bit patterns of brushes and pens expanded into RGB565 pixels, and the
// rendering-buffer records that describe them.
#pragma once

#include <cstdint>

#include "graphics/agg_pixfmt_rgb565.h"

// A record over nothing: no pixels, no palette, no masks, both keys -1.
agg_row_accessor_u8 EmptyRenderBuffer();

// Bytes of a width × height RGB565 pattern; 0 when a side is not positive or the size does
// not fit an int.
int32_t BitPatternBytes(int32_t width, int32_t height);

// Fills `pixels` (BitPatternBytes bytes) from `bits`: source row r becomes pixel row
// height - 1 - r, bits most significant first, each source row starting at a new byte;
// 1 bits take `foreground`, 0 bits `background` (0x00BBGGRR).
void ExpandBitPattern(const uint8_t* bits, int32_t width, int32_t height, uint32_t foreground, uint32_t background,
                      uint8_t* pixels);

// The record over pixels expanded by ExpandBitPattern.
void AttachBitPattern(agg_row_accessor_u8& record, uint8_t* pixels, int32_t width, int32_t height);
