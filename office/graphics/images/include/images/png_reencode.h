// A picture of a type other formats do not take (GIF, BMP, TIFF, PCX …) encoded again as
// PNG, for the writers that store pictures only in their own few types.
#pragma once

#include <cstdint>

// A plain bitmap file's own pixels as an engine bitmap (its header and palette, its rows top
// first and unpadded) in a new TqMalloc block, so that they are written as they are: the
// decoder gives the screen's 16 bits. Null for a bitmap of another form (packed rows, rows
// top first, another header, 16 or 32 bits), which goes through the decoder.
uint8_t* BitmapOfBmpFile(const uint8_t* bytes, int32_t length);

// The picture's bytes (of the engine's picture type `kind`) decoded and encoded again as
// PNG, with the colour it keeps clear: a new TqMalloc block and its length; null when they
// do not decode or memory is short. A failed decode leaves the error word as it found it
// (but for a refused request's mark).
uint8_t* ReencodedAsPng(const uint8_t* bytes, int32_t length, int kind, int32_t* pngLength);
