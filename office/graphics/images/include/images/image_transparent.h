// Making a chosen colour transparent in a finished DIB.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

// In an 8-bit DIB every pixel byte equal to `from` becomes `to`; in a 4-bit DIB every
// nibble. Other depths are left.
void TranslateColor(_tBITMAPINFOHEADER* dib, int from, int to);

// With `newIndex` -1: a 16-bit DIB's pixels of the word's colour become the key 0xF7BE
// (word 0x1000F7BE); a palette DIB's entries of that colour become (240, 240, 240), the
// first of them the transparent index (word 0x80000000 | index) and the pixels of the
// others moved onto it. With an index given, a palette DIB's pixels of the first entry of
// the colour move onto that index, and the word becomes it. 16-bit DIBs with an index
// given, null DIBs and word -1 are left.
void MakeTransparent(_tBITMAPINFOHEADER* dib, uint32_t* word, int32_t newIndex);
