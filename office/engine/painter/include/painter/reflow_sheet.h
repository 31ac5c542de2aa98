// A sheet page made ready for the reflow view: its rows become text lines (each non-empty
// cell of a shown column followed by a space), short text lines are joined, runs collapsed.
#pragma once

#include <cstdint>

struct Painter;
class KDWData;
class KDWPage;
class KDWSheet;
class KDWTextLine;

// The objects the converted page can hold: its own objects and one line per shown row
// with text.
int makeObjectsSize(Painter* painter, KDWPage* page);
// One text line per shown row of `sheet` with text, stored from `index` on but never at or
// past `capacity`; the index after the last one stored.
int32_t makeFixedmodeObjectsFromSheet_Painter(Painter* painter, KDWPage* page, KDWSheet* sheet, KDWData** array,
                                              int32_t index, int32_t capacity);
// The page's objects as the reflow view shows a sheet page, stored from `start` on within
// `capacity`: short text lines joined, pictures (not in the text-only view), sheets each
// followed by their rows' lines, bookmarks; the others dropped. The count stored.
int32_t makeFixedmodeObjects_Painter(Painter* painter, KDWPage* page, KDWData** array, int32_t start, int32_t capacity);
// Converts a sheet page once (nothing when it was converted already or memory is short).
void ConvertSheetPageForReflow(Painter* painter, KDWPage* page);
// The line's runs collapsed into its first (characters 0 dropped); null for a line without runs.
KDWTextLine* GetNewTextLine(KDWTextLine* line);
// The line's runs appended to the previous line's first run, each after a space; the line is
// deleted and `previous` returned. Null, changing nothing, for a line without runs.
KDWTextLine* AddTextLine(KDWTextLine* line, KDWTextLine* previous);
// The line ends with a no-break space.
bool HaveFinshPoint(const KDWTextLine* line);
