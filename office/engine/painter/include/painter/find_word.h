// Search marks behind the characters of text runs, the character rectangles of a line
// without drawing, the word at a point, find next and previous, and the view moved to the
// current hit.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "ebase/tq_units.h"  // before the model: it declares the shared helpers C
#include "model/kdw_sheet.h"
#include "painter/painter.h"

class TqDCBase;
class KDWDoc;
class KDWPage;
class KDWText;
class KDWTextLine;
class KDWData;
struct _charPosition;

// The run's characters into `text` and its hit ranges (mark 1 into hits, 2 into
// currentHits) from the mark bytes; a trailing no-break space of the line's last run is
// left out of both. A run whose marks are short gets them (all 0) and no ranges.
void setSearchIndexArray(KDWText* run, BString& text, BArray<_SearchIndex>& hits, BArray<_SearchIndex>& currentHits,
                         int runCount, int charCount, int runIndex);
// Paints the mark boxes of one run behind its characters.
void IsSearch(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWText* run, const _charPosition* positions,
              const BArray<_SearchIndex>& hits, const BArray<_SearchIndex>& currentHits, int runStart, int32_t lineTop,
              int32_t lineBottom, int32_t centreX, int32_t centreY, int32_t angle, const BPoint& origin, int32_t ascent,
              int32_t scriptOffset);
// The character and run rectangles of a line in twips relative to `origin`, stored in its
// runs, without drawing a character.
void findword(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWPage* page, const BPoint& origin, int unused);

// A text line's rectangle in page twips (left, top, right, bottom), in the reflow view its
// reflowed one.
BRect textLineRect_Painter(const Painter* painter, KDWData* object);

// Adds one character's rectangle (left, top, right, bottom, page twips) of the current hit
// to the document's: the union of those on the first one's row, and the last one on
// another row (none while the hit keeps to one row). `first` starts true.
void AddCurrentHitRect(KDWDoc* doc, const int32_t* box, bool& first);

// Find kinds.
enum : int {
    kFindClear = 0,
    kFindNext = 1,
    kFindWordAtPoint = 3,
};

// The text given back to the UI becomes `text` (UTF-8, heap pool), its length the units of
// `text`; the change counter counts a text that differs from the one before.
void setReturnString_Painter(Painter* painter, const BString& text);
// kind 3: the word at screen point (x, y); 0: clear the marks; others: find with the
// search string set beforehand, `value` the direction. 1 found or done, 0 not.
int findWord(Painter* painter, int kind, int value, int32_t x, int32_t y);
// True while a document loads or a search runs: the calls the UI makes between are refused.
bool PainterEngineBusy();
// findWord refused while the engine is busy or the text player runs; kind 2 answers 1 at
// once; an engine error unwinding the find gives 0.
int B_FindWord(Painter* painter, int kind, int value, int32_t x, int32_t y);
// 1 saves the document's hit; 2 marks the saved hit again when its page is the current
// one; any other mode forgets it.
void updateFindwordInfo(Painter* painter, int mode);
// The current hit's box on its page (page twips, y downward): a workbook sheet's hit cell
// from the sheet's first cell; from the character edges a PDF page keeps, else as the page
// was drawn with the hit. Empty when there is none.
BRect currentHitBox_Painter(const Painter* painter);
// Moves ptView so that the current hit shows near the screen's middle.
void scrollToFindText(Painter* painter);
void scrollToFindFixedText(Painter* painter);
// Brings the hit into view outside the reflow view by the sheet's rows and columns: on a
// workbook's sheet page by its cell, in the HTML view by its text line and run (the view's
// boundaries checked first); false elsewhere, for the page's own scrolling.
bool scrollToFindTextAtSheet(Painter* painter);
// On a workbook's sheet page outside the reflow view, the view position read back from the
// first row and column the hit's scrolling set, and the view rectangle with it.
void updateSheetViewAfterFind(Painter* painter);
// Finds the hit again at the new geometry after a rotation or region zoom.
void ResetFindWordMark(Painter* painter);
