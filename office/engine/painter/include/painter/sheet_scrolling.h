// Sheet pages scrolled by rows and columns: the first visible row and column for a document
// point, the step on past a cell larger than half the screen, and the view moved to the
// cell of a find hit (its text's hit character brought into view when the cell is larger
// than the screen).
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

class KDWCell;
struct Painter;

// Sets sheetTopRow and sheetLeftCol so that `point` (document device pixels) lies in the
// first visible row and column. A residual (-1 none) counts only on an axis whose index did
// not change.
void calcRowCol_Painter(Painter* painter, const BPoint& point, int32_t residualX, int32_t residualY);
// A residual above half the screen moves the first row (column) on by one.
void checkLargeRowCol_Painter(Painter* painter, int32_t residualX, int32_t residualY);
// Bit 0: the column is wider than the screen; bit 1: the row is taller; 0 in the HTML view.
int IsCellOverflowAtScreen(Painter* painter, int32_t row, int32_t col);
// The view brought to a find hit's cell: the row half a screen down, the column first.
void scrollToFindTextAtXls_Painter(Painter* painter, int32_t row, int32_t col);
// The HTML view brought to the current find hit (the first character marked current, from
// run `firstRun` of object `firstObject` on): its row and column half a screen in. Without
// a hit the first row and column stay the object's and the run's.
void scrollToFindTextAtHtml_Painter(Painter* painter, int32_t firstObject, int32_t firstRun);
void offsetToFindTextAtXls_Painter(Painter* painter, int32_t row, int32_t col);
// Moves the scroll offsets so that the hit character of a cell larger than the screen shows.
void offsetCellText_Painter(Painter* painter, const BRect& box, uint32_t flags, KDWCell* cell);
