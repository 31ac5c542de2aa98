// Weak stand-ins for marking and chain steps of the engine that are not in this tree yet;
// the library's own definitions replace them as they come.
#include <algorithm>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

#define WEAK __attribute__((weak))

WEAK CBTable* CTableEngine::getLinkedTable(CBTable*, int) const { return nullptr; }
WEAK CBTable* CTableEngine::getFirstTable(CBTable* t) const { return t; }
WEAK CBTable* CTableEngine::getLastTable(CBTable* t) const { return t; }
WEAK int CTableEngine::getRowNum(CBTable* t) const { return t != nullptr ? t->getRowNum() : 0; }
WEAK CBCell* CTableEngine::getStartSplitCell(CBCell* c) const
{
    return c != nullptr && c->m_nSplitIndex == 1 ? c : nullptr;
}
WEAK CBCell* CTableEngine::getCellOfCaret() const
{
    CCaret* caret = getCaret();
    CFrame* f = caret != nullptr && caret->line != nullptr ? caret->line->getFrame() : nullptr;
    return f != nullptr && f->m_nType == CFrame::kCell ? static_cast<CBCell*>(f->m_pCell) : nullptr;
}
WEAK int CTableEngine::caretGotoCell(CBCell* cell)
{
    CCaret* caret = getCaret();
    if (caret == nullptr || cell == nullptr || cell->m_pFrame == nullptr || cell->m_pFrame->getFirstLine() == nullptr) {
        return 0;
    }
    return caret->settleAt(getDocument(), cell->m_pFrame->getFirstLine(), 0);
}
WEAK int CTableEngine::getInvalidateRect(BRect&, BVector<CFrameSet>*, int) const { return 0; }
WEAK void CTableEngine::resetData()
{
    removeAllMarkingFrameSets(nullptr);
    cellMarkState = 0;
    curTable = nullptr;
    curTableId = -1;
}
WEAK int CTableEngine::markOneCell(CBCell* cell)
{
    if (cell == nullptr) {
        return 0;
    }
    removeAllMarkingFrameSets(nullptr);
    auto* set = new CFrameSet();
    set->insertAtTail(cell->m_pFrame);
    markFrameSets.Add(set);
    markStartCell = markEndCell = cell;
    curTable = markFirstTable = markLastTable = cell->getTable();
    cellMarkState = 1;
    updateMarkingRectForMergeTable();
    return 1;
}
WEAK int CTableEngine::updateMarkingRectForMergeTable()
{
    bool any = false;
    BRect u;
    for (uint32_t i = 0; i < markFrameSets.count(); ++i) {
        for (CElement* e = markFrameSets.at(i)->getFirst(); e != nullptr; e = markFrameSets.at(i)->getNext(e)) {
            const BRect& r = e->frame->m_rcFrame;
            CBCell* c = static_cast<CBCell*>(e->frame->m_pCell);
            if (!any) {
                u = r, any = true, markStartCell = c;
            } else {
                u.left = std::min(u.left, r.left), u.top = std::min(u.top, r.top);
                u.right = std::max(u.right, r.right), u.bottom = std::max(u.bottom, r.bottom);
            }
            markEndCell = c;
        }
    }
    if (!any || markStartCell->getTableFrame() == nullptr) {
        return 0;
    }
    const BRect& t = markStartCell->getTableFrame()->m_rcFrame;
    markRect = BRect(u.left - t.left, u.top - t.top, u.right - t.left, u.bottom - t.top);
    return 1;
}
WEAK int CTableEngine::updateCellMarkingForMergeTable() { return 0; }
WEAK int CTableEngine::hasSplitCellOfMarking(BVector<CFrameSet>* sets) const
{
    const BVector<CFrameSet>& s = sets != nullptr ? *sets : markFrameSets;
    for (uint32_t i = 0; i < s.count(); ++i) {
        for (CElement* e = s.at(i)->getFirst(); e != nullptr; e = s.at(i)->getNext(e)) {
            if (static_cast<CBCell*>(e->frame->m_pCell)->isSplitCell()) {
                return 1;
            }
        }
    }
    return 0;
}
WEAK int CTableEngine::isMarkingRectangle() const
{
    if (cellMarkState == 0) {
        return 0;
    }
    int64_t area = 0;
    for (uint32_t i = 0; i < markFrameSets.count(); ++i) {
        for (CElement* e = markFrameSets.at(i)->getFirst(); e != nullptr; e = markFrameSets.at(i)->getNext(e)) {
            area += int64_t(e->frame->m_rcFrame.right - e->frame->m_rcFrame.left) *
                    (e->frame->m_rcFrame.bottom - e->frame->m_rcFrame.top);
        }
    }
    return area == int64_t(markRect.right - markRect.left) * (markRect.bottom - markRect.top) ? 1 : 0;
}
WEAK int CTableEngine::getMarkingType() const
{
    if (curTable == nullptr) {
        return kNoTable;
    }
    if (cellMarkState == 0) {
        return kCaretOnly;
    }
    const BRect t = curTable->getTableRect();
    const bool wide = markRect.left == 0 && markRect.right == t.right - t.left && isMarkingRectangle();
    const bool tall = markRect.top == 0 && markRect.bottom == t.bottom - t.top && isMarkingRectangle();
    return wide && tall ? kTableMarked : wide ? kColumnsMarked : tall ? kRowsMarked : kCellsMarked;
}
