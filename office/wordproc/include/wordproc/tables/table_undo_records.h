// Undo records of table edits that keep the rows and columns: the sizes of every cell of a
// chain, and the border lines, diagonals and fills of cells. A record finds its table again
// by its id and its cells by row and column over the chain, never by pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "wordproc/char_pos.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/undo_engine.h"

class CBookMarkArray;
class CCellFillShape;
class CFrameList;
class CLineList;
class CCrossLine;

enum TableUndoKind : int32_t {
    kUndoClearCellText = 2006,
    kUndoCellBorder = 2025,
    kUndoResizeCells = 2039,
    kUndoCreateAnchoredTable = 2056,
    kUndoSplitCells = 2033,
};

// One cell's size as recorded: its rectangle (page twips) and its set height.
class CUndoCellSizeInfo : public WpPoolObject, public TqBase {
public:
    virtual ~CUndoCellSizeInfo() = default;
    BRect rect;
    int32_t height = 0;
};

// The sizes of a chain, one row entry per row from the first piece, each the row's cells in
// order. Owns its entries.
class CCellSizeSnapshot : public WpPoolObject {
public:
    struct Row : public WpPoolObject {
        ~Row();
        BVector<CUndoCellSizeInfo> cells;
    };
    CCellSizeSnapshot() = default;
    CCellSizeSnapshot(const CCellSizeSnapshot&) = delete;
    CCellSizeSnapshot& operator=(const CCellSizeSnapshot&) = delete;
    ~CCellSizeSnapshot();
    BVector<Row> rows;
};

// A resize of rows or columns (2039): the snapshot of the other state, and where the caret
// or the marking stood.
class CUndoCellSize : public BObject {
public:
    ~CUndoCellSize() override;
    int32_t tableId = -1;
    int32_t marked = 0;
    uint8_t caretInCell = 0;
    CCellDrawUnit caretCell;
    CCellMarkingInfo marking;
    CCellSizeSnapshot* sizes = nullptr;
    // Moving a row is not a command here; the fields stay empty.
    void* movedRow = nullptr;
    void* movedColumns = nullptr;
    int32_t movedRowNumber = -1;
    int32_t movedFrom = -1;
    int32_t movedTo = -1;
};

// One cell's look as recorded: its borders and copies of its diagonals and of its fill (a
// cell here keeps its fill itself, not in its text frame, so the frame is not copied).
class CUndoCellBorderInfo : public WpPoolObject, public TqBase {
public:
    CUndoCellBorderInfo() = default;
    CUndoCellBorderInfo(const CUndoCellBorderInfo&) = delete;
    CUndoCellBorderInfo& operator=(const CUndoCellBorderInfo&) = delete;
    virtual ~CUndoCellBorderInfo();
    // 1, or 0 when a copy could not be made (the entry left empty).
    int setData(CBCell* cell);

    CCellPen pen;
    CCrossLine* crossLine = nullptr;
    CCellFillShape* fill = nullptr;
};

// The entries of an expanded marking, one row entry each, the row's cells in order.
class CCellBorderEntries : public WpPoolObject {
public:
    struct Row : public WpPoolObject {
        ~Row();
        BVector<CUndoCellBorderInfo> cells;
    };
    CCellBorderEntries() = default;
    CCellBorderEntries(const CCellBorderEntries&) = delete;
    CCellBorderEntries& operator=(const CCellBorderEntries&) = delete;
    ~CCellBorderEntries();
    BVector<Row> rows;
};

// A change of cell borders or fills (2025): the other look of every cell the change could
// reach, and the marking or caret to give back.
class CUndoCellBorder : public BObject {
public:
    ~CUndoCellBorder() override;
    int32_t tableId = -1;
    int32_t marked = 0;
    CCharPos caret;
    uint8_t caretKept = 0;
    CCellMarkingInfo marking;
    CCellMarkingInfo expandedMarking;
    CCellBorderEntries* entries = nullptr;
};

// The texts of marked cells, one row entry per row entry of the marking, each the row's
// marked cells' line lists in order; a slot is null once its list went back to a cell.
// Owns the lists it holds.
class CCellTexts : public WpPoolObject {
public:
    struct Row : public WpPoolObject {
        ~Row();
        BVector<CLineList> lists;
    };
    CCellTexts() = default;
    CCellTexts(const CCellTexts&) = delete;
    CCellTexts& operator=(const CCellTexts&) = delete;
    ~CCellTexts();
    BVector<Row> rows;
};

// The texts of marked cells taken out (2006): the other texts of the same cells, with the
// bookmark entries and anchored frames those texts hold while they are out of the document.
class CUndoResetCellText : public BObject {
public:
    ~CUndoResetCellText() override;
    void deleteCellTextInfo();
    int32_t tableId = -1;
    int32_t unused = 0;
    CCellMarkingInfo marking;
    CBookMarkArray* bookmarks = nullptr;
    CFrameList* frames = nullptr;
    CCellTexts* texts = nullptr;
};

// A table created at an anchor in the text (2056): where it stands, its frame's id, whether
// the command added a paragraph mark after it, and the table's frames (its first piece, then
// the others) while the creation is undone.
class CUndoMakeAnchorTable : public BObject {
public:
    ~CUndoMakeAnchorTable() override;
    CCharPos position;
    int32_t frameId = 0;
    uint8_t lineBreak = 0;
    CFrameList* frames = nullptr;
};

// Cells split (2033): the markings before and after, the sizes of the other state, and the
// cells and rows the split made, by place; the made cells and rows themselves while the
// split is undone.
class CUndoSplitCell : public BObject {
public:
    ~CUndoSplitCell() override;
    int32_t tableId = -1;
    uint8_t marked = 0;
    CCellMarkingInfo marking;
    CCellMarkingInfo resultMarking;
    CCellSizeSnapshot* sizes = nullptr;
    std::vector<CCellDrawUnit> newCells;
    std::vector<int32_t> newRows;
    std::vector<CBCell*> removedCells;
    std::vector<CCellList*> removedRows;
};

// Later rows, and in one row later columns, sort later.
int compareCellDrawUnit(const CCellDrawUnit& a, const CCellDrawUnit& b);
void sortCellDrawUnit(std::vector<CCellDrawUnit>& units);
