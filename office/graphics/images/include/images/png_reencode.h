// Pictures of any kind the decoders read, encoded again as PNG: what a format that cannot
// hold their own kind stores in their place.
#pragma once

#include <cstdint>

// A plain bitmap file's own pixels as an engine bitmap (its header and palette, its rows top
// first and unpadded) in a new TqMalloc block, so that they are written as they are: the
// decoder gives the screen's 16 bits. Null for a bitmap of another form (packed rows, rows
// top first, another header, 16 or 32 bits), which goes through the decoder.
uint8_t* BitmapOfBmpFile(const uint8_t* bytes, int32_t length);

// The picture's bytes (of image type `kind`, 0 recognised) decoded and encoded again as PNG,
// with the colour it keeps clear: a new TqMalloc block and its length; null when they do not
// decode or memory is short. A failed decode leaves the error word as it found it (but for a
// refused request's mark).
uint8_t* ReencodedAsPng(const uint8_t* bytes, int32_t length, int kind, int32_t* pngLength);
