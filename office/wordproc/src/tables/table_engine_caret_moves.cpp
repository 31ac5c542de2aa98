// The caret's moves from cell to cell across the pieces of a table, and out of the table
// into the text around it.
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kScrollUp = 38;
constexpr int kScrollDown = 40;

// Where the frame's anchor stands in the text; false when nowhere.
bool AnchorOf(FennikDoc* doc, const CFrame* tableFrame, CLocation& at)
{
    return doc != nullptr && tableFrame != nullptr && tableFrame->m_pPage != nullptr &&
           CTextProc::getAnchorPositionInPage(doc, tableFrame->m_pPage, tableFrame->anchorId(), at,
                                              CTextProc::kSearchDoc) != 0 &&
           at.line != nullptr;
}

int LastPlace(const CLine* line) { return line->getCharNum() > 0 ? line->getCharNum() - 1 : 0; }

}  // namespace

void CTableEngine::rememberCaretX()
{
    CCaret* caret = getCaret();
    if (cmdEngine != nullptr && cmdEngine->caretX == -1 && caret != nullptr && caret->line != nullptr) {
        cmdEngine->caretX = CTextProc::getCharPos(getDocument(), caret->line, caret->column);
    }
}

bool CTableEngine::putCaretAtX(CLine* line, int32_t x, bool fromTop)
{
    CCaret* caret = getCaret();
    CLocation at;
    if (caret == nullptr || line == nullptr || caret->getLocationInLine(line, x, at, fromTop ? 1 : 0) == 0) {
        return false;
    }
    caret->update(at.line, at.index, CCaret::kCaret, 1, 0);
    caret->realColumn = at.realColumn;
    return true;
}

CBCell* CTableEngine::enterCell(CBCell* target, bool atEnd, bool horizontal)
{
    if (!putCaretInCell(target, atEnd)) {
        return nullptr;
    }
    if (horizontal && cmdEngine != nullptr) {
        cmdEngine->caretX = -1;
    }
    updateCurCellStatus();
    return target;
}

CBCell* CTableEngine::enterCellAtX(CBCell* from, CBCell* target, bool lastLine)
{
    CFrame* frame = target != nullptr ? target->m_pFrame : nullptr;
    CLine* line = frame == nullptr ? nullptr : lastLine ? frame->getLastLine() : frame->getFirstLine();
    if (line == nullptr || cmdEngine == nullptr) {
        return nullptr;
    }
    bool placed = false;
    if (frame->isVertical()) {
        placed = putCaretInCell(target, lastLine);
    } else {
        rememberCaretX();
        // The remembered x is the caret frame's; the target frame may start elsewhere.
        cmdEngine->caretX += from->m_pFrame->m_rcFrame.left - frame->m_rcFrame.left;
        placed = putCaretAtX(line, cmdEngine->caretX, !lastLine);
    }
    if (!placed) {
        return nullptr;
    }
    updateCurCellStatus();
    return target;
}

void CTableEngine::leaveTableBackward(CBCell* cell)
{
    CBTable* first = getFirstTable(cell->getTable());
    CLocation at;
    CCaret* caret = getCaret();
    if (CTableProc::getTableType(first) != 0 || caret == nullptr || !AnchorOf(getDocument(), first->m_pFrame, at)) {
        return;
    }
    CLine* previous = at.line->getPrev();
    const CFrame* holder = at.line->getFrame();
    if (at.index > 0) {
        caret->update(at.line, at.index, CCaret::kCaret, 1, 0);
    } else if (previous != nullptr) {
        caret->update(previous, LastPlace(previous), CCaret::kCaret, 1, 0);
    } else if (cell->getTableFrame()->m_pPage != nullptr && cell->getTableFrame()->m_pPage->m_nPageNum == 1 &&
               holder != nullptr && holder->m_nType == CFrame::kBasic) {
        caret->update(at.line, 0, CCaret::kCaret, 1, 0);
    } else {
        return;
    }
    caret->show();
    cmdEngine->caretX = -1;
    cmdEngine->checkCaretPosition(caret->line, caret->column, 0, 0);
}

void CTableEngine::leaveTableForward(CBCell* cell)
{
    CBTable* last = getLastTable(cell->getTable());
    CLocation at;
    CCaret* caret = getCaret();
    if (CTableProc::getTableType(last) != 0 || caret == nullptr || !AnchorOf(getDocument(), last->m_pFrame, at)) {
        return;
    }
    if (at.index + 1 < at.line->getCharNum()) {
        caret->update(at.line, at.index + 1, CCaret::kCaret, 1, 0);
    } else if (CLine* next = at.line->getNext()) {
        caret->update(next, 0, CCaret::kCaret, 1, 0);
    } else {
        return;
    }
    caret->show();
    cmdEngine->caretX = -1;
    cmdEngine->checkCaretPosition(caret->line, caret->column, 0, 0);
}

void CTableEngine::leaveTableVertically(CBCell* cell, bool upward)
{
    CBTable* piece = upward ? getFirstTable(cell->getTable()) : getLastTable(cell->getTable());
    CLocation at;
    CCaret* caret = getCaret();
    if (CTableProc::getTableType(piece) != 0 || caret == nullptr || !AnchorOf(getDocument(), piece->m_pFrame, at)) {
        return;
    }
    CLine* line = upward ? at.line->getPrev() : at.line->getNext();
    const CFrame* holder = line != nullptr ? line->getFrame() : nullptr;
    if (holder == nullptr) {
        return;
    }
    rememberCaretX();
    caret->hide();
    const int32_t x = cmdEngine->caretX + cell->m_pFrame->m_rcFrame.left - holder->m_rcFrame.left;
    if (!putCaretAtX(line, x, !upward)) {
        caret->show();
        return;
    }
    cmdEngine->caretX = x;
    cmdEngine->checkCaretPosition(caret->line, caret->column, upward ? kScrollUp : kScrollDown, 0);
    caret->show();
}

CBCell* CTableEngine::leftCaret(CBCell* cell, int leave)
{
    if (cell == nullptr) {
        return nullptr;
    }
    if (isCaretZone(cell, kZoneLeft) == 0) {
        if (leave != 0) {
            leaveTableBackward(cell);
        }
        return nullptr;
    }
    CCellList* previousRow = cell->m_pPrev == nullptr ? getPrevCellList(cell->m_pRow) : nullptr;
    CBCell* target = cell->m_pPrev != nullptr ? cell->m_pPrev : previousRow->getLastCell();
    return enterCell(target, true, true);
}

CBCell* CTableEngine::rightCaret(CBCell* cell, int leave)
{
    if (cell == nullptr) {
        return nullptr;
    }
    if (isCaretZone(cell, kZoneRight) == 0) {
        if (leave != 0) {
            leaveTableForward(cell);
        }
        return nullptr;
    }
    CCellList* nextRow = cell->m_pNext == nullptr ? getNextCellList(cell->m_pRow) : nullptr;
    CBCell* target = cell->m_pNext != nullptr ? cell->m_pNext : nextRow->getFirstCell();
    return enterCell(target, false, true);
}

CBCell* CTableEngine::homeCaret(CBCell* cell)
{
    if (cell == nullptr || isCaretZone(cell, kZoneHome) == 0) {
        return nullptr;
    }
    return enterCell(cell->m_pRow->getFirstCell(), false, true);
}

CBCell* CTableEngine::endCaret(CBCell* cell)
{
    if (cell == nullptr || isCaretZone(cell, kZoneEnd) == 0) {
        return nullptr;
    }
    return enterCell(cell->m_pRow->getLastCell(), false, true);
}

CBCell* CTableEngine::pageCaret(CBCell* cell, bool down)
{
    if (cell == nullptr || isCaretZone(cell, down ? kZonePageDown : kZonePageUp) == 0) {
        return nullptr;
    }
    CBTable* last = down ? getLastTable(cell->getTable()) : nullptr;
    CCellList* row =
        down ? (last != nullptr ? last->getLastCellList() : nullptr) : getCellListOfRow(cell->getTable(), 0);
    CBCell* target = row != nullptr ? row->getSamePosCell(cell) : nullptr;
    const CCaret* caret = getCaret();
    if (target == nullptr || target->m_pFrame == nullptr ||
        (caret != nullptr && caret->line != nullptr && caret->line == target->m_pFrame->getFirstLine())) {
        return nullptr;
    }
    return enterCell(target, false, false);
}

CBCell* CTableEngine::verticalCaret(CBCell* cell, int leave, bool up)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return nullptr;
    }
    const bool leaves = isCaretZone(cell, up ? kZoneUp : kZoneDown) == 0;
    CBCell* target = leaves ? nullptr
                     : up   ? getUpperSamePosCell(cell->m_pRow, cell)
                            : getDownSamePosCell(cell->m_pRow, cell);
    if (target == nullptr) {
        if (leave != 0 && leaves) {
            leaveTableVertically(cell, up);
        }
        return nullptr;
    }
    return enterCellAtX(cell, target, up);
}
