// Free tables drawn on a page: a floating table frame of the table engine's new-table size
// in the drawn rectangle, with the application's borders, fitted, current, the caret in its
// first cell and its creation recorded.
#include "created_frames.h"
#include "rt/engine_context.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

CFrame* CCmdEngine::eventCreateTable(CPage* page, BRect rect)
{
    if (page == nullptr || document == nullptr) {
        return nullptr;
    }
    CTableEngine& tables = document->tableEngine;
    CFrame* frame = tables.createSpecialTableFrame(document, page, tables.createNewTableID(), rect, tables.newTableRows,
                                                   tables.newTableCols);
    if (frame == nullptr) {
        return nullptr;
    }
    setArrowMode();
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    frame->m_nPageNum = page->m_nPageNum;
    if (KeepCreatedFrameIf(this, frame, OnGivingUp::kDelete, [&] { return placeTable(page, frame, table); }) == 0) {
        return nullptr;
    }
    if (tables.setData(table->m_nTableID, frame) != 0 && table->getFirstCell() != nullptr) {
        tables.caretGotoCell(table->getFirstCell());
        caret.show();
    }
    document->setModifiedFlag(1);
    return frame;
}

int CCmdEngine::placeTable(CPage* page, CFrame* frame, CBTable* table)
{
    const int refusedBefore = Tqcontext.fatalErrorPending;
    setPositionOfFrame(page, frame, 0, 2, -99999);
    if (Tqcontext.fatalErrorPending != 0 && refusedBefore == 0) {
        return 0;
    }
    CTableBorderInfo borders;
    CTableProc::tableInitValueToBorderInfo(borders, CTableEngine::TableDefaults());
    CTableProc::setAttToCellLines(table, borders);
    if (frame->wrapType() != 0) {
        CTextProc::setRunStatusOfPage(page);
        CTextProc::updateRunAroundArea(document, page, 0);
    }
    try {
        CTableProc::resizeTable(frame, frame->m_rcFrame, 1);
    } catch (...) {
        // The fitting queue would name the cells of a table that the stop takes away.
        document->tableEngine.arrangeCells.RemoveAll();
        throw;
    }
    return recordCreation(frame);
}
