// Vietnamese letters written as a base letter and a following combining mark
// (U+0300–U+036F): the font manager draws only precomposed letters, so the pair is folded
// into one before measuring, drawing and searching.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

class BFont;
class KDWTextLine;

// The precomposed letter of base + mark, or 0 when the pair has none here. `previous` is
// accepted for the callers' symmetry and not consulted.
uint16_t getCodeWithCombiningMark(uint16_t base, uint16_t previous, uint16_t mark);

// Folds every composable pair of the string in one pass from the start and cuts the
// string to what was written; the new length.
uint32_t convertCombiningMarkToChar(BString& text);

// The same over each run of the line that holds a combining mark; a composed letter takes
// the search mark of its combining mark, and the run's count follows its characters.
// With `sources` (one entry per character of the line, run after run, as the right-to-left
// arrangement gives them) the entries fold in step. The font is not needed for the folding.
void convertCombiningMarkToChar(BFont* font, KDWTextLine* line, BArray<int32_t>* sources = nullptr);
