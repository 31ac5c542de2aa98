// The caret in tables: the cell it stands in, taken off for a marking and put back, sent to
// a cell, and whether a move leaves its cell.
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

CBCell* CellOfFrame(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kCell ? static_cast<CBCell*>(frame->m_pCell) : nullptr;
}

}  // namespace

CBCell* CTableEngine::getCellOfCaret() const
{
    const CCaret* caret = getCaret();
    if (caret == nullptr || caret->status == CCaret::kNone || caret->line == nullptr) {
        return nullptr;
    }
    return CellOfFrame(caret->getLineFrame());
}

CBCell* CTableEngine::getCellOfNormalCaret() const
{
    const CCaret* caret = getCaret();
    return caret != nullptr && caret->status == CCaret::kCaret ? getCellOfCaret() : nullptr;
}

void CTableEngine::takeCaretOff()
{
    CCaret* caret = getCaret();
    if (caret == nullptr) {
        return;
    }
    if (caret->status == CCaret::kSelection && cmdEngine != nullptr) {
        cmdEngine->reverseAllStatusOfView(viewDC());
    }
    caret->hide();
    caret->status = CCaret::kNone;
}

CBCell* CTableEngine::setCaretOnTable()
{
    CBCell* cell = curTable != nullptr ? getCellOfCaret() : nullptr;
    if (cell == nullptr) {
        return nullptr;
    }
    takeCaretOff();
    return cell;
}

bool CTableEngine::putCaretInCell(CBCell* cell, bool atEnd)
{
    CCaret* caret = getCaret();
    CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    CLine* line = frame == nullptr ? nullptr : atEnd ? frame->getLastLine() : frame->getFirstLine();
    if (caret == nullptr || line == nullptr) {
        return false;
    }
    const int last = line->getCharNum() - 1;
    caret->update(line, atEnd && last > 0 ? last : 0, CCaret::kCaret, 1, 0);
    caret->realColumn = -1;
    return true;
}

int CTableEngine::setNormalCaret()
{
    if (cellMarkState == 0 || markStartCell == nullptr) {
        return 0;
    }
    CBCell* start = markStartCell;
    clearOldCellMarking(nullptr);
    dropMarkFrameSets();
    cellMarkState = 0;
    if (!putCaretInCell(start, true)) {
        return 0;
    }
    updateCurCellStatus();
    return 1;
}

void CTableEngine::updateCurCellStatus()
{
    CCaret* caret = getCaret();
    if (caret == nullptr) {
        return;
    }
    if (cellMarkState != 0) {
        caret->hide();
        caret->status = CCaret::kNone;
        return;
    }
    caret->setFontAttr(0);
    caret->show();
    if (cmdEngine != nullptr) {
        cmdEngine->checkCaretPosition(caret->line, caret->column, 0, 0);
    }
}

int CTableEngine::caretGotoCell(int row, int col)
{
    CBCell* cell = getCell(row, col);
    if (cell == nullptr || cell->m_pFrame == nullptr || cell->m_pFrame->getFirstLine() == nullptr) {
        return -1;
    }
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    }
    if (!putCaretInCell(cell, false)) {
        return -1;
    }
    updateCurCellStatus();
    return cell->m_pFrame->m_nID;
}

int CTableEngine::caretGotoCell(CBCell* cell)
{
    CFrame* tableFrame = cell != nullptr ? cell->getTableFrame() : nullptr;
    if (tableFrame == nullptr || cell->m_pFrame == nullptr || cell->m_pFrame->getFirstLine() == nullptr) {
        return 0;
    }
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    }
    if (setData(cell->getTable()->m_nTableID, tableFrame) == 0 || !putCaretInCell(cell, false)) {
        return 0;
    }
    updateCurCellStatus();
    return 1;
}

int CTableEngine::isCaretZone(CBCell* cell, int direction) const
{
    CCellList* row = cell != nullptr ? cell->m_pRow : nullptr;
    if (row == nullptr) {
        return 0;
    }
    switch (direction) {
        case kZoneLeft: return cell->m_pPrev != nullptr || getPrevCellList(row) != nullptr ? 1 : 0;
        case kZoneRight: return cell->m_pNext != nullptr || getNextCellList(row) != nullptr ? 1 : 0;
        case kZoneUp:
        case kZonePageUp: return getPrevCellList(row) != nullptr ? 1 : 0;
        case kZoneDown:
        case kZonePageDown: return getNextCellList(row) != nullptr ? 1 : 0;
        case kZoneHome: return cell->m_pPrev != nullptr ? 1 : 0;
        case kZoneEnd: return cell->m_pNext != nullptr ? 1 : 0;
        default: return 0;
    }
}

CBCell* CTableEngine::getUpperSamePosCell(CCellList* row, CBCell* cell) const
{
    for (CCellList* r = getPrevCellList(row); r != nullptr; r = getPrevCellList(r)) {
        if (CBCell* found = r->getSamePosCell(cell)) {
            return found;
        }
    }
    return nullptr;
}

CBCell* CTableEngine::getDownSamePosCell(CCellList* row, CBCell* cell) const
{
    for (CCellList* r = getNextCellList(row); r != nullptr; r = getNextCellList(r)) {
        if (CBCell* found = r->getSamePosCell(cell)) {
            return found;
        }
    }
    return nullptr;
}
