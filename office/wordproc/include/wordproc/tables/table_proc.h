// Procedures over tables that reach across their pieces.
#pragma once

#include <cstdint>

class BRect;
class CBCell;
class CBTable;
class CCellList;
class CFrame;
class CPage;
class CTableBorderInfo;
class FennikDoc;
struct tagTableInitSet;

class CTableProc {
public:
    // The part of the same cut cell in the table piece anchored before the cell's own; null
    // for a whole cell or a first part.
    static CBCell* getPrevSplitCell(FennikDoc* doc, CBCell* cell);

    // Building (table_build.cpp). A table of rows x columns equal cells inside `rect`,
    // whose right and bottom edges then drop the remainder of the division. `error`: 1 when
    // the grid does not fit and `force` is clear (nothing built), 2 when memory is short
    // (nothing left behind), else 0. With `force` and a zero count, a table without rows.
    static CBTable* makeTable(FennikDoc* doc, CPage* page, BRect& rect, int rows, int columns, bool skipFirstLine,
                              bool force, int& error);
    // Every cell of the row its text frame, left to right from `left`; with `setHeight` each
    // cell's height the row's. Null when a frame could not be made.
    static CCellList* createCellListTextFrames(FennikDoc* doc, CPage* page, CCellList* row, int32_t top, int32_t left,
                                               int32_t rowHeight, int32_t columnWidth, int columns, bool setFirstLine,
                                               bool setHeight);
    // A cell text frame at the rectangle with the default cell margins, owned by the caller.
    static CFrame* getCellTextFrame(FennikDoc* doc, CPage* page, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom);
    // The settings new tables take from the defaults: all six lines, the margins and the
    // (still empty) diagonals applied, no fill.
    static void tableInitValueToBorderInfo(CTableBorderInfo& info, const tagTableInitSet& defaults);
    // The area a table paints on screen: its frame grown by 240 twips each way (and by its
    // shadow, which tables do not carry yet). The update only widens the stored area where
    // the frame now lies outside it. 0 without a table frame.
    static int setMaxTableRect(CBTable* table);
    static int updateMaxTableRect(CBTable* table);
};
