// The drawing objects' commands: the selected objects deleted as one undo step.
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_controller.h"

namespace {

constexpr int kUndoObjectsDeleted = 0x220001A;

}  // namespace

int xlsFrame::OnDeleteObj(Painter* /*painter*/)
{
    if (SheetProtected()) {
        return kProtected;
    }
    xlsSelection* selection = CommandSelection();
    xlsSheet* current = sheet();
    if (selection == nullptr || current == nullptr || m_sheetController == nullptr ||
        m_sheetController->getAction() == nullptr || selection->getObjectCount() == 0) {
        return 0;
    }
    if (beginRecord(kUndoObjectsDeleted) == Record::kRefused) {
        return kNoMemory;
    }
    DeleteSelectedObjects(selection, current);
    if (selection->getRangeCount() == 0) {
        selection->setSelection(selection->getActiveRow(), selection->getActiveCol());
    }
    AfterCommand(false);
    return 1;
}
