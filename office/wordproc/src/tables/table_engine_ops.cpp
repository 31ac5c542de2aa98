#include "table_engine_ops.h"

#include <algorithm>

#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace table_ops {

CBCell* EmptyCopyOf(CBCell* source)
{
    auto* made = new CBCell();
    if (made == nullptr) {
        return nullptr;
    }
    if (made->copyData(source, false) == 0) {
        delete made;
        return nullptr;
    }
    made->m_pRow = nullptr;
    made->m_nSplitIndex = CBCell::kWhole;
    // The text frame's settings: margins, direction, vertical alignment.
    constexpr uint8_t kVerticalAlignBits = 0x0C;
    CFrame* to = made->m_pFrame;
    const CFrame* from = source->m_pFrame;
    to->m_rcInner = from->m_rcInner;
    to->m_rcDist = from->m_rcDist;
    to->m_nTextDir = from->m_nTextDir;
    to->m_flags[0] =
        static_cast<uint8_t>((to->m_flags[0] & ~kVerticalAlignBits) | (from->m_flags[0] & kVerticalAlignBits));
    if (!CopyFillShape(made, source)) {
        delete made;
        return nullptr;
    }
    return made;
}

bool CopyFillShape(CBCell* to, const CBCell* from)
{
    if (from->m_pFillShape == nullptr) {
        return true;
    }
    to->m_pFillShape = new CCellFillShape(*from->m_pFillShape);
    return to->m_pFillShape != nullptr;
}

bool MakeLookParts(const std::vector<CBCell*>& cells, bool fill, bool diagonals)
{
    std::vector<CBCell*> filled;
    std::vector<CBCell*> crossed;
    auto undo = [&] {
        for (CBCell* cell : filled) {
            delete cell->m_pFillShape;
            cell->m_pFillShape = nullptr;
        }
        for (CBCell* cell : crossed) {
            delete cell->m_pCrossLine;
            cell->m_pCrossLine = nullptr;
        }
        return false;
    };
    for (CBCell* cell : cells) {
        if (fill && cell->m_pFillShape == nullptr) {
            cell->m_pFillShape = new CCellFillShape();
            if (cell->m_pFillShape == nullptr) {
                return undo();
            }
            filled.push_back(cell);
        }
        if (diagonals && cell->m_pCrossLine == nullptr) {
            cell->m_pCrossLine = new CCrossLine();
            if (cell->m_pCrossLine == nullptr) {
                return undo();
            }
            crossed.push_back(cell);
        }
    }
    return true;
}

void FreeCells(std::vector<CBCell*>& cells)
{
    for (CBCell* cell : cells) {
        delete cell;
    }
    cells.clear();
}

int AnchorIndexOf(const CFrame* tableFrame)
{
    const CLine* line = tableFrame != nullptr ? tableFrame->m_pAnchorLine : nullptr;
    for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (c != nullptr && c->isAnchorLink() && c->code == tableFrame->anchorId()) {
            return i;
        }
    }
    return -1;
}

void MoveCell(FennikDoc* doc, CBCell* cell, int32_t dx, int32_t dy)
{
    CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    if (frame == nullptr || (dx == 0 && dy == 0)) {
        return;
    }
    frame->m_rcFrame.left += dx;
    frame->m_rcFrame.right += dx;
    frame->m_rcFrame.top += dy;
    frame->m_rcFrame.bottom += dy;
    if (doc != nullptr) {
        CTextProc::moveDataInTextFrame(doc, frame->m_pPage, frame, dx, dy);
    }
}

void Widen(BRect& united, bool& any, const BRect& rect)
{
    if (!any) {
        united = rect;
        any = true;
        return;
    }
    united.left = std::min(united.left, rect.left);
    united.top = std::min(united.top, rect.top);
    united.right = std::max(united.right, rect.right);
    united.bottom = std::max(united.bottom, rect.bottom);
}

void FitTableFrameToCells(CBTable* table)
{
    if (table == nullptr || table->m_pFrame == nullptr) {
        return;
    }
    bool any = false;
    BRect united;
    ForEachCell(table, [&](CBCell* cell) {
        if (const BRect* rect = cell->getCellRect()) {
            Widen(united, any, *rect);
        }
    });
    BRect& frame = table->m_pFrame->m_rcFrame;
    if (any) {
        frame = united;
    } else {
        frame.right = frame.left;
        frame.bottom = frame.top;
    }
}

void FreeRow(CCellList* row)
{
    if (row == nullptr) {
        return;
    }
    if (row->m_pTable != nullptr) {
        row->m_pTable->unLinkCellList(row);
    }
    delete row;
}

void FreeCell(CBCell* cell)
{
    if (cell == nullptr) {
        return;
    }
    CCellList* row = cell->m_pRow;
    if (row != nullptr) {
        row->removeCell(cell);
        if (row->getFirstCell() == nullptr) {
            FreeRow(row);
        }
    }
    delete cell;
}

}  // namespace table_ops
