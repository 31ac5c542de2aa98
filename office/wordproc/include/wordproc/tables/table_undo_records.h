// Undo records of table edits: the sizes of every cell of a chain, the border lines,
// diagonals and fills of cells, cleared texts, anchored tables, and the structural edits
// (rows and columns deleted or inserted, cells merged or split). A record finds its table
// again by its id and the cells that stay in it by row and column or by their frame's id,
// never by pointer; it holds by pointer only what it owns.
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
class CLine;
class CLineList;
class CCrossLine;

enum TableUndoKind : int32_t {
    kUndoClearCellText = 2006,
    kUndoDeleteCells = 2011,
    kUndoInsertCells = 2012,
    kUndoMergeCells = 2018,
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

// The rows of a chain joined into one piece, each by its cells' frame ids left to right, its
// repeated heading rows and its rectangle: what a structural record gives back besides the
// cells' sizes.
struct CTableArrangement {
    std::vector<std::vector<int32_t>> rows;
    int32_t headingRows = 0;
    BRect rect;
};

// What the records of deleted, inserted and merged cells share. Each holds the other state of
// the table: its arrangement, the sizes of its cells, and the cells that are out of the
// table in the state it is in now (owned). Undo and redo exchange that state with the
// table's, so the same cells, with their texts and looks, come and go.
class CUndoTableStructure : public BObject {
public:
    CUndoTableStructure() = default;
    CUndoTableStructure(const CUndoTableStructure&) = delete;
    CUndoTableStructure& operator=(const CUndoTableStructure&) = delete;
    ~CUndoTableStructure() override;
    // The cell leaves its row into the record; a row it leaves empty is freed.
    void keepCell(CBCell* cell);

    int32_t tableId = -1;
    // `getMarkingType` when the record was made, and whether cells were marked then (a
    // command on the caret's cell marks it first).
    int32_t markingType = 0;
    uint8_t marked = 0;
    CCellMarkingInfo marking;
    // Where the command left the marking, or the caret's cell when it left none.
    CCellMarkingInfo resultMarking;
    CCellDrawUnit resultCaret;
    CTableArrangement arrangement;
    CCellSizeSnapshot* sizes = nullptr;
    std::vector<CBCell*> removedCells;
};

// Rows or columns deleted (2011): kind 2 rows, 3 columns (the heading rows before the
// deletion are the arrangement's).
class CUndoEraseCell : public CUndoTableStructure {
public:
    int32_t kind = 2;
};

// Rows or columns inserted (2012): kind 0 columns to the left, 1 to the right, 2 rows above,
// 3 below; the made cells (columns) or rows (rows) by place, which undo checks against the
// table before it takes them out.
class CUndoAddCell : public CUndoTableStructure {
public:
    // The inserted cells' places, or for rows their rows' numbers.
    void makeAddInfo(CTableEngine* engine, const std::vector<CBCell*>& inserted);
    int32_t kind = 0;
    std::vector<CCellDrawUnit> newCells;
    std::vector<int32_t> newRows;
};

// One cell a merge took in, by its frame's id (the record's removed cells hold it while it is
// out of the table), and where its paragraphs begin in the merged cell's text, when it
// brought any.
struct CUndoUnionCellInfo {
    int32_t frameId = 0;
    uint8_t broughtText = 0;
    CCharPos position;
};

// Cells merged (2018): the merged cell's frame id, the cells taken in, in reading order, and
// the merged cell's own empty paragraph, which the first text taken in replaced (owned while
// it is out; `removedEmptyLine` says the merge took it).
class CUndoUnionCell : public CUndoTableStructure {
public:
    ~CUndoUnionCell() override;
    int32_t targetId = 0;
    std::vector<CUndoUnionCellInfo> merged;
    uint8_t removedEmptyLine = 0;
    CLine* emptyLine = nullptr;
};
