// Procedures over tables that reach across their pieces.
#pragma once

class CBCell;
class FennikDoc;

class CTableProc {
public:
    // The part of the same cut cell in the table piece anchored before the cell's own; null
    // for a whole cell or a first part.
    static CBCell* getPrevSplitCell(FennikDoc* doc, CBCell* cell);
};
