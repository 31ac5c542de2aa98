// The sheet editor's queries of the engine's C interface, answered by the frame.
#include "sheeteditor/sheet_editor_actions.h"
#include "rt/engine_context.h"
#include "sheetframe/xls_frame.h"
#include "sheetview/xls_undo.h"

namespace {

// The frame's answer of `query`, or `none` without a frame.
template <class Query>
int Ask(int none, Query&& query)
{
    return g_pXLSFrame != nullptr ? query(*g_pXLSFrame) : none;
}

constexpr int kRedoPossible = 0x1;
constexpr int kUndoPossible = 0x2;
constexpr int kModified = 0x10;
constexpr int kPastePossible = 0x200;

}  // namespace

int getActiveRowCol(int32_t* row, int32_t* col)
{
    return Ask(0, [&](xlsFrame& frame) {
        if (row != nullptr) {
            *row = frame.activeRow();
        }
        if (col != nullptr) {
            *col = frame.activeCol();
        }
        return 1;
    });
}

int getHeaderWidth(int flag)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.getHdrPos(0, static_cast<char>(flag)); });
}

int getHeaderHeight(int flag)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.getHdrPos(1, static_cast<char>(flag)); });
}

int getVisibleSheetCount()
{
    return Ask(0, [](xlsFrame& frame) { return frame.GetVisibleSheetCount(); });
}

int getHiddenSheetCount()
{
    return Ask(0, [](xlsFrame& frame) { return frame.GetHiddenSheetCount(); });
}

int getCurrentVisibleSheetIndex()
{
    return Ask(0, [](xlsFrame& frame) { return frame.GetCurrentVisibleSheetIndex(); });
}

int getLoadedVisibleSheetCount()
{
    return Ask(-1, [](xlsFrame& frame) { return frame.GetLoadedVisibleSheetCount(); });
}

int getLoadedHiddenSheetCount()
{
    return Ask(-1, [](xlsFrame& frame) { return frame.GetLoadedHiddenSheetCount(); });
}

int getNextLoadSheetIndex()
{
    return Ask(-1, [](xlsFrame& frame) { return frame.GetNextLoadSheetIndex(); });
}

int getSheetNameList(char** names)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetSheetNameList(names); });
}

int getSheetTouchString(int x, int y, char* buffer, int size)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetSheetTouchString(x, y, buffer, size); });
}

int canExtendSortRange()
{
    return Ask(0, [](xlsFrame& frame) { return frame.CanExtendSortRange(); });
}

int getSortRange(_tagFENNIKRANGE* range, int flag)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetSortRange(range, static_cast<char>(flag)); });
}

int setSortRange(_tagFENNIKRANGE* range)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.SetSortRange(range); });
}

int getCellType()
{
    return Ask(-1, [](xlsFrame& frame) { return frame.GetCellType(); });
}

int getCellInfo(_tagFENNIKSHEETCELLINFO* info)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetCellInfo(gpPaint, info); });
}

int getFormatInfo(_tagFENNIKSHEETFORMATINFO* info)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetFormatInfo(gpPaint, info); });
}

int getSheetInfo(_tagFENNIKSHEETINFO* info, int index)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetSheetInfo(gpPaint, info, index); });
}

int getChartInfo(_tagGUISHEETINSERTCHARTINFO* info)
{
    return Ask(0, [&](xlsFrame& frame) { return frame.GetChartInfo(gpPaint, info); });
}

int isSheetEditorModified()
{
    return Ask(0, [](xlsFrame& frame) { return frame.isModified(); });
}

int getSheetEditStauts(int32_t* status)
{
    return Ask(0, [&](xlsFrame& frame) {
        int32_t word = 0;
        if (const xlsSUndoManager* history = frame.getUndoManager()) {
            word |= history->canRedo() ? kRedoPossible : 0;
            word |= history->canUndo() ? kUndoPossible : 0;
        }
        word |= frame.isModified() == 1 ? kModified : 0;
        word |= frame.isCanPaste() == 1 ? kPastePossible : 0;
        if (status != nullptr) {
            *status = word;
        }
        return 1;
    });
}
