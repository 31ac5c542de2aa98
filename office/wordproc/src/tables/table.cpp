#include <algorithm>

#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "chain_links.h"

CBTable::~CBTable()
{
    CCellList* row = m_pFirstRow;
    while (row != nullptr) {
        CCellList* next = row->m_pNext;
        delete row;
        row = next;
    }
}

void CBTable::setTableRect(const BRect& rect)
{
    if (m_pFrame != nullptr) {
        m_pFrame->m_rcFrame = rect;
    }
}

BRect CBTable::getTableRect() const { return m_pFrame != nullptr ? m_pFrame->m_rcFrame : BRect(); }

CPage* CBTable::getPage() const { return m_pFrame != nullptr ? m_pFrame->m_pPage : nullptr; }

void CBTable::setCellList(CCellList* row)
{
    m_pFirstRow = row;
    if (row != nullptr) {
        row->m_pTable = this;
    }
}

void CBTable::addCellList(CCellList* row)
{
    if (row == nullptr) {
        return;
    }
    CCellList* last = getLastCellList();
    if (last == nullptr) {
        row->m_pPrev = row->m_pNext = nullptr;
        setCellList(row);
    } else {
        last->insertAfter(row);
    }
}

void CBTable::removeCellList(CCellList* row) { unLinkCellList(row); }

CCellList* CBTable::unLinkCellList(CCellList* row)
{
    if (row == nullptr || row->m_pTable != this) {
        return nullptr;
    }
    bool first = false;
    CCellList* next = table_chain::Unlink(row, first);
    if (first) {
        m_pFirstRow = next;
    }
    return next;
}

CBCell* CBTable::getFirstCell() const { return m_pFirstRow != nullptr ? m_pFirstRow->m_pFirstCell : nullptr; }

CBCell* CBTable::getLastCell() const
{
    const CCellList* last = getLastCellList();
    return last != nullptr ? last->getLastCell() : nullptr;
}

CCellList* CBTable::getLastCellList() const
{
    CCellList* row = m_pFirstRow;
    while (row != nullptr && row->m_pNext != nullptr) {
        row = row->m_pNext;
    }
    return row;
}

CCellList* CBTable::getNthCellList(int n) const
{
    CCellList* row = n >= 0 ? m_pFirstRow : nullptr;
    for (; row != nullptr && n > 0; --n) {
        row = row->m_pNext;
    }
    return row;
}

int CBTable::getRowNum() const
{
    int count = 0;
    for (const CCellList* row = m_pFirstRow; row != nullptr; row = row->m_pNext) {
        ++count;
    }
    return count;
}

int32_t CBTable::getRowMinHeight(int n) const
{
    const CCellList* row = getNthCellList(n);
    if (row == nullptr || row->m_pFirstCell == nullptr) {
        return 0;
    }
    int32_t least = row->m_pFirstCell->height();
    for (const CBCell* cell = row->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
        least = std::min(least, cell->height());
    }
    return least;
}

CCellList* CBTable::getCellListOfPos(int32_t y) const
{
    for (CCellList* row = m_pFirstRow; row != nullptr; row = row->m_pNext) {
        if (row->m_pFirstCell != nullptr && row->m_pFirstCell->top() == y) {
            return row;
        }
    }
    return nullptr;
}

CBCell* CBTable::getCellOfPoint(int32_t x, int32_t y) const
{
    for (const CCellList* row = m_pFirstRow; row != nullptr; row = row->m_pNext) {
        for (CBCell* cell = row->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && cell->left() == x && cell->top() <= y && y < cell->bottom()) {
                return cell;
            }
        }
    }
    return nullptr;
}

bool CBTable::isCellUnlocked(const CBCell* cell) const
{
    return cell != nullptr && (m_nFlags & kLockedTable) == 0 && !cell->isLocked();
}

int32_t CBTable::getMinAssignHeight() const
{
    int32_t least = 0;
    const CBCell* first = getFirstCell();
    for (const CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
        const int32_t height = (cell->m_flags & CBCell::kSplitHeight) != 0 ? 0 : cell->m_nHeight;
        if (height != 0 && (least == 0 || height < least)) {
            least = height;
        }
    }
    int32_t margins = 0;
    const CFrame* parent = m_pFrame != nullptr ? getMostParentFrame(const_cast<CBTable*>(this), margins) : nullptr;
    if (parent == nullptr) {
        return least;
    }
    const int32_t room = parent->height() - m_pFrame->m_rcDist.top - m_pFrame->m_rcDist.bottom - margins;
    return least < room ? least : room - 1;
}

void CBTable::getBaseCellsForAppendRow(std::vector<CBCell*>& cells) const
{
    if (m_pFrame == nullptr) {
        return;
    }
    const int32_t foot = m_pFrame->m_rcFrame.bottom;
    for (const CCellList* row = m_pFirstRow; row != nullptr; row = row->m_pNext) {
        for (CBCell* cell = row->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame == nullptr || cell->bottom() != foot) {
                continue;
            }
            auto at =
                std::find_if(cells.begin(), cells.end(), [&](const CBCell* c) { return c->left() > cell->left(); });
            cells.insert(at, cell);
        }
    }
}
