// Which table is current: set when the pen or the caret comes into one, ended when they
// leave.
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

void CTableEngine::resetData()
{
    if (curTable != nullptr && cellMarkState != 0) {
        keyMarkActive = 0;
        clearOldCellMarking(nullptr);
    }
    curTable = nullptr;
    curTableId = -1;
}

int CTableEngine::setData(int32_t id, CFrame* tableFrame)
{
    if (id < 0 || tableFrame == nullptr || tableFrame->m_nType != CFrame::kTable || tableFrame->m_pPage == nullptr ||
        tableFrame->m_pContent == nullptr) {
        return 0;
    }
    auto* table = static_cast<CBTable*>(tableFrame->m_pContent);
    if (table->m_nTableID != id) {
        return 0;
    }
    // A marking shown goes with its state: nothing else would take its highlight away.
    if (cellMarkState != 0) {
        clearOldCellMarking(nullptr);
    }
    dropMarkFrameSets();
    curTable = table;
    curTableId = id;
    cellMarkState = 0;
    markStartCell = markEndCell = nullptr;
    updateLogicalRowColPos(1);
    return 1;
}

int CTableEngine::setCurTableData(CFrame* cellFrame)
{
    if (cellFrame == nullptr || cellFrame->m_nType != CFrame::kCell || cellFrame->m_pCell == nullptr) {
        return 0;
    }
    auto* cell = static_cast<CBCell*>(cellFrame->m_pCell);
    CBTable* table = cell->getTable();
    return table != nullptr ? setData(table->m_nTableID, table->m_pFrame) : 0;
}

int CTableEngine::setCurTableData(int32_t id)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr) {
        return 0;
    }
    if (cmdEngine->editMode == CCmdEngine::kTextBoxMode) {
        cmdEngine->setTextMode(0);
    }
    return setData(id, CTableProc::searchTableWithID(doc, id, kSearchLimit));
}
