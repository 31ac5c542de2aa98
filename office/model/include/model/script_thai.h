// Thai text drawn without a shaping library: the vertical level of each character, which
// marks stack on which base, the offsets that place a mark over or under its base, and the
// widths of Thai characters and strings with those corrections.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class BFont;

// 0 control and special, 1 tone and upper signs, 2 upper vowels, 3 base, 4 lower vowels.
int getThaiChLevel(uint16_t ch);
// 1 when mark is drawn over or under base instead of after it.
int isCompositeChar(uint16_t base, uint16_t mark);

// The drawing offsets of s[i] (dx, dy; negative dy moves up) and the correction of its
// advance; all 0 for a null string or font, a position beyond the end, or a character
// outside U+0E01–U+0E5B.
int32_t adjustOffsetForThai(BFont* font, const BString* s, int i, int32_t& dx, int32_t& dy);
int32_t adjustOffsetForThai(BFont* font, const uint16_t* s, int n, int i, int32_t& dx, int32_t& dy);

// The width of ch drawn after previous: width (measured when not positive; 0 for a 0
// character) plus its advance correction.
int32_t getCharWidthForThai(BFont* font, uint16_t previous, uint16_t ch, int32_t width);
// The sum of getCharWidthForThai over the first n characters, each after its predecessor.
int32_t getStringWidthForThai(BFont* font, const BString& s, int n);
