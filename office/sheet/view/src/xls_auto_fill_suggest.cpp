// The next list item suggested when an edit ends and the active cell moved one step on.
#include "sheetmodel/xls_auto_filler.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_text_area.h"

void xlsSSController::saveStateForAutoFill()
{
    const xlsSelection* selection = getSelection();
    const xlsSheetViewInfo* info = getSheetViewInfo();
    xlsCellEditInfo* record = getEditInfo();
    m_savedEnterMode = record->m_enterMode;
    m_savedAreaChoice = record->m_areaChoice;
    m_autoFillArmed = info != nullptr && info->isAllowAutoFill() && isEditing();
    if (selection != nullptr) {
        m_cellBeforeMove = xlsTCell(selection->getActiveRow(), selection->getActiveCol());
    }
}

void xlsSSController::checkForAutoFill()
{
    const bool armed = m_autoFillArmed;
    m_autoFillArmed = false;
    const xlsSelection* selection = getSelection();
    xlsSheet* on = getSheet();
    if (!armed || selection == nullptr || on == nullptr || isEditing()) {
        return;
    }
    const xlsTCell kept = m_cellBeforeMove;
    const int row = selection->getActiveRow();
    const int col = selection->getActiveCol();
    const bool down = row == kept.m_row + 1 && col == kept.m_col;
    const bool right = col == kept.m_col + 1 && row == kept.m_row;
    if (!down && !right) {
        return;
    }
    xlsAutoFiller* filler = on->getBook()->getAutoFiller();
    xlsItems* list = nullptr;
    int next = 0;
    if (filler == nullptr || !filler->lookForAutoFill(on, kept.m_row, kept.m_col, &list, &next, nullptr,
                                                      down ? kept.m_row : 0, right ? kept.m_col : 0)) {
        return;
    }
    const BString text = xlsAutoFiller::inCaseOf(list->getItem(next), on->getText(kept.m_row, kept.m_col));
    // The kept choice names the in-cell area; the bar is preferred when it was not.
    if (!startEdit(false, !m_savedAreaChoice, m_savedEnterMode, BChar(), text)) {
        return;
    }
    xlsTextArea* area = getEditInfo()->m_activeArea;
    if (area != nullptr) {
        area->select(0, area->getLength());
    }
}
