#include <algorithm>

#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

namespace {

bool Masked(const CTableBorderInfo& info, uint32_t bit) { return (info.lineMask & bit) != 0; }

// The next cell shares the whole right edge of this one.
bool SharesRightEdge(const CBCell& cell, const CBCell& next)
{
    return next.left() == cell.right() && next.top() == cell.top() && next.bottom() == cell.bottom();
}

}  // namespace

void CTableProc::setAttToCellLines(CBTable* table, const CTableBorderInfo& info)
{
    if (table == nullptr) {
        return;
    }
    using Line = CTableBorderInfo::Line;
    const bool severalRows = table->getRowNum() >= 2;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        const bool firstRow = row->getPrev() == nullptr;
        const bool lastRow = row->getNext() == nullptr;
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            CCellLine* sides = cell->m_pen.lines;
            if (Masked(info, 1) && cell->m_pPrev == nullptr) {
                info.applyLine(sides[CCellPen::kLeft], info.lines[Line::kOuterLeft]);
            }
            if (Masked(info, 4) && cell->m_pNext == nullptr) {
                info.applyLine(sides[CCellPen::kRight], info.lines[Line::kOuterRight]);
            }
            if (Masked(info, 2) && firstRow) {
                info.applyLine(sides[CCellPen::kTop], info.lines[Line::kOuterTop]);
            }
            if (Masked(info, 8) && lastRow) {
                info.applyLine(sides[CCellPen::kBottom], info.lines[Line::kOuterBottom]);
            }
            if (Masked(info, 16) && cell->m_pNext != nullptr) {
                info.applyLine(sides[CCellPen::kRight], info.lines[Line::kInnerVertical]);
                if (SharesRightEdge(*cell, *cell->m_pNext)) {
                    info.applyLine(cell->m_pNext->m_pen.lines[CCellPen::kLeft], info.lines[Line::kInnerVertical]);
                }
            }
            if (Masked(info, 32) && severalRows) {
                if (!lastRow) {
                    info.applyLine(sides[CCellPen::kBottom], info.lines[Line::kInnerHorizontal]);
                }
                if (!firstRow) {
                    info.applyLine(sides[CCellPen::kTop], info.lines[Line::kInnerHorizontal]);
                }
            }
        }
    }
}

void CTableProc::setCellTextMargin(CBTable* table, const BRect& margins)
{
    for (CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr) {
                cell->m_pFrame->m_rcInner = margins;
            }
        }
    }
}

int32_t CTableProc::getHeadingHeight(FennikDoc* doc, CBTable* table)
{
    CBTable* first = table;
    // Bounded: pieces linked in a ring would loop.
    for (int n = 0; first != nullptr && n < 4096; ++n) {
        CBTable* before = CBTable::getLinked(doc, first, true);
        if (before == nullptr) {
            break;
        }
        first = before;
    }
    const int heading = first != nullptr ? first->m_nHeadingRows : 0;
    if (heading <= 0 || first->getRowNum() < heading || first->getFirstCell() == nullptr) {
        return 0;
    }
    int32_t lowest = first->getFirstCell()->bottom();
    const CCellList* row = first->getFirstCellList();
    for (int r = 0; r < heading; ++r, row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            lowest = std::max(lowest, cell->bottom());
        }
    }
    return lowest - first->getFirstCell()->top();
}
