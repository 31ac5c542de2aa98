// The frame's sheet-wide commands: recalculation, auto-sum, a function entered from its prototype,
// manual page breaks at the active cell, the sheet's protection and frozen panes.
#include <algorithm>

#include "sheetframe/xls_auto_sum.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_undo.h"

namespace {

constexpr int kUndoFunction = 0x1200001B;
constexpr int kUndoPageBreak = 0x2400000;
// SUM, MAX, MIN, AVERAGE, COUNT: auto-sum's kinds from kSum on.
constexpr int kLastFunction = 4;

// Where a pane splits along one axis: at the active index, none when that is the first
// visible one; the middle of the visible part when the cell lies outside it or at a corner.
int SplitAt(int first, int last, int active, bool middle)
{
    if (middle) {
        return first + (last - first) / 2;
    }
    return active == first ? -1 : active;
}

}  // namespace

int xlsFrame::OnRecalc()
{
    if (book() == nullptr) {
        return 0;
    }
    book()->recalc();
    AfterCommand(false);
    return 1;
}

int xlsFrame::OnSetFunction(int function)
{
    if (SheetProtected()) {
        return kProtected;
    }
    const xlsSelection* selection = CommandSelection();
    xlsSheet* current = sheet();
    if (selection == nullptr || selection->getRangeCount() == 0 || current == nullptr || m_jBook == nullptr) {
        return 0;
    }
    if (function < 0 || function > kLastFunction) {
        return kBadFunction;
    }
    const xlsTRange range = selection->getRange(0);
    if (beginRecord(kUndoFunction) == Record::kRefused) {
        return kNoMemory;
    }
    xlsAutoSum sum(m_jBook.get(), true, xlsAutoSum::kSum + function);
    sum.setView(CurrentView());
    sum.setController(m_sheetController.get());
    const xlsMergedCells* merged = current->getMergedCells(range.getRow1(), range.getCol1());
    if (range.isSingleCell() || (merged != nullptr && merged->equals(range))) {
        sum.doOneCell();
        return kFormulaInEditor;
    }
    sum.doCells();
    AfterCommand(true);
    return 1;
}

int xlsFrame::OnFunctionInsert(Painter* painter, const BString& prototype)
{
    if (m_sheetController == nullptr || CurrentView() == nullptr) {
        return 0;
    }
    uint32_t open = 0;
    while (open < prototype.length() && prototype.at(open) != BChar('(')) {
        ++open;
    }
    const bool noArguments = open + 1 < prototype.length() && prototype.at(open + 1) == BChar(')');
    if (beginRecord(kUndoFunction) == Record::kRefused) {
        return kNoMemory;
    }
    BString entry("=");
    entry += prototype.left(open);
    entry += BString("( )");
    if (!m_sheetController->startEdit(true, true, true, BChar(), entry)) {
        DropNewestEdit();
        return 0;
    }
    xlsTextArea* edit = m_sheetController->getEdit();
    if (edit == nullptr) {
        return 0;
    }
    const int length = edit->getLength();
    edit->select(length - 2, length - 1);
    if (!noArguments) {
        return 1;
    }
    edit->replaceSelection(BString());
    unsigned short key = 0;
    return OnTextInput(painter, key);
}

bool xlsFrame::isPageBreakSelected()
{
    const xlsSelection* selection = CommandSelection();
    xlsSheet* current = sheet();
    if (selection == nullptr || selection->getRangeCount() != 1 || current == nullptr) {
        return false;
    }
    const xlsTRange& range = selection->getRange(0);
    const xlsPrintInfo* print = current->getPrintInfo();
    return print->getRowBreaks()->getNextBreak(range.getRow1()) == range.getRow1() ||
           print->getColBreaks()->getNextBreak(range.getCol1()) == range.getCol1();
}

int xlsFrame::OnPageBreak()
{
    if (SheetProtected()) {
        return kProtected;
    }
    xlsSheet* current = sheet();
    const xlsSelection* selection = CommandSelection();
    if (current == nullptr || current->getPrintInfo() == nullptr || selection == nullptr) {
        return 0;
    }
    if (m_undoManager != nullptr) {
        if (beginRecord(kUndoPageBreak) == Record::kRefused) {
            return kNoMemory;
        }
        m_undoManager->setChangeCount(m_undoManager->getChangeCount() + 1);
    }
    xlsPrintInfo* print = current->getPrintInfo();
    const int row = selection->getActiveRow();
    const int col = selection->getActiveCol();
    if (isPageBreakSelected()) {
        print->getColBreaks()->remove(col);
        print->getRowBreaks()->remove(row);
    } else {
        if (row > 0) {
            print->getRowBreaks()->add(row);
        }
        if (col > 0) {
            print->getColBreaks()->add(col);
        }
    }
    AfterCommand(false);
    return 1;
}

int xlsFrame::OnProtectionSheet()
{
    xlsSheet* current = sheet();
    xlsAction* action = m_sheetController != nullptr ? m_sheetController->getAction() : nullptr;
    if (current == nullptr || action == nullptr) {
        return 0;
    }
    // No password is asked for here: a sheet that has one keeps its protection.
    if (current->getProtectionVerifier() != 0) {
        return kProtected;
    }
    const bool protect = !current->isProtected();
    // Refused while a cell is edited: nothing changed, so the history and the count stay.
    const int changed = action->setEnableProtection(protect, true);
    if (changed != 1) {
        return changed;
    }
    if (m_undoManager != nullptr) {
        DiscardUndoHistory();
        m_undoManager->setChangeCount(m_undoManager->getChangeCount() + 1);
    }
    xlsSelection* selection = CommandSelection();
    if (selection != nullptr && selection->getObjectCount() > 0) {
        selection->clearObjs();
        if (selection->getRangeCount() == 0) {
            selection->setSelection(selection->getActiveRow(), selection->getActiveCol());
        }
    }
    m_protectedSaved = protect ? 1 : 0;
    AfterCommand(false);
    return 1;
}

int xlsFrame::OnFixFrame()
{
    xlsSSView* view = CurrentView();
    xlsSheetPainter* cells = view != nullptr ? view->getPainter() : nullptr;
    xlsSheetViewInfo* info = m_sheetController != nullptr ? m_sheetController->getSheetViewInfo() : nullptr;
    const xlsSelection* selection = CommandSelection();
    if (cells == nullptr || info == nullptr || selection == nullptr) {
        return 0;
    }
    xlsRCList& rows = cells->getRowList();
    xlsRCList& cols = cells->getColList();
    if (info->getFixedRows() > 0 || info->getFixedCols() > 0) {
        const int topRow = info->getFixedRows() > 0 ? info->getFixedRow1() : rows.getFirstRC();
        const int leftCol = info->getFixedCols() > 0 ? info->getFixedCol1() : cols.getFirstRC();
        info->setFixedRow1(0);
        info->setFixedRows(0);
        info->setFixedCol1(0);
        info->setFixedCols(0);
        info->setTopRow(topRow);
        info->setLeftCol(leftCol);
    } else {
        const int firstRow = rows.getFirstRC();
        const int lastRow = rows.getLastRC();
        const int firstCol = cols.getFirstRC();
        const int lastCol = cols.getLastRC();
        const int row = selection->getActiveRow();
        const int col = selection->getActiveCol();
        const bool outside = row < firstRow || row > lastRow || col < firstCol || col > lastCol;
        const bool corner = (row == firstRow && col == firstCol) || (row == lastRow && col == lastCol);
        const int splitRow = SplitAt(firstRow, lastRow, row, outside || corner);
        const int splitCol = SplitAt(firstCol, lastCol, col, outside || corner);
        info->setFixedRow1(splitRow >= 0 ? firstRow : 0);
        info->setFixedRows(splitRow >= 0 ? splitRow - firstRow : 0);
        info->setFixedCol1(splitCol >= 0 ? firstCol : 0);
        info->setFixedCols(splitCol >= 0 ? splitCol - firstCol : 0);
        info->setTopRow(splitRow >= 0 ? splitRow : firstRow);
        info->setLeftCol(splitCol >= 0 ? splitCol : firstCol);
    }
    rows.setOffset(0);
    cols.setOffset(0);
    cells->init(sheet(), info);
    AfterCommand(false);
    return 1;
}
