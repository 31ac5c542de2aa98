// The chain of a table's pieces as the engine walks it: neighbours, rows and cells counted
// over the whole chain, and the order of two cells in the document.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

namespace {

// Bounded: pieces whose anchors link in a ring would loop.

// The frame the table frame's anchor stands in, or null.
CFrame* AnchorParentOf(const CFrame* tableFrame)
{
    return tableFrame != nullptr && tableFrame->m_pAnchorLine != nullptr ? tableFrame->m_pAnchorLine->getFrame()
                                                                         : nullptr;
}

int PageNumberOf(const CBCell* cell)
{
    const CFrame* frame = cell->getTableFrame();
    return frame != nullptr && frame->m_pPage != nullptr ? frame->m_pPage->m_nPageNum : 0;
}

// The id of the table the anchors of one frame's text name as holding the cell frame; the
// last such anchor wins. -1 when none does.
int32_t AnchoredTableIdIn(FennikDoc* doc, const CFrame* textFrame, const CFrame* cellFrame)
{
    int32_t id = -1;
    for (CLine* line = textFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            CFrame* anchored = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
            if (anchored != nullptr && CTableEngine::isCellTextFrameInTable(anchored, cellFrame)) {
                id = static_cast<const CBTable*>(anchored->m_pContent)->m_nTableID;
            }
        }
    }
    return id;
}

int32_t AnchoredTableIdOnPage(FennikDoc* doc, const CFrame* cellFrame)
{
    const CPage* page = cellFrame->m_pPage;
    int32_t id = -1;
    for (const CFrameList* list :
         {page != nullptr ? page->m_pBasicList : nullptr, page != nullptr ? page->m_pSpecialList : nullptr}) {
        for (CFrame* frame = list != nullptr ? list->getFirst() : nullptr; frame != nullptr;
             frame = list->getNext(frame)) {
            if (frame->isTextFrame()) {
                const int32_t found = AnchoredTableIdIn(doc, frame, cellFrame);
                id = found >= 0 ? found : id;
            }
        }
    }
    return id;
}

}  // namespace

CBTable* CTableEngine::getLinkedTable(CBTable* table, int previous) const
{
    return CTableProc::getLinkedTable(getDocument(), table, previous != 0);
}

CBTable* CTableEngine::getFirstTable(CBTable* table) const { return CTableProc::getFirstTable(getDocument(), table); }

CBTable* CTableEngine::getLastTable(CBTable* table) const { return CTableProc::getLastTable(getDocument(), table); }

CCellList* CTableEngine::neighbourCellList(CCellList* row, bool previous) const
{
    if (row == nullptr) {
        return nullptr;
    }
    if (CCellList* within = previous ? row->getPrev() : row->getNext()) {
        return within;
    }
    CBTable* piece = getLinkedTable(row->m_pTable, previous ? 1 : 0);
    if (piece == nullptr) {
        return nullptr;
    }
    return previous ? piece->getLastCellList() : piece->getFirstCellList();
}

int CTableEngine::getRowOrderOfCellList(CCellList* row) const
{
    if (row == nullptr) {
        return -1;
    }
    int order = 0;
    for (CCellList* r = getPrevCellList(row); r != nullptr; r = getPrevCellList(r)) {
        ++order;
    }
    return order;
}

int CTableEngine::getRowNum(CCellList* row) const
{
    if (row == nullptr) {
        return -1;
    }
    int n = 0;
    for (CCellList* r = getCellListOfRow(row->m_pTable, 0); r != nullptr; r = getNextCellList(r), ++n) {
        if (r == row) {
            return n;
        }
    }
    return -1;
}

int CTableEngine::getRowNum(CBTable* table) const
{
    int n = 0;
    for (CCellList* r = getCellListOfRow(table, 0); r != nullptr; r = getNextCellList(r)) {
        ++n;
    }
    return n;
}

int CTableEngine::getColNum(const CBCell* cell)
{
    return cell != nullptr && cell->m_pRow != nullptr ? cell->m_pRow->getColOrderOfCell(cell) : -1;
}

CCellList* CTableEngine::getCellListOfRow(CBTable* table, int n) const
{
    CBTable* first = getFirstTable(table);
    CCellList* row = n >= 0 && first != nullptr ? first->getFirstCellList() : nullptr;
    for (int i = 0; row != nullptr && i < n; ++i) {
        row = getNextCellList(row);
    }
    return row;
}

CBCell* CTableEngine::getCell(int row, int col) const
{
    if (curTable == nullptr || row < 0 || col < 0) {
        return nullptr;
    }
    const CCellList* list = getCellListOfRow(curTable, row);
    return list != nullptr ? list->getCellOfCol(col) : nullptr;
}

CBCell* CTableEngine::getStartSplitCell(CBCell* cell) const
{
    if (cell == nullptr || !cell->isSplitCell()) {
        return nullptr;
    }
    return CTableProc::getStartSplitCell(getDocument(), cell);
}

CBCell* CTableEngine::getEndSplitCell(CBCell* cell) const
{
    if (cell == nullptr || !cell->isSplitCell()) {
        return nullptr;
    }
    for (int n = 0; cell != nullptr && n < kMaxPieces; ++n) {
        if (cell->m_nSplitIndex == CBCell::kLastPart) {
            return cell;
        }
        cell = CTableProc::getNextSplitCell(getDocument(), cell);
    }
    return nullptr;
}

bool CTableEngine::isCellTextFrameInTable(const CFrame* tableFrame, const CFrame* cellFrame)
{
    if (tableFrame == nullptr || cellFrame == nullptr || tableFrame->m_nType != CFrame::kTable ||
        tableFrame->m_pContent == nullptr || cellFrame->m_nType != CFrame::kCell || cellFrame->m_pCell == nullptr) {
        return false;
    }
    return static_cast<const CBCell*>(cellFrame->m_pCell)->getTableFrame() == tableFrame;
}

int CTableEngine::checkLinkTable(CFrame* first, CFrame* second) const
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || first == nullptr || second == nullptr || first->m_nType != CFrame::kCell ||
        second->m_nType != CFrame::kCell) {
        return 0;
    }
    const int32_t a = AnchoredTableIdOnPage(doc, first);
    const int32_t b = AnchoredTableIdOnPage(doc, second);
    return a >= 0 && b >= 0 && a == b ? 1 : 0;
}

void CTableEngine::getCellDrawUnit(CCellDrawUnit& unit, CBCell* cell) const
{
    unit.row = cell != nullptr ? getRowNum(cell->m_pRow) : 0;
    unit.column = cell != nullptr ? getColNum(cell) : 0;
}

void CTableEngine::setCellUnit(CCellDrawUnit& unit, CBCell* cell) const { getCellDrawUnit(unit, cell); }

bool CTableEngine::isBeforeInDocument(const CBCell* a, const CBCell* b) const
{
    if (a == nullptr || b == nullptr || a == b) {
        return a != nullptr;
    }
    const CBTable* pieceA = a->getTable();
    const CBTable* pieceB = b->getTable();
    if (pieceA == pieceB) {
        return a->top() != b->top() ? a->top() < b->top() : a->left() <= b->left();
    }
    const int pageA = PageNumberOf(a);
    const int pageB = PageNumberOf(b);
    if (pageA != pageB) {
        return pageA < pageB;
    }
    // One page: the piece anchored higher comes first, then the one further left.
    const CFrame* parentA = AnchorParentOf(a->getTableFrame());
    const CFrame* parentB = AnchorParentOf(b->getTableFrame());
    const BRect placeA = parentA != nullptr ? parentA->m_rcFrame : a->getTableFrame()->m_rcFrame;
    const BRect placeB = parentB != nullptr ? parentB->m_rcFrame : b->getTableFrame()->m_rcFrame;
    if (placeA.top != placeB.top) {
        return placeA.top < placeB.top;
    }
    if (placeA.left != placeB.left) {
        return placeA.left < placeB.left;
    }
    const BRect frameA = a->getTableFrame()->m_rcFrame;
    const BRect frameB = b->getTableFrame()->m_rcFrame;
    return frameA.top != frameB.top ? frameA.top < frameB.top : frameA.left <= frameB.left;
}

BRect CTableEngine::cellRectInTable(const CBCell* cell)
{
    const CFrame* tableFrame = cell != nullptr ? cell->getTableFrame() : nullptr;
    if (tableFrame == nullptr || cell->m_pFrame == nullptr) {
        return BRect(0, 0, 0, 0);
    }
    BRect rect = cell->m_pFrame->m_rcFrame;
    rect.Move(-tableFrame->m_rcFrame.left, -tableFrame->m_rcFrame.top);
    return rect;
}

bool CTableEngine::isAnchoredPiece(const CBTable* piece) const { return CTableProc::getTableType(piece) == 0; }

int32_t CTableEngine::chainOffsetOf(CBTable* piece) const
{
    int32_t offset = 0;
    CBTable* previous = getPrevTable(piece);
    for (int n = 0; previous != nullptr && previous->m_pFrame != nullptr && n < kMaxPieces; ++n) {
        offset += pieceHeight(previous);
        previous = getPrevTable(previous);
    }
    return offset;
}

int32_t CTableEngine::pieceWidth(const CBTable* piece)
{
    return piece != nullptr && piece->m_pFrame != nullptr
               ? piece->m_pFrame->m_rcFrame.right - piece->m_pFrame->m_rcFrame.left
               : 0;
}

int32_t CTableEngine::pieceHeight(const CBTable* piece)
{
    return piece != nullptr && piece->m_pFrame != nullptr
               ? piece->m_pFrame->m_rcFrame.bottom - piece->m_pFrame->m_rcFrame.top
               : 0;
}
