// Right-to-left display of text lines and strings: the right-to-left ranges of a line, the
// reordering of segments and characters, Arabic shaping with the lam-alef ligatures and
// mirrored brackets. The reordering is the engine's own simple rule, not the full
// bidirectional algorithm: within a right-to-left range segments come in reverse order and
// right-to-left characters reversed, while numbers and Latin words keep their inner order.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

struct BIDIHeadNode;
struct BIDIInfo;
class KDWTextLine;

// The level AddBidiInfo records for the ranges found in a line.
constexpr int kFoundRangeLevel = 1025;

// Shapes the Arabic letters of the lists from their first head: walks them in logical
// order, gives each letter its contextual form and joins lam with a following alef.
void ChangeToDisplayArabicCodes(BIDIHeadNode* topHead);
// Copies every item's display code into its code.
void SetChangedArabicCodes(BIDIHeadNode* topHead);

// Arranges positions first to last of source for display and appends them to out.
// Positions in search hits (hit j covers hitStarts[j] to hitEnds[j]) are marked 1 in
// outMarks, when given, in step with the characters appended. 1 when arranged; 0 when
// runs is empty, the positions are not in source, or the scratch block cannot be had.
// The level is accepted for the callers and not used.
int GetArrangedStringForArab(const BArray<BIDIInfo*>& runs, const BString& source, BString& out, int first, int last,
                             const BArray<int>* hitStarts, const BArray<int>* hitEnds, int level,
                             BArray<int8_t>* outMarks = nullptr);

// Finds the right-to-left ranges of the line and records each with AddBidiInfo.
void MakeBidiInfoFromString(KDWTextLine* line);

// Fills out (an empty line) with the line's runs in display order, one run per segment of
// equal class, shaped, with the line's geometry. The number of runs of out; 0 when the line
// is not right-to-left, has no runs, or memory fails (out untouched). With `sources`, each
// displayed character of out, run after run, gets the place in the line (runs one after
// another, from 0) of the character it shows; a lam-alef ligature names the letter whose
// place it took (the alef, or the lam when a harakat parts the two).
int GetArrangedTextlineForArab(KDWTextLine* line, KDWTextLine* out, int level, int start,
                               BArray<int32_t>* sources = nullptr);

// Arranges a string through a temporary one-run line (right-to-left as a whole when
// direction is 2) and appends the result to out; text that cannot be arranged is appended
// in logical order. 1 when arranged, 0 when appended as it was.
int MakeBidiString(const BArray<uint16_t>& in, BArray<uint16_t>& out, int direction);
int MakeBidiString(const BString& in, BString& out, int direction);
