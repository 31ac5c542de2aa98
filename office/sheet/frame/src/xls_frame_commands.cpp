// What the frame's editing commands share: the selection they act on, the protection test
// they start with, the undo record a command that changed nothing takes back, and the
// repaint after a change.
#include <algorithm>

#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_wnd_adapter.h"

xlsSelection* xlsFrame::CommandSelection() const
{
    return m_sheetController != nullptr ? m_sheetController->getSelection() : nullptr;
}

bool xlsFrame::SheetProtected() const
{
    return m_sheetController != nullptr && m_sheetController->isSelectedSheetProtected();
}

void xlsFrame::DropNewestEdit()
{
    if (m_undoManager != nullptr) {
        m_undoManager->takeBackNewest();
    }
}

void xlsFrame::TakeBackNewestRecord()
{
    xlsSSUndoableEdit* record = m_sheetController != nullptr ? m_sheetController->newestRecord() : nullptr;
    if (record == nullptr || !holdsNewestEdit(record)) {
        return;
    }
    record->undo();
    DropNewestEdit();
    if (book() != nullptr) {
        book()->checkRecalc();
    }
}

void xlsFrame::AfterCommand(bool recalculate)
{
    if (recalculate && book() != nullptr) {
        book()->checkRecalc();
    }
    if (m_view != nullptr) {
        m_view->updateGUI();
    }
    MarkViewForRepaint();
    if (m_panel != nullptr) {
        m_panel->getAdapter()->setRepaint(true);
    }
}
