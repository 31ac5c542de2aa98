// Rendering-buffer records of pictures, as the picture span generator reads them: the
// picture's rows, palette and depth from its DIB layout, its transparency key or its
// 8-bit mask. Shared by picture brushes and the drawing context's image calls.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "graphics/agg_pixfmt_rgb565.h"
#include "graphics/dib.h"

// The depths the span generator reads.
bool IsPictureDepth(int bits);
// A usable DIB of a picture depth: its layout, else false.
bool ReadPictureLayout(const _tBITMAPINFOHEADER* dib, DibLayout* layout);
// A mask gives one byte to every pixel of the picture: an 8-bit DIB of its size.
bool MaskFits(const _tBITMAPINFOHEADER* mask, const DibLayout& picture);
// The record over the picture's rows (reversed when `upsideDown`), without key or mask.
agg_row_accessor_u8 PictureRecord(const DibLayout& picture, bool upsideDown);
// The key of a transparent colour word: a palette index for palette pictures given an
// index word, an RGB565 colour for 16-bit pictures given a colour word; none otherwise.
void SetPictureKey(agg_row_accessor_u8& record, uint32_t transparentColor);
