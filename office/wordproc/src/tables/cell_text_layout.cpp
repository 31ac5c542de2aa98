// A cell's text laid out after an edit, and the cell (with its row and the rows below) made
// as tall as that text needs.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kGrowOnly = 1;

}  // namespace

CLine* CTextProc::arrangeExpandRedrawCellFrame(FennikDoc* doc, CFrame* cellFrame, CLine*, CLine*, int mode, int)
{
    auto* cell = cellFrame != nullptr && cellFrame->m_nType == CFrame::kCell ? static_cast<CBCell*>(cellFrame->m_pCell)
                                                                             : nullptr;
    CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    if (doc == nullptr || table == nullptr) {
        return nullptr;
    }
    arrangeOnlyOneFrame(doc, cellFrame);
    const CLine* last = cellFrame->getLastLine();
    const bool over = last != nullptr && last->isOverFrame();
    if (mode != kGrowOnly || over) {
        // The row grows or shrinks to the text, the rows below move, the table is redrawn.
        doc->tableEngine.refreshOneCell(cell, 1);
        arrangeOnlyOneFrame(doc, cellFrame);
    } else {
        CTableProc::redrawCellCaret(doc, table, cell);
    }
    return cellFrame->getLastLine();
}
