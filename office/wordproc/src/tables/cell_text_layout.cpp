// A cell's text laid out after an edit, and the cell (with its row and the rows below) made
// as tall as that text needs.
#include <exception>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kGrowOnly = 1;

// A cell whose text the engine's stop cuts while it is laid out or fitted is left to the
// next settling, which fits it: its text has changed, but its row may not have yet.
class CellLeftToTheNextSettlingOnAStop {
public:
    CellLeftToTheNextSettlingOnAStop(CTableEngine& tables, CBCell* cut) : engine(tables), cell(cut) {}
    ~CellLeftToTheNextSettlingOnAStop()
    {
        if (std::uncaught_exceptions() > unwinding) {
            engine.unfittedCell = cell;
        }
    }
    CellLeftToTheNextSettlingOnAStop(const CellLeftToTheNextSettlingOnAStop&) = delete;
    CellLeftToTheNextSettlingOnAStop& operator=(const CellLeftToTheNextSettlingOnAStop&) = delete;

private:
    CTableEngine& engine;
    CBCell* cell;
    int unwinding = std::uncaught_exceptions();
};

}  // namespace

CLine* CTextProc::arrangeExpandRedrawCellFrame(FennikDoc* doc, CFrame* cellFrame, CLine*, CLine*, int mode, int)
{
    auto* cell = cellFrame != nullptr && cellFrame->m_nType == CFrame::kCell ? static_cast<CBCell*>(cellFrame->m_pCell)
                                                                             : nullptr;
    CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    if (doc == nullptr || table == nullptr) {
        return nullptr;
    }
    const CellLeftToTheNextSettlingOnAStop cut(doc->tableEngine, cell);
    bool laidOut = arrangeOnlyOneFrame(doc, cellFrame) != 0;
    const CLine* last = cellFrame->getLastLine();
    const bool over = last != nullptr && last->isOverFrame();
    if (mode != kGrowOnly || over) {
        // The row grows or shrinks to the text, the rows below move, the table is redrawn.
        doc->tableEngine.refreshOneCell(cell, 1);
        laidOut = arrangeOnlyOneFrame(doc, cellFrame) != 0;
    } else {
        CTableProc::redrawCellCaret(doc, table, cell);
    }
    if (!laidOut) {
        doc->tableEngine.unfittedCell = cell;  // a line refused its memory: left as on a stop
    }
    return cellFrame->getLastLine();
}
