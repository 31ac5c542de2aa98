// Marked cells copied into a rectangular table for the clipboard, and copied cells' text
// laid over the marked cells, repeated where the marking is larger.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"
#include "wordproc/text_proc.h"
#include "table_engine_ops.h"
#include "table_undo_steps.h"

namespace {

constexpr int32_t kClipboardTableId = 1;

BRect UnionOfCells(const CBTable* table)
{
    BRect united;
    bool any = false;
    table_ops::ForEachCell(table, [&](CBCell* cell) { table_ops::Widen(united, any, *cell->getCellRect()); });
    return united;
}

bool OverlapsVertically(const CBCell* a, const CBCell* b)
{
    return (a->top() <= b->top() && b->top() < a->bottom()) || (a->top() < b->bottom() && b->bottom() <= a->bottom());
}

bool OverlapsHorizontally(const CBCell* a, const CBCell* b) { return a->left() < b->right() && b->left() < a->right(); }

// A copy of `pattern` without text over the rectangle, put after `after` (before the row's
// first cell when null); false when memory is short.
bool PutFiller(CCellList* row, CBCell* after, CBCell* pattern, const BRect& rect)
{
    CBCell* filler = table_ops::EmptyCopyOf(pattern);
    if (filler == nullptr) {
        return false;
    }
    filler->m_pFrame->m_rcFrame = rect;
    filler->m_nHeight = table_ops::HeightOf(rect);
    if (after != nullptr) {
        after->insertAfter(filler);
    } else if (row->getFirstCell() != nullptr) {
        row->getFirstCell()->insertBefore(filler);
    } else {
        row->insertAtTail(filler);
    }
    return true;
}

// The copied cells starting at the cell's right edge and not below it, by their tops.
std::vector<CBCell*> CellsStartingRightOf(CBTable* table, const CBCell* cell)
{
    std::vector<CBCell*> found;
    table_ops::ForEachCell(table, [&](CBCell* c) {
        if (c != cell && c->left() == cell->right() && c->top() < cell->bottom()) {
            found.push_back(c);
        }
    });
    std::sort(found.begin(), found.end(), [](const CBCell* a, const CBCell* b) { return a->top() < b->top(); });
    return found;
}

// The copy stretched and padded until its cells cover the union; false when a filler could
// not be made.
bool MakeRectangular(CBTable* table, const BRect& united)
{
    std::vector<CBCell*> cells;
    table_ops::ForEachCell(table, [&](CBCell* c) { cells.push_back(c); });
    auto anyCell = [&](auto test) {
        return std::any_of(cells.begin(), cells.end(), [&](const CBCell* c) { return test(c); });
    };
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        CBCell* first = row->getFirstCell();
        CBCell* last = row->getLastCell();
        if (!anyCell([&](const CBCell* c) { return c->right() <= first->left() && OverlapsVertically(c, first); })) {
            first->setLeft(united.left);
        }
        if (!anyCell([&](const CBCell* c) { return c->left() >= last->right() && OverlapsVertically(c, last); })) {
            last->setRight(united.right);
        }
    }
    for (CBCell* cell : cells) {
        if (!anyCell([&](const CBCell* c) { return c->top() >= cell->bottom() && OverlapsHorizontally(c, cell); })) {
            cell->setBottom(united.bottom);
        }
    }
    CCellList* firstRow = table->getFirstCellList();
    if (firstRow != nullptr && firstRow->getFirstCell()->left() > united.left) {
        CBCell* head = firstRow->getFirstCell();
        const CCellList* second = firstRow->getNext();
        const int32_t bottom = second != nullptr ? second->getFirstCell()->top() : head->bottom();
        if (!PutFiller(firstRow, nullptr, head, BRect(united.left, head->top(), head->left(), bottom))) {
            return false;
        }
    }
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            const int32_t nextLeft = cell->m_pNext != nullptr ? cell->m_pNext->left() : united.right;
            if (cell->right() == nextLeft) {
                continue;
            }
            const std::vector<CBCell*> beside = CellsStartingRightOf(table, cell);
            BRect gap(cell->right(), cell->top(), nextLeft, cell->bottom());
            if (!beside.empty() && beside.front()->top() > cell->top()) {
                gap.bottom = beside.front()->top();
            } else if (!beside.empty() && cell->top() < beside.back()->bottom()) {
                continue;  // the cells beside it reach down to it: the gap stays
            }
            if (!PutFiller(row, cell, cell, gap)) {
                return false;
            }
            cell = cell->m_pNext;
        }
    }
    return true;
}

}  // namespace

CBTable* CTableEngine::createTableFromCellRange(FennikDoc* doc, BRect& united, CDataTransfer* transfer)
{
    if (doc == nullptr || cellMarkState == 0 || markFrameSets.size() == 0) {
        return nullptr;
    }
    if (markFirstTable != nullptr && markLastTable != nullptr && markFirstTable != markLastTable) {
        mergeTableForEvent(markFirstTable, markLastTable);
    }
    auto* copy = new CBTable();
    if (copy == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
        const CFrameSet* set = markFrameSets.at(i);
        auto* row = new CCellList();
        if (row == nullptr) {
            delete copy;
            return nullptr;
        }
        copy->addCellList(row);
        for (const CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
            CBCell* source = table_ops::CellOf(e->frame);
            auto* cell = source != nullptr ? new CBCell() : nullptr;
            if (cell == nullptr) {
                delete copy;
                return nullptr;
            }
            // Copied before it is linked: a copy takes no neighbours.
            if (cell->copyData(source, true, true, true, true, false, true, nullptr, transfer) == 0 ||
                !table_ops::CopyFillShape(cell, source)) {
                delete cell;
                delete copy;
                return nullptr;
            }
            cell->m_nSplitIndex = CBCell::kWhole;
            row->insertAtTail(cell);
        }
    }
    united = UnionOfCells(copy);
    if (!MakeRectangular(copy, united)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int CTableEngine::createDataXferTable(FennikDoc* doc, CFrameList* frames, CDataTransfer* transfer)
{
    if (frames == nullptr || curTable == nullptr) {
        return 0;
    }
    BRect united;
    CBTable* copy = createTableFromCellRange(doc, united, transfer);
    auto* frame = copy != nullptr ? new CFrame() : nullptr;
    if (frame == nullptr) {
        delete copy;
        return 0;
    }
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = curTable->getPage();
    frame->m_rcFrame = united;
    frame->m_pContent = copy;
    copy->m_pFrame = frame;
    copy->m_nTableID = kClipboardTableId;
    frames->insertAtTail(frame);
    return 1;
}

int CTableEngine::pasteCellsFromDataXfer(FennikDoc* doc, CBTable* source)
{
    if (doc == nullptr || source == nullptr || cellMarkState == 0 || markFrameSets.size() == 0) {
        return 0;
    }
    return layCopiedCells(source, true);
}

int CTableEngine::clearMarkedCellText()
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr) {
        return 0;
    }
    CUndoResetCellText* record = CUndoEngine::makeUndoClearCellText(&doc->cmdEngine);
    if (record == nullptr) {
        return 0;
    }
    if (AppStatic().noUndo != 0) {
        delete record;  // the texts go with it
        return 1;
    }
    int stored = 0;
    try {
        stored = doc->undoEngine.storeUndoData(kUndoClearCellText, record);
    } catch (...) {
        table_undo::GiveBackClearedCellText(doc, record);
        delete record;
        throw;
    }
    if (stored == 0) {
        table_undo::GiveBackClearedCellText(doc, record);
        delete record;
    }
    return stored;
}

void CTableEngine::takeBackCellPaste(int historyBefore)
{
    FennikDoc* doc = getDocument();
    CStack* history = doc != nullptr ? &doc->undoEngine.undoStack : nullptr;
    CUndoCommand* top = history != nullptr && history->count() > historyBefore ? history->peek() : nullptr;
    if (top == nullptr || top->kind != kUndoClearCellText) {
        return;
    }
    table_undo::GiveBackClearedCellText(doc, static_cast<CUndoResetCellText*>(top->data));
    history->pop(true);
}

int CTableEngine::pasteCellRange(CBTable* source) { return layCopiedCells(source, false); }

int CTableEngine::layCopiedCells(CBTable* source, bool recordUndo)
{
    const int sourceRows = source != nullptr ? source->getRowNum() : 0;
    if (sourceRows == 0 || cellMarkState == 0) {
        return 0;
    }
    // Every copy is made before any cell changes. Each is owned from the moment it is made,
    // so that the engine's stop, which unwinds past every return, frees what is not laid in.
    std::vector<std::pair<CFrame*, std::unique_ptr<CLineList>>> pasted;
    auto copyAndRecord = [&] {
        for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
            const CCellList* from = source->getNthCellList(static_cast<int>(i % static_cast<uint32_t>(sourceRows)));
            const int cells = from->getTotalCellNum();
            const CFrameSet* set = markFrameSets.at(i);
            int j = 0;
            for (const CElement* e = set->getFirst(); e != nullptr && cells > 0; e = set->getNext(e), ++j) {
                const CBCell* cell = from->getCellOfCol(j % cells);
                std::unique_ptr<CLineList> lines(
                    cell->m_pFrame != nullptr && cell->m_pFrame->getLineList() != nullptr
                        ? CTextProc::copyLineList(getDocument(), cell->m_pFrame->getLineList(), nullptr)
                        : nullptr);
                if (lines == nullptr) {
                    return false;
                }
                pasted.emplace_back(e->frame, std::move(lines));
                // Queued before any cell changes, so that laying the texts in requests nothing.
                queueArrangeCell(table_ops::CellOf(e->frame));
            }
        }
        return !recordUndo || clearMarkedCellText() != 0;
    };
    // A paste that does not happen leaves the fitting queue as it found it: cells queued for
    // it would be fitted to no change, or named after their table is gone.
    const uint32_t queuedBefore = arrangeCells.size();
    auto unqueue = [&] {
        arrangeCells.RemoveAt(static_cast<int>(queuedBefore), static_cast<int>(arrangeCells.size() - queuedBefore));
    };
    bool ready = false;
    try {
        ready = copyAndRecord();
    } catch (...) {
        unqueue();
        throw;
    }
    if (!ready) {
        unqueue();
        return 0;
    }
    CCaret* caret = getCaret();
    for (auto& [frame, owned] : pasted) {
        CLineList* lines = owned.release();
        delete frame->getLineList();
        lines->m_pFrame = frame;
        frame->m_pContent = lines;
        if (caret != nullptr && caret->frame == frame) {
            // Its line went with the text it replaced.
            caret->update(lines->getFirst(), 0, table_ops::kKeepCaretStatus, 0, 0);
            caret->updateMS(lines->getFirst(), 0, 0);
        }
        for (CLine* line = lines->getFirst(); line != nullptr; line = line->getNextInFrame()) {
            line->setStatus(CLine::kDirty, 1);
        }
    }
    if (FennikDoc* doc = getDocument()) {
        doc->setModifiedFlag(1);
    }
    return 1;
}
