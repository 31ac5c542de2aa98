// A sheet page turned into what the reflow view can wrap: one text line per shown row with
// text, short text lines joined, the pictures anchored in the rows placed after them.
#pragma once

#include <cstdint>

#include "painter/painter.h"

class KDWData;
class KDWPage;
class KDWSheet;
class KDWTextLine;
class KDWBitmapFontTextLine;

// Turns the page's objects into the converted list once (`sheetConverted`): 1 done, 0 when
// the list cannot be allocated (the page is left as it was).
int ConvertSheetPage(Painter* painter, KDWPage* page);

// The converted page's objects as they are collected: `made` marks the ones the
// conversion made itself (row lines), so that a conversion that fails part-way can give
// the page back what it took and free only what it made.
struct ReflowObjectList {
    KDWData** objects = nullptr;
    uint8_t* made = nullptr;
    int capacity = 0;
};

// Room the converted page may need: the page's objects and a line per shown sheet row with
// text.
int makeObjectsSize(Painter* painter, KDWPage* page);

// Moves the page's objects that the converted page keeps, in order, into the list from
// `start` (never past its capacity), the slots they leave in the page's list set to null;
// the new count.
int makeFixedmodeObjects_Painter(Painter* painter, KDWPage* page, ReflowObjectList& list, int start);

// One new text line per shown sheet row with text, each followed by the pictures anchored
// in its rows; the new count.
int makeFixedmodeObjectsFromSheet_Painter(Painter* painter, KDWPage* page, KDWSheet* sheet, ReflowObjectList& list,
                                          int index);

// The pictures from `*scan` on whose top-left cell's row lies in [firstRow, endRow), until
// the first that does not; `*scan` moves past those taken. The new count.
int makeFixedmodeObjectsInRow_Painter(Painter* painter, KDWPage* page, KDWSheet* sheet, ReflowObjectList& list,
                                      int index, int* scan, int firstRow, int endRow);

// The line's runs collapsed into its first (their 0 characters left out): the line, or
// null for a line without runs.
KDWTextLine* GetNewTextLine(KDWTextLine* line);
KDWBitmapFontTextLine* GetNewTextLineFromBitmapTextLine(KDWBitmapFontTextLine* line);

// Each run of `line` appended to the first run of `previous` after a space; `line` is
// deleted. `previous`, or null (nothing changed) when `line` has no runs.
KDWTextLine* AddTextLine(KDWTextLine* line, KDWTextLine* previous);
KDWBitmapFontTextLine* AddBitmapFontTextLine(KDWBitmapFontTextLine* line, KDWBitmapFontTextLine* previous);

// The line ends with a no-break space.
bool HaveFinshPoint(const KDWTextLine* line);
