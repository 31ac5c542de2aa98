// Steps the table undo records share: the recorded table found again and its pieces joined,
// and the cells of a recorded marking walked over the chain.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ebase/bgvector.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/cell_line.h"

class CBCell;
class CCellMarkingInfo;
class CCellSizeSnapshot;
class CTableEngine;
class CUndoResetCellText;
class CUndoTableStructure;
struct CTableArrangement;

namespace table_undo {

// The entries a record owns deleted and the list emptied.
template <class T>
void DeleteEach(BVector<T>& owned)
{
    for (uint32_t i = 0; i < owned.size(); ++i) {
        delete owned.at(i);
    }
    owned.RemoveAll();
}

// The table of that id made current and, when it is cut over pages, its pieces from the
// current one on joined into it; false when no table has that id.
bool TakeUpTable(CTableEngine& engine, int32_t id);

// The texts a clearing record took out of the marked cells put back in them, with the
// bookmarks and anchored frames they held, for a record that never joined the history. The
// lists the cells hold now are deleted; nothing is allocated.
void GiveBackClearedCellText(FennikDoc* doc, CUndoResetCellText* record);

// Each cell the marking names, row entry by row entry, left to right; `visit` answering
// false stops the walk. False when a named row or cell is missing.
bool ForEachMarkedCell(CTableEngine& engine, const CCellMarkingInfo& marking,
                       const std::function<bool(CBCell*, uint32_t rowEntry, int cellIndex)>& visit);

// The queued cells' lines broken again within the sizes given back, without fitting the
// cells to their text (the sizes given back are what the fitting gave them then); the
// current table redrawn.
void RebreakQueuedCells(CTableEngine& engine);

// The current (joined) table's rows by their cells' frame ids, and its heading rows; false
// when memory is short.
bool TakeArrangement(CTableEngine& engine, CTableArrangement& arrangement);

// A structural record's state before the command: the table's id, the marking and its type,
// the arrangement and the sizes; false when memory is short.
bool TakeStateBefore(CTableEngine& engine, CUndoTableStructure& record, bool wasMarked);
// A structural record of the current table with its state before the command; null without
// a table or when memory is short.
template <class Record>
Record* BeginRecord(FennikDoc* doc, bool wasMarked)
{
    if (doc == nullptr || doc->tableEngine.curTable == nullptr) {
        return nullptr;
    }
    auto* record = new Record;
    if (record != nullptr && !TakeStateBefore(doc->tableEngine, *record, wasMarked)) {
        delete record;
        return nullptr;
    }
    return record;
}

// Where the command left the marking or the caret.
void TakeStateAfter(CTableEngine& engine, CUndoTableStructure& record);

// Undo or redo of a structural record: its table taken up (pieces joined), everything the
// exchange needs found and made, `check` asked (it changes nothing), `moveTexts` run (it
// cannot fail), then the record's arrangement, sizes and cells out of the table exchanged
// with the table's, the cells broken again (the handlers' dispatch lays the table out), and
// the marking or caret of the state given back put back. 1, or 0 with the table and the
// record as they were.
int RunStructureRecord(CTableEngine& engine, CUndoTableStructure& record, bool undo,
                       const std::function<bool()>& check = nullptr, const std::function<void()>& moveTexts = nullptr);

// Room in the engine's queue of cells to fit for every cell an exchange between the two
// snapshots may queue, asked for before the table changes: once the change is counted as
// made, queueing must not ask for memory (a stop there left cells resized, never broken
// again for their width). False when memory is short or either snapshot is missing.
bool RoomToQueueCells(CTableEngine& engine, const CCellSizeSnapshot* present, const CCellSizeSnapshot* given);

// The record's `sizes` given back to the table and `present` left in their place, the change
// counted as made. The record holds its new sizes before the cells are queued, which asks for
// memory: a step the engine stops there or after, in the layout, leaves a record that takes
// the table back. `tableRect`, when given, is the table's rectangle given back with them.
void ExchangeCellSizes(CTableEngine& engine, CCellSizeSnapshot*& sizes, std::unique_ptr<CCellSizeSnapshot> present,
                       const BRect* tableRect = nullptr);

// The marking the record names given back, or without one the caret put in its cell.
void GiveBackMarking(CTableEngine& engine, const CCellMarkingInfo& marking, bool marked, const CCellDrawUnit& caret);

}  // namespace table_undo
