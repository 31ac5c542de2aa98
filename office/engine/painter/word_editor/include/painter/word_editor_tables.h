// The word editor's tables: what may be done with the cells at the caret or the marked cells
// (the cell status bits), a table inserted, and the cell operations the status allows.
#pragma once

#include <cstdint>

struct Painter;

// Cell status bits.
enum WordCellStatus : int32_t {
    kCellInTable = 0x20,
    kCellRowsOrColumnsDeletable = 0x40,
    kCellCellsDeletable = 0x80,
    kCellsMergeable = 0x100,
    kCellsMarked = 0x800,
    kCellsInsertable = 0x1000,
};

// The most rows and columns a cell may be split into.
struct _tagTqBWPSPLITCELLMAXNUM {
    int32_t rows = 0;
    int32_t columns = 0;
};

// The table engine's deletion answer (0 nothing, 1 rows or columns, 2 rows only, 3 columns
// only, 4 the whole table); 0 without a document.
int GetCanCellDelete_ZAD();
// 0 for one marked set of one cell, else whether the marking is a rectangle.
int GetCanMergeCell_ZAD();
// The status bits of the marked cells or of the caret's cell; 0 without a caret.
int GetZADCellStatusInfo_ZAD();
// 10 rows (columns) when the current table's frame is shorter (narrower) than its page,
// else 2; 0 without a current table.
int GetZADSplitCellMaxNum_ZAD(_tagTqBWPSPLITCELLMAXNUM* record);

// The marked cells' (or the caret cell's) fill, colour, a word the table engine leaves,
// which settings agree, and the border style: 1, 0 without cells.
int GetCellProperty_ZAD(uint32_t* fill, uint32_t* colour, uint32_t* unused, uint32_t* availability, int32_t* style);
// Their borders into the interface's record: 1 filled.
struct _tagGUIBORDERINFO;
int GetBorderProperty_ZAD(_tagGUIBORDERINFO* border);

// Cell operations: 525 insert (kinds 0 to 3: columns left or right, rows above or below),
// 526 delete (kind 1 rows or columns, 0 cells), 527 merge, 528 split into `rows` x
// `columns`, each only as the status bits allow: the table engine's result, 0 refused.
enum : int32_t { kCellInsert = 525, kCellDelete = 526, kCellMerge = 527, kCellSplit = 528 };
int DezizEvavido_CellFunction_ZAD(Painter* painter, int32_t code, int16_t kind, uint16_t rows, uint16_t columns);

// A table of `rows` x `columns` at the caret on a paragraph of its own, or (without a caret)
// floating on the current page, two thirds of its width, centred, a fifth down: 0 done, 2
// refused.
enum : int { kTableInserted = 0, kTableRefused = 2 };
int DezizEvavido_InsTable_ZAD(Painter* painter, uint8_t rows, uint8_t columns, uint32_t ignored);
