// Keys in tables, before the text's own handling: a one-cell marking moved by the arrows,
// the caret sent across cell edges, markings stretched by shifted keys, no tab typed.
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

namespace {

constexpr int kBackSpace = 8;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kMarkCaretCell = 115;
constexpr uint16_t kTab = 9;

bool IsMoveKey(int key) { return key >= CCaret::kPageUp && key <= CCaret::kDown; }

}  // namespace

CBCell* CTableEngine::moveByKey(CBCell* cell, int key, int leave)
{
    switch (key) {
        case CCaret::kPageUp: return pageUpCaret(cell);
        case CCaret::kPageDown: return pageDownCaret(cell);
        case CCaret::kEnd: return endCaret(cell);
        case CCaret::kHome: return homeCaret(cell);
        case CCaret::kLeft: return leftCaret(cell, leave);
        case CCaret::kUp: return upCaret(cell, leave);
        case CCaret::kRight: return rightCaret(cell, leave);
        case CCaret::kDown: return downCaret(cell, leave);
        default: return nullptr;
    }
}

bool CTableEngine::isTableEdgeFor(const CBCell* cell, int key) const
{
    CCellList* row = cell->m_pRow;
    const bool rowAbove = getPrevCellList(row) != nullptr;
    const bool rowBelow = getNextCellList(row) != nullptr;
    switch (key) {
        case CCaret::kPageUp:
        case CCaret::kUp: return !rowAbove;
        case CCaret::kPageDown:
        case CCaret::kDown: return !rowBelow;
        case CCaret::kLeft: return !rowAbove && cell->m_pPrev == nullptr;
        case CCaret::kHome: return cell->m_pPrev == nullptr;
        case CCaret::kRight: return !rowBelow && cell->m_pNext == nullptr;
        case CCaret::kEnd: return cell->m_pNext == nullptr;
        default: return false;
    }
}

int CTableEngine::markedKeyDown(TqDC* dc, int key)
{
    CBCell* start = markStartCell;
    if (key == kShift || key == kControl || key == CCaret::kDelete) {
        return 0;
    }
    if (start == nullptr || start->m_pRow == nullptr) {
        return 0;
    }
    if (isTableEdgeFor(start, key)) {
        return 1;
    }
    clearOldCellMarking(dc);
    CBCell* reached = IsMoveKey(key) ? moveByKey(start, key, 1) : nullptr;
    if (reached != nullptr) {
        markOneCell(reached);
        return 1;
    }
    if (putCaretInCell(start, true)) {
        updateCurCellStatus();
    }
    return 1;
}

int CTableEngine::caretKeyDown(int key)
{
    CCaret* caret = getCaret();
    CBCell* cell = getCellOfNormalCaret();
    if (caret == nullptr || cell == nullptr || cell->m_pFrame == nullptr) {
        return 0;
    }
    const CFrame* frame = cell->m_pFrame;
    CLine* first = frame->getFirstLine();
    CLine* last = frame->getLastLine();
    if (first == nullptr || last == nullptr) {
        return key == CCaret::kPageUp || key == CCaret::kEnd ? 1 : 0;
    }
    const CLine* line = caret->line;
    const int col = caret->column;
    const bool vertical = frame->isVertical();
    const bool atStart = line == first && col == 0;
    const bool atEnd = line == last && col == last->getCharNum() - 1;
    switch (key) {
        case kBackSpace:
            if (cellMarkState != 0) {
                caret->hide();
                return 1;
            }
            return 0;
        case CCaret::kPageUp:
            if (!atStart || pageUpCaret(cell) == nullptr) {
                return 0;
            }
            cmdEngine->caretX = -1;
            return 1;
        case CCaret::kPageDown:
            if (!atEnd || pageDownCaret(cell) == nullptr) {
                return 0;
            }
            cmdEngine->caretX = -1;
            return 1;
        case CCaret::kEnd:
            if (!((line->isParaStart() && col == line->getCharNum()) ||
                  (line->isParaEnd() && col == line->getCharNum() - 1))) {
                return 0;
            }
            endCaret(cell);
            cmdEngine->caretX = -1;
            return 1;
        case CCaret::kHome:
            if (col != 0) {
                return 0;
            }
            homeCaret(cell);
            return 1;
        case CCaret::kLeft:
            if (!(vertical ? line == last : atStart)) {
                return 0;
            }
            leftCaret(cell, 1);
            return 1;
        case CCaret::kUp:
            if (!(vertical ? atStart : line == first)) {
                return 0;
            }
            upCaret(cell, 1);
            return 1;
        case CCaret::kRight:
            if (!(vertical ? line == first : atEnd)) {
                return 0;
            }
            rightCaret(cell, 1);
            return 1;
        case CCaret::kDown:
            if (!(vertical ? atEnd : line == last)) {
                return 0;
            }
            downCaret(cell, 1);
            return 1;
        case CCaret::kDelete:
            // At the end of a cut cell's part the delete goes on in its next part.
            if (!vertical &&
                (cell->m_nSplitIndex == CBCell::kFirstPart || cell->m_nSplitIndex == CBCell::kMiddlePart) &&
                line == last && col >= last->getCharNum() - 1) {
                enterCell(CTableProc::getNextSplitCell(getDocument(), cell), false, true);
            }
            return 0;
        default: return 0;
    }
}

int CTableEngine::tablePreKeyDownProc(CEditorPainter* painter, int key)
{
    if (cmdEngine == nullptr) {
        return 0;
    }
    if (cellMarkState != 0) {
        return curTable != nullptr ? markedKeyDown(painter != nullptr ? painter->dc : viewDC(), key) : 0;
    }
    // A caret brought into a cell by the text's own moves makes that cell's table current.
    const CBCell* cell = getCellOfNormalCaret();
    if (cell == nullptr) {
        return 0;
    }
    if ((curTable == nullptr || cell->getTable()->m_nTableID != curTableId) && setCurTableData(cell->m_pFrame) == 0) {
        return 0;
    }
    return caretKeyDown(key);
}

int CTableEngine::tablePreCharProc(uint16_t ch, CCaret* caret)
{
    if (caret == nullptr || caret->status != CCaret::kCaret || getCellOfNormalCaret() == nullptr) {
        return 0;
    }
    if (ch == kBackSpace) {
        return cellMarkState != 0 ? 1 : 0;
    }
    return ch == kTab ? 1 : 0;
}

CBCell* CTableEngine::cellMarkByKeyCode(TqDC* dc, int key)
{
    if (curTable == nullptr) {
        return nullptr;
    }
    if (key == kMarkCaretCell) {
        CBCell* cell = getCellOfCaret();
        return cell != nullptr && markOneCell(cell) != 0 ? cell : nullptr;
    }
    if (!IsMoveKey(key)) {
        return nullptr;
    }
    CBCell* from = nullptr;
    if (cellMarkState == 0) {
        from = setCaretOnTable();
        if (from == nullptr) {
            return nullptr;
        }
        dragState = kMarkIdle;
        startMarking(dc, from);
    } else {
        from = markEndCell != nullptr ? markEndCell : markStartCell;
        if (from == nullptr) {
            return nullptr;
        }
    }
    keyMarkActive = 1;
    CBCell* reached = moveByKey(from, key, 0);
    // The moves bring the caret along; the marking holds it off the table again.
    takeCaretOff();
    dragState = kMarkRectangle;
    endMarking(dc, reached != nullptr ? reached : from, 1);
    return reached;
}
