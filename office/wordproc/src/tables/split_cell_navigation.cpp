// From one part of a cut cell to the others, piece by piece.
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

namespace {

// Bounded: pieces that link in a ring would loop.
constexpr int kMostPieces = 4096;

bool IsPartWithIndex(const CBCell* cell, int32_t origin, int lowIndex, int highIndex)
{
    return cell->m_pFrame != nullptr && cell->m_nSplitIndex >= lowIndex && cell->m_nSplitIndex <= highIndex &&
           cell->originId() == origin;
}

CBCell* FindInRows(const CCellList* row, int32_t origin, int lowIndex, int highIndex, bool firstRowOnly)
{
    for (; row != nullptr; row = firstRowOnly ? nullptr : row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (IsPartWithIndex(cell, origin, lowIndex, highIndex)) {
                return cell;
            }
        }
    }
    return nullptr;
}

// The part with an index in [low, high] in the pieces after (or before) the cell's own.
CBCell* FindInPieces(FennikDoc* doc, CBCell* cell, bool backwards, int low, int high)
{
    const int32_t origin = cell->originId();
    CBTable* piece = cell->getTable();
    for (int n = 0; n < kMostPieces; ++n) {
        piece = piece != nullptr ? CBTable::getLinked(doc, piece, backwards) : nullptr;
        if (piece == nullptr) {
            return nullptr;
        }
        if (CBCell* found = FindInRows(piece->getFirstCellList(), origin, low, high, !backwards)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

CBCell* CTableProc::getNextSplitCell(FennikDoc* doc, CBCell* cell)
{
    if (cell == nullptr || cell->m_pFrame == nullptr ||
        (cell->m_nSplitIndex != CBCell::kFirstPart && cell->m_nSplitIndex != CBCell::kMiddlePart)) {
        return nullptr;
    }
    return FindInPieces(doc, cell, false, CBCell::kMiddlePart, CBCell::kLastPart);
}

CBCell* CTableProc::getPrevSplitCell(FennikDoc* doc, CBCell* cell)
{
    if (cell == nullptr || cell->m_pFrame == nullptr ||
        (cell->m_nSplitIndex != CBCell::kMiddlePart && cell->m_nSplitIndex != CBCell::kLastPart)) {
        return nullptr;
    }
    return FindInPieces(doc, cell, true, CBCell::kFirstPart, CBCell::kMiddlePart);
}

CBCell* CTableProc::getStartSplitCell(FennikDoc* doc, CBCell* cell)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return nullptr;
    }
    if (cell->m_nSplitIndex == CBCell::kWhole || cell->m_nSplitIndex == CBCell::kFirstPart) {
        return cell;
    }
    return FindInPieces(doc, cell, true, CBCell::kFirstPart, CBCell::kFirstPart);
}

bool CTableProc::isValidTable(FennikDoc* doc, CBTable* piece)
{
    const CCellList* row = piece != nullptr ? piece->getFirstCellList() : nullptr;
    if (row == nullptr) {
        return false;
    }
    CBCell* only = row->getFirstCell();
    if (row->getNext() != nullptr || (only != nullptr && only->m_pNext != nullptr)) {
        return true;
    }
    if (only == nullptr) {
        return false;
    }
    const bool hasLine = only->m_pFrame != nullptr && only->m_pFrame->getFirstLine() != nullptr;
    if (hasLine || (only->m_flags & CBCell::kSplitHeight) != 0) {
        return true;
    }
    if (only->m_nSplitIndex == CBCell::kLastPart) {
        CBCell* previous = getPrevSplitCell(doc, only);
        if (previous != nullptr && previous->m_nSplitIndex == CBCell::kFirstPart) {
            previous->m_nSplitIndex = CBCell::kWhole;
        } else if (previous != nullptr && previous->m_nSplitIndex == CBCell::kMiddlePart) {
            previous->m_nSplitIndex = CBCell::kLastPart;
        }
    }
    return false;
}
