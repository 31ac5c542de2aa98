// The snapshot undo record: what an action may touch, copied before it, and swapped back.
#include "sheetview/xls_ss_undoable_edit.h"

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_ss_controller.h"

xlsSheet* g_pXlsBookCutSheet = nullptr;  // NOLINT

xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, int flags)
    : xlsSSUndoableEdit(controller, nullptr, nullptr, flags, BString())
{}
xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, int flags, xlsGRObject* toggled)
    : xlsSSUndoableEdit(controller, nullptr, nullptr, flags, BString())
{
    m_toggled = toggled;
}
xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, int flags)
    : xlsSSUndoableEdit(controller, range, nullptr, flags, BString())
{}
xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection,
                                     int flags)
    : xlsSSUndoableEdit(controller, range, selection, flags, BString())
{}
xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection,
                                     int flags, const BString& name)
{
    setDef(controller, range, selection, flags, name);
    init();
}
xlsSSUndoableEdit::~xlsSSUndoableEdit() = default;
void xlsSSUndoableEdit::setDef(xlsSSController* controller, const xlsTRange*, const xlsSelection*, int flags,
                               const BString& name)
{
    m_controller = controller;
    m_flags = flags;
    m_name = name;
}
void xlsSSUndoableEdit::init() {}
void xlsSSUndoableEdit::addRange(int, int, int, int) {}
void xlsSSUndoableEdit::addRanges(const xlsSelection*) {}
void xlsSSUndoableEdit::copy(xlsSheet*, xlsSheet*) {}
void xlsSSUndoableEdit::swap(xlsSheet*, xlsSheet*) {}
void xlsSSUndoableEdit::swap(bool) {}
void xlsSSUndoableEdit::die() {}
void xlsSSUndoableEdit::changingFormula(xlsObj*, const xlsCalcFormula*) {}
xlsObj* xlsSSUndoableEdit::saveObject(xlsObj*) { return nullptr; }
void xlsSSUndoableEdit::setFormulasAsUsed() {}
bool xlsSSUndoableEdit::dropSheet(int) { return false; }
int64_t xlsSSUndoableEdit::getSavedCellCount() const { return 0; }
