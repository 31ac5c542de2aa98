// Merging a rectangle of marked cells into its first cell, their texts appended in reading
// order.
#include <algorithm>
#include <vector>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "table_engine_ops.h"
#include "wordproc/tables/table_undo_records.h"

namespace {

// More than the empty paragraph: a character besides the mark on the first line, or a
// second line.
bool HoldsText(const CFrame* frame)
{
    const CLine* first = frame != nullptr ? frame->getFirstLine() : nullptr;
    return first != nullptr && (first->getCharNum() > 1 || first->getNextInFrame() != nullptr);
}

// The frames' union, page twips.
BRect UnionOf(BVector<CFrameSet>& sets)
{
    BRect united;
    bool any = false;
    for (uint32_t i = 0; i < sets.size(); ++i) {
        const CFrameSet* set = sets.at(i);
        for (const CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
            table_ops::Widen(united, any, e->frame->m_rcFrame);
        }
    }
    return united;
}

int ParagraphCount(const CLineList* lines)
{
    int count = 0;
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        count += line->isParaEnd() ? 1 : 0;
    }
    return count;
}

void MarkLinesDirty(CFrame* frame)
{
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        line->setStatus(CLine::kDirty, 1);
    }
}

}  // namespace

int CTableEngine::mergeCell()
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || curTable == nullptr || cellMarkState == 0 || markFrameSets.size() == 0 ||
        isMarkingRectangle() == 0 || (markEndCell != nullptr && markEndCell->isSplitCell())) {
        return 0;
    }
    joinPiecesForCommand();
    BRect screen;
    const bool shown = getInvalidateRect(screen, &markFrameSets, 240) > 0;
    CUndoUnionCell* record = table_ops::BeginMergeCellsUndo(doc);
    CBCell* merged = processMergeCell(doc, &markFrameSets, record);
    if (merged == nullptr) {
        delete record;  // nothing was merged, nothing taken in
        return 0;
    }
    if (shown) {
        doc->InvalidateRect(&screen);
    }
    forgetMarking();
    adjustVerticalRedrawTable(1, 0);  // the target holds every merged cell's text now
    finishStructuralChange(merged->getTable());
    caretGotoCell(merged);
    table_ops::EndStructureUndo(doc, kUndoMergeCells, record);
    updateResizeHandle(merged->getTable());
    return 1;
}

CBCell* CTableEngine::processMergeCell(FennikDoc* doc, BVector<CFrameSet>* sets, CUndoUnionCell* undo)
{
    if (doc == nullptr || sets == nullptr || sets->size() == 0) {
        return nullptr;
    }
    CBCell* target = table_ops::CellOf(sets->at(0)->getFirstFrame());
    CBTable* piece = target != nullptr ? target->getTable() : nullptr;
    if (piece == nullptr || target->m_pFrame == nullptr) {
        return nullptr;
    }
    if (CBTable* next = getNextTable(piece)) {
        mergeTableForEvent(piece, next);
    }
    if (undo != nullptr) {
        undo->targetId = target->m_pFrame->m_nID;
        undo->merged.clear();
        undo->removedEmptyLine = 0;
    }
    const BRect rect = UnionOf(*sets);
    CFrame* into = target->m_pFrame;
    into->m_rcFrame = rect;
    target->m_nHeight = table_ops::HeightOf(rect);
    std::vector<CBCell*> others;
    for (uint32_t i = 0; i < sets->size(); ++i) {
        const CFrameSet* set = sets->at(i);
        for (const CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
            CBCell* cell = table_ops::CellOf(e->frame);
            if (cell != nullptr && cell != target) {
                others.push_back(cell);
            }
        }
    }
    bool appended = false;
    for (CBCell* cell : others) {
        CLineList* lines = cell->m_pFrame->getLineList();
        CLineList* targetLines = into->lineList();
        const bool moves = HoldsText(cell->m_pFrame) && lines != nullptr && targetLines != nullptr;
        if (moves && !appended && !HoldsText(into) && targetLines->getFirst() != nullptr) {
            CLine* empty = targetLines->getFirst();
            CCaret* caret = getCaret();
            if (caret != nullptr && caret->line == empty) {
                caret->update(lines->getFirst(), 0, table_ops::kKeepCaretStatus, 0, 0);
            }
            if (undo != nullptr) {
                targetLines->unLink(empty);  // the record gives it back
                undo->emptyLine = empty;
                undo->removedEmptyLine = 1;
            } else {
                targetLines->remove(empty);
            }
        }
        caretLeavesCell(cell, target, moves);
        if (undo != nullptr) {
            CUndoUnionCellInfo info;
            info.frameId = cell->m_pFrame->m_nID;
            info.broughtText = moves ? 1 : 0;
            info.position.frameId = target->m_pFrame->m_nID;
            info.position.paraIndex = moves ? ParagraphCount(targetLines) : 0;
            undo->merged.push_back(info);
        }
        if (moves) {
            targetLines->insertAtTail(lines);
            appended = true;
        }
    }
    // The marking names the cells about to go.
    if (sets == &markFrameSets) {
        forgetMarking();
    }
    for (CBCell* cell : others) {
        forgetCell(cell);
        releaseRemovedCell(cell, undo);  // an undo record would keep it; nothing else refers to it
    }
    MarkLinesDirty(into);
    queueArrangeCell(target);
    return target;
}
