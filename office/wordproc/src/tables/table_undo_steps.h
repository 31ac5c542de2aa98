// Steps the table undo records share: the recorded table found again and its pieces joined,
// and the cells of a recorded marking walked over the chain.
#pragma once

#include <cstdint>
#include <functional>

#include "ebase/bgvector.h"

class CBCell;
class CCellMarkingInfo;
class CTableEngine;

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

// Each cell the marking names, row entry by row entry, left to right; `visit` answering
// false stops the walk. False when a named row or cell is missing.
bool ForEachMarkedCell(CTableEngine& engine, const CCellMarkingInfo& marking,
                       const std::function<bool(CBCell*, uint32_t rowEntry, int cellIndex)>& visit);

// The queued cells' lines broken again within the sizes given back, without fitting the
// cells to their text (the sizes given back are what the fitting gave them then); the
// current table redrawn.
void RebreakQueuedCells(CTableEngine& engine);

}  // namespace table_undo
