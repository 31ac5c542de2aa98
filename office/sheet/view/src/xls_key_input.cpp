// The keys the sheet takes: Enter and Tab commit and move, Escape cancels, Delete clears,
// the navigation keys move the active cell (or scroll), and typed characters start an edit.
#include <memory>

#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"

namespace {

constexpr unsigned kKeyLineFeed = 10;
constexpr unsigned kKeyEnter = 13;
constexpr unsigned kKeyTab = 9;
constexpr unsigned kKeyEscape = 27;
constexpr unsigned kKeyDelete = 46;
constexpr unsigned kKeyPageUp = 33;
constexpr unsigned kKeyPageDown = 34;
constexpr unsigned kKeyEnd = 35;
constexpr unsigned kKeyHome = 36;
constexpr unsigned kKeyLeft = 37;
constexpr unsigned kKeyUp = 38;
constexpr unsigned kKeyRight = 39;
constexpr unsigned kKeyDown = 40;
constexpr uint16_t kBackspace = 8;
// Clearing everything, with every lock check.
constexpr int kClearAll = 3;
constexpr int kAllLockChecks = 7;
// Scroll kinds.
constexpr int kLineForward = 1;
constexpr int kLineBack = 2;
constexpr int kPageBack = 3;
constexpr int kPageForward = 4;
// The view state's panning bit.
constexpr int kScrollModeBit = 2;

}  // namespace

int xlsSSController::keyPressed(xlsComponent*, unsigned code)
{
    if (isAltDown()) {
        return 0;
    }
    xlsSelection* selection = getSelection();
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (selection == nullptr || info == nullptr) {
        return 0;
    }
    if (xlsTextArea* area = getCurCellEdit()) {
        area->getTextFromUI();
        area->getSelectionFromUI();
    }
    const bool pointing = isEditingFormula() && canEatSelection();
    const bool allowSel = info->isAllowSelections();
    const bool hasRanges = selection->getRangeCount() > 0;
    const bool ctrl = hasRanges && isControlDown();
    const bool shift = hasRanges && isShiftDown();
    const bool arrayEnter = ctrl && shift;
    switch (code) {
        case kKeyEnter:
        case kKeyLineFeed: return EnterKey(arrayEnter, ctrl, shift, allowSel, hasRanges, pointing);
        case kKeyTab: return TabKey(arrayEnter, shift, allowSel, hasRanges);
        case kKeyEscape:
            cancelFormatPaint();
            cancelEdit();
            return 1;
        case kKeyDelete: return DeleteKey();
        default: break;
    }
    if (code < kKeyPageUp || code > kKeyDown || !allowSel) {
        return 0;
    }
    if (isEditing() && !getEditInfo()->m_enterMode) {
        return 0;  // the key moves the caret in the text
    }
    return NavigationKey(code, arrayEnter);
}

int xlsSSController::EnterKey(bool arrayEnter, bool ctrl, bool shift, bool allowSel, bool hasRanges, bool pointing)
{
    const int cancels = m_cancelCount;
    const xlsSelection* selection = getSelection();
    const int32_t row = selection->getActiveRow();
    const int32_t col = selection->getActiveCol();
    saveStateForAutoFill();
    const bool ended = endEdit(true, arrayEnter);
    if (ended && !arrayEnter && hasRanges && allowSel && cancels == m_cancelCount && !pointing) {
        if (m_advanceType != kAdvanceDefault) {
            advanceActiveCell(m_advanceType);
        } else {
            advanceActiveCell(false, shift);
        }
    }
    checkForAutoFill();
    if (ctrl && !arrayEnter) {
        fillValueRange(row, col);
    }
    return 1;
}

int xlsSSController::TabKey(bool arrayEnter, bool shift, bool allowSel, bool hasRanges)
{
    if (!getSheetViewInfo()->isAllowTabs()) {
        return 0;
    }
    const int cancels = m_cancelCount;
    saveStateForAutoFill();
    if (endEdit(true, arrayEnter) && !arrayEnter && hasRanges && allowSel && cancels == m_cancelCount) {
        advanceActiveCell(true, shift);
    }
    checkForAutoFill();
    return 1;
}

int xlsSSController::DeleteKey()
{
    const xlsSelection* selection = getSelection();
    const bool cells = selection->getRangeCount() > 0;
    const bool objects = selection->getObjectCount() > 0;
    if (isEditing() || !getSheetViewInfo()->isAllowDelete() || cells == objects) {
        return 0;
    }
    if (cells) {
        m_view->showActiveCell();
    }
    if (beginRecord(nullptr, getSelection(), objects ? kUndoClearObjects : kUndoClearCells) != Record::kRefused) {
        editClear(kClearAll, kAllLockChecks);
    }
    return 1;
}

int xlsSSController::NavigationKey(unsigned code, bool arrayEnter)
{
    xlsSelection* selection = getSelection();
    xlsSheetViewInfo* info = getSheetViewInfo();
    const bool ctrl = selection->getRangeCount() > 0 && isControlDown();
    const bool shift = selection->getRangeCount() > 0 && isShiftDown();
    const xlsTCell travelling =
        shift ? selection->getExtendCorner() : xlsTCell(selection->getActiveRow(), selection->getActiveCol());
    saveStateForAutoFill();
    endEdit(true, arrayEnter);
    const bool scrollMode = (m_view->getEditViewMode() & kScrollModeBit) != 0 || m_view->isPanning();
    switch (code) {
        case kKeyEnd: {
            if (ctrl) {
                xlsTRange used;
                getSheet()->getActiveRange(used);
                moveActiveCellAbsolute(used.getRow2(), used.getCol2(), shift, false);
            } else {
                const int last = getSheet()->getLastColForRow(travelling.m_row);
                moveActiveCellAbsolute(travelling.m_row, last >= 0 ? last : 0, shift, false);
            }
            return 0;
        }
        case kKeyHome: moveActiveCellRelative(ctrl ? -xlsTRange::kLastRow : 0, -xlsTRange::kLastCol, shift); return 1;
        case kKeyPageUp:
        case kKeyPageDown: return PageKey(code == kKeyPageDown, ctrl, shift, scrollMode);
        default: break;
    }
    if (!info->isAllowArrows()) {
        return 0;
    }
    const bool vertical = code == kKeyUp || code == kKeyDown;
    const bool forward = code == kKeyRight || code == kKeyDown;
    if (scrollMode) {
        scroll(vertical, forward ? kLineForward : kLineBack, 0, true);
        return 1;
    }
    if (ctrl) {
        static constexpr int kDirections[] = {0, 2, 1, 3};  // left, up, right, down
        xlsTRange edge(travelling.m_row, travelling.m_col, travelling.m_row, travelling.m_col);
        getSheet()->getNextEdge(kDirections[code - kKeyLeft], edge);
        moveActiveCellAbsolute(edge.getRow1(), edge.getCol1(), shift, false);
        return 1;
    }
    const int32_t step = forward ? 1 : -1;
    moveActiveCellRelative(vertical ? step : 0, vertical ? 0 : step, shift);
    return 1;
}

int xlsSSController::PageKey(bool down, bool ctrl, bool shift, bool scrollMode)
{
    xlsSheetPainter* cells = painter();
    if (cells == nullptr) {
        return 1;
    }
    xlsRCList& list = ctrl ? cells->getColList() : cells->getRowList();
    const int32_t firstBefore = list.getFirstRC();
    const bool scrolled = scroll(!ctrl, down ? kPageForward : kPageBack, 0, true);
    if (scrollMode) {
        return 1;
    }
    int32_t firstAfter = list.getFirstRC();
    if (!scrolled) {
        firstAfter = down ? list.getLastCompleteRC() : firstBefore;
    }
    const xlsSelection* selection = getSelection();
    const xlsTCell travelling =
        shift ? selection->getExtendCorner() : xlsTCell(selection->getActiveRow(), selection->getActiveCol());
    const int32_t target = firstAfter + ((ctrl ? travelling.m_col : travelling.m_row) - firstBefore);
    if (ctrl) {
        moveActiveCellAbsolute(travelling.m_row, target, shift, false);
    } else {
        moveActiveCellAbsolute(target, travelling.m_col, shift, false);
    }
    return 1;
}

void xlsSSController::keyTyped(WindowType*, BChar character)
{
    if (isEditing()) {
        // The host has no input field of its own: the character goes into the edit's text.
        if (xlsTextArea* area = getCurCellEdit()) {
            if (character.unicode == kBackspace) {
                if (area->getSelectionStart() == area->getSelectionEnd() && area->getSelectionStart() > 0) {
                    area->select(area->getSelectionStart() - 1, area->getSelectionEnd());
                }
                area->replaceSelection(BString(""));
            } else if (xlsStringParser::isCellChar(character)) {
                area->replaceSelection(BString(character));
            }
        }
        return;
    }
    const bool qualifies = isControlDown() == isAltDown() ||
                           (xlsStringParser::isCellChar(character) && !xlsStringParser::isLetterOrDigit(character));
    if (qualifies && (character.unicode == kBackspace || xlsStringParser::isCellChar(character))) {
        const BString text = character.unicode == kBackspace ? BString("") : BString(character);
        const BChar key = character.unicode <= 0xFF ? character : BChar();
        if (startEdit(true, false, true, key, text)) {
            if (xlsTextArea* area = getCurCellEdit()) {
                area->setCaretPosition(area->getLength());
            }
        }
        return;
    }
    if (character.unicode == kBackspace && m_editInfo != nullptr && m_editInfo->m_barArea != nullptr) {
        m_editInfo->m_barArea->requestFocus();
    }
}
