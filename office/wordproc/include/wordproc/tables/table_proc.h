// Procedures over tables that reach across their pieces.
#pragma once

class CBCell;
class CBTable;
class CTableBorderInfo;
class FennikDoc;
struct tagTableInitSet;

class CTableProc {
public:
    // The part of the same cut cell in the table piece anchored before the cell's own; null
    // for a whole cell or a first part.
    static CBCell* getPrevSplitCell(FennikDoc* doc, CBCell* cell);
    // The settings new tables take from the defaults: all six lines, the margins and the
    // (still empty) diagonals applied, no fill.
    static void tableInitValueToBorderInfo(CTableBorderInfo& info, const tagTableInitSet& defaults);
    // The area a table paints on screen: its frame grown by 240 twips each way (and by its
    // shadow, which tables do not carry yet). The update only widens the stored area where
    // the frame now lies outside it. 0 without a table frame.
    static int setMaxTableRect(CBTable* table);
    static int updateMaxTableRect(CBTable* table);
};
