// The sizes of every cell of a chain taken and given back, and the undo record of a resize
// (2039) that exchanges them.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "rt/engine_context.h"
#include "table_undo_steps.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/tables/table_undo_records.h"
#include "wordproc/text_proc.h"

CCellSizeSnapshot::Row::~Row() { table_undo::DeleteEach(cells); }

CCellSizeSnapshot::~CCellSizeSnapshot() { table_undo::DeleteEach(rows); }

CUndoCellSize::~CUndoCellSize() { CUndoEngine::deallocCollectCellInfo(sizes); }

namespace {

// One row's entries appended to the snapshot; false when memory is short.
bool TakeRowSizes(CCellSizeSnapshot& snapshot, const CCellList* row)
{
    std::unique_ptr<CCellSizeSnapshot::Row> owned(new CCellSizeSnapshot::Row);
    if (owned == nullptr || snapshot.rows.Add(owned.get()) == 0) {
        return false;
    }
    CCellSizeSnapshot::Row* entries = owned.release();
    for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        // Owned here until the row holds it: the engine's stop may come in the Add.
        std::unique_ptr<CUndoCellSizeInfo> info(new CUndoCellSizeInfo);
        if (info == nullptr) {
            return false;
        }
        info->rect = cell->getCellRect() != nullptr ? *cell->getCellRect() : BRect();
        info->height = cell->m_nHeight;
        if (entries->cells.Add(info.get()) == 0) {
            return false;
        }
        info.release();
    }
    return true;
}

BRect United(const BRect& a, const BRect& b)
{
    return BRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// The cell at the recorded size; true when its width or height changed, so that it must be
// fitted again.
bool GiveSize(CTableEngine& engine, CBCell* cell, const CUndoCellSizeInfo& info)
{
    CFrame* frame = cell->m_pFrame;
    if (frame == nullptr) {
        return false;
    }
    const BRect& now = frame->m_rcFrame;
    const int32_t w = info.rect.right - info.rect.left;
    const int32_t h = info.rect.bottom - info.rect.top;
    const bool resized = w != now.right - now.left || h != now.bottom - now.top;
    const int32_t dx = info.rect.left - now.left;
    const int32_t dy = info.rect.top - now.top;
    frame->setFrameRect(info.rect, false);
    if (dx != 0 || dy != 0) {
        // Objects anchored in the cell's text go with it.
        CTextProc::moveDataInTextFrame(engine.getDocument(), frame->m_pPage, frame, dx, dy);
    }
    cell->m_nHeight = info.height;
    return resized;
}

}  // namespace

CCellSizeSnapshot* CUndoEngine::collectCellSizeInfo(CTableEngine* engine)
{
    if (engine == nullptr || engine->curTable == nullptr) {
        return nullptr;
    }
    // Owned here until handed back: the engine's stop may come at any of the requests.
    std::unique_ptr<CCellSizeSnapshot> snapshot(new CCellSizeSnapshot);
    if (snapshot == nullptr) {
        return nullptr;
    }
    for (CCellList* row = engine->getCellListOfRow(engine->curTable, 0); row != nullptr;
         row = engine->getNextCellList(row)) {
        if (!TakeRowSizes(*snapshot, row)) {
            return nullptr;
        }
    }
    return snapshot.release();
}

void CUndoEngine::setCellSizeInfo(CTableEngine* engine, const CCellSizeSnapshot* sizes, const BRect* tableRect)
{
    if (engine == nullptr || sizes == nullptr || engine->curTable == nullptr) {
        return;
    }
    CCellList* row = engine->getCellListOfRow(engine->curTable, 0);
    bool started = false;
    BRect united;
    // Queued once every size is given back: the queue asks for memory, and a stop there
    // must not leave the table part old, part new.
    std::vector<CBCell*> resized;
    for (uint32_t r = 0; row != nullptr && r < sizes->rows.size(); ++r) {
        const CCellSizeSnapshot::Row* entries = sizes->rows.at(r);
        CBCell* cell = row->getFirstCell();
        bool complete = true;
        for (uint32_t c = 0; cell != nullptr; ++c, cell = cell->m_pNext) {
            if (c >= entries->cells.size()) {
                complete = false;  // fewer entries than cells: the walk ends here
                break;
            }
            const CUndoCellSizeInfo* info = entries->cells.at(c);
            if (GiveSize(*engine, cell, *info)) {
                resized.push_back(cell);
            }
            united = started ? United(united, info->rect) : info->rect;
            started = true;
        }
        CCellList* next = engine->getNextCellList(row);
        CBTable* piece = row->m_pTable;
        if (started && (next == nullptr || next->m_pTable != piece || !complete)) {
            piece->setTableRect(united);
            started = false;
        }
        if (!complete) {
            break;
        }
        row = next;
    }
    if (tableRect != nullptr) {
        engine->curTable->setTableRect(*tableRect);
    }
    if (engine->cellMarkState == 1) {
        engine->updateMarkingRectForMergeTable();
        engine->SetGuiObjectPt();
    }
    for (CBCell* cell : resized) {
        engine->queueArrangeCell(cell);
    }
}

void CUndoEngine::deallocCollectCellInfo(CCellSizeSnapshot* sizes) { delete sizes; }

bool table_undo::RoomToQueueCells(CTableEngine& engine, const CCellSizeSnapshot* present,
                                  const CCellSizeSnapshot* given)
{
    if (present == nullptr || given == nullptr) {
        return false;
    }
    uint32_t cells = engine.arrangeCells.size();
    for (const CCellSizeSnapshot* snapshot : {present, given}) {
        for (uint32_t r = 0; r < snapshot->rows.size(); ++r) {
            cells += snapshot->rows.at(r)->cells.size();
        }
    }
    return engine.arrangeCells.reserve(cells) != 0;
}

void table_undo::ExchangeCellSizes(CTableEngine& engine, CCellSizeSnapshot*& sizes,
                                   std::unique_ptr<CCellSizeSnapshot> present, const BRect* tableRect)
{
    std::unique_ptr<CCellSizeSnapshot> given(sizes);
    sizes = present.release();
    if (FennikDoc* doc = engine.getDocument()) {
        CUndoEngine::markChangeMade(&doc->cmdEngine);
    }
    CUndoEngine::setCellSizeInfo(&engine, given.get(), tableRect);
}

CUndoCellSize* CUndoEngine::makeUndoResizeCells(CCmdEngine* cmd)
{
    CTableEngine* engine = cmd != nullptr && cmd->document != nullptr ? &cmd->document->tableEngine : nullptr;
    if (engine == nullptr || engine->curTable == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoCellSize;
    if (record == nullptr) {
        return nullptr;
    }
    CBTable* first = engine->getFirstTable(engine->curTable);
    if (first != nullptr && engine->getNextTable(first) != nullptr) {
        engine->mergeTableForEvent(first, nullptr);
    }
    record->tableId = engine->curTableId;
    record->sizes = collectCellSizeInfo(engine);
    if (record->sizes == nullptr) {
        delete record;
        return nullptr;
    }
    if (CBCell* cell = engine->getCellOfNormalCaret()) {
        record->caretInCell = 1;
        engine->getCellDrawUnit(record->caretCell, cell);
    } else if (engine->cellMarkState != 0) {
        record->marked = 1;
        if (record->marking.setCellMarkingInfo(engine) == 0) {
            delete record;
            return nullptr;
        }
    }
    return record;
}

int CUndoEngine::undoResizeCells(void* painter, CCmdEngine* cmd, CUndoCellSize* record, int)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    const int pages = doc->getEditingTotalPage();
    if (!table_undo::TakeUpTable(engine, record->tableId)) {
        return 0;
    }
    if (record->caretInCell != 0) {
        engine.caretGotoCell(record->caretCell.row, record->caretCell.column);
    } else if (record->marked != 0) {
        engine.markCells(&record->marking);
    } else if (engine.cellMarkState != 0) {
        engine.clearOldCellMarking(nullptr);
    }
    // Owned here until the record takes it: giving the sizes back may be stopped.
    std::unique_ptr<CCellSizeSnapshot> present(collectCellSizeInfo(&engine));
    if (!table_undo::RoomToQueueCells(engine, present.get(), record->sizes)) {
        return 0;
    }
    table_undo::ExchangeCellSizes(engine, record->sizes, std::move(present));
    table_undo::RebreakQueuedCells(engine);
    if (record->caretInCell != 0) {
        engine.caretGotoCell(record->caretCell.row, record->caretCell.column);
    }
    if (pages != doc->getEditingTotalPage()) {
        Tqcontext.config.totalPages = doc->getEditingTotalPage();
    }
    auto* view = static_cast<CEditorPainter*>(painter);
    const CBCell* cell = engine.getCellOfCaret();
    const CPage* page =
        cell != nullptr && cell->m_pFrame != nullptr ? cell->m_pFrame->m_pPage : engine.curTable->getPage();
    if (view != nullptr && page != nullptr) {
        view->curPage = page->m_nPageNum;
    }
    if (engine.curTable->m_pFrame != nullptr) {
        doc->UpdateAllViews(engine.curTable->m_pFrame);
    }
    return 1;
}
