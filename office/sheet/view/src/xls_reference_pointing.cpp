// Pointing: while a formula is typed, a selection made on the sheet goes into the text as a
// reference (replacing the one pointed just before), with the sheet and book in front when
// it lies elsewhere; any other edit ends with its entry when the selection moves.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"

void xlsSSController::GrowByMergedCells(xlsTRange& range) const
{
    const xlsSheet* on = getSheet();
    bool grew = on != nullptr;
    while (grew) {
        grew = false;
        for (int i = 0; i < on->getMergeCellSize(); ++i) {
            const xlsMergedCells* merged = on->getMergedCells(i);
            if (merged == nullptr || !range.IsIntersect(*merged) || range.contains(*merged)) {
                continue;
            }
            range =
                xlsTRange(std::min(range.getRow1(), merged->getRow1()), std::min(range.getCol1(), merged->getCol1()),
                          std::max(range.getRow2(), merged->getRow2()), std::max(range.getCol2(), merged->getCol2()));
            grew = true;
        }
    }
}

void xlsSSController::PointedReference(xlsCharBuffer& out) const
{
    const xlsSelection* selection = getSelection();
    xlsTRange range(selection->getActiveRow(), selection->getActiveCol(), selection->getActiveRow(),
                    selection->getActiveCol());
    if (selection->getRangeCount() > 0) {
        range = selection->getRange();
    }
    if (range.isWholeRows() || range.isWholeCols()) {
        xlsBook::formatRCNr(selection->getActiveRow(), selection->getActiveCol(), false, false, out);
        return;
    }
    if (range.getNrRows() * int64_t{range.getNrCols()} > 1) {
        GrowByMergedCells(range);
        xlsBook::formatRange(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), false, false, false,
                             false, false, out);
        return;
    }
    int32_t row = range.getRow1();
    int32_t col = range.getCol1();
    if (const xlsMergedCells* merged = getSheet()->getMergedCells(row, col)) {
        row = merged->getRow1();
        col = merged->getCol1();
    }
    xlsBook::formatRCNr(row, col, false, false, out);
}

bool xlsSSController::eatSelectionChanged()
{
    xlsCellEditInfo* record = getEditInfo();
    if (!isEditing() || record->m_switching || getSelection() == nullptr || getSheet() == nullptr) {
        return false;
    }
    if (!record->canEatSelection() && !record->isEditingChart()) {
        // The selection moved away from an edit that takes no reference: it ends with its
        // entry, and the new selection stays.
        xlsSelection moved;
        moved.copy(getSelection());
        if (endEdit(true, false)) {
            getSelection()->copy(&moved);
        }
        return false;
    }
    xlsTextArea* area = record->m_activeArea;
    if (area->getSelectionStart() < 1) {
        area->select(1, std::max(1, area->getSelectionEnd()));
    }
    record->selectLastReference();
    const int before = area->getLength() - (area->getSelectionEnd() - area->getSelectionStart());
    BString prefix;
    const bool otherSheet = getSheet()->getIndex() != record->m_sheetIndex;
    bool flagsChanged = false;
    xlsBookViewInfo* bookInfo = getBookViewInfo();
    for (size_t i = 0; bookInfo != nullptr && i < record->m_savedSelectedSheets.size(); ++i) {
        flagsChanged |= bookInfo->isSheetSelected(static_cast<int>(i)) != record->m_savedSelectedSheets[i];
    }
    if (otherSheet || flagsChanged) {
        int run[2] = {0, 0};
        if (!getSingleSheetSelection(run)) {
            return false;
        }
        prefix += getBook()->getSheet(run[0])->getName();
        if (run[1] != run[0]) {
            prefix += BString(":");
            prefix += getBook()->getSheet(run[1])->getName();
        }
        prefix += BString("!");
    }
    xlsCharBuffer reference;
    PointedReference(reference);
    prefix += reference.toString();
    if (record->isEditingChart()) {
        area->setCheckedText(prefix);
    } else {
        area->replaceSelection(prefix);
    }
    record->getCurCellEditInfo();
    record->m_refEnd = area->getSelectionEnd();
    record->m_refStart = record->m_refEnd - (area->getLength() - before);
    record->m_caretSet = false;
    record->m_needsRepaint = true;
    return true;
}

void xlsSSController::changeAbsRel()
{
    if (isEditing()) {
        getEditInfo()->selectLastReference();
    }
}

bool xlsSSController::getFormulaReference(xlsTRange& range) const
{
    const xlsSelection* selection = getSelection();
    if (!isEditingFormula() || m_editInfo == nullptr || m_editInfo->m_refStart < 0 || selection == nullptr ||
        selection->getRangeCount() == 0) {
        return false;
    }
    range = selection->getRange();
    return true;
}
