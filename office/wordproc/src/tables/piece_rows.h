// Steps the splitting and joining of table pieces share: rows detached and freed, the
// extent of a run of rows, a cell's lower part made, placed in its row by its edges.
#pragma once

#include <cstdint>
#include <vector>

class CBCell;
class CBTable;
class CCellList;
class CFrame;
class CLine;
class FennikDoc;

namespace table_pieces {

// The rows from `row` on taken out of the table, which keeps the rows before it.
CCellList* DetachRowsFrom(CBTable* table, CCellList* row);
void FreeRows(CCellList* rows);
// Every row from `rows` on takes the table (rows of another piece joining it).
void GiveRowsTo(CCellList* rows, CBTable* table);
CCellList* LastOf(CCellList* rows);
// The largest bottom and the first cell's top of the rows from `rows` on.
int32_t RowsBottom(const CCellList* rows);
int32_t RowsTop(const CCellList* rows);
void FreeEmptyRows(CBTable* table);
// A laid-out line's bottom below its frame's top; no position: the line is not laid out.
bool IsPlaced(const CLine* line);
int32_t LineBottom(const CLine* line);
// The lines from `first` to the end of its frame appended to `to`'s lines.
void MoveLinesToTail(CLine* first, CFrame* to);
// A new cell whose frame is a clone of `old`'s (a fresh id, no vertical alignment) from
// `top` to `bottom`, the old part's origin id; null when the heap refuses it.
CBCell* NewLowerPart(FennikDoc* doc, CBCell* old, int32_t top, int32_t bottom);
// One lower part a cell of `cut`, all made before anything changes (diagonals copied): a
// refused request frees what was made and gives false, the table as it was.
bool MakeLowerParts(FennikDoc* doc, const std::vector<CBCell*>& cut, int32_t brk, std::vector<CBCell*>& parts);
// The lines of `old` past its height (no position, or reaching below it: in the body's
// tables with their spacing below) moved to `lower`; a middle or last part whose first
// line does not fit keeps only that line.
void MoveOverflowingLines(CBCell* old, CBCell* lower, bool keepFirstOfContinuation, bool inBody);
// Whether a middle or last part of `old`'s cell other than `except` stands in any table of
// the document (the next piece of a nested table stands in the enclosing cell's next part,
// out of reach of the piece it continues).
bool LaterPartStandsElsewhere(FennikDoc* doc, const CBCell* old, const CBCell* except);
// The split indices after `old` is cut into `old` and `lower` (`partBelow`: a part of the
// same cell already stands in the lower piece).
void SetCutIndices(CBCell* old, CBCell* lower, bool partBelow);
// The cell put into the row where its edges say: first at the table's left edge, else
// before the first cell that starts right of it, else last.
void PlaceByEdges(CCellList* row, CBCell* cell, int32_t tableLeft);
// The cells of the rows and every row moved by (dx, dy), onto the table's page.
void MoveRows(FennikDoc* doc, CBTable* table, CCellList* rows, int32_t dx, int32_t dy);

// The later part folded into the earlier one (its lines, height and split index),
// the engine's references and the caret moved over, and freed; null when the
// two are no parts of one cell. Neither is laid out.
CBCell* FoldIntoEarlierPart(FennikDoc* doc, CBCell* earlier, CBCell* later);
// The piece's anchor taken out of the text (its line with it when it held nothing else),
// the engine's references moved to `replacement`, and its frame freed; 0 when it has none.
int RemovePieceAnchor(FennikDoc* doc, CBTable* piece, CBTable* replacement);
// The pieces of each table nested in the cell's lines joined into the first of them; how
// many were joined.
int JoinNestedPiecesIn(FennikDoc* doc, CBCell* cell);
// The pieces after `first` up to `last` (null: the table's last) joined into `first`: rows
// moved below it, later parts folded into their first parts together with the pieces of
// tables nested in them, anchors and frames gone. The cells folded into are laid out alone
// and, with `folded`, handed back. 0 when the ids differ or a piece's anchor is missing.
int JoinPieces(FennikDoc* doc, CBTable* first, CBTable* last, std::vector<CBCell*>* folded);

}  // namespace table_pieces
