// Crops of engine DIBs and alpha planes, by pixels or by fractions of the picture.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

// A new DIB of the rectangle from (left, top) up to, not including, (right, bottom), cut
// to the picture, at the same depth with the palette; the source itself when the rectangle
// is empty or no DIB can be had.
_tBITMAPINFOHEADER* cropImage(_tBITMAPINFOHEADER* dib, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Fractions of the width and height cut from each side (negative ones add background
// margins). The source itself when nothing is cut or nothing would be left. A 16-bit DIB
// is filled with the background first: the transparent word (white without one; a palette
// index word takes that entry's colour), which is stored back when it changed.
_tBITMAPINFOHEADER* cropImage(_tBITMAPINFOHEADER* dib, double left, double right, double top, double bottom,
                              uint32_t* transparent);
// The same crop of an 8-bit alpha plane: margins transparent (0). Null for other depths, a
// crop that leaves nothing or no memory.
_tBITMAPINFOHEADER* cropAlpha(_tBITMAPINFOHEADER* alpha, double left, double right, double top, double bottom);
