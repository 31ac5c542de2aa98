// The arrangement of a table's rows and cells taken and exchanged with a structural record's:
// the records of deleted, inserted and merged cells give back the very cells they took, in
// the rows and order they stood in, and the sizes they had.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "table_engine_ops.h"
#include "table_undo_steps.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"

CUndoTableStructure::~CUndoTableStructure()
{
    CUndoEngine::deallocCollectCellInfo(sizes);
    table_ops::FreeCells(removedCells);
}

void CUndoTableStructure::keepCell(CBCell* cell)
{
    CCellList* row = cell->m_pRow;
    if (row != nullptr) {
        row->removeCell(cell);
        if (row->getFirstCell() == nullptr) {
            table_ops::FreeRow(row);
        }
    }
    cell->m_pRow = nullptr;
    removedCells.push_back(cell);
}

namespace table_undo {

namespace {

int32_t IdOf(const CBCell* cell) { return cell->m_pFrame != nullptr ? cell->m_pFrame->m_nID : 0; }

// The recorded rows' cells found among the table's and the record's; false when one is
// missing or named twice (the record does not match the table).
bool FindRecordedCells(const CTableArrangement& wanted, const std::unordered_map<int32_t, CBCell*>& cells,
                       std::vector<std::vector<CBCell*>>& rows)
{
    std::unordered_map<int32_t, int> seen;
    for (const std::vector<int32_t>& ids : wanted.rows) {
        rows.emplace_back();
        for (int32_t id : ids) {
            auto found = cells.find(id);
            if (found == cells.end() || ++seen[id] > 1) {
                return false;
            }
            rows.back().push_back(found->second);
        }
    }
    return true;
}

// The table's rows, with new empty ones after them up to `count`; false (none made) when
// memory is short.
bool RowsFor(CBTable* table, size_t count, std::vector<CCellList*>& rows)
{
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        rows.push_back(row);
    }
    const size_t own = rows.size();
    while (rows.size() < count) {
        auto* row = new CCellList();
        if (row == nullptr) {
            for (size_t i = own; i < rows.size(); ++i) {
                delete rows[i];
            }
            rows.resize(own);
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

// Every row and cell unlinked from the table; nothing is freed.
void TakeApart(CBTable* table)
{
    for (CCellList* row = table->getFirstCellList(); row != nullptr;) {
        CCellList* next = row->getNext();
        for (CBCell* cell = row->getFirstCell(); cell != nullptr;) {
            CBCell* nextCell = cell->m_pNext;
            cell->m_pPrev = cell->m_pNext = nullptr;
            cell->m_pRow = nullptr;
            cell = nextCell;
        }
        row->m_pFirstCell = nullptr;
        row->m_pPrev = row->m_pNext = nullptr;
        row = next;
    }
    table->m_pFirstRow = nullptr;
}

}  // namespace

bool TakeArrangement(CTableEngine& engine, CTableArrangement& arrangement)
{
    CBTable* table = engine.curTable;
    if (table == nullptr) {
        return false;
    }
    arrangement.rows.clear();
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        arrangement.rows.emplace_back();
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            arrangement.rows.back().push_back(IdOf(cell));
        }
    }
    arrangement.headingRows = table->m_nHeadingRows;
    arrangement.rect = table->getTableRect();
    return true;
}

namespace {

// What an exchange needs, all found or made before the table changes.
struct Exchange {
    Exchange() = default;
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() { CUndoEngine::deallocCollectCellInfo(presentSizes); }
    std::unordered_map<int32_t, CBCell*> cells;
    std::vector<std::vector<CBCell*>> wanted;
    CTableArrangement present;
    CCellSizeSnapshot* presentSizes = nullptr;
    std::vector<CCellList*> rows;
};

bool Prepare(CTableEngine& engine, const CUndoTableStructure& record, Exchange& exchange)
{
    CBTable* table = engine.curTable;
    if (table == nullptr || record.sizes == nullptr) {
        return false;
    }
    table_ops::ForEachCell(table, [&](CBCell* cell) { exchange.cells[IdOf(cell)] = cell; });
    for (CBCell* cell : record.removedCells) {
        exchange.cells[IdOf(cell)] = cell;
    }
    if (!FindRecordedCells(record.arrangement, exchange.cells, exchange.wanted) ||
        !TakeArrangement(engine, exchange.present)) {
        return false;
    }
    exchange.presentSizes = CUndoEngine::collectCellSizeInfo(&engine);
    return RoomToQueueCells(engine, exchange.presentSizes, record.sizes) &&
           RowsFor(table, exchange.wanted.size(), exchange.rows);
}

// The prepared state given to the table and the present one to the record; cannot fail.
void Apply(CTableEngine& engine, CUndoTableStructure& record, Exchange& exchange)
{
    CBTable* table = engine.curTable;
    // The marking names frames that may leave the table.
    if (engine.cellMarkState != 0) {
        engine.clearOldCellMarking(nullptr);
    }
    engine.removeAllMarkingFrameSets(nullptr);
    engine.cellMarkState = 0;
    table_ops::ForEachCell(table, [&](CBCell* cell) { engine.forgetCell(cell); });
    TakeApart(table);
    for (size_t r = 0; r < exchange.rows.size(); ++r) {
        if (r >= exchange.wanted.size()) {
            delete exchange.rows[r];  // emptied: rows carry nothing but their cells
            continue;
        }
        table->addCellList(exchange.rows[r]);
        for (CBCell* cell : exchange.wanted[r]) {
            exchange.rows[r]->insertAtTail(cell);
            exchange.cells.erase(IdOf(cell));
        }
    }
    record.removedCells.clear();
    for (const auto& left : exchange.cells) {
        record.removedCells.push_back(left.second);
    }
    // In frame-id order, so that the record is the same whatever the map's order.
    std::sort(record.removedCells.begin(), record.removedCells.end(),
              [](const CBCell* a, const CBCell* b) { return IdOf(a) < IdOf(b); });
    table->m_nHeadingRows = record.arrangement.headingRows;
    const BRect rect = record.arrangement.rect;
    record.arrangement = std::move(exchange.present);
    std::unique_ptr<CCellSizeSnapshot> present(exchange.presentSizes);
    exchange.presentSizes = nullptr;
    // Not always its cells' union: the one it had, given back before the cells are queued.
    ExchangeCellSizes(engine, record.sizes, std::move(present), &rect);
    engine.addAllToArrangeCells(table);
    RebreakQueuedCells(engine);
    engine.updateLogicalRowColPos(1);
    if (FennikDoc* doc = engine.getDocument()) {
        doc->setModifiedFlag(1);
    }
}

}  // namespace

bool TakeStateBefore(CTableEngine& engine, CUndoTableStructure& record, bool wasMarked)
{
    if (engine.curTable == nullptr) {
        return false;
    }
    record.tableId = engine.curTableId;
    record.markingType = engine.getMarkingType();
    record.marked = static_cast<uint8_t>(wasMarked ? 1 : 0);
    record.marking.setCellMarkingInfo(&engine);  // empty without a marking
    record.sizes = CUndoEngine::collectCellSizeInfo(&engine);
    return record.sizes != nullptr && TakeArrangement(engine, record.arrangement) &&
           (engine.cellMarkState == 0 || record.marking.rows.size() > 0);
}

void TakeStateAfter(CTableEngine& engine, CUndoTableStructure& record)
{
    record.resultMarking.setCellMarkingInfo(&engine);
    if (CBCell* cell = engine.getCellOfCaret()) {
        engine.getCellDrawUnit(record.resultCaret, cell);
    }
}

int RunStructureRecord(CTableEngine& engine, CUndoTableStructure& record, bool undo, const std::function<bool()>& check,
                       const std::function<void()>& moveTexts)
{
    if (!TakeUpTable(engine, record.tableId)) {
        return 0;
    }
    Exchange exchange;
    if (!Prepare(engine, record, exchange) || (check && !check())) {
        return 0;
    }
    if (moveTexts) {
        moveTexts();
    }
    Apply(engine, record, exchange);
    if (undo) {
        const CCellMarkingInfo::Row* first = record.marking.rows.size() > 0 ? record.marking.entry(0) : nullptr;
        const CCellDrawUnit caret = first != nullptr ? CCellDrawUnit(first->row, first->firstCol) : CCellDrawUnit(0, 0);
        GiveBackMarking(engine, record.marking, record.marked != 0, caret);
    } else {
        GiveBackMarking(engine, record.resultMarking, record.resultMarking.rows.size() > 0, record.resultCaret);
    }
    return 1;
}

void GiveBackMarking(CTableEngine& engine, const CCellMarkingInfo& marking, bool marked, const CCellDrawUnit& caret)
{
    if (marked && marking.rows.size() > 0) {
        engine.markCells(&marking);
    } else {
        if (engine.cellMarkState != 0) {
            engine.clearOldCellMarking(nullptr);
        }
        engine.caretGotoCell(caret.row, caret.column);
    }
}

}  // namespace table_undo
