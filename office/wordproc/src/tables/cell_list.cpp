#include <algorithm>
#include <vector>

#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "chain_links.h"

CCellList::CCellList() = default;

namespace {

void DeleteCellChain(CBCell* cell)
{
    while (cell != nullptr) {
        CBCell* next = cell->m_pNext;
        delete cell;
        cell = next;
    }
}

// `cell` goes after `last`, the row's last cell, or first in an empty row.
void LinkAtTail(CCellList* row, CBCell* last, CBCell* cell)
{
    if (last == nullptr) {
        cell->m_pNext = cell->m_pPrev = nullptr;
        cell->m_pRow = row;
        row->m_pFirstCell = cell;
    } else {
        last->insertAfter(cell);
    }
}

}  // namespace

CCellList::CCellList(CBTable* table, int count) : m_pTable(table)
{
    try {
        // Each cell goes after the one made before it: a search for the row's end for each
        // made a row of thousands of cells quadratic.
        CBCell* last = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* cell = new CBCell(this);
            if (cell == nullptr) {
                return;
            }
            LinkAtTail(this, last, cell);
            last = cell;
        }
    } catch (...) {
        // A stop of the engine unwinds a half-made row: no destructor runs for it.
        DeleteCellChain(m_pFirstCell);
        m_pFirstCell = nullptr;
        throw;
    }
}

CCellList::~CCellList() { DeleteCellChain(m_pFirstCell); }

void CCellList::initData()
{
    m_pPrev = m_pNext = nullptr, m_pTable = nullptr, m_pFirstCell = nullptr;
    m_nMergedRowsBelow = 0;
}

void CCellList::setCell(CBCell* cell)
{
    m_pFirstCell = cell;
    for (; cell != nullptr; cell = cell->m_pNext) {
        cell->m_pRow = this;
    }
}

void CCellList::insertBefore(CCellList* row)
{
    if (row == nullptr) {
        return;
    }
    row->m_pTable = m_pTable;
    if (table_chain::LinkBefore(this, row) && m_pTable != nullptr) {
        m_pTable->m_pFirstRow = row;
    }
}

void CCellList::insertAfter(CCellList* row)
{
    if (row == nullptr) {
        return;
    }
    row->m_pTable = m_pTable;
    table_chain::LinkAfter(this, row);
}

void CCellList::insertAtTail(CBCell* cell)
{
    if (cell != nullptr) {
        LinkAtTail(this, getLastCell(), cell);
    }
}

void CCellList::removeCell(CBCell* cell)
{
    if (cell == nullptr || cell->m_pRow != this) {
        return;
    }
    bool first = false;
    CBCell* next = table_chain::Unlink(cell, first);
    if (first) {
        m_pFirstCell = next;
    }
}

CBCell* CCellList::getLastCell() const
{
    CBCell* cell = m_pFirstCell;
    while (cell != nullptr && cell->m_pNext != nullptr) {
        cell = cell->m_pNext;
    }
    return cell;
}

int CCellList::getTotalCellNum() const
{
    int count = 0;
    for (const CBCell* cell = m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
        ++count;
    }
    return count;
}

CBCell* CCellList::getCellOfCol(int n) const
{
    CBCell* cell = n >= 0 ? m_pFirstCell : nullptr;
    for (; cell != nullptr && n > 0; --n) {
        cell = cell->m_pNext;
    }
    return cell;
}

int CCellList::getColOrderOfCell(const CBCell* cell) const
{
    if (cell == nullptr) {
        return -1;
    }
    int order = 0;
    for (const CBCell* c = cell->m_pPrev; c != nullptr; c = c->m_pPrev) {
        ++order;
    }
    return order;
}

CBCell* CCellList::getPrevCell(const CBCell* cell, bool acrossRows) const
{
    if (cell == nullptr) {
        return nullptr;
    }
    if (cell->m_pPrev != nullptr || !acrossRows) {
        return cell->m_pPrev;
    }
    return m_pPrev != nullptr ? m_pPrev->getLastCell() : nullptr;
}

CBCell* CCellList::getNextCell(const CBCell* cell, bool acrossRows) const
{
    if (cell == nullptr) {
        return nullptr;
    }
    if (cell->m_pNext != nullptr || !acrossRows) {
        return cell->m_pNext;
    }
    return m_pNext != nullptr ? m_pNext->m_pFirstCell : nullptr;
}

int32_t CCellList::getMinHeight() const
{
    int32_t least = m_pFirstCell != nullptr ? m_pFirstCell->m_nHeight : 0;
    for (const CBCell* cell = m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
        least = std::min(least, cell->m_nHeight);
    }
    return least;
}

int32_t CCellList::getMostTopPos() const
{
    int32_t top = m_pFirstCell != nullptr ? m_pFirstCell->top() : 0;
    for (const CBCell* cell = m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
        top = std::min(top, cell->top());
    }
    return top;
}

namespace {

// A cell's left and right edges from its table frame's left edge, so that two pieces of a
// table compare alike.
struct Span {
    int32_t left;
    int32_t right;
};

Span RelativeSpan(const CBCell* cell)
{
    const CFrame* tableFrame = cell->getTableFrame();
    const int32_t origin = tableFrame != nullptr ? tableFrame->m_rcFrame.left : 0;
    return {cell->left() - origin, cell->right() - origin};
}

}  // namespace

CBCell* CCellList::getSamePosCell(const CBCell* cell) const
{
    if (cell == nullptr) {
        return nullptr;
    }
    const int32_t x = RelativeSpan(cell).left;
    for (CBCell* c = m_pFirstCell; c != nullptr; c = c->m_pNext) {
        const Span span = RelativeSpan(c);
        if (span.left <= x && x < span.right) {
            return c;
        }
    }
    return nullptr;
}

CBCell* CCellList::hasSameXPosCell(const CBCell* cell) const
{
    if (cell == nullptr) {
        return nullptr;
    }
    const Span wanted = RelativeSpan(cell);
    for (CBCell* c = m_pFirstCell; c != nullptr; c = c->m_pNext) {
        const Span span = RelativeSpan(c);
        if (span.left == wanted.left && span.right == wanted.right) {
            return c;
        }
    }
    return nullptr;
}

namespace {

bool IsPartOf(const CBCell* cell, int32_t originId)
{
    return cell->isSplitCell() && cell->m_pFrame != nullptr && cell->originId() == originId;
}

bool ContinuesAPart(const CBCell* cell)
{
    return cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart;
}

// The tables anchored in the cell's lines, in order. An anchor whose frame is gone is taken
// out (when `prune`), its line marked changed, so that no later walk trips over it.
std::vector<CBTable*> TablesAnchoredInCell(const CBCell* cell, bool prune)
{
    std::vector<CBTable*> tables;
    CFrame* text = cell->m_pFrame;
    FennikDoc* doc = text != nullptr ? text->getDocument() : nullptr;
    if (doc == nullptr || text->lineList() == nullptr) {
        return tables;
    }
    for (CLine* line = text->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum();) {
            const CCharSet* entry = line->getCharSet(i);
            CFrame* frame = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
            if (entry->isAnchorLink() && frame == nullptr && prune) {
                line->charSets()->RemoveAt(static_cast<uint32_t>(i));
                line->setStatus(CLine::kDirty, 1);
                continue;
            }
            if (frame != nullptr && frame->m_nType == CFrame::kTable && frame->m_pContent != nullptr) {
                tables.push_back(static_cast<CBTable*>(frame->m_pContent));
            }
            ++i;
        }
    }
    return tables;
}

}  // namespace

CBCell* CCellList::getSplitCell(int32_t originId, FennikDoc*, CBTable*) const
{
    for (const CCellList* row = this; row != nullptr; row = row->m_pNext) {
        for (CBCell* cell = row->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
            if (IsPartOf(cell, originId)) {
                return cell;
            }
        }
    }
    // Cells of tables nested in these rows are parts too: a cut runs through every level.
    for (const CCellList* row = this; row != nullptr; row = row->m_pNext) {
        for (CBCell* cell = row->m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
            for (CBTable* nested : TablesAnchoredInCell(cell, true)) {
                CCellList* rows = nested->getFirstCellList();
                CBCell* found = rows != nullptr ? rows->getSplitCell(originId, nullptr, nested) : nullptr;
                if (found != nullptr) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

void CCellList::getSplitCellArray(std::vector<CBCell*>& cells) const
{
    for (CBCell* cell = m_pFirstCell; cell != nullptr; cell = cell->m_pNext) {
        if (!ContinuesAPart(cell)) {
            continue;
        }
        cells.push_back(cell);
        for (CBTable* nested : TablesAnchoredInCell(cell, false)) {
            for (const CCellList* row = nested->getFirstCellList(); row != nullptr; row = row->m_pNext) {
                row->getSplitCellArray(cells);
            }
        }
    }
}
