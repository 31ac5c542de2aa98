// The table engine's own state: its reset, the document it serves and the table ids it
// hands out.
#include "wordproc/tables/table_engine.h"

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"

CTableEngine::CTableEngine() { init(); }

CTableEngine::~CTableEngine() { removeAllMarkingFrameSets(nullptr); }

void CTableEngine::init()
{
    removeAllMarkingFrameSets(nullptr);
    arrangeCells.RemoveAll();
    unfittedCell = nullptr;
    logicalRowPos.RemoveAll();
    logicalColPos.RemoveAll();
    curTable = nullptr;
    curTableId = -1;
    cellMarkState = 0;
    tableIdCounter = 0;
    newTableRows = newTableCols = 0;
    newTableId = -1;
    dragMode = kDragNone;
    dragState = kMarkIdle;
    resizeScope = resizeKeyMode = 0;
    resizeOrgPos = resizeCurPos = resizeMinPos = resizeMaxPos = 0;
    resizePage = nullptr;
    resizeCell = resizeAnchorCell = nullptr;
    markStartCell = markEndCell = nullptr;
    newTableWidthMode = newTableHeightMode = 0;
    newTableWidth = newTableHeight = 0;
    keyMarkActive = 0;
    markFirstTable = markLastTable = nullptr;
    markRect = BRect(0, 0, 0, 0);
    noTableRedraw = 0;
}

FennikDoc* CTableEngine::getDocument() const { return cmdEngine != nullptr ? cmdEngine->document : nullptr; }

CCaret* CTableEngine::getCaret() const { return cmdEngine != nullptr ? &cmdEngine->caret : nullptr; }

int CTableEngine::createNewTableID()
{
    newTableId = tableIdCounter++;
    return newTableId;
}

void CTableEngine::setCellMark(int state)
{
    cellMarkState = state;
    if (state == 0) {
        keyMarkActive = 0;
    }
}

void CTableEngine::removeAllMarkingFrameSets(BVector<CFrameSet>* sets)
{
    BVector<CFrameSet>& list = sets != nullptr ? *sets : markFrameSets;
    for (uint32_t i = 0; i < list.size(); ++i) {
        delete list.at(i);
    }
    list.RemoveAll();
}
