// What a marking is: a rectangle or not, whole rows, columns or the table, locked or cut
// cells in it, and where its cells lie.
#include <algorithm>

#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

// The edges isResizeCellInMarkinArea tests, as the pen's hit codes name them.
constexpr int kRightEdgeHit = 3;
constexpr int kBottomEdgeHit = 2;

const CBCell* CellOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kCell ? static_cast<const CBCell*>(frame->m_pCell) : nullptr;
}

// Calls `visit` with every marked cell until it answers true; whether one did.
template <class Visit>
bool AnyMarkedCell(const BVector<CFrameSet>& sets, Visit visit)
{
    for (uint32_t i = 0; i < sets.size(); ++i) {
        const CFrameSet* set = sets.at(i);
        for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
            const CBCell* cell = CellOf(e->frame);
            if (cell != nullptr && visit(cell, e->frame)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int CTableEngine::isMarkingRectangle() const
{
    if (cellMarkState == 0 || markFirstTable == nullptr || markLastTable == nullptr) {
        return 0;
    }
    // One vertical space over the chain: each piece continues below the ones before it.
    const int32_t top = markRect.top + chainOffsetOf(markFirstTable);
    const int32_t bottom = markRect.bottom + chainOffsetOf(markLastTable);
    const int32_t width = markRect.right - markRect.left;
    const int32_t height = bottom - top;
    int64_t leftSum = 0;
    int64_t rightSum = 0;
    int64_t topSum = 0;
    int64_t bottomSum = 0;
    const bool outside = AnyMarkedCell(markFrameSets, [&](const CBCell* cell, const CFrame*) {
        BRect r = cellRectInTable(cell);
        const int32_t offset = chainOffsetOf(cell->getTable());
        r.top += offset;
        r.bottom += offset;
        if (r.left < markRect.left || r.right > markRect.right || r.top < top || r.bottom > bottom) {
            return true;
        }
        leftSum += r.left == markRect.left ? r.bottom - r.top : 0;
        rightSum += r.right == markRect.right ? r.bottom - r.top : 0;
        topSum += r.top == top ? r.right - r.left : 0;
        bottomSum += r.bottom == bottom ? r.right - r.left : 0;
        return false;
    });
    return !outside && leftSum == height && rightSum == height && topSum == width && bottomSum == width ? 1 : 0;
}

int CTableEngine::isAllTableMarked() const
{
    if (cellMarkState == 0 || markFirstTable == nullptr || markLastTable == nullptr ||
        markLastTable->m_pFrame == nullptr) {
        return 0;
    }
    return markFirstTable == getFirstTable(markFirstTable) && markLastTable == getLastTable(markLastTable) &&
                   markRect.left == 0 && markRect.top == 0 && markRect.right == pieceWidth(markLastTable) &&
                   markRect.bottom == pieceHeight(markLastTable)
               ? 1
               : 0;
}

int CTableEngine::isAllColumnMarked() const
{
    if (cellMarkState == 0 || markLastTable == nullptr || markLastTable->m_pFrame == nullptr) {
        return 0;
    }
    return markRect.left == 0 && markRect.right == pieceWidth(markLastTable) && isMarkingRectangle() != 0 ? 1 : 0;
}

int CTableEngine::isAllRowMarked() const
{
    if (cellMarkState == 0 || markFirstTable == nullptr || markLastTable == nullptr ||
        markLastTable->m_pFrame == nullptr) {
        return 0;
    }
    return markFirstTable == getFirstTable(markFirstTable) && markLastTable == getLastTable(markLastTable) &&
                   markRect.top == 0 && markRect.bottom == pieceHeight(markLastTable) && isMarkingRectangle() != 0
               ? 1
               : 0;
}

int CTableEngine::getMarkingType() const
{
    if (curTable == nullptr) {
        return kNoTable;
    }
    if (cellMarkState == 0) {
        return kCaretOnly;
    }
    if (isAllTableMarked() != 0) {
        return kTableMarked;
    }
    if (isAllColumnMarked() != 0) {
        return kColumnsMarked;
    }
    if (isAllRowMarked() != 0) {
        return kRowsMarked;
    }
    return kCellsMarked;
}

int CTableEngine::isCellMarkingArea(const CFrame* frame) const
{
    if (cellMarkState == 0 || CellOf(frame) == nullptr) {
        return 0;
    }
    return AnyMarkedCell(markFrameSets, [frame](const CBCell*, const CFrame* marked) { return marked == frame; }) ? 1
                                                                                                                  : 0;
}

int CTableEngine::isCellLockOfMarking() const
{
    if (cellMarkState == 0) {
        return 0;
    }
    return AnyMarkedCell(markFrameSets, [](const CBCell* cell, const CFrame*) { return cell->isLocked(); }) ? 1 : 0;
}

int CTableEngine::hasSplitCellOfMarking(BVector<CFrameSet>* sets) const
{
    return AnyMarkedCell(sets != nullptr ? *sets : markFrameSets,
                         [](const CBCell* cell, const CFrame*) { return cell->isSplitCell(); })
               ? 1
               : 0;
}

int CTableEngine::getWorkRectFromMarkingCell(BRect& rect) const
{
    if (cellMarkState == 0 || markFirstTable == nullptr || markFirstTable != markLastTable) {
        return 0;
    }
    bool any = false;
    AnyMarkedCell(markFrameSets, [&](const CBCell*, const CFrame* frame) {
        const BRect& r = frame->m_rcFrame;
        rect = any ? BRect(std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                           std::max(rect.bottom, r.bottom))
                   : r;
        any = true;
        return false;
    });
    return any ? 1 : 0;
}

int CTableEngine::hasSameXPosCell(CFrameSet* set, const CFrame* cellFrame) const
{
    const CBCell* wanted = CellOf(cellFrame);
    if (set == nullptr || wanted == nullptr) {
        return 0;
    }
    const BRect w = cellRectInTable(wanted);
    for (CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
        const CBCell* cell = CellOf(e->frame);
        if (cell != nullptr) {
            const BRect r = cellRectInTable(cell);
            if (r.left == w.left && r.right == w.right) {
                return 1;
            }
        }
    }
    return 0;
}

int CTableEngine::isResizeCellInMarkinArea(int32_t x, int32_t y, int kind) const
{
    if (cellMarkState == 0) {
        return 0;
    }
    return AnyMarkedCell(markFrameSets,
                         [x, y, kind](const CBCell*, const CFrame* frame) {
                             const BRect& r = frame->m_rcFrame;
                             if (kind == kRightEdgeHit) {
                                 return (x == r.left || x == r.right) && y >= r.top && y <= r.bottom;
                             }
                             return kind == kBottomEdgeHit && (y == r.top || y == r.bottom) && x >= r.left &&
                                    x <= r.right;
                         })
               ? 1
               : 0;
}
