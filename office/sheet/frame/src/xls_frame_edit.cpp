// The cell edit as the frame sees it: the text and caret the user interface's edit field
// holds are handed to the controller before an edit ends, and the edit ends with or without
// its entry; the tool bar brings edit mode back.
#include <cstdint>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

bool xlsFrame::isEditing() const { return m_controller != nullptr && m_controller->isEditing(); }

void xlsFrame::getTextFromUI()
{
    // Without the interface's field the engine's own text area is the field.
    if (m_controller == nullptr || !HasFormulaField()) {
        return;
    }
    if (xlsTextArea* area = m_controller == m_sheetController.get() ? m_sheetController->getCurCellEdit() : nullptr) {
        area->getTextFromUI();
        return;
    }
    std::vector<char> bytes(kFormulaFieldBytes, '\0');
    const int length = BOnGetFormulaFieldText(bytes.data());
    // A field answering more than its buffer holds is read only as far as the buffer.
    const int used = length < 0 ? 0 : (length < kFormulaFieldBytes ? length : kFormulaFieldBytes - 1);
    std::vector<uint16_t> units(static_cast<size_t>(used) + 1, 0);
    const int count = FennikUTF8ToWideChar(bytes.data(), used, units.data(), used + 1);
    m_controller->setEditText(BString(reinterpret_cast<const BChar*>(units.data()), static_cast<uint32_t>(count)));
}

void xlsFrame::getSelectionFromUI()
{
    if (m_controller == nullptr || !HasFormulaField()) {
        return;
    }
    if (xlsTextArea* area = m_controller == m_sheetController.get() ? m_sheetController->getCurCellEdit() : nullptr) {
        area->getSelectionFromUI();
        return;
    }
    int start = 0;
    int end = 0;
    BOnGetFormulaFieldSelection(&start, &end);
    m_controller->setEditSelection(start, end);
}

int xlsFrame::OnEndEdit(Painter*, bool cancel, bool fromUI)
{
    if (!isEditing()) {
        return 0;
    }
    if (fromUI) {
        getTextFromUI();
        getSelectionFromUI();
    }
    if (cancel) {
        return m_controller->endEdit(false, false) ? 1 : 0;
    }
    xlsSSView* view = m_view.get();
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    const xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    const bool hasRange = selection != nullptr && selection->getRangeCount() > 0;
    const bool ctrl = hasRange && xlsWndAdapter::isControlDown();
    const bool shift = hasRange && xlsWndAdapter::isShiftDown();
    // Ctrl with Shift enters an array formula over the selection; Ctrl alone copies the
    // entry over the whole selection from the active cell, even when it was refused.
    const int row = selection != nullptr ? selection->getActiveRow() : 0;
    const int col = selection != nullptr ? selection->getActiveCol() : 0;
    xlsSSController* own = m_controller == m_sheetController.get() ? m_sheetController.get() : nullptr;
    if (own != nullptr) {
        own->saveStateForAutoFill();
    }
    const int ended = m_controller->endEdit(true, ctrl && shift) ? 1 : 0;
    if (own != nullptr) {
        own->checkForAutoFill();
    }
    if (ctrl && !shift && m_sheetController != nullptr && m_controller == m_sheetController.get()) {
        m_sheetController->fillValueRange(row, col);
    }
    return ended;
}

int xlsFrame::OnShowToolBar(char, unsigned width, unsigned height)
{
    // Protection is switched off again for the selected sheets with the sheet actions; the
    // mode is what the frame keeps until then.
    if ((OnGetEditViewMode() & kPanningMode) != 0) {
        StoreEditViewMode(kEditMode);
    }
    ResizePanel(width, height);
    MarkViewForRepaint();
    return 1;
}

int xlsFrame::OnFocusInputField()
{
    // The controller comes with the view, made when first asked for: a sheet the painter paints
    // from its page's record has not asked yet, and the focus would start no edit.
    if (CurrentView() == nullptr || m_controller == nullptr) {
        return 0;
    }
    m_controller->OnFocusInputField();
    return 1;
}

int xlsFrame::OnSize(unsigned width, unsigned height)
{
    if (width == 0 || height == 0) {
        return 0;
    }
    ResizePanel(width, height);
    MarkViewForRepaint();
    return 1;
}

int xlsFrame::activeRow() const
{
    const xlsSelection* selection = CommandSelection();
    return selection != nullptr ? selection->getActiveRow() : -1;
}

int xlsFrame::activeCol() const
{
    const xlsSelection* selection = CommandSelection();
    return selection != nullptr ? selection->getActiveCol() : -1;
}
