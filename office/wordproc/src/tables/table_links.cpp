// Where a table stands in the text: the pieces of one table anchored one after another.
#include <algorithm>

#include "wordproc/bookmark.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// The entry before (or after) a location, crossing to the neighbouring line.
const CCharSet* NeighbourEntry(const CLocation& at, bool backwards)
{
    if (backwards) {
        if (at.index > 0) {
            return at.line->getCharSet(at.index - 1);
        }
        const CLine* previous = at.line->getPrev();
        return previous != nullptr ? previous->getLastLink() : nullptr;
    }
    if (at.index + 1 < at.line->getCharNum()) {
        return at.line->getCharSet(at.index + 1);
    }
    const CLine* next = at.line->getNext();
    return next != nullptr ? next->getFirstLink() : nullptr;
}

}  // namespace

CBTable* CBTable::getLinked(FennikDoc* doc, CBTable* piece, bool backwards)
{
    if (doc == nullptr || piece == nullptr || piece->m_pFrame == nullptr || piece->m_pFrame->m_pPage == nullptr) {
        return nullptr;
    }
    CLocation at;
    if (CTextProc::getAnchorPositionInPage(doc, piece->m_pFrame->m_pPage, piece->m_pFrame->anchorId(), at,
                                           CTextProc::kSearchDoc) == 0 ||
        !at.isValid()) {
        return nullptr;
    }
    const CCharSet* entry = NeighbourEntry(at, backwards);
    CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    if (frame == nullptr || frame->m_nType != CFrame::kTable || frame->m_pContent == nullptr) {
        return nullptr;
    }
    auto* linked = static_cast<CBTable*>(frame->m_pContent);
    return linked->m_nTableID == piece->m_nTableID ? linked : nullptr;
}

std::vector<CBTable*> CBTable::getPieces(FennikDoc* doc, CBTable* first)
{
    constexpr size_t kMostPieces = 4096;
    std::vector<CBTable*> pieces{first};
    for (CBTable* piece = getLinked(doc, first, false); piece != nullptr && pieces.size() < kMostPieces;
         piece = getLinked(doc, piece, false)) {
        if (std::find(pieces.begin(), pieces.end(), piece) != pieces.end()) {
            break;
        }
        pieces.push_back(piece);
    }
    return pieces;
}

int CTextProc::findAnchorPositionInTable(FennikDoc* doc, CFrame* table, int id, CLocation& location, int flags)
{
    const auto* model = table != nullptr ? static_cast<const CBTable*>(table->m_pContent) : nullptr;
    for (const CCellList* row = model != nullptr ? model->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && findAnchorPositionInText(doc, cell->m_pFrame, id, location, flags) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

namespace {

// The line the table frame's anchor stands in, looked up and kept when not known yet.
CLine* AnchorLineOf(CFrame* tableFrame)
{
    if (tableFrame->m_pAnchorLine != nullptr) {
        return tableFrame->m_pAnchorLine;
    }
    FennikDoc* doc = tableFrame->getDocument();
    CLocation at;
    if (doc == nullptr || tableFrame->m_pPage == nullptr ||
        CTextProc::getAnchorPositionInPage(doc, tableFrame->m_pPage, tableFrame->anchorId(), at,
                                           CTextProc::kSearchDoc) == 0) {
        return nullptr;
    }
    tableFrame->m_pAnchorLine = at.line;
    tableFrame->m_nAnchorPos = static_cast<uint16_t>(at.index);
    return at.line;
}

}  // namespace

CFrame* CBTable::getMostParentFrame(CBTable* table, int32_t& offset)
{
    CFrame* tableFrame = table != nullptr ? table->m_pFrame : nullptr;
    // Bounded: a cell's table anchored inside itself would loop forever.
    for (int depth = 0; tableFrame != nullptr && depth < 64; ++depth) {
        CLine* anchorLine = AnchorLineOf(tableFrame);
        CFrame* holder = anchorLine != nullptr ? anchorLine->getFrame() : nullptr;
        if (holder == nullptr) {
            return nullptr;
        }
        offset += holder->m_rcInner.top + holder->m_rcInner.bottom;
        if (holder->m_nType == CFrame::kBasic || holder->m_nType == CFrame::kNote) {
            return holder;
        }
        if (holder->m_nType != CFrame::kCell || holder->m_pCell == nullptr) {
            return nullptr;
        }
        tableFrame = static_cast<CBCell*>(holder->m_pCell)->getTableFrame();
    }
    return nullptr;
}

CFrame* CTableProc::getMergeTableFrame(FennikDoc* doc, CFrame* tableFrame, CLine* line)
{
    const auto* table = tableFrame != nullptr && tableFrame->m_nType == CFrame::kTable
                            ? static_cast<CBTable*>(tableFrame->m_pContent)
                            : nullptr;
    CLine* next = doc != nullptr && table != nullptr && line != nullptr ? CTextProc::getNextValidLine(line) : nullptr;
    CFrame* part = next != nullptr ? next->getFirstTable() : nullptr;
    const auto* model = part != nullptr ? static_cast<CBTable*>(part->m_pContent) : nullptr;
    if (model == nullptr || model->m_nTableID != table->m_nTableID || model->getRowNum() == 0) {
        return nullptr;
    }
    if (part->m_pPage != next->getPage()) {
        part->setPage(next->getPage(), 7);
    }
    return part;
}

int CTextProc::getTableStartPosition(FennikDoc* doc, CPage* page, CFrame* frame, int tableId, CLocation& at)
{
    if (doc == nullptr || frame == nullptr || frame->m_nType != CFrame::kTable) {
        return 0;
    }
    const bool found =
        (page != nullptr && getAnchorPositionInPage(doc, page, frame->anchorId(), at, kSearchPage) != 0) ||
        getAnchorPositionInDoc(doc, frame->anchorId(), at, kSearchDoc) != 0;
    if (!found || at.line == nullptr) {
        return 0;
    }
    const CFrame* holder = at.line->getFrame();
    if (holder == nullptr || holder->m_nType != CFrame::kBasic) {
        return 1;
    }
    // The first piece of the table stands before the pieces that continue it.
    for (CLocation back = at;;) {
        const CCharSet* entry = getPrevCharSet(back, 1);
        const CFrame* object = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
        if (object == nullptr || object->m_nType != CFrame::kTable || object->m_pContent == nullptr ||
            static_cast<const CBTable*>(object->m_pContent)->m_nTableID != tableId) {
            return 1;
        }
        at = back;
    }
}
