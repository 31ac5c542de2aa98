// The cell edit: started by typing, a double click or the edit bar; ended by a commit that
// enters the text on every selected sheet (refused entries keep the edit open with the part
// to correct selected) or by a cancel that puts the previous entry back.
#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetview/xls_action.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_controller_listener.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

// Unchanged texts that are entered all the same: the auto-sum's empty calls.
bool IsEmptyFunctionCall(const BString& text)
{
    for (const char* call : {"=SUM()", "=MAX()", "=MIN()", "=AVERAGE()", "=COUNT()"}) {
        if (text == BString(call)) {
            return true;
        }
    }
    return false;
}

bool IsFormulaText(const BString& text) { return text.at(0) == BChar('='); }

// "{=…}" as the edit shows an array formula: the formula without its braces.
BString WithoutArrayBraces(const BString& text)
{
    const uint32_t n = text.length();
    if (n >= 3 && text.at(0) == BChar('{') && text.at(1) == BChar('=') && text.at(n - 1) == BChar('}')) {
        return text.mid(1, n - 2);
    }
    return text;
}

}  // namespace

xlsTCell xlsSSController::EditedCell() const
{
    const xlsSelection* selection = getSelection();
    xlsTCell cell(selection != nullptr ? selection->getActiveRow() : 0,
                  selection != nullptr ? selection->getActiveCol() : 0);
    if (const xlsSheet* on = getSheet()) {
        if (const xlsMergedCells* merged = on->getMergedCells(cell.m_row, cell.m_col)) {
            cell = xlsTCell(merged->getRow1(), merged->getCol1());
        }
    }
    return cell;
}

void xlsSSController::updateCell2EditInfoBuffer()
{
    xlsCellEditInfo* record = getEditInfo();
    xlsSheet* on = getSheet();
    record->getEditBuf()->clear();
    if (on != nullptr) {
        const xlsTCell cell = EditedCell();
        on->getCellText(cell.m_row, cell.m_col, true, record->getEditBuf());
    }
}

bool xlsSSController::startEdit(bool replace, bool preferBar, bool enterMode, BChar key, const BString& text)
{
    xlsCellEditInfo* record = getEditInfo();
    xlsSheetViewInfo* info = getSheetViewInfo();
    xlsSheet* on = getSheet();
    if (info == nullptr || on == nullptr) {
        return false;
    }
    if (isEditing() && record->m_inCellArea != nullptr) {
        updateCell2EditInfoBuffer();
        record->updateCellEdit(record->m_inCellArea);
        record->m_inCellArea->requestFocus();
        return true;
    }
    if (isCurCellLocked()) {
        return false;
    }
    record->m_enterMode = enterMode;
    if (record->m_inCellArea != nullptr || info->isAllowInCellEditing()) {
        m_view->showActiveCellWithoutException();
        xlsCharBuffer* buffer = record->getEditBuf();
        buffer->clear();
        const xlsTCell cell = EditedCell();
        if (!text.isEmpty()) {
            buffer->init(text);
        } else if (!replace) {
            on->getCellText(cell.m_row, cell.m_col, false, buffer);
        }
        const xlsCell* existing = on->getCell(cell.m_row, cell.m_col);
        const bool formula = (existing != nullptr && existing->isFormula()) || key == BChar('=');
        if (!info->isAllowFormulas() && formula) {
            m_view->SetSelectionInvalid();
            return isEditing();
        }
        const int cancels = m_cancelCount;
        if (notifyStartEdit(buffer) || cancels != m_cancelCount) {
            return false;
        }
        xlsTextArea* area = record->m_inCellArea != nullptr ? record->m_inCellArea : record->m_barArea;
        if (preferBar && record->m_inCellArea != nullptr && record->m_barArea != nullptr) {
            area = record->m_barArea;
        }
        if (area == nullptr) {
            m_view->SetSelectionInvalid();
            return false;
        }
        record->m_savedSelection = std::make_unique<xlsSelection>();
        record->m_savedSelection->copy(getSelection());
        record->m_savedSelectedSheets.clear();
        xlsBookViewInfo* bookInfo = getBookViewInfo();
        for (int i = 0; bookInfo != nullptr && i < bookInfo->getSheetsSelectedSize(); ++i) {
            record->m_savedSelectedSheets.push_back(bookInfo->isSheetSelected(i));
        }
        record->m_sheetIndex = on->getIndex();
        m_curEditInfo = record;
        record->m_editing = true;
        record->m_selectionEnd = buffer->getLength();
        record->m_selectionStart = !replace && !text.isEmpty() ? 0 : record->m_selectionEnd;
        record->m_refStart = -1;
        record->m_refEnd = -1;
        setCurCellEdit(area);
        area->requestFocus();
    }
    m_view->SetSelectionInvalid();
    return isEditing();
}

void xlsSSController::InsertSpecialChar(BChar character)
{
    if (!isEditing()) {
        startEdit(true, true, true, character.unicode <= 0xFF ? character : BChar(), BString(character));
    }
}

void xlsSSController::setCurCellEdit(xlsTextArea* area)
{
    xlsCellEditInfo* record = getEditInfo();
    if (record->m_activeArea == area) {
        return;
    }
    // The record's text stays what the edit started from (the typed character, the cell's
    // entry): reloading the cell here would drop the character that started the edit.
    if (record->m_activeArea != nullptr) {
        record->m_areaChoice = record->m_activeArea == record->m_inCellArea;
        record->getCurCellEditInfo();
    }
    record->m_activeArea = area;
    if (area != nullptr) {
        record->updateCellEdit(area);
        updateEditFocus();
    }
}

void xlsSSController::updateEditFocus()
{
    xlsAdapter* adapter = m_view != nullptr ? m_view->getAdapter() : nullptr;
    xlsTextArea* area = getCurCellEdit();
    if (adapter != nullptr && adapter->isActive() && area != nullptr) {
        area->requestFocus();
    }
}

void xlsSSController::setEdit(xlsTextArea* area)
{
    xlsCellEditInfo* record = getEditInfo();
    if (area != record->m_inCellArea) {
        endEdit(false, false);
        record->m_inCellArea = area;
    }
}

bool xlsSSController::startChartEdit(const BString& rangeText)
{
    if (isEditing() || rangeText.isEmpty() || !startEdit(true, true, false, BChar(), rangeText)) {
        return false;
    }
    getEditInfo()->m_chartEdit = true;
    return true;
}

BString xlsSSController::endChartEdit()
{
    if (!isEditingChart()) {
        return BString();
    }
    const BString picked = getEditInfo()->m_activeArea->getText();
    cancelEdit();
    return picked;
}

void xlsSSController::cancelEdit()
{
    ++m_cancelCount;
    endEdit(false, false);
}

bool xlsSSController::endEdit(bool commit, bool arrayFormula)
{
    if (!isEditing()) {
        return true;
    }
    m_view->SetSelectionInvalid();
    xlsCellEditInfo* record = m_curEditInfo;
    if (record != getEditInfo()) {
        getEditInfo()->m_activeArea = nullptr;
        return false;
    }
    xlsBook* owner = getBook();
    xlsBookViewInfo* bookInfo = getBookViewInfo();
    bool flagsChanged = false;
    for (size_t i = 0; bookInfo != nullptr && i < record->m_savedSelectedSheets.size(); ++i) {
        flagsChanged |= bookInfo->isSheetSelected(static_cast<int>(i)) != record->m_savedSelectedSheets[i];
    }
    if (owner != nullptr && (getSheet() == nullptr || getSheet()->getIndex() != record->m_sheetIndex || flagsChanged)) {
        for (size_t i = 0; bookInfo != nullptr && i < record->m_savedSelectedSheets.size(); ++i) {
            bookInfo->setSheetSelected(static_cast<int>(i), record->m_savedSelectedSheets[i]);
        }
        record->m_switching = true;
        m_view->setSheet(owner->getSheet(record->m_sheetIndex));
        record->m_switching = false;
    }
    if (record->m_savedSelection != nullptr && getSelection() != nullptr) {
        getSelection()->copy(record->m_savedSelection.get());
    }
    const bool pointing = record->canEatSelection();
    if (checkEnterValue(commit, arrayFormula) == 0) {
        SelectPartToCorrect(record->m_activeArea);
        return false;
    }
    m_curEditInfo = nullptr;
    record->m_editing = false;
    record->m_chartEdit = false;
    record->m_activeArea = nullptr;
    record->m_caretSet = false;
    record->m_needsRepaint = true;
    record->m_wasPointing = pointing;
    if (record->m_inCellArea != nullptr) {
        record->m_inCellArea->setFocus(false);
    }
    m_editRefresh = true;
    return true;
}

void xlsSSController::SelectPartToCorrect(xlsTextArea* area)
{
    xlsCellEditInfo* record = getEditInfo();
    if (area == nullptr) {
        return;
    }
    if (record->canEatSelection()) {
        area->select(std::max(area->getSelectionStart(), 1), std::max(area->getSelectionEnd(), 1));
        record->selectLastReference();
    } else {
        const BString& text = area->getText();
        const int open = text.find(BChar('('));
        if (open < 0) {
            area->select(1, area->getLength());
        } else {
            const int close = text.find(BChar(')'));
            area->select(open + 1, close < 0 ? open + 1 : close);
        }
    }
    area->requestFocus();
    record->m_caretSet = true;
    record->m_needsRepaint = true;
}

void xlsSSController::fixupSyntex(xlsCellEditInfo* /*record*/, xlsTextArea* area)
{
    if (area == nullptr || !IsFormulaText(area->getText())) {
        return;
    }
    const BString& text = area->getText();
    int depth = 0;
    bool quoted = false;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const BChar c = text.at(i);
        if (c == BChar('"')) {
            quoted = !quoted;
        } else if (!quoted && c == BChar('(')) {
            ++depth;
        } else if (!quoted && c == BChar(')')) {
            --depth;
        }
    }
    // Only a parenthesis left open is closed: one more ")" would not mend a formula that
    // closes too many, only make the text the user sees worse.
    if (depth > 0) {
        BString balanced = text;
        balanced += BString(")");
        area->setCheckedText(balanced);
    }
}

int xlsSSController::checkValidFunction(int32_t row, int32_t col, const BString& text, bool flag) const
{
    const xlsSheet* on = getSheet();
    return on != nullptr ? on->IsValidFormula(row, col, text.mid(IsFormulaText(text) ? 1 : 0), flag) : 0;
}

int xlsSSController::checkEnterValue(bool commit, bool arrayFormula)
{
    xlsCellEditInfo* record = getEditInfo();
    xlsSheet* on = getSheet();
    xlsSheetViewInfo* info = getSheetViewInfo();
    const xlsTCell cell = EditedCell();
    xlsTextArea* area = record->m_activeArea;
    if (area == nullptr && m_curEditInfo == record) {
        area = record->m_areaChoice ? record->m_inCellArea : record->m_barArea;
    }
    commit = commit && area != nullptr && on != nullptr;
    bool enter = false;
    xlsCharBuffer* buffer = record->getEditBuf();
    if (commit) {
        buffer->clear();
        on->getCellText(cell.m_row, cell.m_col, true, buffer);
        fixupSyntex(record, area);
        const bool changed =
            !buffer->equals(area->getText()) || arrayFormula != on->isArrayFormula(cell.m_row, cell.m_col);
        const BString text = area->getText();
        if (changed) {
            buffer->init(text);
            // A buffer the heap refused holds none of the text, which entered would clear the
            // cell: the entry is refused, the book and its history as they were.
            if (!buffer->equals(text)) {
                return 0;
            }
            if (IsFormulaText(text) && info != nullptr && !info->isAllowFormulas()) {
                record->m_enterMode = false;
                return 0;
            }
            enter = true;
        } else if (IsFormulaText(text)) {
            enter = IsEmptyFunctionCall(text) || checkValidFunction(cell.m_row, cell.m_col, text, false) == 0;
        }
        if (buffer->equals(BString("whoAmIHere()")) && isControlDown() && isShiftDown()) {
            ++m_cancelCount;
            if (xlsAdapter* adapter = m_view->getAdapter()) {
                adapter->messageBox(BString("Pembril for WinCE"), BString(""), 1);
            }
            commit = false;
            enter = false;
        }
    }
    if (enter) {
        const BString text = buffer->toString();
        const bool asArray = arrayFormula && IsFormulaText(WithoutArrayBraces(text));
        const xlsSelection* selection = getSelection();
        const xlsTRange target = asArray && selection->getRangeCount() > 0
                                     ? selection->getRange()
                                     : xlsTRange(cell.m_row, cell.m_col, cell.m_row, cell.m_col);
        if (beginRecord(&target, getSelection(), asArray ? kUndoArrayEntry : kUndoEntry) == Record::kRefused) {
            return 0;
        }
        if (notifyEndEdit(buffer) || !isEditing()) {
            if (isEditing()) {
                setCurCellEdit(area);
            }
            takeBackRecord();
            return 0;
        }
        if (!text.isEmpty()) {
            if (!EnterValue(cell, asArray ? WithoutArrayBraces(text) : text, asArray)) {
                takeBackRecord();
                return 0;
            }
        } else {
            ClearEditedCell(cell);
        }
    } else if (commit) {
        notifyCancelEdit();
    } else {
        xlsF1Cell& previous = m_view->getPickedCell();
        if (on != nullptr && previous.sheet == on->getIndex() && previous.row == cell.m_row &&
            previous.col == cell.m_col) {
            on->enter(m_view, cell.m_row, cell.m_col, previous.text);
        }
        notifyCancelEdit();
    }
    m_view->getPickedCell().init();
    record->m_activeArea = nullptr;
    return 1;
}

bool xlsSSController::EnterValue(const xlsTCell& cell, const BString& text, bool arrayFormula)
{
    xlsAction* action = getAction();
    const xlsSelection* selection = getSelection();
    if (arrayFormula && selection != nullptr && selection->getRangeCount() > 0) {
        const xlsTRange& range = selection->getRange();
        return action->enterArrayFormula(m_view, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(),
                                         text) == 1;
    }
    return action->enter(m_view, cell.m_row, cell.m_col, text) == 1;
}

void xlsSSController::ClearEditedCell(const xlsTCell& cell)
{
    // The action refuses to clear while an edit runs, and this edit is the one ending: the
    // lock check is the action's, the clearing each selected sheet's.
    if (getAction()->checkLocked(cell.m_row, cell.m_col, cell.m_row, cell.m_col, kEntryLocks) != 1) {
        return;
    }
    for (xlsSheet* each : getSelectedSheets()) {
        each->clear(cell.m_row, cell.m_col, cell.m_row, cell.m_col, false, 0, kClearContents, true);
    }
}

void xlsSSController::updateEdit()
{
    xlsCellEditInfo* record = getEditInfo();
    xlsSheet* on = getSheet();
    if (record->m_inCellArea == nullptr || isEditingMode() || on == nullptr) {
        return;
    }
    xlsCharBuffer entry;
    const xlsTCell cell = EditedCell();
    on->getCellText(cell.m_row, cell.m_col, true, &entry);
    if (!entry.equals(record->m_inCellArea->getText())) {
        record->m_inCellArea->setCheckedText(entry.toString());
    }
}

void xlsSSController::checkEdit()
{
    if (m_editRefresh) {
        updateEdit();
    }
    m_editRefresh = false;
}

void xlsSSController::showError(const BString& text)
{
    if (m_view != nullptr) {
        m_view->showError(text);
    }
}

void xlsSSController::setEditText(const BString& text)
{
    if (xlsTextArea* area = getCurCellEdit()) {
        area->setCheckedText(text);
    }
}

void xlsSSController::setEditSelection(int start, int end)
{
    if (xlsTextArea* area = getCurCellEdit()) {
        area->select(start, end);
    }
}
