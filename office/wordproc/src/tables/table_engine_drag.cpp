// The marking drag: started in a cell, stretched over others by the pen or the keys, and
// ended where it stops.
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

int CTableEngine::startMarking(TqDC* dc, CBCell* cell)
{
    if (dragState == kMarkIdle) {
        dragState = kMarkStarted;
        markStartCell = markEndCell = cell;
        cellMarkState = 0;
        return 1;
    }
    if (dragState == kMarkOneCell) {
        markStartCell = markEndCell = cell;
        cellMarkState = 0;
        getUpdateCellMarkRegion(dc, 0);
        return 1;
    }
    return 0;
}

int CTableEngine::runMarking(TqDC* dc, CBCell* cell, int byKeys)
{
    if (dragState == kMarkIdle) {
        dragState = kMarkStarted;
        return 1;
    }
    if (dragState < kMarkStarted || dragState > kMarkOneCell) {
        return 0;
    }
    if (dragState == kMarkStarted || dragState == kMarkOneCell) {
        dragState = kMarkRectangle;
    }
    if (byKeys == 0 && dragState != kMarkColumn && dragState != kMarkRow && cell == markStartCell) {
        // Back in the start cell: no cells are marked, text marking there goes on.
        clearOldCellMarking(dc);
        return 1;
    }
    markEndCell = cell;
    getUpdateCellMarkRegion(dc, 0);
    if (cmdEngine != nullptr) {
        cmdEngine->redraw = 1;
    }
    return 1;
}

int CTableEngine::endMarking(TqDC* dc, CBCell* cell, int byKeys)
{
    if (dragState != kMarkRectangle) {
        dragState = kMarkIdle;
        return 0;
    }
    markEndCell = cell;
    CCaret* caret = getCaret();
    if (byKeys != 0 || markEndCell != markStartCell) {
        if (cellMarkState != 0) {
            clearCellMarking(dc);
        }
        cellMarkState = insertCellsToFrameSetArray(&markFrameSets, kMarkRectangle) > 0 ? 1 : 0;
        // The rebuilt marking is shown again: the highlight always matches the marking.
        if (cellMarkState != 0 && AppStatic().noUpdate == 0) {
            createCellRegion(dc != nullptr ? dc : viewDC(), 0);
        }
    }
    if (byKeys == 0 && caret != nullptr) {
        caret->caretMode = markEndCell != markStartCell ? kCaretMarkCells : kCaretMarkInCell;
    }
    if (byKeys == 0 && markEndCell == markStartCell) {
        cellMarkState = 0;
    }
    dragState = kMarkIdle;
    return 1;
}
