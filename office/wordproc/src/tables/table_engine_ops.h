// What the table engine's structural commands share: walking a piece's cells, moving one
// cell with its text, the undo seams and freeing what a command took out of a table.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "wordproc/char_pos.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"

class CUndoAddCell;
class CUndoEraseCell;
class CUndoSplitCell;
class CUndoTableStructure;
class CUndoUnionCell;

class CTableEngine;
class FennikDoc;

namespace table_ops {

// The status `CCaret::update` takes to leave the caret's status as it is.
constexpr int kKeepCaretStatus = 255;

// Extents as the table's geometry counts them: cells share their edges, so a cell reaches
// from its left edge to the next cell's.
inline int32_t WidthOf(const BRect& r) { return r.right - r.left; }
inline int32_t HeightOf(const BRect& r) { return r.bottom - r.top; }
inline int32_t WidthOf(const CFrame* f) { return WidthOf(f->m_rcFrame); }
inline int32_t HeightOf(const CFrame* f) { return HeightOf(f->m_rcFrame); }
inline int32_t WidthOf(const CBCell* c) { return c->right() - c->left(); }
inline int32_t HeightOf(const CBCell* c) { return c->bottom() - c->top(); }

// The cell a cell text frame belongs to.
inline CBCell* CellOf(const CFrame* frame) { return frame != nullptr ? static_cast<CBCell*>(frame->m_pCell) : nullptr; }

// Every cell of the piece, row by row, left to right. The visitor may not unlink the cell it
// is given.
template <class Visit>
void ForEachCell(const CBTable* table, Visit visit)
{
    for (CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            visit(cell);
        }
    }
}

// A new cell with the source's borders, diagonals, fill, height and text-frame settings and
// empty text, in no row; null when memory is short.
CBCell* EmptyCopyOf(CBCell* source);
// The source's fill shape copied to the cell (which has none); false when memory is short.
bool CopyFillShape(CBCell* to, const CBCell* from);
// The fill shapes (`fill`) and diagonal records (`diagonals`) the cells lack, made before a
// look change touches any cell, so a short heap leaves every cell as it was; false, with
// what it made freed again, when one is refused.
bool MakeLookParts(const std::vector<CBCell*>& cells, bool fill, bool diagonals);
// Cells made for a change that could not be finished, freed.
void FreeCells(std::vector<CBCell*>& cells);

// Where the table frame's anchor character stands in its anchor line; -1 when it is not there.
int AnchorIndexOf(const CFrame* tableFrame);

// The cell and its text (the lines' anchored objects with it) moved by (dx, dy).
void MoveCell(FennikDoc* doc, CBCell* cell, int32_t dx, int32_t dy);

// `rect` taken into the union `united` (which it starts when `any` is false).
void Widen(BRect& united, bool& any, const BRect& rect);

// The table frame's rectangle made the union of its cells' rectangles (its left and top kept
// when it has none).
void FitTableFrameToCells(CBTable* table);

// Undo records of the table commands (table_undo_handlers.cpp): every command calls its seam
// before it changes the table; a record that cannot be made or kept resets the history (no
// older record may name what the command changes), and with undo off nothing is recorded.
// Structural records (delete, insert, merge) are begun before the change, take in what the
// command removes (null: the command frees it), and are finished and stored after it.
// `wasMarked`: cells were marked before the command (else it worked on the caret's cell).
CUndoEraseCell* BeginDeleteCellsUndo(FennikDoc* doc, int columns, bool wasMarked);
CUndoAddCell* BeginInsertCellsUndo(FennikDoc* doc, int kind, int wasMarked);
CUndoUnionCell* BeginMergeCellsUndo(FennikDoc* doc);
void EndStructureUndo(FennikDoc* doc, int32_t kind, CUndoTableStructure* record);
// A whole table deleted keeps no record: the history goes with it, its records name the table.
void ForgetHistoryOfDeletedTable(FennikDoc* doc);
// A split's record begun before the split changes anything (null when not recording or
// memory is short) and finished and stored after it: the cells and rows made, less those
// left over. A record that cannot be made or kept resets the history.
CUndoSplitCell* BeginSplitCellsUndo(FennikDoc* doc, int wasMarked);
void EndSplitCellsUndo(FennikDoc* doc, CUndoSplitCell* record, const std::vector<CBCell*>& made,
                       const std::vector<CBCell*>& leftCells, const std::vector<CCellList*>& madeRows,
                       const std::vector<CCellList*>& leftRows);
// `caretBefore`: the plain caret's place when the command worked on the caret's cell alone.
int StoreBorderUndo(FennikDoc* doc, const CCharPos* caretBefore = nullptr);
// A command refused after its record went in: that record would undo nothing and the redo
// history went with it, so the history is cleared as for a record that cannot be made.
void DropHistoryOfRefusedCommand(FennikDoc* doc);
int StoreResizeCellsUndo(FennikDoc* doc);
int StoreCreateAnchoredTableUndo(FennikDoc* doc, CFrame* tableFrame, int addedBreak);

// A row out of its table, or a cell out of its row, freed (with its text frame); a row
// emptied of its last cell goes too. The application's no-undo flag or a record that would
// not take them leaves nobody else to.
void FreeRow(CCellList* row);
void FreeCell(CBCell* cell);

// The pen forgets a cell about to be freed: a drag that goes on never reaches it again.
void ForgetPenCell(const CBCell* cell);

}  // namespace table_ops
