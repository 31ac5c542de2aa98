#include "piece_rows.h"

#include "table_engine_ops.h"

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace table_pieces {

CCellList* DetachRowsFrom(CBTable* table, CCellList* row)
{
    if (table == nullptr || row == nullptr) {
        return nullptr;
    }
    if (row->m_pPrev != nullptr) {
        row->m_pPrev->m_pNext = nullptr;
    } else if (table->m_pFirstRow == row) {
        table->m_pFirstRow = nullptr;
    }
    row->m_pPrev = nullptr;
    return row;
}

void FreeRows(CCellList* rows)
{
    while (rows != nullptr) {
        CCellList* next = rows->m_pNext;
        delete rows;
        rows = next;
    }
}

void GiveRowsTo(CCellList* rows, CBTable* table)
{
    for (; rows != nullptr; rows = rows->m_pNext) {
        rows->m_pTable = table;
    }
}

CCellList* LastOf(CCellList* rows)
{
    while (rows != nullptr && rows->m_pNext != nullptr) {
        rows = rows->m_pNext;
    }
    return rows;
}

int32_t RowsBottom(const CCellList* rows)
{
    int32_t bottom = INT32_MIN;
    for (; rows != nullptr; rows = rows->m_pNext) {
        for (const CBCell* cell = rows->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
            bottom = cell->bottom() > bottom ? cell->bottom() : bottom;
        }
    }
    return bottom == INT32_MIN ? 0 : bottom;
}

int32_t RowsTop(const CCellList* rows)
{
    for (; rows != nullptr; rows = rows->m_pNext) {
        if (rows->m_pFirstCell != nullptr) {
            return rows->m_pFirstCell->top();
        }
    }
    return 0;
}

void FreeEmptyRows(CBTable* table)
{
    CCellList* row = table != nullptr ? table->m_pFirstRow : nullptr;
    while (row != nullptr) {
        CCellList* next = row->m_pNext;
        if (row->m_pFirstCell == nullptr) {
            table->unLinkCellList(row);
            delete row;
        }
        row = next;
    }
}

bool IsPlaced(const CLine* line)
{
    return line != nullptr && !line->isOverFrame() && line->getStatus(CLine::kPositionsValid) != 0;
}

int32_t LineBottom(const CLine* line) { return line->m_nBase + line->m_nDescent; }

void MoveLinesToTail(CLine* first, CFrame* to)
{
    CLineList* target = to != nullptr ? to->lineList() : nullptr;
    if (first == nullptr || target == nullptr) {
        return;
    }
    for (CLine* line = first; line != nullptr;) {
        CLine* next = line->getNextInFrame();
        line->m_pLineList->unLink(line);
        target->insertAtTail(line);
        line->setStatus(CLine::kDirty, 1);
        line = next;
    }
}

CBCell* NewLowerPart(FennikDoc* doc, CBCell* old, int32_t top, int32_t bottom)
{
    auto* cell = new CBCell();
    CFrame* frame = cell != nullptr ? old->m_pFrame->Clone() : nullptr;
    if (frame == nullptr) {
        delete cell;
        return nullptr;
    }
    frame->m_bOwnsId = false;
    if (doc->assignFrameId(frame) == 0) {
        delete frame;
        delete cell;
        return nullptr;
    }
    constexpr uint8_t kVerticalAlign = 0x0C;
    frame->m_flags[0] = static_cast<uint8_t>(frame->m_flags[0] & ~kVerticalAlign);
    frame->m_nOrgID = old->originId();
    frame->m_rcFrame.top = top;
    frame->m_rcFrame.bottom = bottom;
    cell->setFrame(frame);
    // The part shows the cell's fill as the cell's other parts do.
    if (!table_ops::CopyFillShape(cell, old)) {
        delete cell;
        return nullptr;
    }
    return cell;
}

bool MakeLowerParts(FennikDoc* doc, const std::vector<CBCell*>& cut, int32_t brk, std::vector<CBCell*>& parts)
{
    for (CBCell* old : cut) {
        CBCell* part = NewLowerPart(doc, old, brk, old->bottom());
        if (part != nullptr && old->m_pCrossLine != nullptr && part->setCrossLine(*old->m_pCrossLine) == 0) {
            delete part;
            part = nullptr;
        }
        if (part == nullptr) {
            for (CBCell* made : parts) {
                delete made;
            }
            parts.clear();
            return false;
        }
        parts.push_back(part);
    }
    return true;
}

void MoveOverflowingLines(CBCell* old, CBCell* lower, bool keepFirstOfContinuation, bool inBody)
{
    CFrame* frame = old->m_pFrame;
    const int32_t room = old->height() - frame->m_rcInner.bottom;
    CLine* first = frame->getFirstLine();
    const bool continuing = old->m_nSplitIndex == CBCell::kMiddlePart || old->m_nSplitIndex == CBCell::kLastPart;
    CLine* from = nullptr;
    if (keepFirstOfContinuation && continuing && first != nullptr &&
        (!IsPlaced(first) || LineBottom(first) > old->height())) {
        from = first->getNextInFrame();
    } else {
        // In the body a line stays when all it takes of the part fits: its spacing below
        // too, which the part's fitted height counts; kept by its ink alone, it would push
        // the part past the break and the piece past its page. A line holding a table is cut
        // with it, and a nested table's cells where the enclosing cell's lines end: by ink.
        for (CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
            const bool byInk = !inBody || line->getStatus(CLine::kTableAnchor) != 0 || line->getFirstTable() != nullptr;
            const int32_t extent = byInk ? LineBottom(line) : CTextProc::getArrangedHeightInFrame(frame, line);
            if (!IsPlaced(line) || extent > room) {
                from = line;
                break;
            }
        }
    }
    MoveLinesToTail(from, lower->m_pFrame);
}

bool LaterPartStandsElsewhere(FennikDoc* doc, const CBCell* old, const CBCell* except)
{
    if (doc == nullptr || old == nullptr || old->m_pFrame == nullptr || !old->isSplitCell()) {
        return false;
    }
    const int32_t origin = old->originId();
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        const auto* table = frame->m_nType == CFrame::kTable ? static_cast<const CBTable*>(frame->m_pContent) : nullptr;
        for (const CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
             row = row->m_pNext) {
            for (const CBCell* cell = row->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
                if (cell != old && cell != except && cell->m_pFrame != nullptr &&
                    (cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart) &&
                    cell->originId() == origin) {
                    return true;
                }
            }
        }
    }
    return false;
}

void SetCutIndices(CBCell* old, CBCell* lower, bool partBelow)
{
    switch (old->m_nSplitIndex) {
        case CBCell::kWhole:
            old->m_pFrame->m_nOrgID = old->m_pFrame->m_nID;
            lower->m_pFrame->m_nOrgID = old->m_pFrame->m_nID;
            old->m_nSplitIndex = CBCell::kFirstPart;
            lower->m_nSplitIndex = CBCell::kLastPart;
            break;
        case CBCell::kFirstPart: lower->m_nSplitIndex = partBelow ? CBCell::kMiddlePart : CBCell::kLastPart; break;
        case CBCell::kMiddlePart: lower->m_nSplitIndex = CBCell::kMiddlePart; break;
        default:
            old->m_nSplitIndex = CBCell::kMiddlePart;
            lower->m_nSplitIndex = CBCell::kLastPart;
            break;
    }
}

void PlaceByEdges(CCellList* row, CBCell* cell, int32_t tableLeft)
{
    CBCell* first = row->getFirstCell();
    if (first == nullptr) {
        row->setCell(cell);
        cell->m_pPrev = cell->m_pNext = nullptr;
        return;
    }
    if (cell->left() <= tableLeft) {
        first->insertBefore(cell);
        return;
    }
    // Before the first cell that starts right of it, whatever its neighbours' right edges:
    // fitted into a gap between them, a cell they left no gap for went last, and the row's
    // order hung on the order its cells were cut in.
    for (CBCell* at = first; at != nullptr; at = at->m_pNext) {
        if (at->left() > cell->left()) {
            at->insertBefore(cell);
            return;
        }
    }
    row->getLastCell()->insertAfter(cell);
}

void MoveRows(FennikDoc* doc, CBTable* table, CCellList* rows, int32_t dx, int32_t dy)
{
    if (dx != 0 || dy != 0) {
        CTableProc::readjustCellListsPos(doc, table != nullptr ? table->getPage() : nullptr, rows, dx, dy);
    }
}

}  // namespace table_pieces
